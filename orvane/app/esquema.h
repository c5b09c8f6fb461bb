#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class FbConexao;

// Start-up checks that bring an older local database up to date. Each check
// looks at one column in the catalogue and, when needed, runs its statements,
// each committed on its own. A database made by the delivered script already
// satisfies every check, so the checks change nothing there.
struct VerificacaoEsquema {
    enum Quando {
        Ausente,          // the column does not exist
        LarguraMenor,     // the text column exists and is narrower than largura
        LarguraMaior,     // the text column is wider than largura: it is narrowed (below)
    };
    QString tabela;
    QString coluna;
    Quando quando = Ausente;
    int largura = 0;
    QStringList comandos;
    // LarguraMaior only. The database cannot narrow a column in place, so the values go,
    // each passed through ajusta, into a new column of the declared width, which takes
    // the old one's name and its place after aposColuna. When a value still does not fit,
    // nothing is changed and the check fails with the rows named; an interrupted run is
    // taken up again at the next start (the new column is named coluna + "_NOVA").
    std::function<QString(const QString&)> ajusta;
    QString aposColuna;
};

// The checks, in the order they run.
const std::vector<VerificacaoEsquema>& VerificacoesEsquema();

// Whether a column exists / its width in characters (0 when missing or not text).
// Throw ErroDataSet when the catalogue cannot be read.
bool colunaExiste(FbConexao& conexao, const QString& tabela, const QString& coluna);
int larguraColuna(FbConexao& conexao, const QString& tabela, const QString& coluna);
bool tabelaExiste(FbConexao& conexao, const QString& tabela);

// Whether the check's statements are due on this database.
bool verificacaoPendente(FbConexao& conexao, const VerificacaoEsquema& v);

struct ResultadoEsquema {
    int comandosExecutados = 0;
    QStringList erros;    // statement + database text of each failure
};

// Runs every due check. A failing statement is recorded and the rest go on.
ResultadoEsquema atualizaEsquema(FbConexao& conexao);

// Names of the local tables the delivered script creates.
QStringList tabelasLocais();

// What is missing for the database to be up to date: absent tables and checks
// still due ("TABELA" or "TABELA.COLUNA"). Empty when up to date.
QStringList pendenciasBase(FbConexao& conexao);
