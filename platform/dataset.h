#pragma once

#include "catalogo.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class FbConexao;
class DataSet;

// Kinds of field a data set holds. Moeda is a fixed-point column (NUMERIC/DECIMAL):
// its value travels as a double rounded, whenever it is set, to the field's scale with
// halves to the even neighbour (ArredondaPar, the cents rule of the money helpers), so
// memory holds what the column stores; it is shown with the field's format, rounded the
// same way when the format has fewer places.
enum class TipoCampo { Texto, Memo, Inteiro, InteiroGrande, Flutuante, Moeda, Data, DataHora, Hora, Booleano };

struct Campo {
    QString nome;                  // name used by the code (fieldByName)
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;               // texts: maximum characters (0 = no limit)
    QString rotulo;                // caption in grids; empty = nome
    QString formato;               // display format: "0,00", "#,##0.00", "dd/MM/yyyy"
    bool obrigatorio = false;      // Post refuses a null value
    bool somenteLeitura = false;   // setters through the API refuse it
    bool visivel = true;           // shown as a column by DataSetModel
    int escala = 2;                // decimals of a Moeda field: values are rounded to it when set
    QString coluna;                // physical column (table mode); empty = not stored

    QString titulo() const { return rotulo.isEmpty() ? nome : rotulo; }
};

// Every failure of a data-set operation, and of any statement (executaSql): the one
// database error type. what() is UTF-8 of texto().
class ErroDataSet : public std::runtime_error {
public:
    explicit ErroDataSet(const QString& texto);
    const QString& texto() const { return m_texto; }
private:
    QString m_texto;
};

using ErroBanco = ErroDataSet;

enum class EstadoDataSet { Inativo, Navegacao, Edicao, Insercao };

// Options of locate/lookup.
enum class OpcaoLocate { Nenhuma = 0, SemCaixa = 1, ChaveParcial = 2 };
inline OpcaoLocate operator|(OpcaoLocate a, OpcaoLocate b) { return OpcaoLocate(int(a) | int(b)); }
inline bool temOpcao(OpcaoLocate o, OpcaoLocate f) { return (int(o) & int(f)) != 0; }

struct Ordem {
    QString campo;
    bool decrescente = false;
};

