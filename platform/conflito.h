#pragma once

// Conflicts between transactions of different connections (other programs or
// workstations on the same server): a row another transaction changed or holds
// (update conflict, deadlock, lock conflict) or a key it took first (a duplicate
// primary or unique key). The same work run again in a new transaction does not meet
// the same conflict, so a unit of work that must not lose either side's writes counts
// them on its Transacao and runs again.

#include <QString>

class QSqlError;

// Whether the database refused a statement for one of those conflicts.
bool ehConflitoConcorrente(const QSqlError& erro);

// When erro is a conflict, marks the open Transacao of the connection (by its name)
// as having met one (Transacao::teveConflito); returns whether it was one. The
// statement runners call it for every refusal.
bool anotaConflito(const QSqlError& erro, const QString& nomeConexao);
