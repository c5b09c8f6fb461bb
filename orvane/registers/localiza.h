#pragma once

#include <QString>
#include <QVariantList>

class DataSet;
class FbConexao;

// Runs a search window's listing statement on that window's own query.
class TLocaliza {
public:
    TLocaliza(DataSet& consulta, FbConexao& conexao) : m_consulta(consulta), m_conexao(conexao) {}

    // The listing statement, with "?" where a value goes; the values travel in
    // ParametrosTodos, bound in order (never pasted into the text).
    QString CmdTodos;
    QVariantList ParametrosTodos;
    // Closes the query, sets CmdTodos as its statement and opens it. Throws ErroDataSet.
    void ExibirTodos();

private:
    DataSet& m_consulta;
    FbConexao& m_conexao;
};
