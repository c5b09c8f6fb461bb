// User check, password digest, customer-list restriction, parameters loaded at login and
// the main window's work on activation, on a real local database.
#include "programa.h"

#include "aplicacao.h"
#include "arquivosentregues.h"
#include "ativacao.h"
#include "checausuario.h"
#include "dataset.h"
#include "funcoes.h"
#include "localiza.h"
#include "parametrospedido.h"
#include "sessaologin.h"
#include "sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <tuple>

namespace {

// Writes the bytes to the path and replaces any earlier content. A failed open stops only this
// helper, because a gtest fatal assertion returns from the void function it sits in, so the test
// goes on and fails later on the missing file.
void grava(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

} // namespace

// The digest is the sum of each character's code times its 1-based position, written in decimal.
// For example, "abc" gives 1*97 + 2*98 + 3*99 = 590, and an empty password gives "0".
TEST(DigestoSenha, SomaPonderadaDasLetras)
{
    // The "ção" case weighs the UTF-16 code units (0xE7, 0xE3), not UTF-8 bytes, so accented
    // letters count by their Latin-1 value.
    const struct { QString senha; QString digesto; } casos[] = {
        {QStringLiteral("abc"), QStringLiteral("590")},
        {QString(), QStringLiteral("0")},
        {QStringLiteral("a"), QStringLiteral("97")},
        {QStringLiteral("123456"), QString::number(1 * 49 + 2 * 50 + 3 * 51 + 4 * 52 + 5 * 53 + 6 * 54)},
        {QStringLiteral("ção"), QString::number(1 * 0xE7 + 2 * 0xE3 + 3 * 'o')},
    };
    // Each failure message names the password, so a failing case can be found in the table.
    for (const auto& c : casos)
        EXPECT_EQ(DigestoSenha(c.senha), c.digesto) << c.senha.toStdString();
    // Not unique: two passwords with one sum are the same to the check.
    EXPECT_EQ(DigestoSenha(QStringLiteral("bb")), DigestoSenha(QStringLiteral("da")));   // 98+196 = 100+194
}

using ChecaUsuarioTeste = ProgramaOrvane;

// These cases set each user's level, flag and bound company against what ChecaUsuario accepts. A
// level "N" user needs the flag, and a bound company then limits the list to that one company.
// Level "S" sees every company even when one is bound, and so does level "E". In supervisor mode
// only "S" and "E" pass, and no company list is filled.
TEST_F(ChecaUsuarioTeste, CasosDeAcessoEListaDeEmpresas)
{
    empresa(QStringLiteral("0001"), QStringLiteral("PRIMEIRA LTDA"));
    empresa(QStringLiteral("0002"), QStringLiteral("SEGUNDA SA"));
    usuario(QStringLiteral("0010"), QStringLiteral("N"), QStringLiteral("N"), QString(), QStringLiteral("x"));
    usuario(QStringLiteral("0011"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("0002"), QStringLiteral("x"));
    usuario(QStringLiteral("0012"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("0002"), QStringLiteral("x"));
    usuario(QStringLiteral("0013"), QStringLiteral("E"), QStringLiteral("N"), QString(), QStringLiteral("x"));

    const QString naoCadastrado = QStringLiteral("Usuário não cadastrado no sistema !");
    const QString naoAutorizado = QStringLiteral("Usuário não autorizado no \"Dozuz Erizar\" !");
    const QString naoSupervisor = QStringLiteral("Usuário não autorizado para essa rotina !");
    const struct {
        const char* caso;
        QString codigo;
        bool supervisor;
        bool aceito;
        QString erro;
        QStringList empresas;
    } casos[] = {
        {"desconhecido", QStringLiteral("9999"), false, false, naoCadastrado, {}},
        {"comum sem balcão", QStringLiteral("0010"), false, false, naoAutorizado, {}},
        {"balcão preso à empresa", QStringLiteral("0011"), false, true, {}, {QStringLiteral("0002 - SEGUNDA SA")}},
        {"nível S com empresa vê todas", QStringLiteral("0012"), false, true, {},
         {QStringLiteral("0001 - PRIMEIRA LTDA"), QStringLiteral("0002 - SEGUNDA SA")}},
        {"nível E sem balcão", QStringLiteral("0013"), false, true, {},
         {QStringLiteral("0001 - PRIMEIRA LTDA"), QStringLiteral("0002 - SEGUNDA SA")}},
        {"supervisor: comum recusado", QStringLiteral("0011"), true, false, naoSupervisor, {}},
        {"supervisor: S aceito sem lista", QStringLiteral("0012"), true, true, {}, {}},
        {"supervisor: E aceito", QStringLiteral("0013"), true, true, {}, {}},
    };
    for (const auto& c : casos) {
        // Clears the recorded messages so that textos(MsErro) shows only this case's error.
        TMensagens::limpaRoteiro();
        // A new checker for each case, so a company list or looked-up user from an earlier case
        // cannot leak into the next one.
        TChecaUsuario checa(dm->Conexao());
        checa.FChecaSupervisor = c.supervisor;
        EXPECT_EQ(checa.ChecaUsuario(c.codigo), c.aceito) << c.caso;
        // A refusal must raise exactly one error message, and an acceptance must raise none.
        EXPECT_EQ(textos(MsErro), c.erro.isEmpty() ? QStringList() : QStringList{c.erro}) << c.caso;
        EXPECT_EQ(checa.ListaEmp_Itens(), c.empresas) << c.caso;
    }
}

// Without FGravaSysUsuario a correct password is accepted, but the session globals in Sys() stay
// untouched. With it set, a correct password fills them from the user row, the chosen company and
// CAD_SYSTABLE.
TEST_F(ChecaUsuarioTeste, SenhaPreencheOLoginSoQuandoPedido)
{
    empresa(QStringLiteral("0001"), QStringLiteral("PRIMEIRA LTDA"));
    usuario(QStringLiteral("0012"), QStringLiteral("S"), QStringLiteral("N"), QString(), QStringLiteral("abc"),
            QStringLiteral("0007"));
    usuario(QStringLiteral("0020"), QStringLiteral("N"), QStringLiteral("S"), QString(), QString());
    // The installation row supplies the client code that ends up in Sys().Sys_Cod_Cliente after
    // the login.
    sql(QStringLiteral("INSERT INTO CAD_SYSTABLE (ID, CODIGO_DO_CLIENTE) VALUES (1, '0222')"));

    TChecaUsuario semGravar(dm->Conexao());
    ASSERT_TRUE(semGravar.ChecaUsuario(QStringLiteral("0012")));
    // "abd" digests to 593 against the stored 590 for "abc", so it is refused with "Senha
    // Inválida".
    EXPECT_FALSE(semGravar.ChecaSenha(QStringLiteral("abd"), QStringLiteral("0001")));
    EXPECT_EQ(textos(MsErro), QStringList{QStringLiteral("Senha Inválida")});
    EXPECT_TRUE(semGravar.ChecaSenha(QStringLiteral("abc"), QStringLiteral("0001")));
    // This checker did not ask to record the login, so the user code in Sys() is still empty.
    EXPECT_TRUE(Sys().Cod_Usuario.isEmpty());

    TChecaUsuario login(dm->Conexao());
    login.FGravaSysUsuario = true;
    ASSERT_TRUE(login.ChecaUsuario(QStringLiteral("0012")));
    ASSERT_TRUE(login.ChecaSenha(QStringLiteral("abc"), QStringLiteral("0001")));
    EXPECT_EQ(Sys().Empresa, QStringLiteral("0001"));
    EXPECT_EQ(Sys().Cod_Usuario, QStringLiteral("0012"));
    EXPECT_EQ(Sys().Nivel_Acesso, QStringLiteral("S"));
    EXPECT_EQ(Sys().Nome_Usuario, QStringLiteral("Usuário 0012"));
    EXPECT_EQ(Sys().Cod_Representante, QStringLiteral("0007"));
    EXPECT_EQ(Sys().Sys_Cod_Cliente, QStringLiteral("0222"));
    // Supervisor status follows from the recorded level "S".
    EXPECT_TRUE(SysSupervisor());

    // An empty stored password takes only an empty one; after a failed look-up nothing passes.
    TChecaUsuario vazio(dm->Conexao());
    ASSERT_TRUE(vazio.ChecaUsuario(QStringLiteral("0020")));
    EXPECT_FALSE(vazio.ChecaSenha(QStringLiteral("a"), QStringLiteral("0001")));
    EXPECT_TRUE(vazio.ChecaSenha(QString(), QStringLiteral("0001")));
    // A failed look-up clears the user found earlier, so the next password check has nothing to
    // match and refuses even the empty password.
    EXPECT_FALSE(vazio.ChecaUsuario(QStringLiteral("7777")));
    EXPECT_FALSE(vazio.ChecaSenha(QString(), QStringLiteral("0001")));
}

// Three clients are inserted, and two of them belong to representative 0001, the one tied to user
// 0011. When exactly one representative is registered, the login's callback narrows qryClientes to
// that representative's clients, giving 2. With two representatives all 3 clients stay listed.
TEST_F(ChecaUsuarioTeste, ListaDeClientesRestritaComUmRepresentante)
{
    empresa(QStringLiteral("0001"), QStringLiteral("PRIMEIRA LTDA"));
    usuario(QStringLiteral("0011"), QStringLiteral("N"), QStringLiteral("S"), QString(), QStringLiteral("x"),
            QStringLiteral("0001"));
    for (const auto& [codigo, rep] : {std::pair{"0100", "0001"}, std::pair{"0101", "0002"}, std::pair{"0102", "0001"}})
        sql(QStringLiteral("INSERT INTO CAD_DESTINAT (ID, CODIGO, TIPO, RAZAO_SOCIAL, CODIGO_DO_REPRESENTANTE) "
                           "VALUES (NEXT VALUE FOR GEN_CAD_DESTINAT_ID, ?, 'C', ?, ?)"),
            {QString::fromLatin1(codigo), QStringLiteral("CLIENTE ") + QString::fromLatin1(codigo), QString::fromLatin1(rep)});

    const struct { int representantes; int clientes; } casos[] = {{1, 2}, {2, 3}};
    for (const auto& c : casos) {
        // Clears the representatives so each case counts only its own rows.
        sql(QStringLiteral("DELETE FROM CAD_REPRESEN"));
        for (int i = 1; i <= c.representantes; ++i)
            sql(QStringLiteral("INSERT INTO CAD_REPRESEN (ID, CODIGO_DO_REPRESENTANTE) VALUES (?, ?)"),
                {i, QStringLiteral("000%1").arg(i)});
        // The company is set before the parameters are loaded, as in a real login.
        Sys().Empresa = QStringLiteral("0001");
        ASSERT_TRUE(dm->CarregaParametros());
        TChecaUsuario login(dm->Conexao());
        login.FGravaSysUsuario = true;
        // The callback runs during the successful ChecaSenha, which is why the client count can be
        // checked right after it.
        login.defineAoEntrar([this] { RestringeListaClientes(*dm); });
        ASSERT_TRUE(login.ChecaUsuario(QStringLiteral("0011")));
        ASSERT_TRUE(login.ChecaSenha(QStringLiteral("x"), QStringLiteral("0001")));
        EXPECT_EQ(dm->qryClientes->recordCount(), c.clientes) << c.representantes << " representante(s)";
        // The narrowing must act on qryClientes only, leaving CAD_DESTINAT without a filter.
        EXPECT_FALSE(dm->CAD_DESTINAT->filtered());
    }
}

TEST_F(ChecaUsuarioTeste, ParametrosCarregadosNoLogin)
{
    // Passing false leaves the company without the helper's parameter row, so the one inserted
    // next is the only one.
    empresa(QStringLiteral("0001"), QStringLiteral("PRIMEIRA LTDA"), false);
    sql(QStringLiteral("INSERT INTO VEN_P_PEDWIN (ID, CODIGO_EMPRESA, CODIGO_FORMA_PAGTO, CODIGO_DESTINACAO, "
                       "UTILIZA_GRADE, FORMA_DE_SINCRONIA, CODIGO_TRANSPORTADORA) VALUES (1, '0001', '03', '101', 'S', 'D', '0009')"));
    sql(QStringLiteral("INSERT INTO CAD_SYSTABLE (ID, CODIGO_DO_CLIENTE) VALUES (1, '0222')"));
    Sys().Empresa = QStringLiteral("0001");
    Sys().Sys_Cod_Cliente = QStringLiteral("0222");
    ASSERT_TRUE(dm->CarregaParametros());
    const TParametrosPedido& p = ParametrosPedido();
    EXPECT_EQ(p.CodigoFormaPagto, QStringLiteral("03"));
    EXPECT_EQ(p.CodigoDestinacao, QStringLiteral("101"));
    EXPECT_EQ(p.UtilizaGrade, QStringLiteral("S"));
    EXPECT_EQ(p.FormaDeSincronia, QStringLiteral("D"));
    EXPECT_EQ(p.CodigoTransportadora, QStringLiteral("0009"));
    // ObservacaoObrigatoria is not a column in the inserted row. Its "S" comes from the
    // installation's client code 0222 set in Sys() before loading.
    EXPECT_EQ(p.ObservacaoObrigatoria, QStringLiteral("S"));
}

using AtivacaoTeste = ProgramaOrvane;

// Orders 000001 and 000002 are sent, and 000003 is already imported. The files named LOG*.txt are
// read whatever the case of their letters, and OUTRO.txt does not match.
TEST_F(AtivacaoTeste, ConfirmacoesMarcamPedidosEApagamArquivos)
{
    for (const char* numero : {"000001", "000002", "000003"})
        sql(QStringLiteral("INSERT INTO VEN_PEDIDOC (ID, NUMERO_DO_PEDIDO, SITUACAO_DO_PEDIDO) "
                           "VALUES (NEXT VALUE FOR GEN_VEN_PEDIDOC_ID, ?, 'ENVIADO')"),
            {QString::fromLatin1(numero)});
    sql(QStringLiteral("UPDATE VEN_PEDIDOC SET SITUACAO_DO_PEDIDO = 'IMPORTADO' WHERE NUMERO_DO_PEDIDO = '000003'"));
    const QString troca = pasta() + QStringLiteral("troca/");
    QDir().mkpath(troca);
    // A repeated number and blank lines must not count as unknown orders. Only 999999 is reported
    // from this file.
    grava(troca + QStringLiteral("LOG0001.txt"), "000001\r\n000001\r\n999999\r\n\r\n");
    grava(troca + QStringLiteral("log0002.TXT"), "000003\n");
    // A file whose only number is unknown is still counted and removed.
    grava(troca + QStringLiteral("LOG0003.txt"), "888888\n");
    grava(troca + QStringLiteral("OUTRO.txt"), "000002\n");

    // The result lists the files it handled, the numbers with no order in file order, and an error
    // text that stays empty on success.
    const ativacao::ResultadoConfirmacoes r = ativacao::ProcessaConfirmacoes(dm->Conexao(), troca);
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.arquivos.size(), 3);
    EXPECT_EQ(r.naoEncontrados, (QStringList{QStringLiteral("999999"), QStringLiteral("888888")}));
    const struct { const char* numero; const char* situacao; } esperado[] = {
        {"000001", "IMPORTADO"}, {"000002", "ENVIADO"}, {"000003", "IMPORTADO"}};
    for (const auto& e : esperado)
        EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO_DO_PEDIDO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"),
                        {QString::fromLatin1(e.numero)}),
                  QString::fromLatin1(e.situacao)) << e.numero;
    // Every handled confirmation file is deleted, while the non-matching file remains.
    EXPECT_EQ(QDir(troca).entryList(QDir::Files), QStringList{QStringLiteral("OUTRO.txt")});
}

