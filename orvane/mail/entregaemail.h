#pragma once

#include <QString>
#include <QStringList>

// What the order-sending screen hands to the mail window: the file to attach
// (deleted once the mail has gone), the subject, the recipient and the HTML
// lines of its "Mensagem" box.
struct TEntregaEmail {
    QString Anexo;
    QString Assunto;
    QString Para;
    QStringList CorpoHtml;
};
