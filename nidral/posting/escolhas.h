#pragma once

// The choices a clerk makes on the screen before posting (operation type,
// ST collection kind, account, launch type and payment form of the
// installments or of the cash row, its operation and history), taken from
// the same supplier's last posted note, or from the company's defaults in
// Nidral.ini, for the unattended import and the "as last time" button.

#include <QMap>
#include <QString>
#include <QStringList>

class FbConexao;

namespace nidral {

class NotaTrabalho;

struct EscolhasNota {
    QMap<QString, QString> cabecalho;   // NotaEC columns (identifier form)
    QMap<QString, QString> parcela;     // every NotaECP row
    QMap<QString, QString> avista;      // the NotaECV row
    // The apportionment of the note's charges ("Rateios Adicionais Itens"):
    // "1" proportional per item, "2" as the XML gives them; empty: not chosen.
    QString rateio;
    QString origem;                     // "Lançamento 000123" or "Nidral.ini"
    QStringList avisos;                 // values of Nidral.ini that were not taken, and why
    bool vazia() const { return cabecalho.isEmpty() && parcela.isEmpty() && avista.isEmpty() && rateio.isEmpty(); }
};

// The choices of the last note posted from an emitter to a company (the
// highest entry number); empty when there is none.
EscolhasNota escolhasDaUltimaNota(FbConexao& conexao, const QString& emitente, const QString& empresa);

// The company's defaults: section "Importacao" + company code of Nidral.ini
// in the program folder (keys in the README). The descriptions are read
// from the back office's registers. Empty when the section is missing.
EscolhasNota escolhasDoIni(FbConexao& conexao, const QString& pastaPrograma, const QString& empresa);

// Fills the working note with the choices: the installments and the cash
// row take them all; a header column is set only where the note has no
// value of its own (for the ST kind: none or "0"); the apportionment, when
// chosen, becomes the note's.
// Returns how many values were set.
int aplicaEscolhas(NotaTrabalho& nota, const EscolhasNota& e);

} // namespace nidral
