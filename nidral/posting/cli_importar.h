#pragma once

#include <QStringList>

class QTextStream;

namespace nidral {

// True when the arguments ask for the unattended import ("--importar" or
// "--importar-pasta").
bool pedeImportar(const QStringList& argumentos);

// nidral [<back office>] --importar <arquivo> --empresa <código> [--json]
// nidral [<back office>] --importar-pasta <pasta> --empresa <código> [--json]
// [--aceitar-assinatura-invalida]: posts a document whose digital signature
// is not "conferida" too (it is refused otherwise).
// Loads each NF-e, fills the clerk's choices (the supplier's last posted
// note, else the company's defaults in Nidral.ini), runs the checks and
// posts the note when every item is matched and the checks pass; otherwise
// prints the findings and writes nothing for it. A document already posted
// is skipped with its line. The log goes to `saida` (with --json a summary
// object instead). Exit code: 0 every document posted or skipped as already
// posted, 1 some document not posted, 2 bad arguments.
int executaImportar(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);
int modoImportar(const QStringList& argumentos);

} // namespace nidral
