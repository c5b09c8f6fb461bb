/*
 * Finds the back-office Firebird database from the first command-line argument, the
 * QUOR_RETAGUARDA variable or the program folder, takes credentials from Nidral.ini or from
 * environment variables, and opens one connection per TDM_BDE. Each known table then gets one
 * DataSet, reachable by upper-cased name or by table enum, whose key columns come from the class
 * registry fields marked chaveRetaguarda. LockRecord wraps edit, save and delete with record locks
 * held through TravaRegistros, which exists only once the session opened. IsRecordLocked probes a
 * lock under a throwaway owner. duplicado counts rows with the same key so a failed insert can be
 * reported as a duplicate.
 */
#include "dm_bde.h"

#include "cursorespera.h"

#include "aplicacao.h"
#include "dataset.h"
#include "mensagens.h"
#include "modelo.h"
#include "travaregistros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QThread>
#include <QtDebug>

// Appends the fixed database path to a root folder, adding the separator only when missing:
// "D:/ret" and "D:/ret/" both give "D:/ret/Sistemas/RETAGUARDA.FDB".
QString bancoDaRaiz(const QString& raiz)
{
    QString r = raiz;
    if (!r.endsWith(QLatin1Char('/'))) r += QLatin1Char('/');
    return r + QStringLiteral("Sistemas/RETAGUARDA.FDB");
}

// Example: "srv/3050:/dados" gives server "srv/3050" and path "/dados"; that path lacks ".FDB", so
// the database becomes "/dados/Sistemas/RETAGUARDA.FDB". "C:/ret" does not match, because "C" is a
// single character. On no match, local is left untouched.
bool retaguardaEmServidor(const QString& texto, LocalRetaguarda* local)
{
    // A host name of two or more characters (a drive-like "C:" is not one), with
    // an optional port after "/", then ":" and an absolute path on the server.
    static const QRegularExpression servidor(QStringLiteral("^([^/:]{2,}(?:/[0-9]+)?):(/.*)$"));
    const auto m = servidor.match(texto.trimmed());
    if (!m.hasMatch()) return false;
    const QString caminho = m.captured(2);
    // A server database has no local folder to check, so any earlier root is dropped.
    local->raiz.clear();
    local->servidor = m.captured(1);
    local->banco = caminho.endsWith(QLatin1String(".FDB"), Qt::CaseInsensitive) ? caminho : bancoDaRaiz(caminho);
    return true;
}

// Precedence: a non-empty first argument (server form, then local folder), else the environment
// value, else "retaguarda/" under the program folder. Only the argument is tried in server form. A
// local root counts only when it has a Sistemas subfolder; otherwise encontrada stays false and
// mensagemErro says why.
ResolucaoRetaguarda resolveRetaguarda(const QStringList& argumentos, const QString& variavelAmbiente,
                                      const QString& pastaPrograma)
{
    ResolucaoRetaguarda r;
    const QString primeiro = argumentos.isEmpty() ? QString() : argumentos.first().trimmed();
    if (!primeiro.isEmpty()) {
        if (retaguardaEmServidor(primeiro, &r.local)) {
            r.encontrada = true;
            return r;
        }
        // A relative argument resolves against the working directory. The trailing '/' lets the
        // Sistemas check and bancoDaRaiz join paths directly.
        QString raiz = QDir::cleanPath(QDir(primeiro).absolutePath()) + QLatin1Char('/');
        if (!QFileInfo(raiz + QStringLiteral("Sistemas")).isDir()) {
            // The message quotes the argument as typed, not the resolved path.
            r.mensagemErro = QStringLiteral("Não foi encontrado o diretório ") + primeiro + QStringLiteral(" especificado no Atalho");
            return r;
        }
        r.local.raiz = raiz;
        r.local.banco = bancoDaRaiz(raiz);
        r.encontrada = true;
        return r;
    }
    QString raiz = variavelAmbiente.trimmed();
    // pastaPrograma is joined without a separator, so it is expected to end in '/'.
    if (raiz.isEmpty()) raiz = pastaPrograma + QStringLiteral("retaguarda/");
    if (!raiz.endsWith(QLatin1Char('/'))) raiz += QLatin1Char('/');
    if (!QFileInfo(raiz + QStringLiteral("Sistemas")).isDir()) {
        r.mensagemErro = QStringLiteral("Não foi encontrado o diretório ") + raiz;
        return r;
    }
    r.local.raiz = raiz;
    r.local.banco = bancoDaRaiz(raiz);
    r.encontrada = true;
    return r;
}

