/*
 * Keeps passwords in the system keyring through QtKeychain, while giving callers a blocking call
 * with a deadline. CofreQtKeychain posts each job to an object living on a dedicated thread, so
 * the job is created, started and finished there, and its result reaches the Fim callback on that
 * thread. Le, Grava and Apaga go through espera, which takes the keyring in use (set with
 * DefineCofre, otherwise the system's), hands it a callback and waits on a condition variable for
 * at most the deadline set by DefinePrazo. g_cofre and g_prazo are shared under g_mutex.
 */
#include "cofresenha.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace cofresenha {

namespace {

// Every entry goes under this one service name; the key is what tells entries apart.
const QString kServico = QStringLiteral("br.com.quor.orvane");

// The thread where the keyring's jobs live. It is never destroyed: a job stuck in a
// hung keyring must not hold up the program's end.
QObject* contextoDoCofre()
{
    // A function-local static, so the thread and its context object are made once, on the first
    // call, even with callers on several threads. At application exit the post routine asks the
    // thread to quit and waits at most one second.
    static QObject* contexto = [] {
        auto* t = new QThread;
        t->setObjectName(QStringLiteral("chaveiro"));
        t->start();
        auto* c = new QObject;
        c->moveToThread(t);
        qAddPostRoutine([] {
            if (QThread* th = contextoDoCofre()->thread()) {
                th->quit();
                th->wait(1000);
            }
        });
        return c;
    }();
    return contexto;
}

Resultado deJob(QKeychain::Job* job, bool leitura)
{
    Resultado r;
    switch (job->error()) {
    case QKeychain::NoError:
        r.resposta = Resposta::Ok;
        if (leitura)
            r.senha = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
        break;
    case QKeychain::EntryNotFound:
        r.resposta = Resposta::Ausente;
        break;
    // Any error other than a missing entry counts as no keyring, and the keyring's own text is
    // kept in erro.
    default:
        r.resposta = Resposta::SemCofre;
        r.erro = job->errorString();
        break;
    }
    return r;
}

class CofreQtKeychain : public Cofre {
public:
    void le(const QString& chave, Fim fim) override
    {
        inicia([chave] {
            auto* j = new QKeychain::ReadPasswordJob(kServico);
            j->setKey(chave);
            return j;
        }, true, std::move(fim));
    }
    void grava(const QString& chave, const QString& senha, Fim fim) override
    {
        inicia([chave, senha] {
            auto* j = new QKeychain::WritePasswordJob(kServico);
            j->setKey(chave);
            j->setTextData(senha);
            return j;
        }, false, std::move(fim));
    }
    void apaga(const QString& chave, Fim fim) override
    {
        inicia([chave] {
            auto* j = new QKeychain::DeletePasswordJob(kServico);
            j->setKey(chave);
            return j;
        }, false, std::move(fim));
    }

private:
    static void inicia(std::function<QKeychain::Job*()> cria, bool leitura, Fim fim)
    {
        // cria runs inside the posted lambda, so the job is created on the keyring thread and its
        // events are handled there. The finished connection has no context object, so fim runs on
        // that thread too.
        const bool postado = QMetaObject::invokeMethod(contextoDoCofre(), [cria, leitura, fim] {
            QKeychain::Job* job = cria();
            job->setAutoDelete(true);
            // Never the plain file QtKeychain could fall back to: the settings file has
            // its own fallback.
            job->setInsecureFallback(false);
            QObject::connect(job, &QKeychain::Job::finished, [leitura, fim](QKeychain::Job* j) { fim(deJob(j, leitura)); });
            job->start();
        });
        // When the call cannot be posted, fim reports SemCofre at once, before espera starts
        // waiting.
        if (!postado)
            fim(Resultado{Resposta::SemCofre, {}, QStringLiteral("chaveiro indisponível")});
    }
};

std::mutex g_mutex;
std::shared_ptr<Cofre> g_cofre;
int g_prazo = PrazoPadrao;

// g_cofre is filled on first use, and a null set by DefineCofre makes the next call fall back to
// the system's keyring. Returning a shared_ptr copy keeps a keyring that is replaced during an
// operation alive until that operation ends.
std::shared_ptr<Cofre> cofreEmUso()
{
    std::lock_guard<std::mutex> l(g_mutex);
    if (!g_cofre)
        g_cofre = CofreDoSistema();
    return g_cofre;
}

// The answer of one operation, waited for on a condition up to the deadline. The
// state is shared with the callback, which may come late and then goes nowhere.
Resultado espera(const std::function<void(Cofre&, Cofre::Fim)>& operacao)
{
    struct Estado {
        std::mutex m;
        std::condition_variable cv;
        std::optional<Resultado> r;
    };
    auto estado = std::make_shared<Estado>();
    const std::shared_ptr<Cofre> cofre = cofreEmUso();
    int prazo;
    {
        std::lock_guard<std::mutex> l(g_mutex);
        prazo = g_prazo;
    }
    operacao(*cofre, [estado](const Resultado& r) {
        {
            std::lock_guard<std::mutex> l(estado->m);
            // Only the first answer is kept, so a second report cannot overwrite it.
            if (!estado->r)
                estado->r = r;
        }
        estado->cv.notify_all();
    });
    std::unique_lock<std::mutex> l(estado->m);
    // The predicate covers spurious wakeups and an answer that came before the wait began, as when
    // fim runs inside operacao. With the default 5000 ms and a hung keyring, this returns SemCofre
    // after five seconds.
    if (!estado->cv.wait_for(l, std::chrono::milliseconds(prazo), [&] { return estado->r.has_value(); }))
        return Resultado{Resposta::SemCofre, {}, QStringLiteral("o chaveiro não respondeu")};
    return *estado->r;
}

} // namespace

std::shared_ptr<Cofre> CofreDoSistema()
{
    static const std::shared_ptr<Cofre> sistema = std::make_shared<CofreQtKeychain>();
    return sistema;
}

void DefineCofre(std::shared_ptr<Cofre> cofre)
{
    std::lock_guard<std::mutex> l(g_mutex);
    g_cofre = std::move(cofre);
}

void DefinePrazo(int ms)
{
    std::lock_guard<std::mutex> l(g_mutex);
    // Zero or a negative value restores PrazoPadrao, so a wait of 0 ms is never set.
    g_prazo = ms > 0 ? ms : PrazoPadrao;
}

Resultado Le(const QString& chave)
{
    // Capturing chave by reference holds because espera calls operacao before it returns; the
    // keyring's own lambdas copy it.
    return espera([&chave](Cofre& c, Cofre::Fim fim) { c.le(chave, std::move(fim)); });
}

Resultado Grava(const QString& chave, const QString& senha)
{
    return espera([&](Cofre& c, Cofre::Fim fim) { c.grava(chave, senha, std::move(fim)); });
}

Resultado Apaga(const QString& chave)
{
    return espera([&chave](Cofre& c, Cofre::Fim fim) { c.apaga(chave, std::move(fim)); });
}

} // namespace cofresenha
