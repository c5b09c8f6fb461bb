#pragma once

// A fresh program folder for the import tests that run the whole program.

#include "aplicacao.h"
#include "apoio.h"
#include "arquivotabela.h"
#include "fbconexao.h"
#include "dm_cupom.h"
#include "funcoes.h"
#include "mensagens.h"
#include "sistema.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh program folder for the data module (the database is created from
// the delivered script on first start). The data module keeps the database in
// "Orvane" beside the working folder's parent, so the program folder is
// <temp>/Orvane and nothing is shared between tests.
class PastaPrograma : public ::testing::Test {
protected:
    QTemporaryDir raiz;
    QDir home{raiz.filePath(QStringLiteral("Orvane"))};
    QString demo = apoio::fonte(QStringLiteral("demo/matriz/dados"));

    QString anterior = QDir::currentPath();

    // An extractor that hangs, set as the program's with dropbox as the exchange
    // folder: it says it has started ("comecou" in sinais) and then waits for a
    // "liberar" nobody writes. It gives up by itself only after a minute, leaving "fim".
    // The program itself, as a scheduled job starts it: no display at all, this
    // program folder, output and errors together.
    void preparaOrvaneSemTela(QProcess& orvane)
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ambiente.remove(QLatin1String(v));
        ambiente.insert(QStringLiteral("ORVANE_HOME"), home.path());
        orvane.setProcessEnvironment(ambiente);
        orvane.setProcessChannelMode(QProcess::MergedChannels);
        orvane.setWorkingDirectory(home.path());
    }

    void instalaExtratorPreso(const QString& dropbox, const QString& sinais)
    {
        const QString extrator = home.filePath(QStringLiteral("extrator-preso"));
        apoio::gravaArquivo(extrator, QStringLiteral("#!/bin/sh\n"
                                                     "touch '%1/comecou'\n"
                                                     "i=0\n"
                                                     "while [ ! -e '%1/liberar' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
                                                     "touch '%1/fim'\n"
                                                     "exit 1\n").arg(sinais).toUtf8());
        QFile::setPermissions(extrator, QFile::permissions(extrator) | QFile::ExeOwner);
        GravaIni("DADOS", "DropBox", dropbox);
        GravaIni("DADOS", "Extrator", extrator);
    }

    // As the launcher does: the program folder is also the working folder
    // (the database path is derived from it).
    void SetUp() override
    {
        QDir().mkpath(home.path());
        qputenv("ORVANE_HOME", home.path().toLocal8Bit());
        definePastaPrograma("ORVANE_HOME");
        QDir::setCurrent(home.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(anterior);
        qunsetenv("ORVANE_HOME");
    }

    // Row count of every table the head office sends.
    static QMap<QString, int> contagens(TDM_Cupom& dm)
    {
        QMap<QString, int> r;
        for (const QString& t : importacao::tabelasConhecidas()) {
            QSqlQuery q(dm.Conexao().db());
            q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
            r[t] = q.next() ? q.value(0).toInt() : -1;
        }
        return r;
    }

    QMap<QString, int> contagensDoBanco()
    {
        TRoteiroMensagens roteiro(TMensagens::Modo::Lote);
        TDM_Cupom dm;
        EXPECT_TRUE(dm.Inicia());
        return contagens(dm);
    }
};

