/*
 * Each test gets a fresh QTemporaryDir whose Orvane.ini becomes the program's settings file in
 * SetUp. TearDown points it back at the bare name, so nothing later writes into the deleted
 * folder.
 */
#pragma once

// A settings file of its own in a temporary folder for each test.

#include "funcoes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class IniTemporario : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString ini() const { return pasta.filePath(QStringLiteral("Orvane.ini")); }
    QByteArray conteudoIni() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void escreveIni(const QByteArray& texto) const
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    void SetUp() override { DefineArquivoIni(ini()); }
    void TearDown() override { DefineArquivoIni(QStringLiteral("Orvane.ini")); }
};
