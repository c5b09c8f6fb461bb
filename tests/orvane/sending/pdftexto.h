#pragma once

// Text and page images of a PDF through poppler-utils.

#include <QProcess>
#include <QString>
#include <QStringList>

inline QString textoDoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<pdftotext falhou>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One text per page (pdftotext separates pages with a form feed).
inline QStringList paginasDoPdf(const QString& arquivo)
{
    QStringList paginas = textoDoPdf(arquivo).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

// PNG images of the pages: <prefixo>-1.png, ... (kept for looking at).
inline bool imagensDoPdf(const QString& arquivo, const QString& prefixo)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), arquivo, prefixo});
    return p.waitForFinished(60000) && p.exitCode() == 0;
}
