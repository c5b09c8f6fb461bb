// Posting of public NF-e samples into a fresh demo back office: every table
// written checked, a failure in the middle leaving every table as it was and
// the note ready to be posted again, a document never posted twice.

#include "tela_teste.h"

#include "apoio.h"
#include "assinador.h"
#include "dm_bde.h"
#include "esperatrava.h"
#include "fbconexao.h"
#include "escolhas.h"
#include "importacao.h"
#include "lancamento.h"
#include "lancamento_tela.h"
#include "nfe_leitor.h"
#include "mensagens.h"
#include "modelo.h"
#include "pagamento.h"
#include "calculos_revisao.h"
#include "passos_internos.h"
#include "transacao.h"

#include <QDate>
#include <QFile>
#include <QDateTime>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <map>

using namespace nidral;
using teste::Tela;

namespace {

const char* kDiesel = "Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml";

// Every table the posting may write.
const char* const kTabelas[] = {"EST_NOTAEC", "EST_NOTAEI", "EST_NOTAECP", "EST_NOTAECV", "EST_NOTAER", "EST_NOTAEIA",
                                "EST_INEC", "EST_INEI", "PAG_TITULOS", "COR_MOVCONT", "EST_SDESTQ", "EST_PECASSD",
                                "EST_FORNPROD", "EST_COTACAO", "EST_ITENS", "EST_ITEN_BAR", "EST_ITEN_COM", "VEN_ESTADOS",
                                "CAD_CIDADES", "CAD_DESTINAT", "EST_NCM", "EST_CEST", "COM_OCI", "COM_OCC", "EST_RQCABECA", "VEN_TBPRITE"};

// A table's rows as text, for comparing the whole back office before and after.
QString conteudo(TDM_BDE& dm, const char* tabela)
{
    QSqlQuery q = executaSql(dm.conexao(), QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(tabela)));
    QStringList linhas;
    const int colunas = q.record().count();
    while (q.next()) {
        QStringList l;
        for (int i = 0; i < colunas; ++i) l << q.value(i).toString();
        linhas << l.join(QLatin1Char('|'));
    }
    linhas.sort();
    return linhas.join(QLatin1Char('\n'));
}

std::map<std::string, QString> fotografia(TDM_BDE& dm)
{
    std::map<std::string, QString> f;
    for (const char* t : kTabelas) f[t] = conteudo(dm, t);
    return f;
}

int conta(TDM_BDE& dm, const QString& sql, const QVariantList& p = {})
{
    QSqlQuery q = executaSql(dm.conexao(), sql, p);
    return q.next() ? q.value(0).toInt() : -1;
}

QVariant valor(TDM_BDE& dm, const QString& sql, const QVariantList& p = {})
{
    QSqlQuery q = executaSql(dm.conexao(), sql, p);
    return q.next() ? q.value(0) : QVariant();
}

// The review's choices of a note, filled as a clerk would on the screen.
void preencheEscolhas(Tela& t)
{
    t.empresa(QStringLiteral("0001"));
    DataSet& ec = t.ec();
    ec.edit();
    ec.setValue(QStringLiteral("Recolhimento_Substituicao"), QStringLiteral("1"));
    ec.post();
    DataSet& cp = t.b(NotaTrabalho::NotaECP);
    for (cp.first(); !cp.eof(); cp.next()) {
        cp.edit();
        cp.setValue(QStringLiteral("Codigo_da_Conta"), QStringLiteral("0002"));
        cp.setValue(QStringLiteral("Tipo_do_Lancamento"), QStringLiteral("C"));
        cp.setValue(QStringLiteral("Tipo_do_Pagamento"), QStringLiteral("03"));
        cp.post();
    }
}

struct Postagem {
    std::vector<nfe::Documento> docs;
    std::unique_ptr<ContextoLancamento> c;
    explicit Postagem(Tela& t, const QString& arquivo) : docs(nfe::leArquivo(arquivo)), c(contextoDoNucleo(*t.nucleo))
    {
        c->documento = &docs.front();
    }
    ResultadoLancamento posta()
    {
        LancamentoNota l(*c);
        return l.executa();
    }
};

} // namespace

// The diesel supplier's note, unattended: registrations, the note, stock,
// title, supplier link and price history, each row checked; the buffers
// are empty afterwards and a second import is refused as already posted.
TEST(Lancamento, NotaDoDemoGravaCadaTabela)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    const QString arquivo = t.r.copia(QString::fromLatin1(kDiesel), QStringLiteral("diesel.xml"));
    TDM_BDE& dm = t.r.dm();
    // The public sample was re-formatted after signing: posted on purpose.
    const ResultadoImportacao r = importaDocumento(*t.nucleo, arquivo, QStringLiteral("0001"), t.r.pasta.path() + QLatin1Char('/'),
                                                   QString(), true);
    ASSERT_EQ(r.situacao, ResultadoImportacao::Situacao::Importado) << r.motivo.toStdString() << "\n" << t.textoLog();
    EXPECT_EQ(r.escolhas, QStringLiteral("Lançamento 000001"));
    const QString n = r.numeroLancamento;
    EXPECT_EQ(n, QStringLiteral("000002"));

    // Registrations the back office lacked.
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM VEN_ESTADOS WHERE UF = 'PR'")), 1);
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM CAD_CIDADES WHERE \"Codigo_Cidade\" = 4104303")), 1);
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_CEST WHERE CEST = '0600400'")), 1);
    // The note.
    QSqlQuery h = executaSql(dm.conexao(), QStringLiteral("SELECT \"Codigo\", \"Numero do Documento\", \"Sistema Gerador\", "
                                                          "\"Chave_Acesso_NFe\", \"Recolhimento Substituicao\", CFO, "
                                                          "\"Soma Itens Substituicao\" FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = ?"),
                             {n});
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), QStringLiteral("5002"));
    EXPECT_EQ(h.value(1).toString(), QStringLiteral("122022"));
    EXPECT_EQ(h.value(2).toString(), QStringLiteral("IX"));
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("41180526972743000117550010001220221814026295"));
    EXPECT_EQ(h.value(4).toString(), QStringLiteral("1"));
    EXPECT_EQ(h.value(5).toString(), QStringLiteral("2403"));   // the item's, not the emitter's 5656
    EXPECT_DOUBLE_EQ(h.value(6).toDouble(), 1500.0);
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = ? AND "
                                       "\"Codigo do Item\" = '0000000004' AND \"Codigo da Empresa\" = '0001'"), {n}), 1);
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEIA WHERE \"Numero_do_Lancamento\" = ?"), {n}), 1);
    // Installment and its payable title, tied to each other and to the note.
    QSqlQuery p = executaSql(dm.conexao(), QStringLiteral("SELECT \"Numero Lancamento Titulos\", \"Codigo da Conta\", \"Tipo do Pagamento\" "
                                                          "FROM EST_NOTAECP WHERE \"Numero do Lancamento\" = ?"),
                             {n});
    ASSERT_TRUE(p.next());
    const QString titulo = p.value(0).toString();
    EXPECT_FALSE(titulo.isEmpty());
    EXPECT_EQ(p.value(1).toString(), QStringLiteral("0002"));   // as in the supplier's last note
    EXPECT_EQ(p.value(2).toString(), QStringLiteral("03"));
    QSqlQuery ti = executaSql(dm.conexao(), QStringLiteral("SELECT \"Valor do Documento\", \"Saldo do Documento\", \"Documento Referente\", "
                                                           "\"Sequencia Gerador\", \"Lancamento Gerador\", \"Sistema Gerador\", "
                                                           "\"Codigo do Emitente\" FROM PAG_TITULOS WHERE \"Numero do Lancamento\" = ?"),
                              {titulo});
    ASSERT_TRUE(ti.next());
    EXPECT_DOUBLE_EQ(ti.value(0).toDouble(), 1500.0);
    EXPECT_DOUBLE_EQ(ti.value(1).toDouble(), 1500.0);
    EXPECT_EQ(ti.value(2).toString(), QStringLiteral("NFE/122022"));
    EXPECT_EQ(ti.value(3).toInt(), 1);
    EXPECT_EQ(ti.value(4).toString(), n);
    EXPECT_EQ(ti.value(5).toString(), QStringLiteral("IX"));
    EXPECT_EQ(ti.value(6).toString(), QStringLiteral("5002"));
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM PAG_TITULOS")), 1);
    // Stock of the day's month, the piece balance.
    const QDate hoje = QDate::currentDate();
    const QVariantList chave{QStringLiteral("0001"), QStringLiteral("0000000004"), hoje.toString(QStringLiteral("yyyy")),
                             hoje.toString(QStringLiteral("MM"))};
    EXPECT_DOUBLE_EQ(valor(dm, QStringLiteral("SELECT \"Saldo Atual\" FROM EST_SDESTQ WHERE \"Codigo da Empresa\" = ? AND "
                                              "\"Codigo do Item\" = ? AND \"Ano Referencia\" = ? AND \"Mes Referencia\" = ?"),
                           chave).toDouble(),
                     1.0);
    EXPECT_DOUBLE_EQ(valor(dm, QStringLiteral("SELECT \"Saldo Atual\" FROM EST_PECASSD WHERE \"Codigo da Empresa\" = ? AND "
                                              "\"Codigo do Item\" = ? AND \"Ano Referencia\" = ? AND \"Mes Referencia\" = ?"),
                           chave).toDouble(),
                     1.0);
    // The supplier link points to this note; the price history has its unit price.
    EXPECT_EQ(valor(dm, QStringLiteral("SELECT \"Numero do Lancamento\" FROM EST_FORNPROD WHERE \"Codigo\" = '5002' AND "
                                       "\"Codigo_Fornecedor\" = '00012'")).toString(),
              n);
    EXPECT_DOUBLE_EQ(valor(dm, QStringLiteral("SELECT \"Valor Unitario\" FROM EST_COTACAO WHERE \"Codigo do Item\" = "
                                              "'0000000004' AND \"Codigo\" = '5002'")).toDouble(),
                     1500.0);
    // The working note is empty; the log closes with the heading.
    EXPECT_TRUE(t.ec().isEmpty());
    EXPECT_TRUE(t.ei().isEmpty());
    EXPECT_EQ(t.linhasCom(QStringLiteral("Lançamento ") + n + QStringLiteral(" - Documento NF-e Importado")), 1);

    // The same document again: refused, nothing written.
    const auto antes = fotografia(dm);
    const ResultadoImportacao deNovo = importaDocumento(*t.nucleo, arquivo, QStringLiteral("0001"), t.r.pasta.path() + QLatin1Char('/'));
    EXPECT_EQ(deNovo.situacao, ResultadoImportacao::Situacao::JaImportado);
    EXPECT_EQ(deNovo.numeroLancamento, n);
    EXPECT_TRUE(fotografia(dm) == antes);
}

