#pragma once

// The standard lookup: what each kind of information shows (title, rows,
// columns, widths, filter, whether "Aplicar para todos" is offered), the
// process-wide apply-to-all flag and selected value, and copying the chosen
// columns into every row of a buffer. The dialog (frmconsultapadrao.h) shows
// it; everything here runs without a window.

#include "catalogo.h"
#include "dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace nidral {

// A configuration that cannot be shown (lists of different lengths).
class ErroConsulta : public std::runtime_error {
public:
    explicit ErroConsulta(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromUtf8(what()); }
};

// The configuration of one opening.
struct TConf {
    QString TituloFormulario;
    QStringList Campos;
    QStringList TitulosColunas;
    QList<int> LarguraColunas;
    int QtdColunas = 0;
    bool UsaTabela = false;
    DataSet* dados = nullptr;

    // Lists given as one text, items separated by ";" (blanks do not separate).
    void defineCampos(const QString& campos);
    // Raise ErroConsulta when the count differs from the number of fields.
    void defineTitulos(const QString& titulos);
    void defineLarguras(const QString& larguras);
};

// What the filters of a kind read from the note being reviewed.
struct ContextoConsulta {
    bool cte = false;
    QString ufCabecalho;      // NotaEC.UF
    QString ufEmpresa;        // UF_Empresa of the note's company
    QString ufInicioCte;      // the CT-e's start and end states
    QString ufFimCte;
    QString contaEV, operacaoEV;   // Tipo_da_Conta / Tipo_de_Operacao of the NotaECV row
    QString contaEP, operacaoEP;   // the same of the current NotaECP row
};

// The buffer of a reference table, or nullptr when there is none.
using FonteBuffers = std::function<DataSet*(TTabelas)>;

// One row of a built list.
struct LinhaLista {
    QString codigo, descricao, tipo;
};

// Whether the box "Aplicar para todos" is offered for the kind.
bool ofereceAplicarTodos(TTipoInformacao tipo);
// The rows' filter of a buffer kind as a predicate; empty when the kind shows
// every row (or is not a buffer kind).
DataSet::Filtro filtroConsulta(TTipoInformacao tipo, const ContextoConsulta& contexto);
// The dialog's width for its columns: their sum + 25, at least 350.
int larguraConsulta(const QList<int>& larguras);
// The title and rows of a built-list kind; false for a buffer kind.
bool listaConstruida(TTipoInformacao tipo, QString* titulo, int* tamanhoDescricao, QList<LinhaLista>* linhas);

// Process-wide results of the last choice.
bool flagAplicarTodos();
void defineFlagAplicarTodos(bool v);
QString valorSelecionado();

// One opening of the lookup for a kind: configures the rows (filtering the
// buffer, or building the list), and on closing puts the buffer back
// unfiltered, positioned on the row that was current.
class ConsultaPadrao {
public:
    // Raises ErroConsulta for a kind without configuration or a buffer that is
    // not there. The apply-to-all flag is reset.
    ConsultaPadrao(TTipoInformacao tipo, const ContextoConsulta& contexto, const FonteBuffers& buffers);
    ~ConsultaPadrao();
    ConsultaPadrao(const ConsultaPadrao&) = delete;
    ConsultaPadrao& operator=(const ConsultaPadrao&) = delete;

    TTipoInformacao tipo() const { return m_tipo; }
    const TConf& conf() const { return m_conf; }
    DataSet& dados() const { return *m_conf.dados; }
    bool mostraAplicarTodos() const { return ofereceAplicarTodos(m_tipo); }
    // Built lists of the CSOSN and interest kinds hide the "Tipo" column.
    bool ocultaTipo() const { return m_ocultaTipo; }

    // The filter row: rows holding the text in any shown column (the kind's
    // own filter still applies). Empty shows them all again.
    void filtraTexto(const QString& texto);

    // "Selecionar": the selected value := the first field of the current row;
    // the apply-to-all flag := the box's state when offered, else false.
    void escolhe(bool aplicarTodos);
    // "Cancelar": the flag stays false.
    void cancela();
    bool aplicarTodos() const { return m_aplicarTodos; }

private:
    void configuraBuffer(TTabelas tabela, const QString& titulo, const QString& campos, const QString& titulos,
                         const QString& larguras, const DataSet::Filtro& filtro, const FonteBuffers& buffers);

    TTipoInformacao m_tipo;
    TConf m_conf;
    bool m_aplicarTodos = false;
    bool m_ocultaTipo = false;
    bool m_filtrou = false;
    DataSet::Filtro m_filtroTipo;
    std::unique_ptr<DataSet> m_lista;   // the built list's table
};

// Copies the listed columns of the buffer's current row into every row of the
// buffer when the apply-to-all flag is set; ends after the last row. The flag
// is cleared in every case. A refused value raises (ErroDataSet) after the
// rows before it were written.
void AplicaATodos(DataSet& buffer, const QStringList& colunas);

} // namespace nidral