// Each value keeps what p already holds unless Nidral.ini has the key. A set environment variable
// overrides both, even when it is set empty.
void credenciaisRetaguarda(FbParametros& p, const QString& pastaPrograma)
{
    QSettings ini(pastaPrograma + QStringLiteral("Nidral.ini"), QSettings::IniFormat);
    p.usuario = ini.value(QStringLiteral("RETAGUARDA/Usuario"), p.usuario).toString();
    p.senha = ini.value(QStringLiteral("RETAGUARDA/Senha"), p.senha).toString();
    if (qEnvironmentVariableIsSet("QUOR_RETAGUARDA_USUARIO")) p.usuario = qEnvironmentVariable("QUOR_RETAGUARDA_USUARIO");
    if (qEnvironmentVariableIsSet("QUOR_RETAGUARDA_SENHA")) p.senha = qEnvironmentVariable("QUOR_RETAGUARDA_SENHA");
}

// Runs the same resolution as the first constructor but only fills p, without connecting. On
// failure only erro is written and p is left as it was.
bool retaguardaDaLinhaDeComando(const QStringList& argumentos, const QString& pastaPrograma, FbParametros* p,
                                QString* erro)
{
    const ResolucaoRetaguarda r = resolveRetaguarda(argumentos, qEnvironmentVariable("QUOR_RETAGUARDA"), pastaPrograma);
    if (!r.encontrada) {
        *erro = r.mensagemErro;
        return false;
    }
    p->servidor = r.local.servidor;
    p->banco = r.local.banco;
    credenciaisRetaguarda(*p, pastaPrograma);
    return true;
}

// Components are created before the resolution result is checked, so componente() works even when
// no database was found. Errors are stored in m_erroSessao and also shown to the user.
TDM_BDE::TDM_BDE(const QStringList& argumentos, QObject* parent)
    : QObject(parent), m_conexao(std::make_unique<FbConexao>(QStringLiteral("nidral_retaguarda")))
{
    const ResolucaoRetaguarda r =
        resolveRetaguarda(argumentos, qEnvironmentVariable("QUOR_RETAGUARDA"), DiretorioAplicacao());
    criaComponentes();
    if (!r.encontrada) {
        m_erroSessao = r.mensagemErro;
        TMensagens::MSG_Erro(r.mensagemErro);
        return;
    }
    m_local = r.local;
    FbParametros p;
    p.servidor = r.local.servidor;
    p.banco = r.local.banco;
    credenciaisRetaguarda(p, DiretorioAplicacao());
    preparaSessao(p);
    if (!m_erroSessao.isEmpty()) TMensagens::MSG_Erro(m_erroSessao);
}

// The connection name embeds this object's address so several instances can hold distinct
// connections at once. This form reads no ini or environment credentials and shows no message;
// callers read the session error instead.
TDM_BDE::TDM_BDE(const FbParametros& parametros, QObject* parent)
    : QObject(parent), m_conexao(std::make_unique<FbConexao>(QStringLiteral("nidral_retaguarda_%1").arg(quintptr(this))))
{
    criaComponentes();
    m_local.servidor = parametros.servidor;
    m_local.banco = parametros.banco;
    preparaSessao(parametros);
}

// Locks are released while the connection still exists. m_travas is reset explicitly after the
// datasets are closed.
TDM_BDE::~TDM_BDE()
{
    if (m_travas) m_travas->liberaTodas();
    for (DataSet* d : std::as_const(m_componentes)) d->close();
    m_travas.reset();
}

// m_travas is created only after the connection opened, so a null m_travas marks a failed session;
// LockRecord and IsRecordLocked rely on that.
void TDM_BDE::preparaSessao(const FbParametros& p)
{
    QString erro;
    if (!m_conexao->abrir(p, &erro)) {
        m_erroSessao = erro;
        return;
    }
    m_travas = std::make_unique<TravaRegistros>(p);
}

bool TDM_BDE::sessaoAberta() const { return m_conexao->aberta(); }

// Routes the line to the logErro callback when one is set, otherwise to qWarning.
void TDM_BDE::registraErro(const QString& linha)
{
    if (logErro) logErro(linha);
    else qWarning().noquote() << linha;
}