// Posting without a clerk takes only a document whose signature is
// "conferida": the re-formatted sample and a signed copy changed afterwards
// (a due date) are refused with the reason and nothing is written; the copy
// as signed, by a certificate of the emitter's company, posts.
TEST(Lancamento, SoDocumentoComAssinaturaConferidaSemPermissao)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    TDM_BDE& dm = t.r.dm();
    const QString pasta = t.r.pasta.path() + QLatin1Char('/');
    const auto certificado = assinador::geraCertificado(QStringLiteral("HR CASA DOS REPAROS LTDA ME:26972743000117"),
                                                        QDateTime(QDate(2017, 9, 21), QTime(0, 0), Qt::UTC),
                                                        QDateTime(QDate(2018, 9, 21), QTime(0, 0), Qt::UTC));
    const QByteArray assinado = assinador::assina(apoio::leFixture(QString::fromLatin1(kDiesel)), certificado);
    QByteArray alterado = assinado;
    alterado.replace("<dVenc>2018-06-13</dVenc>", "<dVenc>2018-07-13</dVenc>");
    ASSERT_NE(alterado, assinado);

    const auto antes = fotografia(dm);
    for (const QString& arquivo : {t.r.copia(QString::fromLatin1(kDiesel), QStringLiteral("reformatado.xml")),
                                   t.r.grava(QStringLiteral("alterado.xml"), alterado)}) {
        SCOPED_TRACE(arquivo.toStdString());
        const ResultadoImportacao r = importaDocumento(*t.nucleo, arquivo, QStringLiteral("0001"), pasta);
        EXPECT_EQ(r.situacao, ResultadoImportacao::Situacao::Recusado) << t.textoLog();
        EXPECT_EQ(r.assinatura, QStringLiteral("inválida"));
        EXPECT_TRUE(r.motivo.startsWith(QStringLiteral("Assinatura digital: inválida - certificado de ")))
            << r.motivo.toStdString();
        EXPECT_TRUE(r.motivo.endsWith(QStringLiteral("o documento foi alterado depois de assinado")));
        EXPECT_TRUE(fotografia(dm) == antes);
    }

    const ResultadoImportacao r =
        importaDocumento(*t.nucleo, t.r.grava(QStringLiteral("assinado.xml"), assinado), QStringLiteral("0001"), pasta);
    ASSERT_EQ(r.situacao, ResultadoImportacao::Situacao::Importado) << r.motivo.toStdString() << "\n" << t.textoLog();
    EXPECT_EQ(r.assinatura, QStringLiteral("conferida"));
    EXPECT_EQ(t.linhasCom(QStringLiteral("Assinatura digital: conferida - certificado de HR CASA DOS REPAROS LTDA "
                                         "ME:26972743000117, válido de 21/09/2017 a 21/09/2018")),
              1);
}

// A failure anywhere (an item in the middle, a step after the note) leaves
// every table exactly as it was, says why, and keeps the note as loaded;
// posting it again then writes it once.
TEST(Lancamento, FalhaNoMeioNaoGravaNadaEPermiteNovaTentativa)
{
    struct Caso {
        const char* passo;
        int item;
    };
    for (const Caso& caso : {Caso{"item", 3}, Caso{"complementos", 0}, Caso{"cotacao", 0}}) {
        SCOPED_TRACE(caso.passo);
        Tela t;
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(t.carrega()) << t.textoLog();
        preencheEscolhas(t);
        const int itens = t.ei().recordCount();
        ASSERT_GE(itens, 5);
        TDM_BDE& dm = t.r.dm();
        const auto antes = fotografia(dm);

        Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
        int itensVistos = 0;
        p.c->sonda = [&](const QString& passo, int item) {
            if (passo == QLatin1String("item")) ++itensVistos;
            if (passo == QLatin1String(caso.passo) && item == caso.item)
                throw ErroLancamento(QStringLiteral("falha provocada"));
        };
        const ResultadoLancamento r = p.posta();
        EXPECT_FALSE(r.importado);
        EXPECT_EQ(r.erro, QStringLiteral("falha provocada"));
        if (caso.item) EXPECT_EQ(itensVistos, caso.item);
        for (const auto& [tabela, linhas] : fotografia(dm)) EXPECT_EQ(linhas, antes.at(tabela)) << tabela;
        EXPECT_EQ(t.linhasCom(QStringLiteral("Documento NF-e não importado. Verificar!")), 1);
        EXPECT_EQ(t.linhasCom(QStringLiteral("Importado")), 0);
        // The note as before: every item, no entry or title number.
        EXPECT_EQ(t.ei().recordCount(), itens);
        EXPECT_TRUE(t.ecs("Numero_do_Lancamento").isEmpty());
        EXPECT_TRUE(t.b(NotaTrabalho::NotaECP).asString(QStringLiteral("Numero_Lancamento_Titulos")).isEmpty());

        p.c->sonda = nullptr;
        const ResultadoLancamento r2 = p.posta();
        ASSERT_TRUE(r2.importado) << r2.erro.toStdString() << "\n" << t.textoLog();
        EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEC WHERE \"Codigo\" = '5000'")), 1);
        EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = ?"), {r2.numeroLancamento}),
                  itens);
        EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM PAG_TITULOS")), 1);
        // Each stock item once: the balance is the note's quantity, never twice it.
        QSqlQuery q = executaSql(dm.conexao(), QStringLiteral("SELECT \"Codigo do Item\", SUM(\"Quantidade Convertida\") FROM EST_NOTAEI "
                                                              "WHERE \"Numero do Lancamento\" = ? AND \"Codigo do Item\" IS NOT NULL GROUP BY 1"),
                                 {r2.numeroLancamento});
        while (q.next())
            EXPECT_DOUBLE_EQ(valor(dm, QStringLiteral("SELECT SUM(\"Saldo Atual\") FROM EST_SDESTQ WHERE \"Codigo do Item\" = ?"),
                                   {q.value(0)}).toDouble(),
                             q.value(1).toDouble())
                << q.value(0).toString().toStdString();
    }
}

