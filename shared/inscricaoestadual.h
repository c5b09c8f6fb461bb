#pragma once

#include <QString>

// State registration (inscrição estadual) and postal code (CEP) tests by state.
// Each state publishes its own size, prefix and check-digit rule; these are
// those rules. Masks do not matter: ".", "-", "/" and blanks are ignored.

// True when the registration is valid for the state (two-letter code, any
// case). "ISENTO" (exempt) is valid for every state; an empty text is not.
// An unknown state makes every registration invalid.
bool ValidaInscricaoEstadual(const QString& inscricao, const QString& uf);

// True when the CEP has eight digits and lies in the state's ranges. Without a
// state, any eight digits pass.
bool ValidaCEP(const QString& cep, const QString& uf = QString());
