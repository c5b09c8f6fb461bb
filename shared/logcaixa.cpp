// The log shown in a rich-text box of a window.
#include "log.h"

#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Writes log lines into a QTextEdit's document, one text block per line. m_caixa is a QPointer,
// which turns null when the box is destroyed, so every method then returns quietly.
class SaidaCaixaTexto : public TSaidaLog {
public:
    explicit SaidaCaixaTexto(QTextEdit* caixa) : m_caixa(caixa) {}

    // Pieces are appended at the end in their own colours, then a new block starts. The document
    // therefore always ends with an empty block, and moving the visible cursor there scrolls to
    // the newest line.
    void escreve(const QList<Peca>& pecas) override
    {
        if (!m_caixa) return;
        QTextCursor c(m_caixa->document());
        c.movePosition(QTextCursor::End);
        for (const Peca& p : pecas) {
            QTextCharFormat f;
            f.setForeground(p.cor);
            c.insertText(p.texto, f);
        }
        c.insertBlock();
        m_caixa->setTextCursor(c);
        m_caixa->ensureCursorVisible();
    }

    // Each pass removes the first block with its line break. Example: maxLinhas 100 with 103
    // blocks (102 lines plus the empty one) removes two.
    void apara(int maxLinhas) override
    {
        if (!m_caixa) return;
        QTextDocument* doc = m_caixa->document();
        // the last block is the empty one after the final line break
        while (doc->blockCount() - 1 > maxLinhas) {
            QTextCursor c(doc);
            c.movePosition(QTextCursor::Start);
            c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
    }

    void limpa() override
    {
        if (m_caixa) m_caixa->clear();
    }

    QStringList linhas() const override
    {
        if (!m_caixa) return {};
        QStringList r;
        for (QTextBlock b = m_caixa->document()->begin(); b.isValid(); b = b.next()) r.append(b.text());
        // Drops the trailing empty block so the list matches the lines written.
        if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
        return r;
    }

    QColor corTexto() const override { return m_caixa ? m_caixa->palette().color(QPalette::Text) : QColor(Qt::black); }
    QTextEdit* caixa() const override { return m_caixa; }

    // Walks back over n blocks. Empty blocks count toward n but are not marked, as in
    // TLog::desfazTrecho. The mark goes after a leading '|' and takes the character format of the
    // block's first fragment.
    void marcaUltimas(int n, const QString& marca) override
    {
        if (!m_caixa || n <= 0) return;
        // the last block is the empty one after the final line break
        QTextBlock b = m_caixa->document()->lastBlock().previous();
        for (int i = 0; i < n && b.isValid(); ++i, b = b.previous()) {
            if (b.text().isEmpty()) continue;
            QTextCursor c(b);
            c.movePosition(QTextCursor::StartOfBlock);
            if (b.text().startsWith(QLatin1Char('|'))) c.movePosition(QTextCursor::NextCharacter);
            c.insertText(marca, b.begin().fragment().charFormat());
        }
    }

private:
    QPointer<QTextEdit> m_caixa;
};

} // namespace

TLog::TLog(QTextEdit* caixa, Variante variante) : TLog(variante)
{
    if (caixa) setRichEdit(caixa);
}

QTextEdit* TLog::RichEdit() const { return m_saida ? m_saida->caixa() : nullptr; }

// nullptr detaches the output; otherwise any earlier output is replaced.
void TLog::setRichEdit(QTextEdit* caixa)
{
    if (!caixa) {
        m_saida.reset();
        return;
    }
    m_saida = std::make_unique<SaidaCaixaTexto>(caixa);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setBold(true);
    // Nidral uses FontSize. Other variants keep the box's point size when it is positive; a
    // pixel-sized font reports -1 and leaves the default.
    if (m_variante == Variante::Nidral) f.setPointSize(FontSize);
    else if (caixa->font().pointSize() > 0) f.setPointSize(caixa->font().pointSize());
    caixa->setFont(f);
    caixa->setReadOnly(true);
    // No wrapping keeps each framed line on one row, so the borders line up.
    caixa->setLineWrapMode(QTextEdit::NoWrap);
    caixa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    caixa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}