// The price history keeps, per item and supplier, the later entry; on the
// same day the larger document number; the note's own record always.
TEST(Lancamento, HistoricoDeCompraGuardaAUltima)
{
    struct Caso {
        const char* lancamentoGuardado;
        QDate compraGuardada;
        const char* documentoGuardado;
        QDate entrada;
        const char* documento;
        bool substitui;
    };
    const QDate d(2024, 6, 10);
    const Caso casos[] = {
        {"000010", d, "000100", d.addDays(1), "000050", true},    // later entry
        {"000010", d, "000100", d.addDays(-1), "000900", false},  // older purchase never overwrites
        {"000010", d, "000100", d, "000100", true},               // same day, same number
        {"000010", d, "000100", d, "000101", true},               // same day, larger number
        {"000010", d, "000100", d, "000099", false},              // same day, smaller number
        {"000011", d, "000100", d.addDays(-5), "000001", true},   // the note's own record
    };
    for (const Caso& c : casos) {
        auto guardada = criaModelo(QStringLiteral("TEST_COTACAO"));
        guardada->setValor(QStringLiteral("Numero_do_Lancamento"), QString::fromLatin1(c.lancamentoGuardado));
        guardada->setValor(QStringLiteral("Data_de_Compra"), c.compraGuardada);
        guardada->setValor(QStringLiteral("Numero_do_Documento"), QString::fromLatin1(c.documentoGuardado));
        EXPECT_EQ(cotacaoSubstitui(*guardada, QStringLiteral("000011"), c.entrada, QString::fromLatin1(c.documento)), c.substitui)
            << c.documento << " " << c.entrada.toString().toStdString();
    }
}

// Without an earlier note of the supplier the choices come from the
// company's section of Nidral.ini; with neither the note is refused with
// its findings and nothing is written.
TEST(Lancamento, EscolhasDoIniQuandoNaoHaNotaAnterior)
{
    Tela t([](teste::Retaguarda& r) {
        executaSql(r.dm().conexao(), QStringLiteral("DELETE FROM EST_NOTAECP"));
        executaSql(r.dm().conexao(), QStringLiteral("DELETE FROM EST_NOTAEC"));
    });
    ASSERT_TRUE(t.ativa());
    const QString arquivo = t.r.copia(QString::fromLatin1(kDiesel), QStringLiteral("diesel.xml"));
    const QString pasta = t.r.pasta.path() + QLatin1Char('/');
    const auto antes = fotografia(t.r.dm());
    ResultadoImportacao r = importaDocumento(*t.nucleo, arquivo, QStringLiteral("0001"), pasta, QString(), true);
    EXPECT_EQ(r.situacao, ResultadoImportacao::Situacao::Recusado);
    EXPECT_TRUE(r.escolhas.isEmpty());
    EXPECT_TRUE(fotografia(t.r.dm()) == antes);

    t.r.grava(QStringLiteral("Nidral.ini"), "[Importacao0001]\nTipoOperacao=C\nRecolhimentoST=1\nConta=0002\n"
                                            "TipoLancamento=C\nFormaPagamento=03\n");
    r = importaDocumento(*t.nucleo, arquivo, QStringLiteral("0001"), pasta, QString(), true);
    ASSERT_EQ(r.situacao, ResultadoImportacao::Situacao::Importado) << r.motivo.toStdString() << "\n" << t.textoLog();
    EXPECT_EQ(r.escolhas, QStringLiteral("Nidral.ini"));
    QSqlQuery p = executaSql(t.r.dm().conexao(),
                             QStringLiteral("SELECT \"Codigo da Conta\", \"Descricao da Conta\", \"Tipo do Lancamento\", "
                                            "\"Descricao do Lancamento\", \"Tipo do Pagamento\", \"Descricao Tipo Pagamento\" "
                                            "FROM EST_NOTAECP WHERE \"Numero do Lancamento\" = ?"),
                             {r.numeroLancamento});
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString(), QStringLiteral("0002"));
    EXPECT_EQ(p.value(1).toString(), QStringLiteral("BANCO DO BRASIL"));
    EXPECT_EQ(p.value(2).toString(), QStringLiteral("C"));
    EXPECT_EQ(p.value(3).toString(), QStringLiteral("COMPRA A PRAZO"));
    EXPECT_EQ(p.value(4).toString(), QStringLiteral("03"));
    EXPECT_EQ(p.value(5).toString(), QStringLiteral("BOLETO"));
}

// Conference mode writes the conference tables (and the item complements)
// only: no entry note, stock, title, supplier link or price history.
TEST(Lancamento, ConferenciaGravaSoAsTabelasDeConferencia)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    preencheEscolhas(t);
    TDM_BDE& dm = t.r.dm();
    const auto antes = fotografia(dm);
    Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
    p.c->modo = ModoImportacao::Conferencia();
    const ResultadoLancamento r = p.posta();
    ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_INEC WHERE \"Numero do Lancamento\" = ?"), {r.numeroLancamento}), 1);
    EXPECT_GT(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_INEI WHERE \"Numero do Lancamento\" = ?"), {r.numeroLancamento}), 0);
    const auto depois = fotografia(dm);
    for (const char* tabela : {"EST_NOTAEC", "EST_NOTAEI", "EST_NOTAECP", "PAG_TITULOS", "COR_MOVCONT", "EST_SDESTQ",
                               "EST_PECASSD", "EST_FORNPROD", "EST_COTACAO", "COM_OCI", "COM_OCC"})
        EXPECT_EQ(depois.at(tabela), antes.at(tabela)) << tabela;
    EXPECT_EQ(t.linhasCom(QStringLiteral("INEC gravada")), 1);
}

// A note tied to the open purchase order: each note row adds its quantity
// to the first order line of its item; the order stays open while short.
TEST(Lancamento, OrdemDeCompraRecebeAsQuantidades)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    preencheEscolhas(t);
    DataSet& ei = t.ei();
    std::map<QString, double> entregue;
    for (ei.first(); !ei.eof(); ei.next()) {
        ei.edit();
        ei.setValue(QStringLiteral("Numero_da_OC"), QStringLiteral("000001"));
        ei.post();
        entregue[ei.asString(QStringLiteral("Codigo_do_Item"))] += ei.asFloat(QStringLiteral("Quantidade"));
    }
    t.ec().edit();
    t.ec().setValue(QStringLiteral("Numero_da_OC"), QStringLiteral("000001"));
    t.ec().post();
    Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
    const ResultadoLancamento r = p.posta();
    ASSERT_TRUE(r.importado) << r.erro.toStdString();
    TDM_BDE& dm = t.r.dm();
    bool completa = true;
    for (const char* item : {"0000000001", "0000000002"}) {
        const double e = valor(dm, QStringLiteral("SELECT \"Quantidade Entregue\" FROM COM_OCI WHERE \"Numero da OC\" = '000001' "
                                                  "AND \"Codigo do Item\" = ?"),
                               {QString::fromLatin1(item)}).toDouble();
        EXPECT_DOUBLE_EQ(e, entregue[QString::fromLatin1(item)]) << item;
        if (e < 10) completa = false;
    }
    EXPECT_EQ(valor(dm, QStringLiteral("SELECT \"Situacao da OC\" FROM COM_OCC WHERE \"Numero da OC\" = '000001'")).toString(),
              completa ? QStringLiteral("ENTREGUE") : QStringLiteral("ABERTO"));
    EXPECT_EQ(t.linhasCom(QStringLiteral("Importando dados OCC")), 1);
}

// A CT-e carrying two of the company's sales notes: the conference row of
// one still without a transport document receives the CT-e; the other note,
// without a row, gets one. No stock moves for the freight.
TEST(Lancamento, CteAmarraConferenciaDeFrete)
{
    const QString propria = QStringLiteral("02394910232349239234934138491040891884149930");
    const QString outra = QStringLiteral("21421432123787842376346723647623767432762367");
    Tela t([&](teste::Retaguarda& r) {
        for (const auto& [numero, chave] : {std::pair{QStringLiteral("413849"), propria}, std::pair{QStringLiteral("000777"), outra}})
            r.insere(QStringLiteral("VEN_NOTAC"), {{QStringLiteral("Codigo da Empresa"), QStringLiteral("0001")},
                                                  {QStringLiteral("Numero do Documento"), numero},
                                                  {QStringLiteral("Serie do Documento"), QStringLiteral("1")},
                                                  {QStringLiteral("Codigo do Documento"), QStringLiteral("NFE")},
                                                  {QStringLiteral("Chave_Acesso_NFe"), chave},
                                                  {QStringLiteral("Razao Social"), QStringLiteral("MERCADO BOM PRECO")},
                                                  {QStringLiteral("Valor Nota Fiscal"), 100.0}});
        r.insere(QStringLiteral("VEN_CONTFRTC"), {{QStringLiteral("Numero do Lancamento"), QStringLiteral("000050")},
                                                 {QStringLiteral("Codigo da Empresa"), QStringLiteral("0001")},
                                                 {QStringLiteral("Numero do Documento"), QStringLiteral("000777")},
                                                 {QStringLiteral("Serie do Documento"), QStringLiteral("1")},
                                                 {QStringLiteral("Codigo do Documento"), QStringLiteral("NFE")}});
    });
    ASSERT_TRUE(t.ativa());
    t.nucleo->escolheEmpresaCte = [] { return std::optional<QString>(QStringLiteral("0001")); };
    t.nucleo->escolheNaturezaFrete = [] { return std::optional<QString>(QStringLiteral("2")); };
    t.nucleo->defineModo(ModoImportacao::CTe());
    ASSERT_TRUE(t.nucleo->carrega(t.r.copia(QStringLiteral("Engenere__BrazilFiscalReport__dacte_test_multi_pages.xml"),
                                            QStringLiteral("cte.xml"))))
        << t.textoLog();
    auto c = contextoDoNucleo(*t.nucleo);
    LancamentoNota l(*c);
    const ResultadoLancamento r = l.executa();
    ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();
    TDM_BDE& dm = t.r.dm();
    EXPECT_EQ(valor(dm, QStringLiteral("SELECT \"CT_Numero do Documento\" FROM VEN_CONTFRTC WHERE \"Numero do Lancamento\" = '000050'"))
                  .toString(),
              QStringLiteral("99203223"));
    EXPECT_EQ(valor(dm, QStringLiteral("SELECT \"CT_Numero do Documento\" FROM VEN_CONTFRTC WHERE \"Numero do Documento\" = '413849'"))
                  .toString(),
              QStringLiteral("99203223"));
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM VEN_CONTFRTC")), 2);
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_SDESTQ")), 0);
}

