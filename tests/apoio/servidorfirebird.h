#pragma once

#include "fbconexao.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

namespace apoio {

// A Firebird server of its own for one test: the server program runs as an ordinary
// child process with a temporary root (its firebird.conf, plugins.conf, security
// database and lock folder), listening on a free port of 127.0.0.1 only. Clients
// attach as "127.0.0.1/<port>:<file>", which is what FbParametros::servidor holds
// when set to servidor(). The server stops with the object.
//
// The program is the one of the distribution's server package (/usr/sbin/firebird),
// or that package unpacked by scripts/instalar-dependencias.sh where installing it
// would start a system service; QUOR_FIREBIRD_SERVIDOR names another one.
class ServidorFirebird {
public:
    ServidorFirebird();
    ~ServidorFirebird();
    ServidorFirebird(const ServidorFirebird&) = delete;
    ServidorFirebird& operator=(const ServidorFirebird&) = delete;

    // False (with erro() telling why) when the server could not be started.
    bool iniciado() const { return m_iniciado; }
    const QString& erro() const { return m_erro; }

    int porta() const { return m_porta; }
    QString servidor() const;               // "127.0.0.1/<port>"
    const QString& senha() const { return m_senha; }
    // A folder for the databases of the test (inside the server's root).
    QString pastaBancos() const;
    // Parameters that attach to arquivo (a path on this machine) through the server.
    FbParametros parametros(const QString& arquivo) const;

    // Where the server program, the security script and isql are; empty when missing.
    static QString programa();
    static QString scriptSeguranca();
    static QString isql();

private:
    bool prepara();
    bool gravaConfiguracao(int porta);
    bool inicia();
    void para();

    QTemporaryDir m_raiz;
    std::unique_ptr<QProcess> m_processo;
    QString m_senha = QStringLiteral("chave-de-teste");
    QString m_erro;
    int m_porta = 0;
    bool m_iniciado = false;
};

// An Orvane program folder whose database lives on the server: pasta/Dados/DBQUOR.FDB
// made from the delivered script, and Orvane.ini pointing at it through the server.
// Returns the parameters that attach to it; false (erro filled) on failure.
bool criaPastaOrvane(const ServidorFirebird& servidor, const QString& pasta, FbParametros* parametros, QString* erro);

} // namespace apoio
