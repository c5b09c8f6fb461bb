#pragma once

#include <QString>
#include <QtGlobal>

class QKeyEvent;
class QObject;
class QSqlDatabase;
class QWidget;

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

// Folder dialog. A starting folder given is remembered; the dialog opens on the
// remembered folder; the result (empty on cancel) is remembered for next time.
QString SelecionaPasta(const QString& titulo, const QString& pastaInicial = QString(),
                       bool permiteNovaPasta = false);
// The folder the next SelecionaPasta will open on ("" when none).
QString PastaLembrada();

// Next value of a database generator (step 0 reads it). The name must be an
// identifier; on failure raises ErroDataSet "Generator <name> não esiste" (the
// caller's error boundary shows it), never a value that looks like a number.
[[nodiscard]] qint64 ProximoGenerator(const QString& nome, int passo);
[[nodiscard]] qint64 ProximoGenerator(const QSqlDatabase& db, const QString& nome, int passo);

// Editors of the window read-only (false) or writable (true); push and tool
// buttons enabled exactly when editing; widgets carrying the dynamic property
// "navegador" = true (record navigators) enabled exactly when not editing.
// A widget with the property "habilitaEdicao" = false is left alone, with its
// children.
void HabilitaEdicao(QWidget* janela, bool editando);
// A read-only text box looks just like a writable one; read-only, it takes the
// window's background so the user sees it cannot be typed in.
void MostraSomenteLeitura(QWidget* caixa, bool somenteLeitura);

// Enter moves the focus to the next control of the window, Esc to the previous
// one; the key is consumed. Nothing happens while a drop-down (combo list,
// calendar) is open. Returns true when the key was consumed.
bool NavegaEnterEsc(QWidget* janela, QKeyEvent* tecla);
// Installs the rule on a window for good (it sees the keys before its controls).
void InstalaNavegaEnterEsc(QWidget* janela);

// true for a plain SQL identifier (letter, then letters, digits, "_" or "$").
bool EhIdentificadorSql(const QString& nome);