// A new emitter when the supplier range is used up: the generator's warning
// becomes a log line (no dialog inside the posting), the posting stops with
// the emitter's message and nothing is written.
TEST(Lancamento, FaixaDeFornecedoresEsgotadaParaOLancamento)
{
    Tela t([](teste::Retaguarda& r) {
        executaSql(r.dm().conexao(), QStringLiteral("DELETE FROM EST_NOTAECP"));
        executaSql(r.dm().conexao(), QStringLiteral("DELETE FROM EST_NOTAEC"));
        executaSql(r.dm().conexao(), QStringLiteral("DELETE FROM CAD_DESTINAT WHERE \"Codigo\" = '5002'"));
        executaSql(r.dm().conexao(), QStringLiteral("UPDATE CAD_P_DEST SET \"Fornecedor_Final\" = '5001'"));
    });
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega(kDiesel)) << t.textoLog();
    ASSERT_EQ(t.b(NotaTrabalho::EmitenteCadastrar).recordCount(), 1);
    preencheEscolhas(t);
    TDM_BDE& dm = t.r.dm();
    const auto antes = fotografia(dm);
    Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
    const TMensagens::Modo modo = TMensagens::modo();
    TMensagens::defineModo(TMensagens::Modo::Janela);   // a dialog here would block: it must not appear
    const ResultadoLancamento r = p.posta();
    TMensagens::defineModo(modo);
    EXPECT_FALSE(r.importado);
    EXPECT_TRUE(r.erro.startsWith(QStringLiteral("Emitente não cadastrado"))) << r.erro.toStdString();
    EXPECT_EQ(t.linhasCom(QStringLiteral("Fim dos códigos disponíveis!")), 1) << t.textoLog();
    EXPECT_TRUE(fotografia(dm) == antes);
    EXPECT_EQ(t.ecs("Codigo"), QStringLiteral("0001"));   // the provisional code stays
}

// The item master learns from the note: an item without NCM or CEST gets the
// document's; for client "0059" the supplier's data refresh the item (its
// supplier code, complementary description, CSOSN of an ST item).
TEST(Lancamento, CadastroDoItemComplementado)
{
    struct Caso {
        const char* cliente;
        bool dadosDoFornecedor;
    };
    for (const Caso& caso : {Caso{"0999", false}, Caso{"0059", true}}) {
        SCOPED_TRACE(caso.cliente);
        Tela t([&](teste::Retaguarda& r) {
            executaSql(r.dm().conexao(), QStringLiteral("UPDATE EST_ITENS SET NCM = NULL, \"Descricao Complementar\" = NULL "
                                                        "WHERE \"Codigo do Item\" = '0000000004'"));
            executaSql(r.dm().conexao(), QStringLiteral("UPDATE EST_ITEN_COM SET CEST = NULL WHERE \"Codigo do Item\" = '0000000004'"));
            executaSql(r.dm().conexao(), QStringLiteral("UPDATE CAD_SYSTABLE SET \"Codigo do Cliente\" = ?"),
                       {QString::fromLatin1(caso.cliente)});
        });
        ASSERT_TRUE(t.ativa());
        const QString arquivo = t.r.copia(QString::fromLatin1(kDiesel), QStringLiteral("diesel.xml"));
        const ResultadoImportacao r = importaDocumento(*t.nucleo, arquivo, QStringLiteral("0001"),
                                                       t.r.pasta.path() + QLatin1Char('/'), QString(), true);
        ASSERT_EQ(r.situacao, ResultadoImportacao::Situacao::Importado) << r.motivo.toStdString() << "\n" << t.textoLog();
        TDM_BDE& dm = t.r.dm();
        const QVariantList item{QStringLiteral("0000000004")};
        EXPECT_EQ(valor(dm, QStringLiteral("SELECT NCM FROM EST_ITENS WHERE \"Codigo do Item\" = ?"), item).toString(),
                  QStringLiteral("27101921"));
        EXPECT_EQ(valor(dm, QStringLiteral("SELECT CEST FROM EST_ITEN_COM WHERE \"Codigo do Item\" = ?"), item).toString(),
                  QStringLiteral("0600400"));
        const QString complementar =
            valor(dm, QStringLiteral("SELECT \"Descricao Complementar\" FROM EST_ITENS WHERE \"Codigo do Item\" = ?"), item).toString();
        const QString csosn = valor(dm, QStringLiteral("SELECT CSOSN FROM EST_ITENS WHERE \"Codigo do Item\" = ?"), item).toString();
        if (caso.dadosDoFornecedor) {
            EXPECT_EQ(complementar, QStringLiteral("OLEO DIESEL B S500"));
            EXPECT_EQ(csosn, QStringLiteral("500"));   // ICMS CST 60
            EXPECT_EQ(t.linhasCom(QStringLiteral("Dados do item 0000000004 atualizados [0059 - Maltrop]")), 1) << t.textoLog();
        } else {
            EXPECT_TRUE(complementar.isEmpty());
            EXPECT_EQ(csosn, QStringLiteral("900"));
            EXPECT_EQ(t.linhasCom(QStringLiteral("NCM do item 0000000004 atualizado")), 1) << t.textoLog();
            EXPECT_EQ(t.linhasCom(QStringLiteral("CEST do item 0000000004 atualizado")), 1) << t.textoLog();
        }
    }
}

// A note paid at once: one cash movement carrying the note as its origin,
// the note's cash row pointing to it, no payable title.
TEST(Lancamento, NotaAVistaMovimentaCaixa)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega(kDiesel)) << t.textoLog();
    preencheEscolhas(t);
    ASSERT_TRUE(alteraTipoPagamento(buffersPagamento(*t.nucleo), QStringLiteral("V"), QStringLiteral("A VISTA"),
                                    [](const QString&) { return true; }));
    DataSet& cv = t.b(NotaTrabalho::NotaECV);
    ASSERT_EQ(cv.recordCount(), 1);
    cv.edit();
    cv.setValue(QStringLiteral("Codigo_da_Conta"), QStringLiteral("0001"));
    cv.setValue(QStringLiteral("Tipo_da_Conta"), QStringLiteral("X"));
    cv.setValue(QStringLiteral("Tipo_de_Operacao"), QStringLiteral("06"));
    cv.setValue(QStringLiteral("Tipo_do_Lancamento"), QStringLiteral("V"));
    cv.setValue(QStringLiteral("Codigo_do_Historico"), QStringLiteral("0001"));
    cv.setValue(QStringLiteral("Descricao_do_Historico"), QStringLiteral("PAGAMENTO NF"));
    cv.post();
    Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
    const ResultadoLancamento r = p.posta();
    ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();
    TDM_BDE& dm = t.r.dm();
    const QString mov = valor(dm, QStringLiteral("SELECT \"Numero do Lancamento CxBc\" FROM EST_NOTAECV WHERE \"Numero do Lancamento\" = ?"),
                              {r.numeroLancamento}).toString();
    ASSERT_FALSE(mov.isEmpty());
    QSqlQuery m = executaSql(dm.conexao(), QStringLiteral("SELECT \"Valor\", \"Sistema Gerador\", \"Lancamento Gerador\", \"Tipo Movimento\", "
                                                          "\"Codigo do EmitDest\" FROM COR_MOVCONT WHERE \"Numero do Lancamento\" = ?"),
                             {mov});
    ASSERT_TRUE(m.next());
    EXPECT_DOUBLE_EQ(m.value(0).toDouble(), 1500.0);
    EXPECT_EQ(m.value(1).toString(), QStringLiteral("IX"));
    EXPECT_EQ(m.value(2).toString(), r.numeroLancamento);
    EXPECT_EQ(m.value(3).toString(), QStringLiteral("S"));
    EXPECT_EQ(m.value(4).toString(), QStringLiteral("5002"));
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM PAG_TITULOS")), 0);
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_NOTAECP WHERE \"Numero do Lancamento\" = ?"), {r.numeroLancamento}), 0);
}

