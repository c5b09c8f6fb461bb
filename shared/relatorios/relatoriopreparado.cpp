/*
 * Builds a RelatorioPreparado. preparaModelo loads a template by name, with its fragments in
 * place, and hands it to preparaTexto. preparaTexto renders the HTML and reads the landscape
 * option and the title from the same template text.
 */
#include "relatoriopreparado.h"

#include "motorrelatorio.h"
#include "variaveisrelatorio.h"

RelatorioPreparado preparaTexto(const QString& nome, const QString& modelo, const QList<TabelaRelatorio>& tabelas,
                                const VariaveisRelatorio& variaveis)
{
    RelatorioPreparado r;
    // Trimmed so that surrounding spaces never reach the fallback title.
    r.nome = nome.trimmed();
    r.html = relatorios::renderiza(modelo, tabelas, variaveis);
    r.paisagem = relatorios::modeloPaisagem(modelo);
    // The foot line names the report by the template's <title>, else by its name.
    r.titulo = relatorios::tituloModelo(modelo);
    if (r.titulo.isEmpty()) r.titulo = r.nome;
    return r;
}

RelatorioPreparado preparaModelo(const QString& pastaPrograma, const QString& nome,
                                 const QList<TabelaRelatorio>& tabelas, const VariaveisRelatorio& variaveis)
{
    const QString modelo = relatorios::carregaModelo(relatorios::caminhoModelo(pastaPrograma, nome));
    return preparaTexto(nome, modelo, tabelas, variaveis);
}
