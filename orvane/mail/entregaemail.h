#pragma once

#include <QString>
#include <QStringList>

// What the order-sending screen hands to the mail window: the file to attach
// (deleted once the mail has gone, unless MantemAnexo), the subject, the
// recipient and the HTML lines of its "Mensagem" box.
struct TEntregaEmail {
    QString Anexo;
    // The file is kept after the mail (the head-office archive, the only copy).
    bool MantemAnexo = false;
    QString Assunto;
    QString Para;
    QStringList CorpoHtml;
};
