/*
 * Adapts a DataSet to a Qt table model: one column per visible field, one row per visible record,
 * plus one extra row while the data set inserts a record. The constructor turns the data set's
 * signals into model notifications: row arrivals, removals and whole-set changes reset the model,
 * while rowChanged and fieldChanged become dataChanged for a row or a single cell. Model rows map
 * to data-set rows by skipping the insertion row, whose values come from the record being typed.
 * setData runs an edit through moveTo, edit, setValueDigitado and post, and sincronizaCursor keeps
 * a view's current row and the cursor following each other.
 */
#include "datasetmodel.h"

#include "dataset.h"
#include "relatorerro.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

DataSetModel::DataSetModel(DataSet* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds)
{
    recalculaColunas();
    // Read at construction so that rowCount already includes the extra row when the data set is
    // inserting before any signal arrives.
    m_emInsercao = ds->state() == EstadoDataSet::Insercao;
    // A single row arriving or going away also resets the whole model, because the extra insertion
    // row and every row below it shift with it.
    auto reinicia = [this] {
        beginResetModel();
        recalculaColunas();
        m_emInsercao = m_ds && m_ds->state() == EstadoDataSet::Insercao;
        endResetModel();
    };
    connect(ds, &DataSet::rowsReset, this, reinicia);
    connect(ds, &DataSet::rowInserted, this, reinicia);
    connect(ds, &DataSet::rowRemoved, this, reinicia);
    connect(ds, &DataSet::stateChanged, this, [this, reinicia](EstadoDataSet e) {
        const bool insercao = e == EstadoDataSet::Insercao;
        // Only entering or leaving insertion changes the row count, so browse and edit switches do
        // not reset; becoming inactive always resets because the rows are gone.
        if (insercao != m_emInsercao || e == EstadoDataSet::Inativo) reinicia();
    });
    connect(ds, &DataSet::rowChanged, this, [this](int linha) {
        Q_EMIT dataChanged(index(linha, 0), index(linha, columnCount() - 1));
    });
    connect(ds, &DataSet::fieldChanged, this, [this](int campo) {
        const int col = m_colunas.indexOf(campo);
        if (col < 0 || !m_ds) return;
        // The changed field belongs to the current record, which is drawn on the insertion row
        // while inserting and on the cursor's row otherwise.
        const int linha = m_emInsercao ? linhaInsercao() : m_ds->currentIndex();
        if (linha >= 0) Q_EMIT dataChanged(index(linha, col), index(linha, col));
    });
}

DataSetModel::~DataSetModel()
{
    // The view may outlive the model: nothing of the model may run for it then.
    for (const auto& c : m_ligacoesVista)
        disconnect(c);
}

DataSet* DataSetModel::dataSet() const { return m_ds; }

void DataSetModel::recalculaColunas()
{
    m_colunas.clear();
    if (!m_ds) return;
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        if (m_ds->field(i).visivel) m_colunas << i;
}

int DataSetModel::fieldOfColumn(int coluna) const { return coluna >= 0 && coluna < m_colunas.size() ? m_colunas[coluna] : -1; }

int DataSetModel::columnOfField(const QString& campo) const
{
    return m_ds ? m_colunas.indexOf(m_ds->fieldIndex(campo)) : -1;
}

int DataSetModel::linhaInsercao() const
{
    // The new record shows where it will go: the current row (insert) or the end (append).
    return m_ds->currentIndex() < 0 || m_ds->insereNoFim() ? m_ds->recordCount() : m_ds->currentIndex();
}

int DataSetModel::rowCount(const QModelIndex& pai) const
{
    if (pai.isValid() || !m_ds) return 0;
    return m_ds->recordCount() + (m_emInsercao ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : m_colunas.size(); }

QVariant DataSetModel::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || !m_ds) return {};
    const int campo = fieldOfColumn(i.column());
    if (campo < 0) return {};
    int linha = i.row();
    bool atualNovo = false;
    if (m_emInsercao) {
        const int li = linhaInsercao();
        // Rows below the insertion row stand one higher in the data set.
        if (linha == li) atualNovo = true;
        else if (linha > li) --linha;
    }
    switch (papel) {
    case Qt::DisplayRole:
        // The new row is read from the current record; other rows are read by position without
        // moving the cursor.
        return atualNovo ? m_ds->displayText(campo) : m_ds->displayTextAt(linha, campo);
    case Qt::EditRole:
        return atualNovo ? m_ds->value(campo) : m_ds->valueAt(linha, campo);
    case Qt::TextAlignmentRole: {
        const TipoCampo t = m_ds->field(campo).tipo;
        if (t == TipoCampo::Inteiro || t == TipoCampo::InteiroGrande || t == TipoCampo::Flutuante || t == TipoCampo::Moeda)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default: return {};
    }
}

