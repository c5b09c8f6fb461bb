#pragma once

#include <QString>
#include <QStringList>

// Mail settings of the program, section EMAIL of Orvane.ini.
//
// The settings screen and the mail window read them with defaults of their own,
// which differ for FromName and TLS. TLS and SSL are written "-1"/"0" and read in
// any boolean text form ("True", "False", "-1", "0"). DefaultCharset and IdeCharset
// are indexes into NomesCharset(). IdeCharset is kept and shown only: the
// program's own texts are Unicode here, so there is nothing to convert from.
//
// The password goes to the system keyring (cofresenha.h), under a key naming this
// settings file, and Pass then holds only "chaveiro:". When no keyring answers
// (none installed, none running, refused or late) it is kept in the file instead,
// never in clear: Pass holds "ofuscado:" followed by the base64 of its UTF-8 bytes
// XORed with a fixed mask. That fallback is obfuscation against casual reading
// (someone glancing at the file or a screen share), not encryption: anyone with
// this source can reverse it. What protects it then is the file itself, which is
// written readable and writable by its owner only (0600). A Pass in clear, as an
// older installation wrote it, is still read, and goes to the keyring (or out
// obfuscated) on the next save.
//
// CAFile (optional, not shown on the settings screen) names a bundle of CA
// certificates to trust besides the system's, for a server with a private CA.
struct TConfigMail {
    QString From;
    QString FromName;
    QString Host;
    QString Port;
    QString User;
    QString Pass;
    bool TLS = false;
    bool SSL = false;
    int DefaultCharset = 27;
    int IdeCharset = 15;
    QString Subject;
    QString Attach;
    QString BodyFile;
    QString CAFile;
    // Read only: the password is kept in the keyring, which did not answer (Pass
    // is then empty).
    bool SenhaIndisponivel = false;
};

// Whose defaults apply to keys missing from the file.
enum class TPadraoMail { TelaConfiguracao, JanelaEmail };

namespace configmail {

constexpr int QtdCharsets = 108;
constexpr int CharsetUtf8 = 27;
constexpr int CharsetCp1252 = 15;

// The 108 character-set names, in the order their indexes are stored.
const QStringList& NomesCharset();
// Name of an index, "" when outside the list.
QString NomeCharset(int indice);

// The defaults of one of the two readers.
TConfigMail Padrao(TPadraoMail quem);
// Reads the section with the given defaults.
TConfigMail Le(TPadraoMail quem);
// Writes the thirteen keys (CAFile is left as it stands), the password to the
// keyring when one answers. False when the file cannot be written; what could be
// written stays.
[[nodiscard]] bool Grava(const TConfigMail& c);
// Where the password of this settings file lives in the keyring.
QString ChaveCofre();
// Pass of a password kept in the keyring.
QString MarcaCofre();

// Boolean text as the settings keep it: "-1" or "0".
QString TextoBooleano(bool valor);
// "True"/"False"/"-1"/"0" (any case, blanks around) and any other integer (non-zero
// = true); any other text gives padrao.
bool LeBooleano(const QString& texto, bool padrao);

// The stored form of a password and back. Revela accepts a password in clear (an
// older file) and returns it as it stands.
QString OfuscaSenha(const QString& senha);
QString RevelaSenha(const QString& armazenada);
// True when the stored text is in the obfuscated form.
bool SenhaOfuscada(const QString& armazenada);

} // namespace configmail

namespace configmail {
// A file chosen with "..." added to a list of paths: separated by ";" when the
// list is not empty; an empty choice (dialog cancelled) leaves the list alone.
QString AcrescentaArquivo(const QString& lista, const QString& caminho);
// The lines of a message text file (UTF-8, or the old single-byte encoding),
// each followed by "<br />" and CR LF; "" when the file cannot be read.
QString LinhasDoArquivo(const QString& caminho);
} // namespace configmail
