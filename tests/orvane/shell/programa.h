#pragma once

// A temporary program folder "Orvane" with its data module connected, messages scripted.

#include "dm_cupom.h"
#include "mensagens.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

class ProgramaOrvane : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString pasta() const { return m_pasta; }
    void sql(const QString& comando, const QVariantList& p = {});
    int conta(const QString& comando, const QVariantList& p = {});
    QString valor(const QString& comando, const QVariantList& p = {});
    // A user with the digest of senha stored.
    void usuario(const QString& chapa, const QString& nivel, const QString& balcao, const QString& empresa,
                 const QString& senha, const QString& representante = QStringLiteral("0001"));
    void empresa(const QString& codigo, const QString& razao, bool comParametros = true);
    static QStringList textos(TTipoMensagem tipo);
    // Loads the head office's table files of a folder, as the importer does.
    bool importaPasta(const QString& pasta);

    QTemporaryDir m_raiz;
    QString m_pasta;
    QString m_cwd;
    std::unique_ptr<TRoteiroMensagens> m_roteiro;
    std::unique_ptr<TDM_Cupom> dm;
};