// Access to one field of the current record (or of the record under evaluation
// inside a filter): ds.fieldByName("X").asString().
class CampoRef {
public:
    CampoRef(DataSet* ds, int indice) : m_ds(ds), m_indice(indice) {}
    const Campo& campo() const;
    const QString& nome() const;
    int indice() const { return m_indice; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;      // null → ""
    int asInteger() const;         // null → 0
    qint64 asLargeInt() const;
    double asFloat() const;        // null → 0
    QDate asDate() const;          // null → invalid date
    QDateTime asDateTime() const;
    QTime asTime() const;
    bool asBoolean() const;        // texts "S", "T", "1", "true" count as true
    QString displayText() const;   // value formatted with the field's format

    void setValue(const QVariant& v) const;
    void setAsString(const QString& v) const { setValue(v); }
    void setAsInteger(qint64 v) const { setValue(v); }
    void setAsFloat(double v) const { setValue(v); }
    void setAsDate(const QDate& v) const { setValue(v); }
    void setAsDateTime(const QDateTime& v) const { setValue(v); }
    void setAsBoolean(bool v) const { setValue(v); }
    void clear() const { setValue(QVariant()); }

private:
    DataSet* m_ds;
    int m_indice;
};

// A data set: typed fields, a cursor over records and the browse/edit/insert states.
//
// Three ways to fill it:
//  - in memory (default): fields added with addField, records appended by the code;
//  - table mode (setTable): backed by one Firebird table, read and written through a
//    ProvedorTabela (provedortabela.h); open() loads the rows
//    (optionally restricted by setWhere with bound parameters) and every Post/Delete
//    writes to the table at once, inside the connection's open Transacao if any.
//    Before its first write inside a Transacao the data set hands it a snapshot of its
//    rows; when that Transacao rolls back the rows are restored from the snapshot, so
//    memory holds again what the database holds (a record being typed stays in edit or
//    insert with its values; the cursor stays on the same key when it still exists);
//  - query mode (setQuery): the rows of a SELECT, held in memory; edits stay in memory.
//
// Reactions (std::function members) run in the order Delphi-like code expects:
//   append/insert: beforeInsert → (state insert, link fields filled) onNewRecord → afterInsert
//   edit: beforeEdit → afterEdit; post: beforePost → write → afterPost;
//   delete: beforeDelete → afterDelete; cancel: beforeCancel → afterCancel;
//   any cursor move: afterScroll. A field's onChange runs after its value changed through
//   the API while editing; it may set other fields; it is not re-entered for the same field.
class DataSet : public QObject {
    Q_OBJECT
public:
    using Evento = std::function<void(DataSet&)>;
    using ReacaoCampo = std::function<void(DataSet&, const QString& campo)>;
    using ValidacaoCampo = std::function<void(DataSet&, const QString& campo, const QVariant& novo)>;
    using Filtro = std::function<bool(const DataSet&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // ---- structure (only while inactive) ----
    CampoRef addField(const Campo& c);
    CampoRef addField(const QString& nome, TipoCampo tipo, int tamanho = 0);
    void clearFields();
    int fieldCount() const;
    const Campo& field(int indice) const;
    Campo& fieldDef(const QString& nome);          // change label/format/flags of a field
    const QList<Campo>& fields() const;
    int fieldIndex(const QString& nome) const;     // -1 when missing; case-insensitive
    bool hasField(const QString& nome) const { return fieldIndex(nome) >= 0; }
    CampoRef fieldByName(const QString& nome);     // throws ErroDataSet when missing
    CampoRef fieldByName(const QString& nome) const;
    CampoRef fieldAt(int indice);

    // ---- table / query binding ----
    void setTable(FbConexao* conexao, const QString& tabela);
    void setQuery(FbConexao* conexao, const QString& select, const QVariantList& parametros = {});
    FbConexao* conexao() const { return m_conexao; }
    const QString& tableName() const { return m_tabela; }
    bool isTableMode() const { return m_conexao && !m_tabela.isEmpty(); }
    // Server-side condition in table mode: SQL text with "?" placeholders, values bound.
    void setWhere(const QString& condicao, const QVariantList& parametros = {});
    // Key column(s) for UPDATE/DELETE; default "ID" when the table has it.
    void setKeyFields(const QStringList& campos);
    // Generator for the key on insert; default "GEN_" + table + "_ID".
    void setGenerator(const QString& nome);
    const QString& generator() const { return m_generator; }
    // Reads the table's columns from the catalogue and adds a field for each one not yet
    // declared (called by open() in table mode when no field was declared).
    void learnStructure();

    // ---- life ----
    void open();
    void close();
    bool active() const { return m_estado != EstadoDataSet::Inativo; }
    EstadoDataSet state() const { return m_estado; }
    bool isEditing() const { return m_estado == EstadoDataSet::Edicao || m_estado == EstadoDataSet::Insercao; }
    bool modified() const { return m_modificado; }
    // Reloads (table/query mode) or re-applies filter and order (memory), keeping the
    // position on the same key where possible.
    void refresh();
    // Removes every record (memory only; table mode: only the loaded rows, not the table).
    void emptyDataSet();

    // ---- navigation (visible records only) ----
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    int recNo() const;            // 1-based; 0 when empty
    void setRecNo(int n);         // 1-based
    int currentIndex() const;     // 0-based visible row, -1 when none
    void moveTo(int indice);      // 0-based

    // ---- editing ----
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Appends a whole record by field position, no reactions, no Post checks. Fast path for
    // filling buffers and copies (CopiaParaMemoria). Table mode: memory only.
    void appendRecord(const QVariantList& valores);
    bool insereNoFim() const { return m_insereNoFim; }   // while inserting: append (true) or insert
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool v) { m_autoEdit = v; }

    // ---- values of the current record ----
    QVariant value(const QString& campo) const;
    QVariant value(int indice) const;
    // Converts and assigns; the field's validation runs first, its onChange after. A
    // refusal (conversion, validation, or an onChange that raises) raises ErroDataSet and
    // leaves the record exactly as it was, other fields the reaction had set included.
    void setValue(const QString& campo, const QVariant& v);
    void setValue(int indice, const QVariant& v);
    // A value typed by the user: as setValue, but a text longer than the field is refused
    // instead of cut.
    void setValueDigitado(int indice, const QVariant& v);
    QString asString(const QString& campo) const { return fieldByName(campo).asString(); }
    int asInteger(const QString& campo) const { return fieldByName(campo).asInteger(); }
    double asFloat(const QString& campo) const { return fieldByName(campo).asFloat(); }
    QDate asDate(const QString& campo) const { return fieldByName(campo).asDate(); }
    bool isNull(const QString& campo) const { return fieldByName(campo).isNull(); }
    QString displayText(int indice) const;
    // Value of a visible row without moving the cursor (for grids).
    QVariant valueAt(int linha, int indice) const;
    QString displayTextAt(int linha, int indice) const;

    // ---- search ----
    [[nodiscard]] bool locate(const QStringList& campos, const QVariantList& valores, OpcaoLocate opcoes = OpcaoLocate::Nenhuma);
    [[nodiscard]] bool locate(const QString& campo, const QVariant& valor, OpcaoLocate opcoes = OpcaoLocate::Nenhuma);
    // Visible row matching, or -1; does not move.
    int find(const QStringList& campos, const QVariantList& valores, OpcaoLocate opcoes = OpcaoLocate::Nenhuma) const;
    // Value of resultado in the first matching row; null QVariant when none. Does not move.
    QVariant lookup(const QStringList& campos, const QVariantList& valores, const QString& resultado) const;