// The sale price accepted on the review goes into the price table with the
// posting: the table's row takes the price, today's date and the rise over
// the former price; a table without the item gets its row from the item master.
TEST(Lancamento, PrecoDeVendaGravadoNaTabela)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    preencheEscolhas(t);
    DataSet& ei = t.ei();
    auto marca = [&](const QString& tabela, double precoTabela, double precoVenda) {
        ei.edit();
        ei.setValue(QStringLiteral("Tipo_do_Item"), QStringLiteral("T"));
        ei.setValue(QStringLiteral("LOOKUP_TABELA_PRECO"), tabela);
        ei.setValue(QStringLiteral("PRECO_UNITARIO_TABELA"), precoTabela);
        ei.setValue(QStringLiteral("ATUALIZA_TBPRITE"), true);
        ei.setValue(QStringLiteral("Preco_Venda"), precoVenda);
        ei.post();
        EXPECT_DOUBLE_EQ(ei.asFloat(QStringLiteral("Preco_Venda")), precoVenda);
        return ei.asString(QStringLiteral("Codigo_do_Item")).trimmed();
    };
    ei.first();
    const QString primeiro = marca(QStringLiteral("0001"), 10.0, 12.34);
    ei.next();
    const QString segundo = marca(QStringLiteral("0002"), 0.0, 45.67);
    ASSERT_FALSE(primeiro.isEmpty());
    ASSERT_NE(primeiro, segundo);
    TDM_BDE& dm = t.r.dm();
    ASSERT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM VEN_TBPRITE WHERE \"Codigo da Tabela\" = '0002' "
                                       "AND \"Codigo do Item\" = ?"),
                    {segundo}),
              0);

    Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
    const ResultadoLancamento r = p.posta();
    ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();

    QSqlQuery q = executaSql(dm.conexao(),
                             QStringLiteral("SELECT \"Preco Unitario\", \"Taxa Ultimo Reajuste\", \"Data Ultimo Reajuste\" "
                                            "FROM VEN_TBPRITE WHERE \"Codigo da Tabela\" = '0001' AND \"Codigo do Item\" = ?"),
                             {primeiro});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12.34);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 23.40);
    EXPECT_EQ(q.value(2).toDate(), QDate::currentDate());

    QSqlQuery n = executaSql(dm.conexao(),
                             QStringLiteral("SELECT T.\"Preco Unitario\", T.\"Taxa Ultimo Reajuste\", T.\"Descricao do Item\", "
                                            "I.\"Descricao do Item\", T.\"Unidade Fiscal\", I.\"Unidade Fiscal\" "
                                            "FROM VEN_TBPRITE T JOIN EST_ITENS I ON I.\"Codigo do Item\" = T.\"Codigo do Item\" "
                                            "WHERE T.\"Codigo da Tabela\" = '0002' AND T.\"Codigo do Item\" = ?"),
                             {segundo});
    ASSERT_TRUE(n.next());
    EXPECT_DOUBLE_EQ(n.value(0).toDouble(), 45.67);
    EXPECT_DOUBLE_EQ(n.value(1).toDouble(), 0.0);
    EXPECT_EQ(n.value(2).toString(), n.value(3).toString());
    EXPECT_EQ(n.value(4).toString(), n.value(5).toString());
}

// Another workstation writes, while this posting's transaction is open, the
// next entry number and the stock month record of the note's item (a new one,
// or a change to the existing one). The posting meets the conflict, runs again
// in a new transaction and is written once: the next free number, and the
// stock holding both workstations' quantities.
TEST(Lancamento, ConflitoComOutraEstacaoRefazOLancamento)
{
    const QString item = QStringLiteral("0000000004");   // the diesel note's item
    const QDate hoje = QDate::currentDate();
    const QString ano = hoje.toString(QStringLiteral("yyyy")), mes = hoje.toString(QStringLiteral("MM"));
    struct Caso {
        const char* nome;
        double saldoAntes;          // the month record before the posting; < 0: none
        const char* numeroTomado;   // the entry number the other workstation takes; empty: none
        const char* numeroEsperado;
    };
    const Caso casos[] = {
        {"número e ficha novos tomados", -1, "000002", "000003"},
        {"ficha existente alterada", 5, "", "000002"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Tela t;
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(t.carrega(kDiesel)) << t.textoLog();
        preencheEscolhas(t);
        TDM_BDE& dm = t.r.dm();
        const QVariantList chaveFicha = {QStringLiteral("0001"), item, ano, mes};
        if (caso.saldoAntes >= 0)
            executaSql(dm.conexao(),
                       QStringLiteral("INSERT INTO EST_SDESTQ (\"Codigo da Empresa\", \"Codigo do Item\", \"Ano Referencia\", "
                                      "\"Mes Referencia\", \"Saldo Atual\") VALUES (?, ?, ?, ?, ?)"),
                       chaveFicha + QVariantList{caso.saldoAntes});
        FbConexao outra(QStringLiteral("outra_estacao"));
        ASSERT_TRUE(outra.abrir(dm.conexao().parametros()));

        Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
        bool escreveu = false;
        p.c->sonda = [&](const QString&, int) {
            if (escreveu) return;
            escreveu = true;
            // Committed at once, after this posting's transaction began.
            if (*caso.numeroTomado)
                executaSql(outra, QStringLiteral("INSERT INTO EST_NOTAEC (\"Numero do Lancamento\", \"Codigo da Empresa\") VALUES (?, '0001')"),
                           {QString::fromLatin1(caso.numeroTomado)});
            if (caso.saldoAntes >= 0)
                executaSql(outra, QStringLiteral("UPDATE EST_SDESTQ SET \"Saldo Atual\" = \"Saldo Atual\" + 10 WHERE \"Codigo da Empresa\" = ? "
                                                 "AND \"Codigo do Item\" = ? AND \"Ano Referencia\" = ? AND \"Mes Referencia\" = ?"),
                           chaveFicha);
            else
                executaSql(outra, QStringLiteral("INSERT INTO EST_SDESTQ (\"Codigo da Empresa\", \"Codigo do Item\", \"Ano Referencia\", "
                                                 "\"Mes Referencia\", \"Saldo Atual\") VALUES (?, ?, ?, ?, 10)"),
                           chaveFicha);
        };
        const ResultadoLancamento r = p.posta();
        ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();
        EXPECT_EQ(r.numeroLancamento, QString::fromLatin1(caso.numeroEsperado));
        EXPECT_EQ(t.linhasCom(QStringLiteral("Conflito com outra estação; refazendo o lançamento (tentativa 2 de 5)")), 1) << t.textoLog();
        EXPECT_EQ(t.linhasCom(QStringLiteral("não importado")), 0) << t.textoLog();
        // The first attempt's lines are marked undone, the kept attempt's are not.
        EXPECT_EQ(t.linhasCom(QStringLiteral("|(desfeito) Ok     : Estado cadastrado PR")), 1) << t.textoLog();
        EXPECT_EQ(t.linhasCom(QStringLiteral("|Ok     : Estado cadastrado PR")), 1) << t.textoLog();
        EXPECT_EQ(t.linhasCom(QStringLiteral("|NotaEC gravada")), 1) << t.textoLog();

        // The note once, with its item and title.
        EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = ?"), {r.numeroLancamento}), 1);
        EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM PAG_TITULOS WHERE \"Lancamento Gerador\" = ?"), {r.numeroLancamento}), 1);
        EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEC WHERE \"Codigo\" = '5002'")), 2);   // the demo's and this
        // Both workstations' quantities in the stock.
        const double quantidade = valor(dm, QStringLiteral("SELECT \"Quantidade Convertida\" FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = ?"),
                                        {r.numeroLancamento})
                                      .toDouble();
        EXPECT_GT(quantidade, 0);
        EXPECT_DOUBLE_EQ(valor(dm, QStringLiteral("SELECT \"Saldo Atual\" FROM EST_SDESTQ WHERE \"Codigo da Empresa\" = ? AND "
                                                  "\"Codigo do Item\" = ? AND \"Ano Referencia\" = ? AND \"Mes Referencia\" = ?"),
                               chaveFicha)
                             .toDouble(),
                         std::max(caso.saldoAntes, 0.0) + 10 + quantidade);
    }
}

