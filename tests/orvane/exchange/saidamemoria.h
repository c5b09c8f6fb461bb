#pragma once

#include "importacao.h"

#include <QStringList>

// Import log kept as plain lines, so tests can compare what a user would read.
struct SaidaMemoria : importacao::SaidaImportacao {
    QStringList linhas;
    void cabecalho(const QString& t) override { linhas << QStringLiteral("[cab] ") + t; }
    void textoSimples(const QString& t) override { linhas << t; }
    void textoColorido(const QStringList& t, const QList<QColor>&) override { linhas << t.join(QLatin1Char(' ')); }
    void linha() override { linhas << QStringLiteral("---"); }
    void rodape(int n, const QDateTime&) override { linhas << QStringLiteral("[rodape] %1").arg(n); }
};
