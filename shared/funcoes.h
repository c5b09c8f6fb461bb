#pragma once

#include <QString>
#include <QtGlobal>

class QSqlDatabase;

// Fits a text to a width. Modes: "S" text then blanks; "P" blanks then text;
// "N" zeros then text; "C" centred (left blanks = half the free width,
// halves to even); "M" the text read as an amount (decimal comma; a lone
// "." is taken as the decimal point), in whole cents (halves to even),
// zero-filled. S, P, N and C return a longer text unchanged; M writes a
// longer number whole. An empty amount counts as zero; an amount that is not
// a number throws std::invalid_argument (a wrong value must not travel on
// silently as zeros).
QString FormataCampo(const QString& texto, int largura, const QString& modo);

// The amount in whole cents (halves to even), zero-filled to the width; a
// negative amount keeps its sign in front.
QString FormataCentavos(int largura, double valor);

QString RemoveAcentos(const QString& texto);
QString VirgulaParaPonto(const QString& texto);
// The workstation's network name, at most 15 characters.
QString NomeComputador();

// Settings file of the program: "Orvane.ini" in the program folder unless set
// otherwise (a bare name is taken inside the program folder). Sections and
// keys are matched without regard to case and kept as written; values are
// plain text.
void DefineArquivoIni(const QString& nomeOuCaminho);
QString ArquivoIni();
QString LeIni(const QString& secao, const QString& chave, const QString& padrao = QString());
// Writes a key (creating file and section when missing). Returns false when
// the file cannot be written.
bool GravaIni(const QString& secao, const QString& chave, const QString& valor);

// Next value of a database generator (step 0 reads it). The name must be an
// identifier; on failure raises ErroDataSet "Generator <name> não esiste" (the
// caller's error boundary shows it), never a value that looks like a number.
[[nodiscard]] qint64 ProximoGenerator(const QString& nome, int passo);
[[nodiscard]] qint64 ProximoGenerator(const QSqlDatabase& db, const QString& nome, int passo);

// true for a plain SQL identifier (letter, then letters, digits, "_" or "$").
bool EhIdentificadorSql(const QString& nome);