// The plan depends on the synchronization form and the exchange folder. An empty or unknown form
// asks the user. "N" neither asks nor reads. "D" reads confirmations only when a folder is given.
TEST(Ativacao, PlanoConformeFormaDeSincronia)
{
    const struct { QString forma; QString pasta; bool pergunta; bool le; } casos[] = {
        {QString(), QStringLiteral("/x"), true, false},
        {QStringLiteral("X"), QString(), true, false},
        {QStringLiteral("N"), QStringLiteral("/x"), false, false},
        {QStringLiteral("D"), QString(), false, false},
        {QStringLiteral("D"), QStringLiteral("/x"), false, true},
    };
    for (const auto& c : casos) {
        const ativacao::PlanoAtivacao p = ativacao::PlanejaAtivacao(c.forma, c.pasta);
        EXPECT_EQ(p.perguntaSincronia, c.pergunta) << c.forma.toStdString();
        EXPECT_EQ(p.leConfirmacoes, c.le) << c.forma.toStdString();
    }
}

// Only some temporary names are removed, and the function returns how many it removed.
TEST(Ativacao, LimpaTemporariosSoOsDoPadrao)
{
    QTemporaryDir d;
    const QDir dir(d.path());
    for (const char* nome : {"_QSQ1.DB", "_QSQ10000.MB", "_QSQ10001.DB", "_QSQ1.TXT", "OUTRO.DB"})
        grava(dir.filePath(QLatin1String(nome)), "x");
    // _QSQ1.DB and _QSQ10000.MB go. _QSQ10001.DB, _QSQ1.TXT and OUTRO.DB stay.
    EXPECT_EQ(ativacao::LimpaTemporarios(d.path()), 2);
    // Name sorting is case-sensitive, so "OUTRO.DB" comes before the underscore names ('O' is
    // below '_').
    EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("OUTRO.DB"), QStringLiteral("_QSQ1.TXT"), QStringLiteral("_QSQ10001.DB")}));
}

