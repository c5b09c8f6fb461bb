/*
 * Sets up two search windows on TfrmPesquisaModelo, one for customers and one for cities, and two
 * functions that open them. Each window sets its caption, its query command and an uppercase
 * delegate, and it puts its column titles on after each show. PesquisaCliente returns what
 * AbrePesquisa gives back. PesquisaCidade reads the city and UF from the chosen row.
 */
#include "pesquisas.h"

#include "camposjanela.h"
#include "clientes.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "frmpesquisas.h"
#include "mensagens.h"

#include <QHeaderView>
#include <QTableView>
#include <memory>

namespace {

struct Titulo {
    const char* campo;
    const char* titulo;
};

// Column titles of a listing, set once its rows (and so its fields) are there.
template <size_t N>
void tituloColunas(TfrmPesquisaModelo& janela, const Titulo (&titulos)[N])
{
    // A title whose field is not in the result is skipped. headerDataChanged then covers every
    // column, 0 to 5 for six columns, and qMax keeps the range at 0 for a model with no columns.
    DataSet& c = janela.consulta();
    for (const Titulo& t : titulos)
        if (c.hasField(QLatin1String(t.campo)))
            c.fieldDef(QLatin1String(t.campo)).rotulo = QString::fromUtf8(t.titulo);
    if (QAbstractItemModel* m = janela.grade()->model())
        Q_EMIT m->headerDataChanged(Qt::Horizontal, 0, qMax(0, m->columnCount() - 1));
    janela.grade()->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

constexpr Titulo kTitulosClientes[] = {
    {"CODIGO", "Código"}, {"RAZAO_SOCIAL", "Razão Social"}, {"CGC", "CGC / CPF"},
    {"NOME_FANTASIA_EMITDEST", "Nome Fantasia"}, {"UF", "UF"}, {"INATIVO", "Inativo"},
};
constexpr Titulo kTitulosCidades[] = {
    {"CIDADE", "Cidade"}, {"UF", "UF"}, {"PAIS", "Pais"},
    {"CODIGO_CIDADE", "Cod. Cidade"}, {"CODIGO_UF", "Cod. UF"}, {"CODIGO_PAIS", "Cod. Pais"},
};

} // namespace

TfrmPesquisaCliente::TfrmPesquisaCliente(FbConexao& conexao, QWidget* parent) : TfrmPesquisaModelo(conexao, parent)
{
    setObjectName(QStringLiteral("frmPesquisaCliente"));
    setTitulo(QStringLiteral("Clientes"));
    QVariantList parametros;
    const QString cmd = ComandoPesquisaClientes(&parametros);
    setCmdTodos(cmd, parametros);
    grade()->setItemDelegate(new TDelegadoMaiusculas(grade(), QStringLiteral("INATIVO")));
    resize(760, 460);
}

void TfrmPesquisaCliente::showEvent(QShowEvent* e)
{
    TfrmPesquisaModelo::showEvent(e);
    // The titles are set after the base showEvent, once the listing's fields exist.
    tituloColunas(*this, kTitulosClientes);
}

TfrmPesquisaCidades::TfrmPesquisaCidades(FbConexao& conexao, QWidget* parent) : TfrmPesquisaModelo(conexao, parent)
{
    setObjectName(QStringLiteral("frmPesquisaCidades"));
    setTitulo(QStringLiteral("Cidades"));
    setCmdTodos(ComandoPesquisaCidades());
    grade()->setItemDelegate(new TDelegadoMaiusculas(grade()));
    resize(680, 440);
}

void TfrmPesquisaCidades::showEvent(QShowEvent* e)
{
    TfrmPesquisaModelo::showEvent(e);
    tituloColunas(*this, kTitulosCidades);
}

QString PesquisaCliente(QWidget* pai, TDM_Cupom& dm)
{
    return AbrePesquisa([&]() -> TfrmPesquisaModelo* { return new TfrmPesquisaCliente(dm.Conexao(), pai); });
}

bool PesquisaCidade(QWidget* pai, TDM_Cupom& dm, QString* cidade, QString* uf)
{
    // The window is kept outside the try block so its result and its query can still be read after
    // exec.
    std::unique_ptr<TfrmPesquisaCidades> janela;
    bool ok = false;
    try {
        janela = std::make_unique<TfrmPesquisaCidades>(dm.Conexao(), pai);
        ok = janela->exec() == QDialog::Accepted;
    } catch (const std::exception& e) {
        TMensagens::MSG_Erro(QString::fromUtf8(e.what()));
        // When exec throws, the dialog's own result decides whether a choice was made.
        ok = janela && janela->result() == QDialog::Accepted;
    }
    if (!ok)
        return false;
    const DataSet& c = janela->consulta();
    // Nothing is returned for an inactive or empty query. Otherwise each non-null output gets the
    // current row's CIDADE or UF.
    if (!c.active() || c.isEmpty())
        return false;
    if (cidade)
        *cidade = c.value(QStringLiteral("CIDADE")).toString();
    if (uf)
        *uf = c.value(QStringLiteral("UF")).toString();
    return true;
}