// Each entry pairs an object name with its table. The table name comes from IdentificadorTabela.
void TDM_BDE::criaComponentes()
{
    struct Def {
        const char* nome;
        TTabelas tabela;
    };
    static const Def defs[] = {
        // N_ESTOQUE
        {"RqItem", ttbEST_RQITEM}, {"Iten_Bar", ttbEST_ITEN_BAR}, {"INEIA", ttbEST_INEIA}, {"INER", ttbEST_INER},
        {"INECV", ttbEST_INECV}, {"INECP", ttbEST_INECP}, {"INEI", ttbEST_INEI}, {"INEC", ttbEST_INEC},
        {"NotaER", ttbEST_NOTAER}, {"P_Requis", ttbEST_P_REQUIS}, {"RQCabeca", ttbEST_RQCABECA},
        {"NotaEIA", ttbEST_NOTAEIA}, {"CEST", ttbEST_CEST}, {"PecasSD", ttbEST_PECASSD}, {"SDEstq", ttbEST_SDESTQ},
        {"estTpPagto", ttbEST_TPPAGTO}, {"Iten_Com", ttbEST_ITEN_COM}, {"NCM", ttbEST_NCM}, {"P_Entra", ttbEST_P_ENTRA},
        {"Unidades", ttbEST_UNIDADES}, {"TpOperC", ttbEST_TPOPERC}, {"FornProd", ttbEST_FORNPROD},
        {"Itens", ttbEST_ITENS}, {"NotaECV", ttbEST_NOTAECV}, {"NotaECP", ttbEST_NOTAECP}, {"NotaEC", ttbEST_NOTAEC},
        {"NotaEI", ttbEST_NOTAEI},
        // N_CADASTRO
        {"Usuarios", ttbCAD_USUARIOS}, {"TpOperac", ttbCAD_TPOPERAC}, {"Historic", ttbCAD_HISTORIC},
        {"cadTpPagto", ttbCAD_TPPAGTO}, {"TpDoctos", ttbCAD_TPDOCTOS}, {"TpLanc", ttbCAD_TPLANC}, {"CFO", ttbCAD_CFO},
        {"Empresas", ttbCAD_EMPRESAS}, {"Destinat", ttbCAD_DESTINAT}, {"Paises", ttbCAD_PAISES},
        {"Cidades", ttbCAD_CIDADES},
        // N_VENDAS
        {"ContFrtN", ttbVEN_CONTFRTN}, {"ContFrtC", ttbVEN_CONTFRTC}, {"NotaC", ttbVEN_NOTAC},
        {"TbPrIte", ttbVEN_TBPRITE}, {"TbPrCab", ttbVEN_TBPRCAB}, {"Estados", ttbVEN_ESTADOS},
        // N_CTACOR, N_CTAPAG, N_COMPRAS
        {"MovCont", ttbCOR_MOVCONT}, {"PlContas", ttbCOR_PLCONTAS}, {"Conta", ttbCOR_CONTA}, {"CCusto", ttbCOR_CCUSTO},
        {"Titulos", ttbPAG_TITULOS}, {"OCI", ttbCOM_OCI}, {"OCC", ttbCOM_OCC},
    };
    for (const Def& d : defs) {
        auto* ds = new DataSet(this);
        const QString nome = QString::fromLatin1(d.nome);
        ds->setObjectName(nome);
        ds->setTable(m_conexao.get(), IdentificadorTabela(d.tabela));
        const QStringList chave = colunasChave(d.tabela);
        if (!chave.isEmpty()) ds->setKeyFields(chave);
        // Lookup is by upper-cased name, so componente("notaec") and componente("NotaEC") find the
        // same DataSet. m_ordemComponentes keeps the declaration order that the hash does not.
        m_componentes.insert(nome.toUpper(), ds);
        m_porTabela.insert(d.tabela, ds);
        m_ordemComponentes << nome;
    }
    m_gquery = new DataSet(this);
    m_gquery->setObjectName(QStringLiteral("GQuery"));
}

DataSet* TDM_BDE::componente(const QString& nome) const { return m_componentes.value(nome.toUpper(), nullptr); }
DataSet* TDM_BDE::componente(TTabelas tabela) const { return m_porTabela.value(tabela, nullptr); }
QStringList TDM_BDE::nomesComponentes() const { return m_ordemComponentes; }

// The registry is searched for "T" plus the table identifier. An unregistered table gives an empty
// key: no key fields are set, duplicado returns false, and locks carry no key values.
QStringList TDM_BDE::colunasChave(TTabelas tabela)
{
    QStringList r;
    const InfoClasse* c = ClasseRegistro::instancia().find(QLatin1Char('T') + IdentificadorTabela(tabela));
    if (!c) return r;
    for (int i = 0; i < c->numeroCampos; ++i)
        if (c->campos[i].chaveRetaguarda) r << c->campos[i].atributo.Name;
    return r;
}

namespace {

// Tries the column name as given, then its identifier form. When neither exists it gives a null
// QVariant, which binds as NULL, and "= NULL" matches no row.
QVariant valorChave(const DataSet& t, const QString& coluna)
{
    int i = t.fieldIndex(coluna);
    if (i < 0) i = t.fieldIndex(NomeIdentificador(coluna));
    return i < 0 ? QVariant() : t.value(i);
}

} // namespace

