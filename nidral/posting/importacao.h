#pragma once

// One document from file to back office without a clerk: load, the
// clerk's choices as last time (or the company's defaults), the checks,
// and the posting. Used by the command line and the tests.

#include <QString>
#include <QStringList>

namespace nidral {

class NucleoNidral;
struct ResultadoValidacao;

struct ResultadoImportacao {
    enum class Situacao { Importado, JaImportado, Recusado, Falhou };
    Situacao situacao = Situacao::Falhou;
    QString numeroLancamento;   // when posted, or the earlier posting's when already posted
    QString motivo;             // why it was not posted
    QString escolhas;           // where the choices came from; empty when none were found
    QString assinatura;         // the digital signature's result; empty when not loaded
};

// `nucleo` must have been activated. `pastaPrograma` holds Nidral.ini. An NF-e or a
// CT-e, told by the file's root element; a CT-e is booked to `empresa` with
// `naturezaFrete` (empty: the loader's default). A document whose digital
// signature is not "conferida" is refused, nothing written, unless
// `aceitaAssinaturaInvalida`.
// Unattended, a note is posted only when a clerk would have let it through: an
// item matched only by another supplier's product code, installments that do
// not add up to the note's total and differences with the note's own totals
// stop it, the last two unless `aceitarDiferencas`.
ResultadoImportacao importaDocumento(NucleoNidral& nucleo, const QString& arquivo, const QString& empresa,
                                     const QString& pastaPrograma, const QString& naturezaFrete = QString(),
                                     bool aceitaAssinaturaInvalida = false, bool aceitarDiferencas = false);

// The findings of the loaded, checked note that stop an unattended posting
// (the log lines, in order); empty when it may be posted.
QStringList achadosSemAtendente(NucleoNidral& nucleo, const ResultadoValidacao& validacao, bool aceitarDiferencas);

// The entry number of the note posted with an access key; empty when none.
QString lancamentoDaChave(NucleoNidral& nucleo, const QString& chave);

// Fills the loaded note with the choices of its supplier's last posted note,
// else with the company's defaults; returns where they came from (empty when
// neither exists).
QString preencheComoUltimaVez(NucleoNidral& nucleo, const QString& pastaPrograma);

} // namespace nidral
