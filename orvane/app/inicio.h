#pragma once

#include <QString>

class TDM_Cupom;

// The windowed start of the program once the data module is connected: login (with the
// first-run import), start-up progress and the main window. Returns the exit code.
int ExecutaJanelas(TDM_Cupom& dm);

// The head office's import for a synchronisation form, run from the login and the main
// window.
void ImportaDadosMatriz(TDM_Cupom& dm, const QString& formaSincronia);

// The message a second running copy shows before it ends.
QString MensagemInstanciaAberta();
