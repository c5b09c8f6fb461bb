#pragma once

// Unattended import for administrators and scheduled jobs. Both need only a
// core application object (no display) and print the log to the terminal;
// neither changes a setting. The result is the process exit code: 0 when
// every table was imported.
//
//   orvane --importar-dados <pasta>   the table files of a folder, no questions
//   orvane --importar-pacotes         every package of the DADOS/DropBox folder

#include <QString>

class TDM_Cupom;

namespace importacao {

// True when the command line asks for one of the two imports.
bool pedidoImportacaoTerminal(int argc, char** argv);
// Makes the application object, enters the program folder and runs the import
// asked for (a relative folder is taken from the folder the command ran in).
int executaImportacaoTerminal(int argc, char** argv);

// The imports themselves, for a running application.
int importarDadosTerminal(const QString& pasta);
int importarPacotesTerminal();

// Close and reopen every open table of the data module so that every screen
// sees the new data.
void atualizaTabelasAbertas(TDM_Cupom& dm);

// CNPJ of a company of the local database ("" when unknown).
QString cnpjDaEmpresa(TDM_Cupom& dm, const QString& empresa);

// The CNPJ an import's files must hold (the company check): that of the
// logged-in company; with nobody logged in, that of the company last used on
// this workstation, and when there is none (first start, settings cleared)
// that of the current row of the data module's company table. "" only when
// that company has no CNPJ or the database holds no company yet.
QString cnpjParaConferencia(TDM_Cupom& dm);

} // namespace importacao
