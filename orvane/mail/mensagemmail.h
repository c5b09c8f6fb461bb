#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// One file carried by a message: inline (an image the HTML shows through
// "cid:" + Identificador) or a plain attachment.
struct TAnexoMail {
    QString Caminho;
    bool EmLinha = false;
    QString Identificador;
};

// What the mail window hands to the sender.
struct TMensagemMail {
    QString De;             // sender address
    QString NomeDe;         // sender name
    QStringList Para;       // recipients
    QString Assunto;
    QStringList Corpo;      // HTML lines, joined with CR LF
    bool Html = true;
    int Charset = 27;       // index into configmail::NomesCharset()
    QList<TAnexoMail> Anexos;
};

// The body of "Enviar Email": the lines handed over by the order-sending screen,
// one line per inline image (<img src='cid:name'>), the user's text in a paragraph
// and the closing tags; the files split at ";" into inline images and plain
// attachments.
struct TCorpoMail {
    QStringList Linhas;
    QList<TAnexoMail> Anexos;
};
TCorpoMail MontaCorpo(const QStringList& linhasHtml, const QString& anexo, const QString& textoUsuario);

// True for a path whose last four characters are ".jpg", ".png" or ".gif",
// compared exactly as written (foto.JPG is a plain attachment).
bool EhImagemEmLinha(const QString& caminho);

// Failure while building a message (a file that cannot be read).
class TErroMensagem : public std::runtime_error {
public:
    explicit TErroMensagem(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromUtf8(what()); }
};

namespace mensagemmail {

// MIME name of a charset index ("UTF-8", "windows-1252", ...). Charsets the
// platform's converters do not know go out as UTF-8.
QByteArray NomeMime(int charset);
// Text in the charset; a text the charset cannot hold goes out in UTF-8
// (charsetUsado says which one was used) rather than with characters lost.
QByteArray Codifica(const QString& texto, int charset, QByteArray* charsetUsado);
// A header value: as it stands when plain ASCII, else RFC 2047 encoded words.
// Line breaks are taken out (they would start a header of their own).
QByteArray CabecalhoCodificado(const QString& texto, int charset);

// The whole message (headers and MIME parts, CR LF line ends), ready for DATA.
// Throws TErroMensagem when an attachment cannot be read. The two steps call
// aoCabecalho and aoPartes just before they start (the window's stage log).
QByteArray Monta(const TMensagemMail& m, const std::function<void()>& aoCabecalho = {},
                 const std::function<void()>& aoPartes = {});

} // namespace mensagemmail
