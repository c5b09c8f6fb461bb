#pragma once

#include <QList>
#include <QString>

class DataSet;
class FbConexao;

// Rules of the cities register (CAD_CIDADES), apart from its window.

struct EstadoLista {
    QString uf;
    QString descricao;
    QString codigoUf;
};
struct PaisLista {
    QString pais;
    QString codigoPais;
};

// Every state (VEN_ESTADOS) and every country (CAD_PAISES), for the register's lists.
// Throw ErroDataSet.
QList<EstadoLista> ListaEstados(FbConexao& conexao);
QList<PaisLista> ListaPaises(FbConexao& conexao);

// A state or country chosen in its list writes its code into the city being edited
// or inserted; outside editing the choice changes nothing.
void CidadeEscolheEstado(DataSet& cidade, const QString& codigoUf);
void CidadeEscolhePais(DataSet& cidade, const QString& codigoPais);

// The checks before saving a city, in order: the message of the first that fails and
// the field it concerns ("CIDADE", "UF" or "PAIS"), or an empty message when the city
// can be saved. A city without a code is accepted.
QString ConfereCidade(const DataSet& cidade, QString* campo = nullptr);
