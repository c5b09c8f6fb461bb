#pragma once

// One document from file to back office without a clerk: load, the
// clerk's choices as last time (or the company's defaults), the checks,
// and the posting. Used by the command line and the tests.

#include <QString>

namespace nidral {

class NucleoNidral;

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
ResultadoImportacao importaDocumento(NucleoNidral& nucleo, const QString& arquivo, const QString& empresa,
                                     const QString& pastaPrograma, const QString& naturezaFrete = QString(),
                                     bool aceitaAssinaturaInvalida = false);

// The entry number of the note posted with an access key; empty when none.
QString lancamentoDaChave(NucleoNidral& nucleo, const QString& chave);

// Fills the loaded note with the choices of its supplier's last posted note,
// else with the company's defaults; returns where they came from (empty when
// neither exists).
QString preencheComoUltimaVez(NucleoNidral& nucleo, const QString& pastaPrograma);

} // namespace nidral