namespace {

// The granola note with every row given an item (the rows the demo does not
// know become the frying pan), its choices filled as a clerk would.
void preparaNotaDosCereais(Tela& t)
{
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    preencheEscolhas(t);
    DataSet& ei = t.ei();
    for (ei.first(); !ei.eof(); ei.next()) {
        if (!t.eis("Codigo_do_Item").trimmed().isEmpty()) continue;
        ei.edit();
        ei.setValue(QStringLiteral("Codigo_do_Item"), QStringLiteral("0000000003"));
        ei.post();
    }
    ei.first();
}

QVariant colunaDoItem(TDM_BDE& dm, const char* coluna, const QString& lancamento, int sequencia)
{
    return valor(dm, QStringLiteral("SELECT \"%1\" FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = ? AND "
                                    "\"Sequencia do Lancamento\" = ?").arg(QString::fromLatin1(coluna)),
                 {lancamento, sequencia});
}

} // namespace

// The apportionment the company's defaults choose (no earlier note of the
// supplier) decides what the tables receive: proportionally, the note's
// discount of 40.70 is spread over all 16 items (the cents left over on the
// first), so an item the XML gave no discount gets its share, which lowers its
// cost, its stock value, its purchase price and its PIS/COFINS base; as in the
// XML, the two items the supplier discounted keep their discount alone. The
// mode is written on the note, and the supplier's next note takes it from there.
TEST(Lancamento, RateioEscolhidoChegaAsTabelas)
{
    struct Caso {
        const char* ini;            // the Rateio key of [Importacao0001]
        const char* modo;           // Inf_Rateios_Itens written
        double desconto1, desconto2, desconto10;
        double unitarioCotacao2;    // EST_COTACAO of item 0000000002 (row 2: 12 x 4.36)
        double basePis2;
    };
    const Caso casos[] = {
        {"Proporcional por Item", "1", 3.72, 2.44, 2.48, 4.1567, 49.88},
        {"1", "1", 3.72, 2.44, 2.48, 4.1567, 49.88},
        {"2", "2", 0.0, 0.0, 10.64, 4.36, 52.32},
    };
    std::map<std::string, double> custoItem2;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.ini);
        Tela t;
        ASSERT_TRUE(t.ativa());
        preparaNotaDosCereais(t);
        t.r.grava(QStringLiteral("Nidral.ini"), QByteArray("[Importacao0001]\nRateio=") + caso.ini + "\n");
        EXPECT_EQ(preencheComoUltimaVez(*t.nucleo, t.r.pasta.path() + QLatin1Char('/')), QStringLiteral("Nidral.ini"));
        Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
        const ResultadoLancamento r = p.posta();
        ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();
        TDM_BDE& dm = t.r.dm();
        const QString n = r.numeroLancamento;
        EXPECT_EQ(valor(dm, QStringLiteral("SELECT \"Inf_Rateios_Itens\" FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = ?"), {n})
                      .toString(),
                  QString::fromLatin1(caso.modo));
        EXPECT_DOUBLE_EQ(colunaDoItem(dm, "Valor Desconto Total", n, 1).toDouble(), caso.desconto1);
        EXPECT_DOUBLE_EQ(colunaDoItem(dm, "Valor Desconto Total", n, 2).toDouble(), caso.desconto2);
        EXPECT_DOUBLE_EQ(colunaDoItem(dm, "Valor Desconto Total", n, 10).toDouble(), caso.desconto10);
        // Cent-exact in both modes: the items carry the note's discount.
        EXPECT_NEAR(valor(dm, QStringLiteral("SELECT SUM(\"Valor Desconto Total\") FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = ?"), {n})
                        .toDouble(),
                    40.70, 1e-9);
        EXPECT_DOUBLE_EQ(colunaDoItem(dm, "PIS_BC", n, 2).toDouble(), caso.basePis2);
        EXPECT_DOUBLE_EQ(colunaDoItem(dm, "COFINS_BC", n, 2).toDouble(), caso.basePis2);
        EXPECT_DOUBLE_EQ(valor(dm, QStringLiteral("SELECT \"Valor Unitario\" FROM EST_COTACAO WHERE \"Codigo do Item\" = "
                                                  "'0000000002' AND \"Codigo\" = '5000'")).toDouble(),
                         caso.unitarioCotacao2);
        // The item's cost reaches its stock record.
        const double custo = colunaDoItem(dm, "Custo Medio Unitario", n, 2).toDouble();
        EXPECT_NEAR(valor(dm, QStringLiteral("SELECT \"Custo Total Atual\" FROM EST_SDESTQ WHERE \"Codigo da Empresa\" = '0001' "
                                             "AND \"Codigo do Item\" = '0000000002'")).toDouble(),
                    std::trunc(12 * custo * 100 + 1e-6) / 100, 1e-9);
        custoItem2[caso.modo] = custo;
        // The supplier's last note now gives the same choice.
        EXPECT_EQ(escolhasDaUltimaNota(dm.conexao(), QStringLiteral("5000"), QStringLiteral("0001")).rateio,
                  QString::fromLatin1(caso.modo));
    }
    EXPECT_LT(custoItem2["1"], custoItem2["2"]);
}

// A Rateio value the program does not know is said in the log and the XML's
// amounts are kept.
TEST(Lancamento, RateioDesconhecidoNoIniEhAvisado)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    preparaNotaDosCereais(t);
    t.r.grava(QStringLiteral("Nidral.ini"), "[Importacao0001]\nRateio=3\nConta=0002\n");
    preencheComoUltimaVez(*t.nucleo, t.r.pasta.path() + QLatin1Char('/'));
    EXPECT_EQ(t.nucleo->nota().Informa_Rateio, QStringLiteral("2"));
    EXPECT_EQ(t.linhasCom(QStringLiteral("Rateio \"3\" de Importacao0001 em Nidral.ini não reconhecido")), 1) << t.textoLog();
}

// Client "0294" started on the back office "X", with the transfer switched on
// from a date not after the note's entry: the goods go on a requisition to the
// stock place "0003" (header, item, both month records); started on another
// place nothing of it is made. The first entry of an item in a month says
// that its month record was created.
TEST(Lancamento, RequisicaoDeTransferenciaDoCliente0294)
{
    struct Caso {
        const char* argumento;
        bool requisicao;
    };
    for (const Caso& caso : {Caso{"x", true}, Caso{"X", true}, Caso{"/srv/retaguarda", false}, Caso{"", false}}) {
        SCOPED_TRACE(caso.argumento);
        Tela t([](teste::Retaguarda& r) {
            executaSql(r.dm().conexao(), QStringLiteral("UPDATE CAD_SYSTABLE SET \"Codigo do Cliente\" = '0294'"));
            executaSql(r.dm().conexao(), QStringLiteral("UPDATE EST_P_ENTRA SET \"Utiliza_Transferencia\" = 'S', "
                                                        "\"Data_Transferencia\" = ?"),
                       {QDate(2018, 1, 1)});
        });
        t.nucleo->argumentoTrabalho = QString::fromLatin1(caso.argumento);
        ASSERT_TRUE(t.ativa());
        const QString arquivo = t.r.copia(QString::fromLatin1(kDiesel), QStringLiteral("diesel.xml"));
        // The public sample was re-formatted after signing: posted on purpose.
        const ResultadoImportacao r = importaDocumento(*t.nucleo, arquivo, QStringLiteral("0001"), t.r.pasta.path() + QLatin1Char('/'),
                                                       QString(), true);
        ASSERT_EQ(r.situacao, ResultadoImportacao::Situacao::Importado) << r.motivo.toStdString() << "\n" << t.textoLog();
        TDM_BDE& dm = t.r.dm();
        auto saldo = [&](const char* empresa) {
            return valor(dm, QStringLiteral("SELECT \"Saldo Atual\" FROM EST_SDESTQ WHERE \"Codigo da Empresa\" = ? AND "
                                            "\"Codigo do Item\" = '0000000004'"),
                         {QString::fromLatin1(empresa)}).toDouble();
        };
        EXPECT_EQ(t.linhasCom(QStringLiteral("Criada a ficha de estoque para o Item 0000000004")), caso.requisicao ? 2 : 1)
            << t.textoLog();
        if (!caso.requisicao) {
            EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_RQCABECA")), 0);
            EXPECT_DOUBLE_EQ(saldo("0001"), 1.0);
            continue;
        }
        QSqlQuery h = executaSql(dm.conexao(), QStringLiteral("SELECT \"Numero do Lancamento\", \"Codigo da Empresa\", \"Codigo\", "
                                                              "\"Tipo de Movimento\", \"Tipo de Operacao\", \"Lancamento Gerador\", "
                                                              "\"Quantidade Total\", \"Sistema Gerador\" FROM EST_RQCABECA"));
        ASSERT_TRUE(h.next()) << t.textoLog();
        const QVariant requisicao = h.value(0);
        EXPECT_EQ(h.value(1).toString(), QStringLiteral("0001"));
        EXPECT_EQ(h.value(2).toString(), QStringLiteral("0003"));
        EXPECT_EQ(h.value(3).toString(), QStringLiteral("S"));
        EXPECT_EQ(h.value(4).toString(), QStringLiteral("T"));
        EXPECT_EQ(h.value(5).toString(), r.numeroLancamento);
        EXPECT_DOUBLE_EQ(h.value(6).toDouble(), 1.0);
        EXPECT_EQ(h.value(7).toString(), QStringLiteral("IX"));
        EXPECT_FALSE(h.next());
        EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_RQITEM WHERE \"Numero do Lancamento\" = ? AND "
                                           "\"Codigo do Item\" = '0000000004' AND \"Quantidade\" = 1"),
                        {requisicao}),
                  1);
        // In with the note, out to the stock place.
        EXPECT_DOUBLE_EQ(saldo("0001"), 0.0);
        EXPECT_DOUBLE_EQ(saldo("0003"), 1.0);
        EXPECT_EQ(t.linhasCom(QStringLiteral("Requisição de Transferência gerada com sucesso !")), 1);
    }
}

