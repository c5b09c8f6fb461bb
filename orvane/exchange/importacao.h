#pragma once

// Load of the head office's table files into the local database. Every rule
// lives here, without a window: the import windows and the unattended
// commands drive it and show its log.

#include "arquivotabela.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class FbConexao;

namespace importacao {

// One row of the file list ("Seq.", "Tabela", "Arquivo", "Nº de Registros").
struct ArquivoEncontrado {
    int id = 0;             // sequence of the table
    QString tabela;
    QString arquivo;        // full path
    int registros = 0;      // line count
    bool importar = true;
};

enum class SituacaoListagem { Ok, SemArquivos, OutraEmpresa, ErroLeitura };

struct Listagem {
    SituacaoListagem situacao = SituacaoListagem::Ok;
    QString erro;
    std::vector<ArquivoEncontrado> arquivos;   // in sequence order
};

// Lists the table files of a folder. With a company CNPJ, CAD_EMPRESAS.txt
// must be there and hold it. When somente is given, only those file names
// (without folder) are considered: a package lists only its own files.
Listagem listaArquivos(const QString& pasta, const QString& cnpjEmpresa,
                       const QStringList* somente = nullptr);

// Where an import writes its log: the operations of the program's log, so
// that the windows forward them to TLog and the terminal prints them.
class SaidaImportacao {
public:
    virtual ~SaidaImportacao() = default;
    virtual void cabecalho(const QString& texto) = 0;
    virtual void textoSimples(const QString& texto) = 0;
    virtual void textoColorido(const QStringList& textos, const QList<QColor>& cores) = 0;
    virtual void linha() = 0;
    virtual void rodape(int numeroRegistros, const QDateTime& inicio) = 0;
    // Progress of the tables and of the rows of the current table.
    virtual void progressoTabelas(int posicao, int maximo) {}
    virtual void progressoLinhas(int posicao, int maximo) {}
};

// The ordinary colour of log text (the windows map it to their own colour).
QColor corPadrao();
QColor corErro();

// "Importado - " line of one table.
QString linhaImportado(const QString& tabela, int quantidade, qint64 milissegundos);

struct ResultadoTabela {
    enum Situacao { Importada, Ignorada, Falhou } situacao = Falhou;
    int linhas = 0;
    QString erro;
};

struct ResumoImportacao {
    int importadas = 0;
    int ignoradas = 0;
    int falhas = 0;
    bool abortada = false;
    QStringList tabelasComErro;
    // Tables left as they were because a table imported together with them failed.
    QStringList naoImportadas;
};

// Tables whose rows the customer import changes: when CAD_DESTINAT is imported
// they are imported with it as one unit of work, in sequence order, at its place.
const QStringList& tabelasLigadasAosClientes();
// The order in which the rows marked importar are imported: one unit per table,
// except the tables tied to the customers, which form one unit.
std::vector<std::vector<ArquivoEncontrado>> unidadesDeImportacao(const std::vector<ArquivoEncontrado>& arquivos);

class Importador {
public:
    explicit Importador(FbConexao& conexao);

    void setSaida(SaidaImportacao* saida) { m_saida = saida; }
    // Asked before and after each table; true stops the import.
    void setAbortar(std::function<bool()> abortar) { m_abortar = std::move(abortar); }
    // Called once at the end so that open tables and screens see the new data.
    void setAtualizarTabelas(std::function<void()> atualizar) { m_atualizar = std::move(atualizar); }

    // Loads one table in one transaction: clearing, reconciliation and
    // inserts are committed together or not at all.
    ResultadoTabela importaTabela(const ArquivoEncontrado& arquivo);

    // Every listed row with importar set, in sequence order (the tables tied to
    // the customers together, at the place of CAD_DESTINAT), with the log of a
    // whole import: header, one line per table, refresh, footer. A table that
    // fails is left as it was, and so are the tables of its unit.
    ResumoImportacao importa(const std::vector<ArquivoEncontrado>& arquivos, const QString& titulo,
                             const QString& tituloFim);

    // Columns of a local table, without its first column (ID).
    std::vector<ColunaDestino> colunasDaTabela(const QString& tabela, QString* erro) const;

private:
    void registraErro(const QString& tabela, const QString& erro, const QStringList& junto = {});
    void importaUnidade(const std::vector<ArquivoEncontrado>& unidade, ResumoImportacao& resumo);

    FbConexao& m_conexao;
    SaidaImportacao* m_saida = nullptr;
    std::function<bool()> m_abortar;
    std::function<void()> m_atualizar;
};

} // namespace importacao
