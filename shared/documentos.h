#pragma once

#include <QString>

// Check-digit tests of Brazilian document numbers (CPF of individuals, CNPJ
// of companies, still called CGC in names and messages).
//
// A CPF is eleven digits. A CNPJ is fourteen characters: the first twelve are
// digits or, in the numbers issued from July 2026 on, capital letters A-Z as
// well; the last two (the check digits) are always digits. A letter typed in
// lower case counts as the capital. Each character weighs as its character
// code minus 48, so "0"-"9" keep their values and "A" is 17.

// The text without ".", "-" and "/".
QString LimpaDocumento(const QString& texto);
// true when valid; true for an empty text.
bool ValidaCPF(const QString& texto);
bool ValidaCGC(const QString& texto);
// Without its mask, a CNPJ with letters (14 characters, upper-cased) or a CPF
// or CNPJ of digits (11 or 14) → CNPJ or CPF test. On success fills formatado
// ("XX.XXX.XXX/XXXX-99" or "999.999.999-99") and returns true; on failure
// shows the error message itself and returns false.
bool ValidaCPFCGC(const QString& texto, QString* formatado = nullptr);

// true when the text, with or without mask, has the form of a CNPJ with
// letters: 14 characters, the first twelve letters or digits (at least one
// letter), the last two digits. The check digits are not tested.
bool CnpjAlfanumerico(const QString& texto);
// What identifies the number, without mask: the 14 characters of a CNPJ with
// letters (upper-cased), otherwise the digits of the text. The same number
// stored or typed with or without mask, in any case, gives the same text; two
// numbers are the same document when these are equal and not empty.
QString DocumentoSemMascara(const QString& texto);
// The number with its mask: 14 characters as "XX.XXX.XXX/XXXX-99", 11 as
// "999.999.999-99" (from DocumentoSemMascara); any other text unchanged.
QString FormataDocumento(const QString& texto);
// SQL expression giving a text column without ".", "-", "/" and blanks, in
// capitals: equal to DocumentoSemMascara of a value for a number stored with
// or without mask. The column name is written into the statement: a constant
// of the caller, never outside input.
QString SqlDocumentoSemMascara(const QString& coluna);
// An NF-e/CT-e access key: 44 characters, all digits except the issuer's CNPJ
// in positions 7-20, whose first twelve may be capital letters.
bool ChaveAcessoValida(const QString& chave);
