/*
 * Implements the sending steps that need no window. pesquisaPedidos runs one bound query into an
 * in-memory DataSet with every row ticked, and the selection helpers read and filter its SELECAO
 * column. TEnvioPedidos writes the send file, the summary and order-sheet PDFs and the archive
 * into the folder chosen by ConfigEnvio. It keeps the last paths in FArquivoTXT and FArquivoPDF,
 * so arquiva must run after the files it packs were written, and it then replaces FArquivoTXT with
 * the archive path. The remaining functions build the mail subject, the HTML body and the quoted
 * date form that report variables take.
 */
#include "envio.h"

#include "arquivoenvio.h"
#include "arquivozip.h"
#include "dataset.h"
#include "dmreport.h"
#include "memoria.h"
#include "relatorio.h"
#include "transacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace envio {

namespace {

// Rows are grouped so that each order row carries the sum of its item quantities. The INNER JOIN
// on VEN_PEDIDOG drops orders without items, while the LEFT JOIN keeps orders whose customer has
// no CAD_DESTINAT row (its e-mail is then null). The period filters DATA_INCLUSAO, not the
// emission date shown in the list. The four marks are bound in order: start, end, status,
// customer.
const char kPesquisa[] =
    "SELECT VEN_PEDIDOC.ID, VEN_PEDIDOC.NUMERO_DO_PEDIDO, VEN_PEDIDOC.CODIGO_DA_EMPRESA, VEN_PEDIDOC.NOME_FANTASIA_EMPRESA, "
    "VEN_PEDIDOC.CODIGO_DO_REPRESENTANTE, VEN_PEDIDOC.NOME_FANTASIA_REPRESENT, VEN_PEDIDOC.DATA_DE_EMISSAO, VEN_PEDIDOC.CODIGO, "
    "VEN_PEDIDOC.NOME_FANTASIA_EMITDEST, VEN_PEDIDOC.DESCRICAO_DA_DESTINACAO, VEN_PEDIDOC.DESCRICAO_CONDPAGTO, "
    "VEN_PEDIDOC.FORMA_DE_PAGAMENTO, VEN_PEDIDOC.VALOR_MERCADORIA, VEN_PEDIDOC.VALOR_NOTA_FISCAL, VEN_PEDIDOC.CGC, "
    "VEN_PEDIDOC.RAZAO_SOCIAL, VEN_PEDIDOC.SITUACAO_DO_PEDIDO, VEN_PEDIDOC.SELECAO, CAD_DESTINAT.ENDERECO_ELETRONICO, "
    "SUM(VEN_PEDIDOG.QUANTIDADE) AS QUANTIDADE FROM VEN_PEDIDOC LEFT OUTER JOIN CAD_DESTINAT ON "
    "(VEN_PEDIDOC.CODIGO = CAD_DESTINAT.CODIGO) INNER JOIN VEN_PEDIDOG ON VEN_PEDIDOC.NUMERO_DO_PEDIDO = VEN_PEDIDOG.NUMERO_DO_PEDIDO "
    "WHERE (VEN_PEDIDOC.DATA_INCLUSAO BETWEEN :pDATA_INI AND :pDATA_FIM) AND "
    "(VEN_PEDIDOC.SITUACAO_DO_PEDIDO LIKE CAST(:pSITUACAO_DO_PEDIDO AS VARCHAR(70))) AND "
    "(VEN_PEDIDOC.CODIGO LIKE CAST(:pCODIGO AS VARCHAR(70))) "
    "GROUP BY VEN_PEDIDOC.ID, VEN_PEDIDOC.NUMERO_DO_PEDIDO, VEN_PEDIDOC.CODIGO_DA_EMPRESA, VEN_PEDIDOC.NOME_FANTASIA_EMPRESA, "
    "VEN_PEDIDOC.CODIGO_DO_REPRESENTANTE, VEN_PEDIDOC.NOME_FANTASIA_REPRESENT, VEN_PEDIDOC.DATA_DE_EMISSAO, VEN_PEDIDOC.CODIGO, "
    "VEN_PEDIDOC.NOME_FANTASIA_EMITDEST, VEN_PEDIDOC.DESCRICAO_DA_DESTINACAO, VEN_PEDIDOC.DESCRICAO_CONDPAGTO, "
    "VEN_PEDIDOC.FORMA_DE_PAGAMENTO, VEN_PEDIDOC.VALOR_MERCADORIA, VEN_PEDIDOC.VALOR_NOTA_FISCAL, VEN_PEDIDOC.CGC, "
    "VEN_PEDIDOC.RAZAO_SOCIAL, VEN_PEDIDOC.SITUACAO_DO_PEDIDO, VEN_PEDIDOC.SELECAO, CAD_DESTINAT.ENDERECO_ELETRONICO "
    "ORDER BY VEN_PEDIDOC.CODIGO_DA_EMPRESA, VEN_PEDIDOC.CODIGO_DO_REPRESENTANTE, VEN_PEDIDOC.CODIGO, VEN_PEDIDOC.NUMERO_DO_PEDIDO";

// Adds a trailing slash to a non-empty folder and leaves an empty one empty. Example: "/opt/x"
// becomes "/opt/x/", while "" stays "", so "" followed by "Enviar/" gives a relative path.
QString comBarra(QString pasta)
{
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    return pasta;
}

} // namespace