// ---------------------------------------------------------------------------
// The login's sequence without its window.

using SessaoLoginTeste = ProgramaOrvane;

// One session with a chosen user tries each entry in turn, so a refusal must leave the session
// usable for the next try. The order of checks shows in the cases: a blank company comes first,
// then a company without parameters, then the password.
TEST_F(SessaoLoginTeste, RecusasEEntradaComOClienteDaInstalacaoAntesDosParametros)
{
    empresa(QStringLiteral("0001"), QStringLiteral("PRIMEIRA LTDA"));
    empresa(QStringLiteral("0002"), QStringLiteral("SEM PARAMETROS"), false);
    usuario(QStringLiteral("0012"), QStringLiteral("S"), QStringLiteral("N"), QString(), QStringLiteral("abc"));
    sql(QStringLiteral("INSERT INTO CAD_SYSTABLE (ID, CODIGO_DO_CLIENTE) VALUES (1, '0222')"));

    SessaoLogin sessao(*dm);
    ASSERT_TRUE(sessao.escolheUsuario(QStringLiteral("0012")));
    const struct {
        const char* caso;
        QString empresa;
        QString senha;
        SessaoLogin::Resultado resultado;
        QString erro;
    } casos[] = {
        {"sem empresa", QStringLiteral("  "), QStringLiteral("abc"), SessaoLogin::Resultado::FaltaEmpresa,
         QStringLiteral("Informe a Empresa !")},
        {"empresa sem parâmetros", QStringLiteral("0002"), QStringLiteral("abc"), SessaoLogin::Resultado::SemParametros,
         QStringLiteral("Não foram encontrados parametros para essa empresa, \r\nEntre em contato com o supervisor !")},
        {"senha errada", QStringLiteral("0001"), QStringLiteral("abd"), SessaoLogin::Resultado::SenhaErrada,
         QStringLiteral("Senha Inválida")},
        {"entra", QStringLiteral("0001"), QStringLiteral("abc"), SessaoLogin::Resultado::Entrou, QString()},
    };
    for (const auto& c : casos) {
        TMensagens::limpaRoteiro();
        // Each result must match its case, with exactly the expected error message and none on
        // success.
        EXPECT_EQ(sessao.entra(c.empresa, c.senha), c.resultado) << c.caso;
        EXPECT_EQ(textos(MsErro), c.erro.isEmpty() ? QStringList() : QStringList{c.erro}) << c.caso;
    }
    // Installation "0222": the order note is required, which the parameters derive
    // from the client code at the login.
    EXPECT_EQ(ParametrosPedido().ObservacaoObrigatoria, QStringLiteral("S"));
    EXPECT_EQ(Sys().Empresa, QStringLiteral("0001"));
    // After a successful entry, the user and company are kept as the last login.
    EXPECT_EQ(SessaoLogin::ultimoUsuario(), QStringLiteral("0012"));
    EXPECT_EQ(SessaoLogin::ultimaEmpresa(), QStringLiteral("0001"));
}

