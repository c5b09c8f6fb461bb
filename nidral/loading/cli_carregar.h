#pragma once

#include <QStringList>

class QTextStream;

namespace nidral {

// True when the arguments ask for the unattended load ("--carregar").
bool pedeCarregar(const QStringList& argumentos);

// nidral [<back office>] --carregar <arquivo> [--empresa <código>]
//        [--natureza <código>] [--json]
// Loads one NF-e or CT-e (told apart by the file's root element; a CT-e
// needs --empresa, and takes the freight nature "3" without --natureza)
// against the back office named by the usual first-argument rules, writes the message log to `saida`, and with --json the working
// note as JSON. Returns 0 when the load succeeded. `argumentos` excludes the
// program name.
int executaCarregar(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);
// The same on the process's standard output and error.
int modoCarregar(const QStringList& argumentos);

} // namespace nidral