    // ---- filter and order ----
    void setFilter(Filtro f);      // predicate reads the row through fieldByName/value
    void setFiltered(bool v);
    bool filtered() const { return m_filtrado; }
    void setOrder(const QList<Ordem>& ordem);
    void setIndexFieldNames(const QString& campos);   // "A;B" ascending
    const QList<Ordem>& order() const { return m_ordem; }

    // ---- master-detail ----
    // pares: (detail field, master field). Memory/query: rows filtered by the master's
    // current values; table mode: reloaded with a bound WHERE. New detail records get
    // the link fields from the master. The detail follows the master only when the link
    // values change (posting the master's other fields leaves it alone). Before the master
    // moves, a detail record being edited or inserted goes through the browse-mode rule:
    // posted when modified (a refused post refuses the move with the post's ErroDataSet),
    // else cancelled.
    void setMaster(DataSet* master, const QList<QPair<QString, QString>>& pares);
    DataSet* master() const { return m_master; }

    // ---- notifications ----
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_desabilitado > 0; }

    // ---- reactions ----
    Evento onNewRecord, beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost,
        beforeCancel, afterCancel, beforeDelete, afterDelete, afterScroll, afterOpen, beforeClose;
    void setOnChange(const QString& campo, ReacaoCampo r);
    // Runs before a new value is assigned to the field (already converted to the field's
    // type); raising ErroDataSet refuses it and the record keeps its value.
    void setOnValidate(const QString& campo, ValidacaoCampo v);

Q_SIGNALS:
    void stateChanged(EstadoDataSet estado);
    void scrolled();                        // current record changed (also after open/post/delete)
    void fieldChanged(int indice);          // a field of the current record changed
    void rowsReset();                       // the visible rows changed as a whole
    void rowInserted(int linha);            // a visible row appeared at linha
    void rowRemoved(int linha);             // visible row linha went away
    void rowChanged(int linha);             // values of visible row linha changed (post)
    void updateRecordRequested();           // Post is starting: editors write pending text

public:
    struct Registro;
private:
    friend class CampoRef;
    void verificaAtivo() const;
    void verificaInativo() const;
    void checkBrowseMode();
    void defineEstado(EstadoDataSet e);
    void reconstroiVista(bool manterPosicao);
    void rolou();
    void carregaDoBanco();
    void aplicaMestre();
    void verificaDetalhes();
    QVariantList chaveMestre() const;
    void novoRegistro(bool noFim);
    QVariant converte(const Campo& c, const QVariant& v) const;
    const QVector<QVariant>* registroLeitura() const;
    bool combina(const Registro& r, const QVector<int>& idx, const QVariantList& valores, OpcaoLocate o) const;
    bool visivelNaVista(const Registro& r) const;
    bool menor(const Registro* a, const Registro* b) const;
    void guardaParaDesfazer();
    void restaura(const std::vector<QVector<QVariant>>& linhas, int cursor);
    QVariantList chaveDe(const QVector<QVariant>& v) const;
    void gravaNoBanco(bool inserindo);
    void excluiNoBanco(const Registro& r);
    qint64 proximoId();
    void emite(std::function<void()> f);

    QList<Campo> m_campos;
    std::vector<std::unique_ptr<Registro>> m_linhas;   // storage, in arrival order
    std::vector<Registro*> m_vista;                    // visible rows, filtered and ordered
    int m_cursor = -1;
    bool m_eof = true;
    bool m_bof = true;
    QVector<QVariant> m_buffer;                        // values while editing/inserting
    int m_posInsercao = -1;                            // visible index where an insert goes
    bool m_insereNoFim = false;
    EstadoDataSet m_estado = EstadoDataSet::Inativo;
    bool m_modificado = false;
    bool m_autoEdit = false;
    const Registro* m_avaliando = nullptr;             // row under filter evaluation
    Filtro m_filtro;
    bool m_filtrado = false;
    QList<Ordem> m_ordem;
    int m_desabilitado = 0;
    bool m_pendenteReset = false;
    std::vector<ReacaoCampo> m_reacoes;
    std::vector<ValidacaoCampo> m_validacoes;
    std::vector<bool> m_reagindo;

    FbConexao* m_conexao = nullptr;
    QString m_tabela;
    QString m_select;
    QVariantList m_paramSelect;
    QString m_condicao;
    QVariantList m_paramCondicao;
    QStringList m_chaves;
    bool m_chavesDefinidas = false;
    QString m_generator;
    bool m_generatorDefinido = false;

    DataSet* m_master = nullptr;
    QList<QPair<QString, QString>> m_ligacoes;
    QMetaObject::Connection m_conMestre;
    QMetaObject::Connection m_conMestreDestruido;
    QVariantList m_chaveMestre;                        // link values the detail rows were taken for
    QList<QPointer<DataSet>> m_detalhes;
};

// Formats a number with a Delphi-style display format ("0,00", "#,##0.00", "0.000"),
// decimal comma and dot thousands as shown to Brazilian users.
QString formataNumero(double valor, const QString& formato);
// Decimal places a display format shows (digit places after its last decimal mark).
int casasDoFormato(const QString& formato);