bool DataSetModel::setData(const QModelIndex& i, const QVariant& v, int papel)
{
    if (!i.isValid() || !m_ds || papel != Qt::EditRole || !m_editavel) return false;
    const int campo = fieldOfColumn(i.column());
    if (campo < 0) return false;
    m_erro.clear();
    // A refused value is reported and not kept: an edit this call began is cancelled, a
    // record already being edited or inserted keeps its other values.
    bool comecou = false;
    try {
        // On the insertion row the value goes straight into the record being inserted: no move and
        // no post, so it stays in insert.
        const bool novo = m_emInsercao && i.row() == linhaInsercao();
        if (!novo) {
            int linha = i.row();
            if (m_emInsercao && linha > linhaInsercao()) --linha;
            // moveTo may post or cancel a pending record first and may raise; comecou is still
            // false then, so nothing is cancelled below.
            if (m_ds->currentIndex() != linha) m_ds->moveTo(linha);
            // True only when this call starts the edit, so only then does it post, and undo on
            // failure.
            comecou = !m_ds->isEditing();
            m_ds->edit();
        }
        m_ds->setValueDigitado(campo, v);
        if (comecou) m_ds->post();
        return true;
    } catch (const ErroDataSet& e) {
        m_erro = e.texto();
    } catch (const std::exception& e) {
        m_erro = QString::fromUtf8(e.what());
    }
    try {
        // Any error from the cancel is swallowed so that the original refusal is the one reported.
        if (comecou && m_ds->isEditing()) m_ds->cancel();
    } catch (const std::exception&) {
    }
    relataErro(m_erro);
    return false;
}

QVariant DataSetModel::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (papel != Qt::DisplayRole || !m_ds) return {};
    if (o == Qt::Horizontal) {
        const int campo = fieldOfColumn(secao);
        return campo < 0 ? QVariant() : QVariant(m_ds->field(campo).titulo());
    }
    // Row headers number rows from 1, the insertion row included.
    return secao + 1;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    const int campo = fieldOfColumn(i.column());
    if (m_editavel && m_ds && campo >= 0 && !m_ds->field(campo).somenteLeitura) f |= Qt::ItemIsEditable;
    return f;
}

void DataSetModel::sincronizaCursor(QAbstractItemView* view)
{
    // Does nothing when the view already stands on the row, so a move that began in the view does
    // not bounce back.
    auto paraView = [this, view] {
        if (!m_ds || !view->selectionModel()) return;
        const int linha = m_emInsercao ? linhaInsercao() : m_ds->currentIndex();
        if (linha < 0) return;
        const QModelIndex atual = view->currentIndex();
        if (atual.row() == linha) return;
        view->setCurrentIndex(index(linha, atual.column() >= 0 ? atual.column() : 0));
    };
    // Only this connection is kept for the destructor: its sender is the data set, so it would
    // outlive the model, while the next ones have the model as sender or context.
    m_ligacoesVista << connect(m_ds, &DataSet::scrolled, view, paraView);
    connect(this, &QAbstractItemModel::modelReset, view, paraView);
    // The model is set first because the selection model connected below is the one the view holds
    // for this model.
    if (view->model() != this) view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        if (!m_ds || !atual.isValid() || !m_ds->active()) return;
        // Selecting the insertion row leaves the cursor alone and the new record in progress.
        if (m_emInsercao && atual.row() == linhaInsercao()) return;
        int linha = atual.row();
        if (m_emInsercao && linha > linhaInsercao()) --linha;
        if (linha == m_ds->currentIndex()) return;
        try {
            // A refused move leaves the data set's cursor on its row; the error is kept in m_erro
            // and reported.
            m_ds->moveTo(linha);
        } catch (const std::exception& e) {
            // The pending record could not be posted: say why and stay on it.
            const auto* erro = dynamic_cast<const ErroDataSet*>(&e);
            m_erro = erro ? erro->texto() : QString::fromUtf8(e.what());
            relataErro(m_erro);
        }
    });
    // Aligns the view with the cursor at once.
    paraView();
}
