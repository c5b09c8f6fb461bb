#pragma once

#include <QString>
#include <memory>

class DataSet;
class QSqlQuery;

// Name of a column as an in-memory field: " ", "/" and "-" become "_".
QString NomeCampoMemoria(const QString& coluna);

// In-memory table with one field per column of an open query, in the query's
// order: texts of the column's size, integers, floating fields shown "0,00",
// dates (and, beyond those, large integers, date-times and times); columns of
// other types get no field and are skipped by the copy. With criar the table
// is opened; with criar and copiar every row of the query is copied (the
// query is left after its last row).
std::unique_ptr<DataSet> CopiaParaMemoria(QSqlQuery& query, bool criar, bool copiar);
// The same from a data set (any mode); the source's cursor ends after its last row.
std::unique_ptr<DataSet> CopiaParaMemoria(DataSet& origem, bool criar, bool copiar);

// Empties, closes and frees the table; nothing when there is none.
void LiberaMemoria(std::unique_ptr<DataSet>& tabela);
