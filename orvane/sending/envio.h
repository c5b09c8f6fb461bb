#pragma once

// Sending orders to the head office, without windows: the search of the
// orders to send, the selection, and the steps of "&Gerar Arquivo" (send
// file, summary PDF, archive) shared by the sending screen and the
// unattended "orvane --gerar-envio".

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DataSet;
class FbConexao;

namespace envio {

// Status list of the search; "TODOS" (the first) matches any.
QStringList situacoesPesquisa();

struct FiltroPedidos {
    QDate inicio;
    QDate fim;
    QString situacao = QStringLiteral("ABERTO");
    QString cliente;   // empty = every customer
};

// Default start of the search: 90 days back for installation "0227", else today.
QDate inicioPadrao(const QString& codigoClienteSistema, const QDate& hoje = QDate::currentDate());

// Orders included in the period with that status (and customer), that have
// items, one row each with the sum of their item quantities, every row
// selected (SELECAO = "T"). Every value is bound. Throws ErroDataSet.
std::unique_ptr<DataSet> pesquisaPedidos(FbConexao& conexao, const FiltroPedidos& filtro);

// Order numbers of the selected rows, in list order.
QStringList pedidosSelecionados(const DataSet& lista);
// Shows only the selected rows (until the next search).
void restringeSelecionados(DataSet& lista);
// Ticks or unticks the current row.
void marcaSelecao(DataSet& lista, bool selecionado);

// Where the files go.
struct ConfigEnvio {
    QString pastaPrograma;       // ends with "/"
    QString representante;
    bool dropbox = false;        // FORMA_DE_SINCRONIA "D"
    QString pastaDropbox;        // DADOS/DropBox

    // {pastaPrograma}Enviar/ in normal mode, the Dropbox folder (ending in "/") otherwise.
    QString pastaDestino() const;
};

// The steps of "&Gerar Arquivo" and "Enviar Email"; the paths of the last
// send file (after archiving, the archive) and of the last PDF.
class TEnvioPedidos {
public:
    TEnvioPedidos(FbConexao& conexao, ConfigEnvio config);

    std::function<void(const QString& tabela, const QString& coluna)> aoTipoDesconhecido;
    std::function<void(int)> aoProgressoZip;

    QString FArquivoTXT;
    QString FArquivoPDF;

    // The send file of the orders, written whole under its final name only
    // when every statement and value succeeded (nothing is left otherwise).
    // Throws ErroDataSet with the reason.
    QString gravaArquivoEnvio(const QStringList& pedidos, const QDateTime& momento = QDateTime::currentDateTime());

    // The summary "RM_0032" of the listed orders, with the period as
    // pDATA_INICIO / pDATA_FIM, beside the send file. Throws ErroRelatorio /
    // ErroDataSet.
    QString gravaResumo(const DataSet& lista, const QDate& inicio, const QDate& fim);

    // The order sheet of one order ("PEDIDO" + representative + stamp + ".pdf"),
    // with P_FATURA and the period set for the run. Throws ErroRelatorio / ErroDataSet.
    QString gravaFolhaPedido(const QString& numero, const QDate& inicio, const QDate& fim);

    // Packs FArquivoTXT and FArquivoPDF into FArquivoTXT with ".zip", deletes
    // both once the archive is complete, and makes FArquivoTXT the archive.
    // False with libzip's message when it failed (the files stay as they were).
    bool arquiva(QString* erro);

    const ConfigEnvio& config() const { return m_config; }

private:
    FbConexao& m_conexao;
    ConfigEnvio m_config;
};

// The mail hand-over of a sending.
QString assuntoEnvio(const QString& usuario, const QDateTime& agora = QDateTime::currentDateTime());
QStringList corpoEnvio(const QString& usuario, const QDate& inicio, const QDate& fim,
                       const QDateTime& agora = QDateTime::currentDateTime());

// "'dd.MM.yyyy'": a period bound as the report variables take it.
QString dataRelatorio(const QDate& data);

} // namespace envio