// contaParametros counts the parameter rows. The empresa helper adds one by default, and
// limpaParametros deletes all of them.
TEST_F(SessaoLoginTeste, ParametrosContadosELimpos)
{
    empresa(QStringLiteral("0001"), QStringLiteral("PRIMEIRA LTDA"));
    SessaoLogin sessao(*dm);
    EXPECT_EQ(sessao.contaParametros(), 1);
    EXPECT_TRUE(sessao.empresaTemParametros(QStringLiteral("0001")));
    // A company without a parameter row answers false, even when the table is not empty.
    EXPECT_FALSE(sessao.empresaTemParametros(QStringLiteral("0009")));
    sessao.limpaParametros();
    EXPECT_EQ(sessao.contaParametros(), 0);
}

// ---------------------------------------------------------------------------
// The parameters register's rules without its window.

using ParametrosRegrasTeste = ProgramaOrvane;

// The lists offer only what an order accepts. Operations need UTILIZA_BALCAO 'S', so 'N' and an
// empty value are left out. Price tables need both USA_TLMK and ATIVA set to 'S'.
TEST_F(ParametrosRegrasTeste, ListasOferecemSoOQueOPedidoAceita)
{
    for (const auto& [id, codigo, balcao] : {std::tuple{1, "101", "S"}, std::tuple{2, "102", "N"}, std::tuple{3, "103", ""}})
        sql(QStringLiteral("INSERT INTO VEN_DESTIN (ID, CODIGO_DA_DESTINACAO, DESCRICAO_DA_DESTINACAO, UTILIZA_BALCAO) "
                           "VALUES (?, ?, 'OPERACAO', ?)"),
            {id, QString::fromLatin1(codigo), QString::fromLatin1(balcao)});
    for (const auto& [id, codigo, tlmk, ativa] : {std::tuple{1, "00001", "S", "S"}, std::tuple{2, "00002", "S", "N"},
                                                  std::tuple{3, "00003", "N", "S"}})
        sql(QStringLiteral("INSERT INTO VEN_TBPRCAB (ID, CODIGO_DA_TABELA, DESCRICAO_DA_TABELA, USA_TLMK, ATIVA) "
                           "VALUES (?, ?, 'TABELA', ?, ?)"),
            {id, QString::fromLatin1(codigo), QString::fromLatin1(tlmk), QString::fromLatin1(ativa)});
    const ListaCodigos operacoes = listasparametros::operacoes(dm->Conexao());
    ASSERT_EQ(operacoes.size(), 1);
    // Each list entry is a pair whose first member is the code.
    EXPECT_EQ(operacoes.first().first, QStringLiteral("101"));
    const ListaCodigos tabelas = listasparametros::tabelasPreco(dm->Conexao());
    ASSERT_EQ(tabelas.size(), 1);
    EXPECT_EQ(tabelas.first().first, QStringLiteral("00001"));
}

