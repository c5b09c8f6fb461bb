#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

class DataSet;
class QAbstractItemView;

// Grid model over a data set: one column per visible field (caption = label), one row per
// visible record. Editing a cell moves the data set to that row, edits, sets and posts.
// While the data set inserts a record the model shows it as an extra row.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet* ds, QObject* parent = nullptr);
    ~DataSetModel() override;

    DataSet* dataSet() const;
    int fieldOfColumn(int coluna) const;         // field index of a column
    int columnOfField(const QString& campo) const;
    bool editable() const { return m_editavel; }
    void setEditable(bool v) { m_editavel = v; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int papel = Qt::EditRole) override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;

    // Keeps the view's current row and the data set's cursor in step both ways.
    void sincronizaCursor(QAbstractItemView* view);

    // Last error of setData (the data set raised it); empty after a successful edit. Each
    // error is also reported through relataErro (relatorerro.h) as it happens.
    const QString& ultimoErro() const { return m_erro; }

private:
    void recalculaColunas();
    int linhaInsercao() const;
    QPointer<DataSet> m_ds;
    QVector<int> m_colunas;
    bool m_editavel = true;
    bool m_emInsercao = false;
    QString m_erro;
    QList<QMetaObject::Connection> m_ligacoesVista;   // made by sincronizaCursor, undone with the model
};
