/*
 * Reads the data an order print template needs and turns it into a prepared report or a PDF.
 * preparaPedido(numero) takes the company and the grid flag from ParametrosPedido and gets the
 * script through scriptImpressao. preparaPedido(numero, modelo) then loads each named table with
 * the order number bound and hands them, with MyReportVariables, to preparaModelo. gravaPdfPedido
 * sets P_PEDIDO around that run, and GeraPDFPedido builds the file path from the customer code and
 * the clock.
 */
#include "dmreport.h"

#include "aplicacao.h"
#include "dataset.h"
#include "motorrelatorio.h"
#include "sistema.h"
#include "transacao.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

// An empty pastaPrograma falls back to DiretorioAplicacao(). Diretorio is passed to preparaModelo
// and is the folder under which GeraPDFPedido writes.
TDmReport::TDmReport(FbConexao& conexao, const QString& pastaPrograma)
    : Diretorio(pastaPrograma.isEmpty() ? DiretorioAplicacao() : pastaPrograma), m_conexao(conexao)
{
}

QString TDmReport::scriptImpressao(const QString& empresa, const QString& utilizaGrade) const
{
    // Only the first row found for the company is read.
    QSqlQuery q = executaSql(m_conexao,
                             QStringLiteral("SELECT VEN_P_PEDWIN.SCRIPT_IMPRESSAO, VEN_P_PEDWIN.SCRIPT_IMPRESSAOG FROM VEN_P_PEDWIN "
                                            "WHERE (VEN_P_PEDWIN.CODIGO_EMPRESA = ?)"),
                             {empresa});
    if (!q.next()) throw ErroRelatorio(QStringLiteral("Empresa não cadastrada em P_PedWin !"));
    // Any value other than exactly "S" selects SCRIPT_IMPRESSAO. The script is trimmed, and a
    // blank one is an error that names the company.
    const QString script = (utilizaGrade == QLatin1String("S") ? q.value(1) : q.value(0)).toString().trimmed();
    if (script.isEmpty())
        throw ErroRelatorio(QStringLiteral("Script de impressão não informado nos parâmetros da empresa %1 !").arg(empresa));
    return script;
}

QString TDmReport::ordemItens(const QString& modelo)
{
    // Spaces and case in the name are ignored; for example, " pd_0227g " sorts by CODIGO_DA_GRADE
    // and then by item. The result is always one of three fixed column lists pasted into ORDER BY.
    const QString m = modelo.trimmed().toUpper();
    if (m == QLatin1String("PD_0266") || m == QLatin1String("PD_0266L")) return QStringLiteral("CODIGO_DO_ITEM, ITEM_DO_PEDIDO");
    if (m == QLatin1String("PD_0227") || m == QLatin1String("PD_0227G")) return QStringLiteral("CODIGO_DA_GRADE, ITEM_DO_PEDIDO");
    return QStringLiteral("ITEM_DO_PEDIDO");
}

