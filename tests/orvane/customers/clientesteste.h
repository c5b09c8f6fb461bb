#pragma once

// A program folder with customers, cities and states for the customer tests.

#include "programa.h"

#include <QMap>
#include <QString>
#include <QVariant>

class DataSet;

// A customer that passes every check of the register (an SP company), typed into its
// CAD_DESTINAT and CAD_DESTINFO rows.
void preencheValido(DataSet& c, DataSet& info);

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
