#pragma once

// Clean end of the program on SIGTERM, SIGINT and SIGHUP.
//
// The embedded Firebird engine installs its own handlers for these signals and
// they do not end the process (a session that logs out would leave the program
// running, and a handler racing the engine's threads can leave the detach of
// the database spinning). So the signals are blocked in every thread from the
// very start and read through a signalfd by the GUI thread, which then quits
// the application's event loops (modal ones included); the program closes its
// connection on the normal way out.

// Call first thing in main, before any other thread exists.
void bloqueiaSinaisDeEncerramento();
// Call once the application object exists.
void encerraPorSinal();

// An unattended mode runs to its end without an event loop, so the signals that end
// the program are taken by a thread of their own: the mode's work is left unfinished
// (an open database transaction is rolled back by the engine, nothing half written
// stays), aviso goes to the error output and the process ends at once with the
// shell's status for that signal (128 + signal). Call after
// bloqueiaSinaisDeEncerramento, in place of encerraPorSinal.
void encerraModoPorSinal(const char* aviso);
