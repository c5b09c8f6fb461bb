#pragma once

#include "variante.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QTextEdit;
class TLog;

// Where a log's lines are shown as they come (the text box of a window). The
// log keeps its plain list without one.
class TSaidaLog {
public:
    struct Peca {
        QString texto;
        QColor cor;
    };
    virtual ~TSaidaLog() = default;
    virtual void escreve(const QList<Peca>& pecas) = 0;
    // Keeps at most the last maxLinhas lines.
    virtual void apara(int maxLinhas) = 0;
    virtual void limpa() = 0;
    virtual QStringList linhas() const = 0;
    virtual QColor corTexto() const = 0;
    virtual QTextEdit* caixa() const { return nullptr; }
    // Puts `marca` ahead of each of the last n lines that are not empty
    // (inside the frame's left border).
    virtual void marcaUltimas(int n, const QString& marca)
    {
        (void)n;
        (void)marca;
    }
};

// Coloured and plain lines of the importer's log (its property Texto).
class TTexto {
public:
    explicit TTexto(TLog& log) : m_log(log) {}
    void Simples(const QString& texto);
    void Atencao(const QString& texto);   // "Atenção: " + text, orange
    void Erro(const QString& texto);      // "Erro   : " + text, red
    void Ok(const QString& texto);        // "Ok     : " + text + " com sucesso", green
    void Colorido(const QStringList& textos, const QList<QColor>& cores);

private:
    TLog& m_log;
};

// Report of a long operation: a framed text of fixed width written line by
// line into a rich-text box (optional: without one only the plain list is
// kept), in colours, with a plain copy of every line in LtLog.
class TLog {
public:
    explicit TLog(Variante variante = varianteAtual());
    TLog(std::nullptr_t, Variante variante) : TLog(variante) {}
    // With a text box of a window (defined with the windows' helpers, logcaixa.cpp).
    explicit TLog(QTextEdit* caixa, Variante variante = varianteAtual());
    ~TLog();
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;

    // Attaches the box: fixed-width bold font, both scroll bars, read-only
    // (both defined with the windows' helpers, logcaixa.cpp).
    void setRichEdit(QTextEdit* caixa);
    QTextEdit* RichEdit() const;
    // Any other place to show the lines; nullptr detaches.
    void defineSaida(std::unique_ptr<TSaidaLog> saida);
    TSaidaLog* saida() const { return m_saida.get(); }
    const QStringList& LtLog() const { return m_lista; }
    Variante variante() const { return m_variante; }

    // Importer's settings (the order program uses the same width, no line
    // limit, and the box's own font size).
    int MaxLargura = 80;
    int MaxAltura = 100;
    QColor CorPadrao{0x00, 0x80, 0xC0};
    int FontSize = 11;
    TTexto& Texto() { return *m_texto; }

    void Cabecalho(const QString& texto, bool msgAguarde);
    void Linha();
    void TextoSimples(const QString& texto);
    void TextoColorido(const QStringList& textos, const QList<QColor>& cores);
    // "|Número de registros: 0042 - Tempo gasto: hh:mm:ss ... |", a rule and a blank line.
    void Rodape(int numeroRegistros, const QDateTime& horaInicio);
    void Clear();
    // Writes the list to Logs/<ddMMyyyyhhmmss>.txt in the program folder
    // (DiretorioAplicacao() when none is given); returns the path, or "" when
    // the file could not be written.
    QString Salvar(const QString& pastaPrograma = QString());

    // Lines as they stand in the box ("" lines included), for checks.
    QStringList linhasCaixa() const;

    // A stretch of lines about work that may yet be undone (one attempt of a
    // posting): abreTrecho starts it; fechaTrecho keeps its lines as they
    // are (the work was kept); desfazTrecho puts `marca` at the start of each
    // of its lines (inside the frame's left border), in the list (and so in the saved log) and in the box, so that no
    // line reads as done what was undone.
    void abreTrecho();
    void fechaTrecho();
    void desfazTrecho(const QString& marca);

private:
    friend class TTexto;
    using Peca = TSaidaLog::Peca;
    int largura() const;
    QString fecha(const QString& conteudo) const;
    void escreve(const QList<Peca>& pecas, const QString& copia);
    void escreveSimples(const QString& texto);
    void escreveColorido(const QStringList& textos, const QList<QColor>& cores);
    void apara();
    QColor corComum() const;

    Variante m_variante;
    std::unique_ptr<TSaidaLog> m_saida;
    QStringList m_lista;
    std::unique_ptr<TTexto> m_texto;
    int m_trecho = -1;   // lines written since abreTrecho; -1: none open
};
