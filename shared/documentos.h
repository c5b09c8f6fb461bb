#pragma once

#include <QString>

// Check-digit tests of Brazilian document numbers (CPF of individuals, CNPJ
// of companies, still called CGC in names and messages).

// The text without ".", "-" and "/".
QString LimpaDocumento(const QString& texto);
// true when valid; true for an empty text.
bool ValidaCPF(const QString& texto);
bool ValidaCGC(const QString& texto);
// Keeps the digits; 14 → CNPJ test, 11 → CPF test. On success fills formatado
// ("99.999.999/9999-99" or "999.999.999-99") and returns true; on failure
// shows the error message itself and returns false.
bool ValidaCPFCGC(const QString& texto, QString* formatado = nullptr);