RelatorioPreparado TDmReport::preparaPedido(const QString& numero, const QString& modelo) const
{
    // One parameter list serves every query, and each query binds the order number once.
    const QVariantList n{numero};
    QList<TabelaRelatorio> t;
    t.append(tabelaDoSql(QStringLiteral("qryFaturaC"), m_conexao,
                         QStringLiteral("SELECT * FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), n));
    // The header is loaded first, so a missing order stops before any other query runs.
    if (t.first().linhas.isEmpty())
        throw ErroRelatorio(QStringLiteral("Pedido %1 não encontrado !").arg(numero));
    // The order is fixed by the template's name, never by outside text.
    t.append(tabelaDoSql(QStringLiteral("qryFaturaI"), m_conexao,
                         QStringLiteral("SELECT * FROM VEN_PEDIDOG WHERE NUMERO_DO_PEDIDO = ? ORDER BY %1").arg(ordemItens(modelo)), n));
    // The items are added a second time as FrxQryFaturaI, a copy of qryFaturaI under the other
    // name.
    TabelaRelatorio itens = t.last();
    itens.nome = QStringLiteral("FrxQryFaturaI");
    t.append(itens);
    t.append(tabelaDoSql(QStringLiteral("qryFaturaV"), m_conexao,
                         QStringLiteral("SELECT * FROM VEN_PEDIDOV WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), n));
    t.append(tabelaDoSql(QStringLiteral("qryPedidoD"), m_conexao,
                         QStringLiteral("SELECT * FROM VEN_PEDIDOD WHERE NUMERO_DO_PEDIDO = ? ORDER BY SEQUENCIA"), n));
    t.append(tabelaDoSql(QStringLiteral("qryDestin"), m_conexao,
                         QStringLiteral("SELECT VEN_DESTIN.* FROM VEN_DESTIN INNER JOIN VEN_PEDIDOC ON "
                                        "(VEN_PEDIDOC.CODIGO_DA_DESTINACAO = VEN_DESTIN.CODIGO_DA_DESTINACAO) "
                                        "WHERE VEN_PEDIDOC.NUMERO_DO_PEDIDO = ?"), n));
    t.append(tabelaDoSql(QStringLiteral("qryVEN_TpGrade"), m_conexao,
                         QStringLiteral("SELECT CODIGO_DA_GRADE, TITULO_GRADE1, TITULO_GRADE2, TITULO_GRADE3, TITULO_GRADE4, "
                                        "TITULO_GRADE5, TITULO_GRADE6, TITULO_GRADE7, TITULO_GRADE8, TITULO_GRADE9, "
                                        "TITULO_GRADE10, TITULO_GRADE11, TITULO_GRADE12 FROM EST_TPGRADE WHERE CODIGO_DA_GRADE IN "
                                        "(SELECT CODIGO_DA_GRADE FROM VEN_PEDIDOG WHERE VEN_PEDIDOG.NUMERO_DO_PEDIDO = ?) "
                                        "ORDER BY CODIGO_DA_GRADE"), n));
    t.append(tabelaDoSql(QStringLiteral("qryDestinatario"), m_conexao,
                         QStringLiteral("SELECT CAD_DESTINAT.* FROM CAD_DESTINAT INNER JOIN VEN_PEDIDOC ON "
                                        "(VEN_PEDIDOC.CODIGO = CAD_DESTINAT.CODIGO) WHERE VEN_PEDIDOC.NUMERO_DO_PEDIDO = ?"), n));
    // The company code is read from row 0 of the header. An empty code falls back to the logged-in
    // company, Sys().Empresa.
    const QString empresa = t.first().valor(0, QStringLiteral("CODIGO_DA_EMPRESA")).toString();
    t.append(tabelaEmpresa(m_conexao, empresa.isEmpty() ? Sys().Empresa : empresa));
    RelatorioPreparado r = preparaModelo(Diretorio, modelo, t, MyReportVariables);
    // The title is set on the prepared result, for example "Pedido 123".
    r.titulo = QStringLiteral("Pedido %1").arg(numero);
    return r;
}

RelatorioPreparado TDmReport::preparaPedido(const QString& numero) const
{
    // ParametrosPedido() is read twice, once for the company code and once for UtilizaGrade. An
    // empty code means the logged-in company.
    QString empresa = ParametrosPedido().CodigoEmpresa;
    if (empresa.isEmpty()) empresa = Sys().Empresa;
    return preparaPedido(numero, scriptImpressao(empresa, ParametrosPedido().UtilizaGrade));
}

void TDmReport::gravaPdfPedido(const QString& numero, const QString& arquivo)
{
    // P_PEDIDO holds the order number quoted by QuotedToFR, in the Parametros category.
    SetFRVariable(QStringLiteral("P_PEDIDO"), QuotedToFR(numero), QStringLiteral("Parametros"));
    // The local struct's destructor removes P_PEDIDO when this method leaves, also when
    // preparaPedido or gravaPdf throws.
    struct Remove {
        TDmReport* dm;
        ~Remove() { dm->DelFRVariable(QStringLiteral("P_PEDIDO")); }
    } remove{this};
    const RelatorioPreparado r = preparaPedido(numero);
    relatorios::gravaPdf(r.html, arquivo, r.paisagem, r.titulo);
}

QString TDmReport::GeraPDFPedido(const QString& numero)
{
    // The order's customer code is read first, so a missing order throws before any file is
    // written.
    QSqlQuery q = executaSql(m_conexao, QStringLiteral("SELECT CODIGO FROM VEN_PEDIDOC WHERE NUMERO_DO_PEDIDO = ?"), {numero});
    if (!q.next()) throw ErroRelatorio(QStringLiteral("Pedido %1 não encontrado !").arg(numero));
    QString cliente = q.value(0).toString().trimmed();
    // The code becomes part of a file name: only its plain characters.
    cliente.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    // For example, code "A/B 1" has become "A_B_1". A slash is added to Diretorio only when it
    // does not already end with one.
    QString pasta = Diretorio;
    if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    // The stamp is day, month, four-digit year, hours, minutes and seconds, so its resolution is
    // one second.
    const QString caminho = pasta + QStringLiteral("Enviar/") + cliente + QLatin1Char('-') +
                            QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".pdf");
    gravaPdfPedido(numero, caminho);
    return caminho;
}