// PosicionaOuAcrescentaEmpresa works on a record being appended. When the company already has
// parameters, it drops the insert, moves to that row and returns false. When it has none, it keeps
// the insert with the code and defaults filled in and returns true.
TEST_F(ParametrosRegrasTeste, EmpresaEscolhidaPosicionaOuAcrescentaComPadroes)
{
    empresa(QStringLiteral("0001"), QStringLiteral("PRIMEIRA LTDA"));
    empresa(QStringLiteral("0002"), QStringLiteral("SEGUNDA SA"), false);
    DataSet& p = *dm->VEN_P_PEDWIN;
    // Reopening makes the dataset see the rows the helpers inserted.
    p.close();
    p.open();
    p.append();
    EXPECT_FALSE(PosicionaOuAcrescentaEmpresa(p, QStringLiteral("0001")));
    EXPECT_EQ(p.state(), EstadoDataSet::Navegacao);
    EXPECT_EQ(p.asString(QStringLiteral("CODIGO_EMPRESA")), QStringLiteral("0001"));

    p.append();
    EXPECT_TRUE(PosicionaOuAcrescentaEmpresa(p, QStringLiteral("0002")));
    EXPECT_EQ(p.state(), EstadoDataSet::Insercao);
    EXPECT_EQ(p.asString(QStringLiteral("CODIGO_EMPRESA")), QStringLiteral("0002"));
    // Defaults for a new row: due dates "C", price change allowed "S", and no grade value.
    EXPECT_EQ(p.asString(QStringLiteral("DATAS_VENCIMENTOS")), QStringLiteral("C"));
    EXPECT_EQ(p.asString(QStringLiteral("UTILIZA_ALTERACAO_PRECO")), QStringLiteral("S"));
    EXPECT_TRUE(p.asString(QStringLiteral("UTILIZA_GRADE")).isEmpty());
    // Cancelling keeps the new parameters row out of the database.
    p.cancel();
}