// A barcode the item master refuses to take (here a rule of the database) is
// reported on its item and the note is posted all the same, the item without
// the barcode.
TEST(Lancamento, CodigoDeBarrasRecusadoNaoImpedeOLancamento)
{
    Tela t([](teste::Retaguarda& r) {
        executaSql(r.dm().conexao(), QStringLiteral("CREATE EXCEPTION E_BARRAS 'codigo de barras recusado'"));
        executaSql(r.dm().conexao(), QStringLiteral("CREATE TRIGGER T_BARRAS FOR EST_ITENS BEFORE UPDATE AS BEGIN "
                                                    "IF (NEW.\"Codigo de Barras\" IS DISTINCT FROM OLD.\"Codigo de Barras\") "
                                                    "THEN EXCEPTION E_BARRAS; END"));
    });
    ASSERT_TRUE(t.ativa());
    preparaNotaDosCereais(t);
    Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
    const ResultadoLancamento r = p.posta();
    ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();
    TDM_BDE& dm = t.r.dm();
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEI WHERE \"Numero do Lancamento\" = ?"), {r.numeroLancamento}), 16);
    EXPECT_EQ(t.linhasCom(QStringLiteral("Cod. Barras do item 0000000007 não foi atualizado !")), 1) << t.textoLog();
    EXPECT_TRUE(valor(dm, QStringLiteral("SELECT \"Codigo de Barras\" FROM EST_ITENS WHERE \"Codigo do Item\" = '0000000007'"))
                    .toString().trimmed().isEmpty());
}

// A note answering two orders of its supplier: each order's delivered
// quantities grow by its own rows, and each is closed or kept open by its
// own lines: the one delivered in full closes, the one still short stays open.
TEST(Lancamento, NotaDeDuasOrdensFechaSoAEntregue)
{
    Tela t([](teste::Retaguarda& r) {
        r.insere(QStringLiteral("COM_OCC"), {{"Numero da OC", "000002"}, {"Codigo da Empresa", "0001"}, {"Tipo", "F"},
                                             {"Codigo", "5000"}, {"CFO", "2102"}, {"Situacao da OC", "ABERTO"}});
        r.insere(QStringLiteral("COM_OCI"), {{"Numero da OC", "000002"}, {"Item da OC", 1}, {"Codigo da Empresa", "0001"},
                                             {"Codigo do Item", "0000000007"}, {"Quantidade", 10.0},
                                             {"Quantidade Entregue", 0.0}});
    });
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    preencheEscolhas(t);
    DataSet& ei = t.ei();
    double granola = 0, granolaMais = 0;
    for (ei.first(); !ei.eof(); ei.next()) {
        const QString item = t.eis("Codigo_do_Item").trimmed();
        const char* ordem = item == QLatin1String("0000000007") ? "000002"
            : (item == QLatin1String("0000000001") || item == QLatin1String("0000000002")) ? "000001" : nullptr;
        if (!ordem) continue;
        (item == QLatin1String("0000000007") ? granolaMais : granola) += ei.asFloat(QStringLiteral("Quantidade"));
        ei.edit();
        ei.setValue(QStringLiteral("Numero_da_OC"), QString::fromLatin1(ordem));
        ei.post();
    }
    ASSERT_DOUBLE_EQ(granolaMais, 10.0);   // the whole of order 000002
    ASSERT_GT(granola, 0.0);
    t.ec().edit();
    t.ec().setValue(QStringLiteral("Numero_da_OC"), QStringLiteral("000001"));
    t.ec().post();
    // Every row an item, so the note posts.
    for (ei.first(); !ei.eof(); ei.next()) {
        if (!t.eis("Codigo_do_Item").trimmed().isEmpty()) continue;
        ei.edit();
        ei.setValue(QStringLiteral("Codigo_do_Item"), QStringLiteral("0000000003"));
        ei.post();
    }
    Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
    const ResultadoLancamento r = p.posta();
    ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();
    TDM_BDE& dm = t.r.dm();
    auto situacao = [&](const char* oc) {
        return valor(dm, QStringLiteral("SELECT \"Situacao da OC\" FROM COM_OCC WHERE \"Numero da OC\" = ?"),
                     {QString::fromLatin1(oc)}).toString().trimmed();
    };
    EXPECT_EQ(situacao("000002"), QStringLiteral("ENTREGUE")) << t.textoLog();
    EXPECT_EQ(situacao("000001"), QStringLiteral("ABERTO"));
    EXPECT_DOUBLE_EQ(valor(dm, QStringLiteral("SELECT \"Quantidade Entregue\" FROM COM_OCI WHERE \"Numero da OC\" = '000002'")).toDouble(),
                     10.0);
    EXPECT_EQ(t.linhasCom(QStringLiteral("Ordem de Compra 000002 Atualizado ENTREGUE")), 1);
    EXPECT_EQ(t.linhasCom(QStringLiteral("Ordem de Compra 000001 Atualizado ABERTO")), 1);
}

// Posted from the screen, the note works on the document its load read: the
// file moved away meanwhile, the item master still gets its NCM and CEST.
TEST(Lancamento, TelaLancaComODocumentoDaCarga)
{
    Tela t([](teste::Retaguarda& r) {
        executaSql(r.dm().conexao(), QStringLiteral("UPDATE EST_ITENS SET NCM = NULL WHERE \"Codigo do Item\" = '0000000004'"));
        executaSql(r.dm().conexao(), QStringLiteral("UPDATE EST_ITEN_COM SET CEST = NULL WHERE \"Codigo do Item\" = '0000000004'"));
    });
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega(kDiesel)) << t.textoLog();
    preencheEscolhas(t);
    ASSERT_TRUE(QFile::remove(t.r.pasta.filePath(QStringLiteral("nota.xml"))));
    const ResultadoLancamento r = lancaNotaCarregada(*t.nucleo);
    ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();
    TDM_BDE& dm = t.r.dm();
    EXPECT_EQ(valor(dm, QStringLiteral("SELECT NCM FROM EST_ITENS WHERE \"Codigo do Item\" = '0000000004'")).toString(),
              QStringLiteral("27101921"));
    EXPECT_EQ(valor(dm, QStringLiteral("SELECT CEST FROM EST_ITEN_COM WHERE \"Codigo do Item\" = '0000000004'")).toString(),
              QStringLiteral("0600400"));
}

