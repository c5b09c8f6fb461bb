#pragma once

// A template run over its data: the HTML to lay out in pages, with the
// template's layout options. The same for every program that prints.

#include <QList>
#include <QString>

struct TabelaRelatorio;
class VariaveisRelatorio;

struct RelatorioPreparado {
    QString nome;
    QString html;
    bool paisagem = false;
    QString titulo;
};

// The HTML of the template {pastaPrograma}Relatorios/{nome}.html over tables
// and variables, with its layout options; the title is the template's
// <title>, else its name. Throws ErroRelatorio.
RelatorioPreparado preparaModelo(const QString& pastaPrograma, const QString& nome,
                                 const QList<TabelaRelatorio>& tabelas, const VariaveisRelatorio& variaveis);
// The same over a template text already loaded.
RelatorioPreparado preparaTexto(const QString& nome, const QString& modelo, const QList<TabelaRelatorio>& tabelas,
                                const VariaveisRelatorio& variaveis);