QStringList situacoesPesquisa()
{
    return {QStringLiteral("TODOS"), QStringLiteral("ABERTO"), QStringLiteral("CANCELADO"), QStringLiteral("FATURADO"),
            QStringLiteral("IMPORTADO"), QStringLiteral("SUSPENSO")};
}

QDate inicioPadrao(const QString& codigoClienteSistema, const QDate& hoje)
{
    // Any other code, an empty one included, gives today, so the default period is a single day.
    return codigoClienteSistema == QLatin1String("0227") ? hoje.addDays(-90) : hoje;
}

std::unique_ptr<DataSet> pesquisaPedidos(FbConexao& conexao, const FiltroPedidos& filtro)
{
    const QString situacao = filtro.situacao.isEmpty() || filtro.situacao == QLatin1String("TODOS") ? QStringLiteral("%")
                                                                                                    : filtro.situacao;
    const QString cliente = filtro.cliente.trimmed().isEmpty() ? QStringLiteral("%") : filtro.cliente.trimmed();
    // Named marks bound in order of appearance; typed texts go in as texts of
    // their own length, so a longer one finds nothing instead of failing.
    QSqlQuery q = executaSql(conexao, QString::fromLatin1(kPesquisa), {filtro.inicio, filtro.fim, situacao, cliente});
    std::unique_ptr<DataSet> lista = CopiaParaMemoria(q, true, true);
    lista->fieldDef(QStringLiteral("VALOR_NOTA_FISCAL")).formato = QStringLiteral("#,##0.00");
    // Every row starts ticked ("T") through marcaSelecao. The cursor then goes back to the first
    // row so the caller starts at the top.
    for (lista->first(); !lista->eof(); lista->next()) marcaSelecao(*lista, true);
    lista->first();
    return lista;
}

QStringList pedidosSelecionados(const DataSet& lista)
{
    QStringList r;
    // Reads each row by position without moving the cursor. A row counts only when its SELECAO is
    // exactly "T".
    const int sel = lista.fieldIndex(QStringLiteral("SELECAO"));
    const int num = lista.fieldIndex(QStringLiteral("NUMERO_DO_PEDIDO"));
    for (int l = 0; l < lista.recordCount(); ++l)
        if (lista.valueAt(l, sel).toString() == QLatin1String("T")) r.append(lista.valueAt(l, num).toString());
    return r;
}

void restringeSelecionados(DataSet& lista)
{
    // The filter stays until a new list replaces this one, and the cursor goes to the first
    // visible row.
    lista.setFilter([](const DataSet& d) { return d.value(QStringLiteral("SELECAO")).toString() == QLatin1String("T"); });
    lista.setFiltered(true);
    lista.first();
}

void marcaSelecao(DataSet& lista, bool selecionado)
{
    // With no current row (an empty list) nothing changes. Otherwise the value goes through edit
    // and post, the same route a tick from the grid takes.
    if (lista.currentIndex() < 0) return;
    lista.edit();
    lista.setValue(QStringLiteral("SELECAO"), selecionado ? QStringLiteral("T") : QStringLiteral("F"));
    lista.post();
}

QString ConfigEnvio::pastaDestino() const
{
    // Example: pastaPrograma "/opt/orv" gives "/opt/orv/Enviar/"; in Dropbox mode, pastaDropbox
    // "/d/x" gives "/d/x/".
    return dropbox ? comBarra(pastaDropbox) : comBarra(pastaPrograma) + QStringLiteral("Enviar/");
}

TEnvioPedidos::TEnvioPedidos(FbConexao& conexao, ConfigEnvio config) : m_conexao(conexao), m_config(std::move(config))
{
}

QString TEnvioPedidos::gravaArquivoEnvio(const QStringList& pedidos, const QDateTime& momento)
{
    GeradorArquivoEnvio gerador(m_conexao);
    // The callback is copied on every call, so a handler set after construction still reaches the
    // generator.
    gerador.aoTipoDesconhecido = aoTipoDesconhecido;
    const QStringList linhas = gerador.linhas(pedidos);
    const QString caminho = nomeArquivoEnvio(m_config.pastaDestino(), m_config.representante, momento);
    QString erro;
    // A write failure becomes an ErroDataSet with the path in front of the message. FArquivoTXT
    // changes only after success, so on failure it still names the previous file.
    if (!gravaArquivoCompleto(caminho, GeradorArquivoEnvio::conteudo(linhas), &erro))
        throw ErroDataSet(QStringLiteral("%1: %2").arg(caminho, erro));
    FArquivoTXT = caminho;
    return caminho;
}