// Returns the trade name for a known company and an empty string for an unknown code.
TEST_F(ParametrosRegrasTeste, NomeFantasiaDaEmpresa)
{
    sql(QStringLiteral("INSERT INTO CAD_EMPRESAS (ID, CODIGO_DA_EMPRESA, RAZAO_SOCIAL_EMPRESA, NOME_FANTASIA_EMPRESA) "
                       "VALUES (1, '0001', 'PRIMEIRA LTDA', 'PRIMEIRA')"));
    EXPECT_EQ(NomeFantasiaEmpresa(dm->Conexao(), QStringLiteral("0001")), QStringLiteral("PRIMEIRA"));
    EXPECT_EQ(NomeFantasiaEmpresa(dm->Conexao(), QStringLiteral("0009")), QString());
}

// ---------------------------------------------------------------------------
// Settings: a remote server's database path is the server's own; the settings
// file holds the password and is readable by its owner only.

TEST(ConfiguracaoOrvane, ServidorRemotoGuardaSeuCaminhoEConfiguracaoSoDoDono)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    // The program folder is a fresh temporary one, so the settings file and any Dados folder
    // belong to this test alone.
    const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("Orvane")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(pasta));
    // Port 1 of this machine refuses at once: the connection fails without waiting.
    grava(pasta + QStringLiteral("Orvane.ini"),
          "[DADOS]\r\nServer=127.0.0.1/1\r\nDatabase=/srv/quor/DBQUOR.FDB\r\nUsername=SYSDBA\r\nPassword=x\r\n");
    // The file is made readable by others on purpose, so the later check shows that writing the
    // settings takes that permission away.
    QFile::setPermissions(pasta + QStringLiteral("Orvane.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const QString cwd = QDir::currentPath();
    // The environment variable and definePastaPrograma point the program at the temporary folder.
    // The working directory is moved there too and put back at the end.
    qputenv("ORVANE_HOME", pasta.toUtf8());
    definePastaPrograma("ORVANE_HOME");
    QDir::setCurrent(pasta);
    {
        TRoteiroMensagens roteiro;
        TDM_Cupom dm;
        // Starting fails because the connection is refused, yet the configured remote database
        // path must survive.
        EXPECT_FALSE(dm.Inicia());
        EXPECT_EQ(LeIni(QStringLiteral("DADOS"), QStringLiteral("Database")), QStringLiteral("/srv/quor/DBQUOR.FDB"));
        // No local database copy may be created for a remote server.
        EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("Dados/DBQUOR.FDB")));
        // Any write of the settings leaves them to their owner alone.
        ASSERT_TRUE(GravaIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("EMPRESA"), QStringLiteral("0001")));
        // After GravaIni, every group and other bit must be cleared, leaving only owner access.
        EXPECT_EQ(QFile::permissions(pasta + QStringLiteral("Orvane.ini"))
                      & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
    }
    QDir::setCurrent(cwd);
    qunsetenv("ORVANE_HOME");
}