// A posting that fails after writing: every line it wrote about rows is
// marked undone in the log (and so in the saved file), none reads as done.
TEST(Lancamento, LinhasDeLancamentoDesfeitoMarcadas)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega(kDiesel)) << t.textoLog();
    preencheEscolhas(t);
    Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
    p.c->sonda = [](const QString& passo, int) {
        if (passo == QLatin1String("cotacao")) throw ErroLancamento(QStringLiteral("falha provocada"));
    };
    const ResultadoLancamento r = p.posta();
    ASSERT_FALSE(r.importado);
    for (const char* feito : {"NotaEC gravada", "cadastrado com sucesso", "Título", "Criada a ficha de estoque"}) {
        SCOPED_TRACE(feito);
        int linhas = 0;
        for (const QString& l : t.log.LtLog()) {
            if (!l.contains(QString::fromUtf8(feito))) continue;
            ++linhas;
            EXPECT_TRUE(l.startsWith(QStringLiteral("|(desfeito) "))) << l.toStdString();
        }
        EXPECT_GE(linhas, 1) << t.textoLog();
    }
    // What ends the log is not marked.
    EXPECT_EQ(t.linhasCom(QStringLiteral("(desfeito) Erro   : Documento NF-e não importado")), 0);
    // The frame keeps its width.
    for (const QString& l : t.log.LtLog())
        if (l.contains(QStringLiteral("(desfeito) NotaEC gravada"))) EXPECT_EQ(l.size(), t.log.MaxLargura + 1) << l.toStdString();
    EXPECT_EQ(t.linhasCom(QStringLiteral("Documento NF-e não importado. Verificar!")), 1);
}
// Another workstation posts the same document while this posting runs: this one
// meets its number, runs again, finds the document posted and writes nothing.
TEST(Lancamento, DocumentoPostadoPorOutraEstacaoDuranteOLancamento)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega(kDiesel)) << t.textoLog();
    preencheEscolhas(t);
    TDM_BDE& dm = t.r.dm();
    const QString chave = t.ecs("Chave_Acesso_NFe");
    FbConexao outra(QStringLiteral("outra_estacao_mesma_nota"));
    ASSERT_TRUE(outra.abrir(dm.conexao().parametros()));
    Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
    bool escreveu = false;
    p.c->sonda = [&](const QString&, int) {
        if (escreveu) return;
        escreveu = true;
        // Committed at once, under the number this posting is about to draw.
        executaSql(outra, QStringLiteral("INSERT INTO EST_NOTAEC (\"Numero do Lancamento\", \"Codigo da Empresa\", \"Chave_Acesso_NFe\") "
                                         "VALUES ('000002', '0001', ?)"),
                   {chave});
    };
    const auto antes = fotografia(dm);
    const ResultadoLancamento r = p.posta();
    EXPECT_FALSE(r.importado);
    EXPECT_TRUE(r.jaImportado) << r.erro.toStdString() << "\n" << t.textoLog();
    EXPECT_EQ(r.numeroLancamento, QStringLiteral("000002"));
    EXPECT_EQ(t.linhasCom(QStringLiteral("Documento já importado no lançamento 000002")), 1) << t.textoLog();
    // Nothing of this posting: only the other workstation's header is new.
    auto depois = fotografia(dm);
    EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM EST_NOTAEC WHERE \"Chave_Acesso_NFe\" = ?"), {chave}), 1);
    depois.erase("EST_NOTAEC");
    auto semCabecalho = antes;
    semCabecalho.erase("EST_NOTAEC");
    EXPECT_TRUE(depois == semCabecalho);
    // The note stays loaded as it was.
    EXPECT_EQ(t.ecs("Chave_Acesso_NFe"), chave);
}

// The emitter the note would register: one another workstation registered
// since the load is taken as it is, never registered twice; a CNPJ that fails
// its check digits (or is all zeros) is never registered.
TEST(Lancamento, EmitenteRegistradoUmaVezESoComDocumentoValido)
{
    struct Caso {
        const char* nome;
        const char* cgc;        // the emitter's CNPJ in the note; empty: the sample's
        bool outraCadastrou;    // another workstation registers it after the load
        bool importado;
    };
    const Caso casos[] = {
        {"cadastrado por outra estação", "", true, true},
        {"dígitos errados", "26.972.743/0001-18", false, false},
        {"zeros", "00.000.000/0000-00", false, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Tela t([](teste::Retaguarda& r) {
            executaSql(r.dm().conexao(), QStringLiteral("DELETE FROM EST_NOTAECP"));
            executaSql(r.dm().conexao(), QStringLiteral("DELETE FROM EST_NOTAEC"));
            executaSql(r.dm().conexao(), QStringLiteral("DELETE FROM CAD_DESTINAT WHERE \"Codigo\" = '5002'"));
        });
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(t.carrega(kDiesel)) << t.textoLog();
        ASSERT_EQ(t.b(NotaTrabalho::EmitenteCadastrar).recordCount(), 1);
        preencheEscolhas(t);
        TDM_BDE& dm = t.r.dm();
        QString cgc = t.ecs("CGC");
        if (*caso.cgc) {
            cgc = QString::fromLatin1(caso.cgc);
            for (DataSet* ds : {&t.ec(), &t.b(NotaTrabalho::EmitenteCadastrar)}) {
                ds->edit();
                ds->setValue(QStringLiteral("CGC"), cgc);
                ds->post();
            }
        }
        if (caso.outraCadastrou) {
            FbConexao outra(QStringLiteral("outra_estacao_emitente"));
            ASSERT_TRUE(outra.abrir(dm.conexao().parametros()));
            executaSql(outra, QStringLiteral("INSERT INTO CAD_DESTINAT (\"Codigo\", \"CGC\", \"Razao Social\") VALUES ('5009', ?, 'OUTRA')"),
                       {cgc});
        }
        Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
        const ResultadoLancamento r = p.posta();
        EXPECT_EQ(r.importado, caso.importado) << r.erro.toStdString() << "\n" << t.textoLog();
        EXPECT_EQ(conta(dm, QStringLiteral("SELECT COUNT(*) FROM CAD_DESTINAT WHERE \"CGC\" = ?"), {cgc}),
                  caso.outraCadastrou ? 1 : 0);
        if (caso.importado)
            EXPECT_EQ(valor(dm, QStringLiteral("SELECT \"Codigo\" FROM EST_NOTAEC WHERE \"Numero do Lancamento\" = ?"),
                            {r.numeroLancamento})
                          .toString()
                          .trimmed(),
                      QStringLiteral("5009"));
        else
            EXPECT_TRUE(r.erro.contains(QStringLiteral("CNPJ/CPF inválido"))) << r.erro.toStdString();
    }
}

// A row another program holds (its transaction still open) stops the posting
// after the lock time-out instead of freezing it: the reason names what is held,
// nothing is written, and once the row is free the same note posts.
TEST(Lancamento, RegistroPresoPorOutroProgramaParaENadaGrava)
{
    const QString item = QStringLiteral("0000000004");   // the diesel note's item
    const QDate hoje = QDate::currentDate();
    const QVariantList chaveFicha = {QStringLiteral("0001"), item, hoje.toString(QStringLiteral("yyyy")),
                                     hoje.toString(QStringLiteral("MM"))};
    struct Caso {
        const char* nome;
        const char* prende;   // the other program's statement, left uncommitted
        const char* motivo;   // in the posting's error
    };
    const Caso casos[] = {
        {"cadastro da empresa", "UPDATE CAD_EMPRESAS SET \"Codigo da Empresa\" = \"Codigo da Empresa\" WHERE \"Codigo da Empresa\" = '0001'",
         "O cadastro da empresa 0001 está sendo utilizado por outro usuário"},
        {"ficha de estoque", "UPDATE EST_SDESTQ SET \"Saldo Atual\" = \"Saldo Atual\" + 1 WHERE \"Codigo da Empresa\" = ? AND "
                             "\"Codigo do Item\" = ? AND \"Ano Referencia\" = ? AND \"Mes Referencia\" = ?",
         "Estoque do item 0000000004"},
    };
    defineEsperaDeTrava(2);
    const auto semEspera = qScopeGuard([] { defineEsperaDeTrava(0); });
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Tela t;
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(t.carrega(kDiesel)) << t.textoLog();
        preencheEscolhas(t);
        TDM_BDE& dm = t.r.dm();
        executaSql(dm.conexao(),
                   QStringLiteral("INSERT INTO EST_SDESTQ (\"Codigo da Empresa\", \"Codigo do Item\", \"Ano Referencia\", "
                                  "\"Mes Referencia\", \"Saldo Atual\") VALUES (?, ?, ?, ?, 5)"),
                   chaveFicha);
        const auto antes = fotografia(dm);
        FbConexao outra(QStringLiteral("outro_programa"));
        ASSERT_TRUE(outra.abrir(dm.conexao().parametros()));
        auto preso = std::make_unique<Transacao>(outra);
        const QString prende = QString::fromUtf8(caso.prende);
        executaSql(outra, prende, prende.contains(QLatin1Char('?')) ? chaveFicha : QVariantList{});

        Postagem p(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
        const ResultadoLancamento r = p.posta();
        EXPECT_FALSE(r.importado);
        EXPECT_FALSE(r.jaImportado);
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(caso.motivo))) << r.erro.toStdString() << "\n" << t.textoLog();
        EXPECT_EQ(t.linhasCom(QStringLiteral("não importado. Verificar!")), 1) << t.textoLog();
        EXPECT_TRUE(fotografia(dm) == antes);

        // The other program lets go: the clerk posts the same note again.
        preso.reset();
        Postagem denovo(t, t.r.pasta.filePath(QStringLiteral("nota.xml")));
        const ResultadoLancamento r2 = denovo.posta();
        EXPECT_TRUE(r2.importado) << r2.erro.toStdString() << "\n" << t.textoLog();
    }
}