QString TEnvioPedidos::gravaResumo(const DataSet& lista, const QDate& inicio, const QDate& fim)
{
    TRelatorio relatorio(&m_conexao, m_config.pastaPrograma);
    relatorio.adicionaDados(lista);
    relatorio.SetFRVariable(QStringLiteral("pDATA_INICIO"), dataRelatorio(inicio), QStringLiteral("Parametros"));
    relatorio.SetFRVariable(QStringLiteral("pDATA_FIM"), dataRelatorio(fim), QStringLiteral("Parametros"));
    // Only the file name is taken from nomeArquivoEnvio (built with an empty folder and ".pdf"),
    // and GetInPDF places it in the destination folder. Its stamp uses the current time, not the
    // send file's momento.
    const QString nome = QFileInfo(nomeArquivoEnvio(QString(), m_config.representante, QDateTime::currentDateTime(),
                                                    QStringLiteral(".pdf"))).fileName();
    const QString caminho = relatorio.GetInPDF(QStringLiteral("RM_0032"), nome, m_config.pastaDestino());
    // The path that GetInPDF returns, not the name that was asked for, is what goes into
    // FArquivoPDF.
    FArquivoPDF = caminho;
    return caminho;
}

QString TEnvioPedidos::gravaFolhaPedido(const QString& numero, const QDate& inicio, const QDate& fim)
{
    TDmReport rel(m_conexao, m_config.pastaPrograma);
    rel.SetFRVariable(QStringLiteral("pDATA_INICIO"), dataRelatorio(inicio), QStringLiteral("Parametros"));
    rel.SetFRVariable(QStringLiteral("pDATA_FIM"), dataRelatorio(fim), QStringLiteral("Parametros"));
    // The order number goes to the report quoted, as P_FATURA, alongside the two period dates.
    rel.SetFRVariable(QStringLiteral("P_FATURA"), TDmReport::QuotedToFR(numero), QStringLiteral("Parametros"));
    // Example: destination "/opt/orv/Enviar/" and representative "12" give
    // "/opt/orv/Enviar/PEDIDO12.", then the stamp, then ".pdf".
    const QString caminho = m_config.pastaDestino() + QStringLiteral("PEDIDO") + m_config.representante + QLatin1Char('.') +
                            carimboEnvio(QDateTime::currentDateTime()) + QStringLiteral(".pdf");
    rel.gravaPdfPedido(numero, caminho);
    // The sheet takes the summary's place in FArquivoPDF, so a later arquiva would pack the sheet
    // instead.
    FArquivoPDF = caminho;
    return caminho;
}

bool TEnvioPedidos::arquiva(QString* erro)
{
    const QFileInfo txt(FArquivoTXT);
    // The archive sits beside the send file under its complete base name: ".../A.B.txt" becomes
    // ".../A.B.zip".
    const QString zip = txt.path() + QLatin1Char('/') + txt.completeBaseName() + QStringLiteral(".zip");
    QStringList arquivos;
    // Empty paths are skipped, and a path listed twice is packed once.
    for (const QString& a : {FArquivoTXT, FArquivoPDF})
        if (!a.isEmpty() && !arquivos.contains(a)) arquivos.append(a);
    if (arquivos.isEmpty()) {
        if (erro) *erro = QStringLiteral("Nenhum arquivo para compactar");
        return false;
    }
    // On failure both files stay, FArquivoTXT keeps its old value, and erro carries the message
    // from compactaArquivos.
    if (!compactaArquivos(zip, arquivos, erro, aoProgressoZip)) return false;
    // The originals are removed only after the archive is complete. A removal that fails is not
    // reported.
    for (const QString& a : arquivos)
        if (a != zip) QFile::remove(a);
    FArquivoTXT = zip;
    return true;
}

QString assuntoEnvio(const QString& usuario, const QDateTime& agora)
{
    // Example: user "X" gives "Pedidos - X - " followed by the day, month, year, hour and minute
    // of agora.
    return QStringLiteral("Pedidos - ") + usuario + QStringLiteral(" - ") + agora.toString(QStringLiteral("dd/MM/yyyy - hh:mm"));
}

QStringList corpoEnvio(const QString& usuario, const QDate& inicio, const QDate& fim, const QDateTime& agora)
{
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    // Only the user name is HTML-escaped. The dates come from toString with fixed formats and
    // carry no markup.
    return {QStringLiteral("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\"></head>"),
            QStringLiteral("<body text=\"#000000\" bgcolor=\"#FFFFFF\">"),
            QStringLiteral("<h1>Envio de pedidos</h1><br>"),
            QStringLiteral("<p>Período referente - de ") + inicio.toString(fmt) + QStringLiteral(" até ") + fim.toString(fmt) +
                QStringLiteral("</p>"),
            QStringLiteral("<p>Att.: ") + usuario.toHtmlEscaped() + QStringLiteral(" - ") +
                agora.toString(QStringLiteral("dd/MM/yyyy - hh:mm")) + QStringLiteral("<p>")};
}

QString dataRelatorio(const QDate& data)
{
    // The date is wrapped in single quotes in dd.MM.yyyy form so a report variable receives it as
    // a literal.
    return QLatin1Char('\'') + data.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

} // namespace envio
