#pragma once

// Conflicts between transactions of different connections (other programs or
// workstations on the same server): a row another transaction changed or holds
// (update conflict, deadlock, lock conflict) or a key it took first (a duplicate
// primary or unique key). The same work run again in a new transaction does not meet
// the same conflict, so a unit of work that must not lose either side's writes counts
// them and runs again.

#include <QString>

class QSqlError;

// Whether the database refused a statement for one of those conflicts.
bool ehConflitoConcorrente(const QSqlError& erro);

// Counts a conflict met on a connection (by its name); the statement runners call it.
void registraConflito(const QString& nomeConexao);
// Counts erro on the connection when it is a conflict; returns whether it was one.
bool anotaConflito(const QSqlError& erro, const QString& nomeConexao);
// How many conflicts the connection has met since the program started; compare two
// readings to tell whether a piece of work met one.
int conflitosDaConexao(const QString& nomeConexao);
