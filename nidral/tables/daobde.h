#pragma once

// Generic access to one back-office table: learns the table's columns at creation,
// keeps an in-memory record buffer with the same columns (identifier names), and
// builds every statement from the learned structure, with every value bound.

#include "catalogo.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

enum class TipoCampo;

class DataSet;
class TClasseBase;
class TDM_BDE;

// Translates a statement written in the back office's local dialect for Firebird:
// ":N_ESTOQUE:NOTAEC" becomes the table EST_NOTAEC with the alias NOTAEC; in an
// insert the column list loses its table qualifier. Lines are joined with "\n".
QString traduzParaFirebird(const QStringList& linhas);

// Identifier forms, upper-cased, of the numeric columns written empty when 0.
bool emBrancoQuandoZero(const QString& identificador);

class TDaoBDE {
public:
    // Binds the table and learns its structure; a failing select throws ErroDataSet
    // with the database's text.
    TDaoBDE(TDM_BDE& dm, int dataBase, TTabelas tabela);
    virtual ~TDaoBDE();
    TDaoBDE(const TDaoBDE&) = delete;
    TDaoBDE& operator=(const TDaoBDE&) = delete;

    TTabelas Tabela() const { return m_tabela; }
    int DataBase() const { return m_dataBase; }
    // One entry per usable column: physical name, "=", S(size) / I / F / D.
    const QStringList& FLtEstruturaTabela() const { return m_estrutura; }
    DataSet& cdsTabela() { return *m_buffer; }
    TDM_BDE& dm() const { return m_dm; }

    // First matching row as a new model object; empty object when none.
    std::unique_ptr<TClasseBase> BuscaValor(const QStringList& Campos, const QVariantList& Valores);
    // Every matching row into the buffer (replacing it). With CriarCampos, result columns
    // the buffer lacks are added first. Dados, when given, receives the rows copied.
    void BuscaValores(const QStringList& Campos, const QVariantList& Valores, bool CriarCampos = false,
                      QList<QVariantList>* Dados = nullptr);
    bool Inserir(const TClasseBase& Obj);
    bool Inserir();                                   // from the buffer's current row
    bool Atualizar(const TClasseBase& Obj, const QStringList& Campos, const QVariantList& Valores);
    bool Atualizar(const QStringList& Campos, const QVariantList& Valores);   // from the buffer
    bool Excluir(const QStringList& Campos, const QVariantList& Valores);
    // Highest value of a column + 1; 1 on an empty table. Failure throws ErroDataSet
    // "Falha gerar próximo ID\r\nMensagem original: ...".
    int NextNum(const QString& FieldName);

    // Working columns (no table column behind them); the buffer is rebuilt empty.
    void AddFieldString(const QString& Name, int Size);
    void AddFieldInteger(const QString& Name);
    void AddFieldFloat(const QString& Name);
    void AddFieldDate(const QString& Name);
    void AddFieldBoolean(const QString& Name);

    // The two halves of BuscaValores, on the open statement.
    void SetClientDataSetFields();
    void SetClientDataSetValues(QList<QVariantList>* Dados = nullptr);
    // Replaces the statement with a select (local dialect) and opens it.
    void FreeQuery(const QString& SQL);
    // Runs the prepared non-select statement once; on failure logs
    // "Executar comando: Tentativa 0 <message>", waits a second and gives false.
    bool ExecutaQuery();

    // Text of the last statement as written in the local dialect, one line per entry,
    // and the values bound to it (name without ':', value).
    const QStringList& linhasSql() const { return m_linhas; }
    QString textoSql() const { return m_linhas.join(QLatin1Char('\n')); }
    const QList<QPair<QString, QVariant>>& parametros() const { return m_parametros; }

    // Statement builders (also used by the operations above); they set linhasSql().
    void preparaSelect(const QStringList& Campos, const QVariantList& Valores);
    void preparaInsercao(const TClasseBase* Obj);
    void preparaAtualizacao(const TClasseBase* Obj, const QStringList& Campos, const QVariantList& Valores);
    void preparaExclusao(const QStringList& Campos, const QVariantList& Valores);

    // Milliseconds ExecutaQuery waits after a failure (1000; tests may shorten it).
    void defineEsperaFalha(int ms) { m_esperaFalha = ms; }
    int esperaFalha() const { return m_esperaFalha; }

    // With reuse on, a statement run inside an open Transacao stays prepared and runs
    // again with new values the next time the same text comes (a long posting issues
    // the same few statements for every item). A prepared statement belongs to the
    // transaction it was prepared in: the owner calls descartaComandos() before a new
    // transaction begins and after it ends. Off by default.
    void reutilizaComandos(bool sim);
    void descartaComandos();

protected:
    struct Coluna {
        QString fisico;       // physical name
        QString ident;        // identifier form
        char letra;           // 'S', 'I', 'F', 'D'
        int tamanho;
        int posicao;          // position in the table's "select *" result
    };

private:
    void aprendeEstrutura();
    void reconstroiBuffer();
    // Adds one field to the buffer (closed and rebuilt around it).
    void adicionaCampo(const QString& nome, TipoCampo tipo, int tamanho = 0);
    const Coluna* colunaDe(const QString& identificador) const;
    void adicionaCondicoes(const QStringList& Campos, const QVariantList& Valores);
    void executaSelect();
    void fechaQuery();
    // The statement of m_linhas prepared (kept for reuse when that is on and a
    // Transacao is open); ok false when preparing failed.
    std::shared_ptr<QSqlQuery> preparaComando(bool* ok);
    QVariant valorDoObjeto(const TClasseBase& obj, int campo) const;
    QVariant valorDoBuffer(int indiceBuffer) const;

    TDM_BDE& m_dm;
    int m_dataBase;
    TTabelas m_tabela;
    QString m_t;            // NomeTabela
    QString m_alias;        // NomeBanco
    QStringList m_estrutura;
    QList<Coluna> m_colunas;
    std::unique_ptr<DataSet> m_buffer;
    QStringList m_linhas;
    QList<QPair<QString, QVariant>> m_parametros;
    std::shared_ptr<QSqlQuery> m_query;
    bool m_reutiliza = false;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_comandos;   // by untranslated text
    int m_esperaFalha = 1000;
};
