#pragma once

#include <QString>
#include <functional>

// Where platform code that runs on a user's action and cannot raise (the grid model's
// setData, the edit-field binder reacting to an editor) reports the error it caught, so
// that a refused value is never dropped without a word. The programs route it to their
// message dialog (the shared foundation installs that); by default it goes to qWarning.
using RelatorErro = std::function<void(const QString& texto)>;

// Installs the reporter (an empty one restores the default) and returns the one before.
RelatorErro defineRelatorErro(RelatorErro relator);
// Reports one error text. A reporter that raises is caught here (logged with qWarning).
void relataErro(const QString& texto);
