#pragma once

// The system keyring that keeps the mail password (QtKeychain: the desktop's
// secret service or wallet). Every operation waits for the keyring's answer up
// to a deadline: a keyring that is missing, locked away or hung makes the
// caller fall back, never wait without end.

#include <QString>
#include <functional>
#include <memory>

namespace cofresenha {

enum class Resposta {
    Ok,          // done (read: the password is in senha)
    Ausente,     // read or delete: no entry under that key
    SemCofre,    // no keyring answered (missing, refused, failed or late)
};

struct Resultado {
    Resposta resposta = Resposta::SemCofre;
    QString senha;
    QString erro;   // the keyring's own text when it failed
};

// A keyring. Each operation reports exactly once through fim, from any thread;
// fim may also come after the caller stopped waiting, and must then be harmless.
class Cofre {
public:
    using Fim = std::function<void(const Resultado&)>;
    virtual ~Cofre() = default;
    virtual void le(const QString& chave, Fim fim) = 0;
    virtual void grava(const QString& chave, const QString& senha, Fim fim) = 0;
    virtual void apaga(const QString& chave, Fim fim) = 0;
};

// The system's keyring through QtKeychain, its jobs run on a thread of their own.
std::shared_ptr<Cofre> CofreDoSistema();

// The keyring the settings use (nullptr: the system's) and how long an
// operation is waited for (milliseconds).
void DefineCofre(std::shared_ptr<Cofre> cofre);
void DefinePrazo(int ms);
constexpr int PrazoPadrao = 5000;

// The operations on the keyring in use, waiting for the answer up to the deadline;
// past it the answer is SemCofre.
Resultado Le(const QString& chave);
Resultado Grava(const QString& chave, const QString& senha);
Resultado Apaga(const QString& chave);

} // namespace cofresenha
