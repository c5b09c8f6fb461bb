#pragma once

// The importer's grids: a read-only looking table with whole-row selection,
// bound to a buffer showing only the columns listed, in order.

#include <QList>
#include <QString>

class DataSet;
class DataSetModel;
class QTableView;
class QWidget;

namespace nidral {

// The grid's columns: field, caption, width.
struct ColunaGrade {
    const char* campo;
    const char* titulo;
    int largura;
};

QTableView* novaGrade(QWidget* pai, const QString& nome);
// The model belongs to the grid.
DataSetModel* ligaGrade(QTableView* grade, DataSet& ds, const QList<ColunaGrade>& colunas);

} // namespace nidral
