#pragma once

// Creating a back office to run on: the database under <root>/Sistemas with the
// tables the importer uses, and a small coherent demo content.

#include <QString>
#include <QStringList>

struct FbParametros;
class TDM_BDE;

// CREATE TABLE text of a back-office table in use ("EST_NOTAEC"), columns in order.
QString comandoCriacaoTabela(const QString& identificador);
// Tables created besides the model tables (the installation's client code).
QStringList comandosTabelasAuxiliares();

// Creates <raiz>/Sistemas/RETAGUARDA.FDB with every table; refuses (false, erro set)
// when the file already exists. raiz may name a server instead ("host[/port]:/path",
// see retaguardaEmServidor): the server then makes the database. credenciais supply
// user and password; criada, when given, receives the parameters that attach to the
// new back office.
bool criaRetaguarda(const QString& raiz, const FbParametros& credenciais, QString* erro, FbParametros* criada = nullptr);

// Fills an empty back office with the demo content, in one transaction. Throws
// ErroDataSet on failure (nothing is then written).
void preencheDemo(TDM_BDE& dm);
