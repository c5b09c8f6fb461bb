#pragma once

// A second cursor over the rows of a data set: another data set, with the
// same fields, that holds the same rows and is kept in step with the first,
// while each keeps its own position and its own reactions. The conference
// posting writes the working note through the conference tables' access
// objects, whose buffers become second cursors over the working buffers.

#include <QMetaObject>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <array>

class DataSet;

namespace nidral {

class SegundoCursor : public QObject {
public:
    // `clone` is closed, takes the fields of `original` (working columns
    // included) and its rows, and is opened on the same row. From then on
    // a record posted (appended or edited), deleted or emptied in either is
    // seen in the other. The original may not be filtered, ordered or a
    // detail of a master (it would hide rows from the clone): ErroDataSet;
    // the clone loses any of these. Neither should get one while linked.
    SegundoCursor(DataSet& original, DataSet& clone);
    // Unlinks; both keep the rows they have.
    ~SegundoCursor() override;

    DataSet& original() const { return *m_ds[0]; }
    DataSet& clone() const { return *m_ds[1]; }

private:
    enum class Mudanca { Inserida, Alterada, Removida, Todas };
    void mudou(int lado, Mudanca m, int linha);
    void saiuDaEdicao(int lado);
    void copia(int de, int para);
    void copiaLinhas(const QVector<QVector<QVariant>>& linhas, int para);
    QVector<QVector<QVariant>> linhas(int lado) const;
    QVector<QVariant> linha(int lado, int i) const;

    std::array<DataSet*, 2> m_ds{};
    std::array<bool, 2> m_atrasado{false, false};   // changed on the other side while this one edited
    bool m_copiando = false;
    QList<QMetaObject::Connection> m_conexoes;
};

} // namespace nidral
