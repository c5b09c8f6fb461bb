/*
 * Reopens the window's query on the listing statement and its bound values.
 */
#include "localiza.h"

#include "dataset.h"

void TLocaliza::ExibirTodos()
{
    m_consulta.close();
    m_consulta.clearFields();
    m_consulta.setQuery(&m_conexao, CmdTodos, ParametrosTodos);
    m_consulta.open();
}
