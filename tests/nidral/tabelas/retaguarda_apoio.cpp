/*
 * Creates every back-office table in the temporary folder, opens a data module on the new database
 * and, when asked, loads the demo content. Each failure is recorded without stopping construction.
 */
#include "retaguarda_apoio.h"

#include "retaguarda.h"

#include <gtest/gtest.h>

RetaguardaTemporaria::RetaguardaTemporaria(bool demo)
{
    parametros.senha = QStringLiteral("masterkey");
    QString erro;
    if (!criaRetaguarda(pasta.path(), parametros, &erro)) ADD_FAILURE() << "criaRetaguarda: " << erro.toStdString();
    parametros.banco = bancoDaRaiz(pasta.path());
    dm = std::make_unique<TDM_BDE>(parametros);
    if (!dm->sessaoAberta()) ADD_FAILURE() << "sessão: " << dm->erroSessao().toStdString();
    if (demo) preencheDemo(*dm);
}
