#pragma once

// Unattended sending and printing for administrators and scheduled jobs. No
// display is needed (pages are laid out offscreen); the paths written are
// printed; the exit code is 0 only when everything asked for was written.
//
//   orvane --gerar-envio [--status S] [--de dd/mm/aaaa] [--ate dd/mm/aaaa]
//       what "&Gerar Arquivo" does for every order the search finds: the send
//       file, the summary PDF and, in normal mode, the archive; as the user who
//       last logged in on this workstation, with that company's parameters
//   orvane --imprimir-pedido <número> --pdf <arquivo>
//       one order's sheet, with the company's print script, to a PDF file

namespace envio {

bool pedidoEnvioTerminal(int argc, char** argv);
int executaEnvioTerminal(int argc, char** argv);

} // namespace envio