// Builds "SELECT COUNT(*) FROM t WHERE k1 = ? AND k2 = ?" with quoted identifiers and positional
// binds from the current row. A failed exec or a missing row gives false.
bool TDM_BDE::duplicado(DataSet& t, const QString& tabela)
{
    const QStringList chave = colunasChave(TTabelas(tabelaDoIdentificador(tabela)));
    if (chave.isEmpty()) return false;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + citaIdentificador(tabela) + QStringLiteral(" WHERE ");
    QVariantList valores;
    for (int i = 0; i < chave.size(); ++i) {
        if (i) sql += QStringLiteral(" AND ");
        sql += citaIdentificador(chave[i]) + QStringLiteral(" = ?");
        valores << valorChave(t, chave[i]);
    }
    QSqlQuery q(m_conexao->db());
    q.prepare(sql);
    for (const QVariant& v : std::as_const(valores)) q.addBindValue(v);
    const bool existe = q.exec() && q.next() && q.value(0).toInt() > 0;
    q.finish();
    return existe;
}

bool TDM_BDE::LockRecord(DataSet& Tabela, TTipoNaveg TipoNaveg, bool MostrarMsgErro)
{
    CursorEspera cursor;
    const QString tabela = Tabela.tableName();
    const QStringList chave = colunasChave(TTabelas(tabelaDoIdentificador(tabela)));
    // Waits 100 ms except on save. It shows a message only when asked, when the failure is a
    // duplicate, and when the dataset is in table mode. It always gives false.
    auto falha = [&](const QString& mensagem, bool duplicidade) {
        if (TipoNaveg != tnSalvar) QThread::msleep(100);
        if (MostrarMsgErro && duplicidade && Tabela.isTableMode())
            TMensagens::MSG_Erro(QStringLiteral("Registro duplicado\r\n") + tabela.toUpper() + QStringLiteral("\r\n") + mensagem);
        return false;
    };
    // Without a lock holder it reports Erro with the session error. Key values come from the
    // dataset's current row.
    auto travaAtual = [&](QString* erro) {
        if (!m_travas) {
            *erro = m_erroSessao;
            return TravaRegistros::Resultado::Erro;
        }
        QVariantList valores;
        for (const QString& c : chave) valores << valorChave(Tabela, c);
        return m_travas->trava(&Tabela, tabela, chave, valores, erro);
    };

    try {
        switch (TipoNaveg) {
        case tnEditar: {
            // Already editing means an earlier tnEditar holds the lock, so no second lock is
            // taken.
            if (Tabela.isEditing()) return true;
            QString erro;
            if (travaAtual(&erro) != TravaRegistros::Resultado::Travado) return falha(erro, false);
            Tabela.edit();
            return true;
        }
        case tnSalvar: {
            if (!Tabela.isEditing()) return true;
            // Read before post, which changes the state.
            const bool inserindo = Tabela.state() == EstadoDataSet::Insercao;
            // Our own lock would hold up the write of the other attachment.
            if (m_travas) m_travas->libera(&Tabela);
            try {
                Tabela.post();
            } catch (const ErroDataSet& e) {
                // Only a failed insert checks for a duplicate key. The lock was already released
                // and is not taken again.
                return falha(e.texto(), inserindo && duplicado(Tabela, tabela));
            }
            return true;
        }
        case tnDeletar: {
            QString erro;
            if (travaAtual(&erro) != TravaRegistros::Resultado::Travado) return falha(erro, false);
            // The lock only proves no other holder has the row. It is released before deleting, as
            // on save.
            m_travas->libera(&Tabela);
            Tabela.deleteRecord();
            return true;
        }
        }
    } catch (const ErroDataSet& e) {
        // Covers ErroDataSet from edit, post outside the inner catch, or delete, and frees any
        // lock this call took.
        if (m_travas) m_travas->libera(&Tabela);
        return falha(e.texto(), false);
    }
    // Reached only for a TipoNaveg value outside the three cases.
    return false;
}

// Gives true when this module already holds a lock on Table. Otherwise it locks the same key under
// a static probe address as owner and releases it at once. Only Conflito counts as locked; Erro
// gives false.
bool TDM_BDE::IsRecordLocked(DataSet& Table)
{
    if (!m_travas) return false;
    if (m_travas->segura(&Table)) return true;
    const QString tabela = Table.tableName();
    const QStringList chave = colunasChave(TTabelas(tabelaDoIdentificador(tabela)));
    QVariantList valores;
    for (const QString& c : chave) valores << valorChave(Table, c);
    static const int sonda = 0;
    QString erro;
    const auto r = m_travas->trava(&sonda, tabela, chave, valores, &erro);
    m_travas->libera(&sonda);
    return r == TravaRegistros::Resultado::Conflito;
}
