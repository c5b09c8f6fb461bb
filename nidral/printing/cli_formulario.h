#pragma once

// nidral --danfe <arquivo.xml> --pdf <saida.pdf>: the printed form of a
// document (the DANFE of an NF-e, the DACTE of a CT-e, told by the root
// element) as a PDF file, with no back office and no display (the pages are
// laid out on the offscreen platform, set by the mode itself).
// Exit code 0 when the PDF was written; 1 when the document is unreadable or
// cannot have the form (an NFC-e), or the PDF was not written; 2 on bad
// arguments.

#include <QStringList>

namespace nidral {

bool pedidoFormulario(const QStringList& args);
int executaFormularioTerminal(int argc, char** argv, const QStringList& args);

} // namespace nidral
