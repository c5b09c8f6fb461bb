#pragma once

#include <QString>

class DataSet;
class FbConexao;

// Runs a search window's listing statement on that window's own query.
class TLocaliza {
public:
    TLocaliza(DataSet& consulta, FbConexao& conexao) : m_consulta(consulta), m_conexao(conexao) {}

    QString CmdTodos;
    // Closes the query, sets CmdTodos as its statement and opens it. Throws ErroDataSet.
    void ExibirTodos();

private:
    DataSet& m_consulta;
    FbConexao& m_conexao;
};
