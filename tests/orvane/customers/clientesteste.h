#pragma once

// A program folder with customers, cities and states for the customer tests.

#include "programa.h"

#include <QMap>
#include <QString>
#include <QVariant>

class ClientesTeste : public ProgramaOrvane {
protected:
    void SetUp() override;

    // A CAD_DESTINAT row: CODIGO and the columns given (TIPO "C" unless given).
    void cliente(const QString& codigo, const QMap<QString, QVariant>& colunas);
    void enderecos(const QString& codigo, const QMap<QString, QVariant>& colunas);
    void nota(const QString& codigo, const QString& observacoes);
    void cidade(const QString& nome, const QString& uf, const QString& pais = QStringLiteral("BRASIL"),
                const QString& codigo = QString());
    // An empty order header being inserted.
    DataSet& novoCabecalho();
    QString cabecalho(const char* coluna) const;
};
