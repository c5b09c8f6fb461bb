#pragma once

// The fills of an item row from the back office's registers, shared by the
// item matching of a load and by the user's manual choice of an item: the
// columns taken from the item master, those taken from the supplier-product
// register, the client's PIS/COFINS rule and the clearing of a match. Each
// caller adds the columns its own rule treats differently.

#include <QString>
#include <optional>

class DataSet;
class TClasseBase;

namespace nidral {

class NotaTrabalho;
class ReferenciasCarga;

// A three-character Tipo_Tributacao (origin digit + CST) whose CST is "10",
// "30" or "70" becomes origin + "60"; anything else is kept.
QString converteCSTSubstituicao(const QString& tipoTributacao);
// Exit IPI CST to the entry one: "50".."55" -> "00".."05"; nothing for others.
std::optional<QString> ipiCSTEntrada(const QString& cstSaida);
// Exit PIS/COFINS CST to the entry one: "01" -> "50", "06" -> "73", "07" -> "71",
// "08" -> "74", "09" -> "72", "49" -> "98", anything else -> "99".
QString pisCofinsCSTEntrada(const QString& cstSaida);

class PreencheItem {
public:
    // Works on the current row of the note's NotaEI, which must be in edit.
    PreencheItem(NotaTrabalho& nota, const ReferenciasCarga& refs);

    // From the item master row `linha`: type, code, description, colour,
    // size, the three units, conversion factor (1 for client "0319"), NCM,
    // CSOSN, the description flag of the item's complement, the supplier code
    // given, the item's outgoing ICMS values, reference and barcode.
    void doCadastro(int linha, const QString& codigoFornecedor);
    // From the supplier-product record P and the item master row of its item:
    // supplier code, code, description and entry unit of P; type, colour,
    // size, fiscal and internal units and NCM of the item; P's factor (1 for
    // client "0319"), PIS/COFINS with their credit flags, IPI and ICMS
    // taxation, CSOSN, CFO, ICMS_UF_ORIGEM; the item's outgoing ICMS values,
    // reference and barcode. IPI code and rate and Tipo_Tributacao are left to
    // the caller.
    void doRegistro(const TClasseBase& p, int linha);
    // PIS and COFINS of an item not matched through the register: client
    // "0059" gets CST "70", flag "C" and zero rates, bases and values; any
    // other client gets the four CST and flag columns emptied.
    void regraCliente();
    // No internal item: the item's columns emptied, factor 0, the supplier
    // code and CFO given, the client's PIS/COFINS rule, no outgoing ICMS.
    void limpa(const QString& codigoFornecedor, const QString& cfo);
    // The outgoing ICMS rate and reduction of an item master row (0 for -1).
    void saidaIcms(int linha);

    bool fatorUm() const;

private:
    QVariant item(int linha, const char* coluna) const;

    NotaTrabalho& m_nota;
    const ReferenciasCarga& m_refs;
    DataSet& m_ei;
};

} // namespace nidral