// Installing the delivered files writes Orvane.ini readable by its owner only, while the other
// files keep their read access for everyone.
TEST(ConfiguracaoOrvane, ConfiguracaoEntregueSoDoDono)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    InstalaArquivosEntregues(raiz.path() + QLatin1Char('/'));
    const QString ini = raiz.filePath(QStringLiteral("Orvane.ini"));
    ASSERT_TRUE(QFileInfo::exists(ini));
    EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The other delivered files stay readable by all (templates, images).
    EXPECT_TRUE(QFile::permissions(raiz.filePath(QStringLiteral("Dados/DBQUOR.sql"))) & QFile::ReadOther);
}

// A search's listing takes its values bound: a typed quote is just a character.
TEST_F(ParametrosRegrasTeste, PesquisaListaComValoresLigados)
{
    // The user names follow the "Usuário <code>" form, which the query below matches on.
    usuario(QStringLiteral("0011"), QStringLiteral("N"), QStringLiteral("S"), QString(), QStringLiteral("x"));
    usuario(QStringLiteral("0012"), QStringLiteral("S"), QStringLiteral("N"), QString(), QStringLiteral("x"));
    DataSet consulta;
    TLocaliza localiza(consulta, dm->Conexao());
    // The query takes the name as a placeholder instead of building it into the text.
    localiza.CmdTodos = QStringLiteral("SELECT CHAPA, NOME FROM CAD_USUARIOS WHERE NOME = ? ORDER BY CHAPA");
    const struct { QString nivel; int linhas; } casos[] = {
        {QStringLiteral("Usuário 0011"), 1},
        {QStringLiteral("Usuário 0012"), 1},
        {QStringLiteral("' OR ''='"), 0},
    };
    for (const auto& c : casos) {
        // The values are bound to the placeholder on each call to ExibirTodos.
        localiza.ParametrosTodos = {c.nivel};
        localiza.ExibirTodos();
        EXPECT_EQ(consulta.recordCount(), c.linhas) << c.nivel.toStdString();
    }
}

TEST(Ativacao, ConfirmacoesMantidasSaoAvisadas)
{
    ativacao::ResultadoConfirmacoes r;
    // With no kept files the warning is empty, so callers can skip showing it.
    EXPECT_EQ(ativacao::AvisoConfirmacoesMantidas(r), QString());
    r.mantidos = {QStringLiteral("/troca/LOG0004.txt"), QStringLiteral("/troca/LOG0005.txt")};
    // The warning is a heading followed by each kept file's name without its folder, every line
    // separated by CRLF.
    EXPECT_EQ(ativacao::AvisoConfirmacoesMantidas(r),
              QStringLiteral("Arquivos de confirmação não aplicados, mantidos na pasta de troca:\r\nLOG0004.txt\r\nLOG0005.txt"));
}
