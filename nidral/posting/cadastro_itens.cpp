// What a posted note teaches the back office about the goods: NCM and CEST
// complements and barcodes of the item master (from the document's items),
// the supplier-product links and the purchase-price history.

#include "lancamento.h"
#include "passos_internos.h"

#include "daobde.h"
#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "modelo.h"
#include "nfe_documento.h"
#include "transacao.h"

#include <cmath>

namespace nidral {

namespace {

// Reads a record's field by its physical name (the spaced form, such as "Codigo do Item") as
// trimmed text, so a null value compares as empty.
QString txt(const TClasseBase& o, const char* fisico)
{
    return valorCampo(o, fisico).toString().trimmed();
}

// Key column of the item master and the item complement; it is also half of the purchase-history
// key.
const QString kItem = QStringLiteral("Codigo do Item");

// An item with an ISSQN base above zero counts as a service, and it gets no NCM, CEST or barcode
// work.
bool ehServico(const nfe::Det& det) { return det.imposto.ISSQN.vBC > 0; }

// The NotaEI row of a document item (by its number); false when none.
bool linhaDoItem(DataSet& ei, const nfe::Det& det)
{
    // Matches the document item's nItem against the row's sequence. It moves the NotaEI cursor, so
    // the helpers below read the row through ei.asString.
    const int k = ei.find({QStringLiteral("Sequencia_do_Lancamento")}, {det.nItem});
    if (k < 0) return false;
    ei.moveTo(k);
    return true;
}

// One item's update as its own unit: when it fails, only its writes are
// undone, the failure is logged and the posting goes on.
void isolado(ContextoLancamento& c, const QString& codigo, const std::function<void()>& f)
{
    // The commit is reached only when f returns. A false from Atualizar does not throw, so those
    // writes are still committed, and only f's own log line marks them.
    try {
        Transacao parcial(c.dm.conexao());
        f();
        parcial.commit();
    } catch (const std::exception& e) {
        // This text is logged whatever the exception's cause, and the exception's own message
        // follows it.
        c.log.Texto().Erro(QStringLiteral("Item ") + codigo + QStringLiteral(" pode estar sendo editado por outro usuário."));
        c.log.Texto().Erro(QString::fromUtf8(e.what()));
    }
}

void ncmCest(ContextoLancamento& c, const nfe::Det& det, DataSet& ei)
{
    const QString ncm = det.prod.NCM.trimmed();
    if (ncm.isEmpty() || ehServico(det)) return;
    // The note row gets the document's NCM when its own NCM is blank; client "0059" always takes
    // it. This happens before, and outside, the isolated unit.
    if (ei.asString(QStringLiteral("NCM")).trimmed().isEmpty() || c.cliente() == QLatin1String("0059")) {
        ei.edit();
        ei.setValue(QStringLiteral("NCM"), ncm);
        ei.post();
    }
    const QString codigo = ei.asString(QStringLiteral("Codigo_do_Item")).trimmed();
    if (codigo.isEmpty()) return;
    isolado(c, codigo, [&] {
        // The item master's NCM is filled only when blank there, so a registered NCM is never
        // overwritten here.
        if (auto item = c.busca(ttbEST_ITENS, {kItem}, {codigo}); item && txt(*item, "NCM").isEmpty()) {
            defineCampo(*item, "NCM", ncm);
            if (c.dao(ttbEST_ITENS).Atualizar(*item, {kItem}, {codigo}))
                c.log.Texto().Ok(QStringLiteral("NCM do item ") + codigo + QStringLiteral(" atualizado"));
            else
                c.log.Texto().Erro(QStringLiteral("NCM do item ") + codigo + QStringLiteral(" não foi atualizado"));
        }
        const QString cest = det.prod.CEST.trimmed();
        // CEST goes to the complement only when the complement exists, its CEST is blank and the
        // document brings one.
        if (auto com = c.busca(ttbEST_ITEN_COM, {kItem}, {codigo}); com && txt(*com, "CEST").isEmpty() && !cest.isEmpty()) {
            defineCampo(*com, "CEST", cest);
            if (c.dao(ttbEST_ITEN_COM).Atualizar(*com, {kItem}, {codigo}))
                c.log.Texto().Ok(QStringLiteral("CEST do item ") + codigo + QStringLiteral(" atualizado"));
            else
                c.log.Texto().Erro(QStringLiteral("CEST do item ") + codigo + QStringLiteral(" não foi atualizado"));
        }
    });
}

// Callers trim first. The check ignores case, so "sem gtin" is also treated as no barcode.
bool gtinValido(const QString& ean) { return !ean.isEmpty() && ean.toUpper() != QLatin1String("SEM GTIN"); }

// Every client but "0059": a purchase registers the supplier's barcode on
// an item that has none.
void codigoBarras(ContextoLancamento& c, const nfe::Det& det, DataSet& ei)
{
    const QString ean = det.prod.cEAN.trimmed();
    if (!gtinValido(ean) || ehServico(det)) return;
    const QString codigo = ei.asString(QStringLiteral("Codigo_do_Item")).trimmed();
    if (codigo.isEmpty()) return;
    // When any item master row already holds this barcode, the method stops. The log line is
    // written only when that row is another item's.
    if (auto dono = c.busca(ttbEST_ITENS, {QStringLiteral("Codigo de Barras")}, {ean})) {
        if (txt(*dono, "Codigo do Item") != codigo)
            c.log.Texto().Erro(QStringLiteral("Codigo de barras do item ") + codigo + QStringLiteral(" (") + ean
                               + QStringLiteral(") já está cadastrado para o item ") + txt(*dono, "Codigo do Item")
                               + QStringLiteral(", verificar ! "));
        return;
    }
    auto item = c.busca(ttbEST_ITENS, {kItem}, {codigo});
    // The item must exist and have no barcode yet: a registered barcode is never replaced.
    if (!item || !txt(*item, "Codigo de Barras").isEmpty()) return;
    const QString tipo = txt(*item, "Tipo do Item");
    // Only items of type A, E, M, O or T receive a barcode.
    if (!QStringList{"A", "E", "M", "O", "T"}.contains(tipo)) return;
    defineCampo(*item, "Tipo Codigo_Barras", QStringLiteral("A-EAN13"));
    defineCampo(*item, "Codigo de Barras", ean);
    // A barcode that cannot be saved is undone alone and reported; the note
    // goes on, as with the other item-master updates.
    bool ok = false;
    try {
        Transacao parcial(c.dm.conexao());
        // The commit happens only when Atualizar returns true. An exception is logged, and then
        // the failure line below is logged as well, because ok stays false.
        ok = c.dao(ttbEST_ITENS).Atualizar(*item, {kItem}, {codigo});
        if (ok) parcial.commit();
    } catch (const std::exception& e) {
        c.log.Texto().Erro(QString::fromUtf8(e.what()));
    }
    if (ok)
        c.log.Texto().Ok(QStringLiteral("Cod. Barras do item ") + codigo + QStringLiteral(" atualizado"));
    else
        c.log.Texto().Erro(QStringLiteral("Cod. Barras do item ") + codigo + QStringLiteral(" não foi atualizado !"));
}

// Client "0059": the item master refreshed from the supplier's data.
void dadosItem0059(ContextoLancamento& c, const nfe::Det& det, DataSet& ei)
{
    if (ehServico(det)) return;
    const QString codigo = ei.asString(QStringLiteral("Codigo_do_Item")).trimmed();
    if (codigo.isEmpty()) return;
    isolado(c, codigo, [&] {
        auto item = c.busca(ttbEST_ITENS, {kItem}, {codigo});
        auto com = c.busca(ttbEST_ITEN_COM, {kItem}, {codigo});
        // Both the item and its complement must exist; otherwise nothing is written and nothing is
        // logged.
        if (!item || !com) return;
        const QString ncm = det.prod.NCM.trimmed();
        defineCampo(*item, "NCM", ncm);
        defineCampo(*com, "CEST", det.prod.CEST.trimmed());
        // NCM and CEST are overwritten even when the document's values are empty. Genero is the
        // NCM's first two characters: NCM "22030000" gives "22".
        defineCampo(*com, "Genero", ncm.left(2));
        // A PIS or COFINS rate is copied only together with its CST, and only when the NCM row has
        // that CST.
        if (auto n = c.busca(ttbEST_NCM, {QStringLiteral("NCM")}, {ncm.toUpper()})) {
            if (!txt(*n, "PIS_CST").isEmpty()) {
                defineCampo(*item, "PIS_CST", txt(*n, "PIS_CST"));
                defineCampo(*item, "PIS_Aliquota", n->valor(QStringLiteral("PIS_Aliquota")));
            }
            if (!txt(*n, "COFINS_CST").isEmpty()) {
                defineCampo(*item, "COFINS_CST", txt(*n, "COFINS_CST"));
                defineCampo(*item, "COFINS_Aliquota", n->valor(QStringLiteral("COFINS_Aliquota")));
            }
        }
        defineCampo(*item, "Codigo Fornecedor", det.prod.cProd);
        // The ICMS origin replaces the first character and the next two are kept: origin 2 over
        // "040" gives "240". An absent ICMS or an origin outside 0–8 leaves the value unchanged.
        if (det.imposto.ICMS.presente && det.imposto.ICMS.orig >= 0 && det.imposto.ICMS.orig <= 8)
            defineCampo(*item, "Tipo Tributacao", QString::number(det.imposto.ICMS.orig) + txt(*item, "Tipo Tributacao").mid(1, 2));
        defineCampo(*item, "Descricao Complementar", det.prod.xProd);
        const QString ean = det.prod.cEAN.trimmed();
        bool novoRegistro = false;
        if (gtinValido(ean)) {
            bool livre = true;
            auto dono = c.busca(ttbEST_ITENS, {QStringLiteral("Codigo de Barras")}, {ean});
            // Only an item master row of another item whose Inativo is exactly "N" blocks the
            // barcode. Any other Inativo, empty included, lets the search go on to the barcode
            // register.
            if (dono && txt(*dono, "Codigo do Item") != codigo && txt(*dono, "Inativo") == QLatin1String("N")) {
                livre = false;
                c.log.Texto().Erro(QStringLiteral("Cod. Barras ") + ean + QStringLiteral(" já existe para o item ")
                                   + txt(*dono, "Codigo do Item") + QStringLiteral(" na tabela Itens, Verificar!"));
            } else if (!dono || txt(*dono, "Codigo do Item") != codigo) {
                // Here no item master row holds the barcode, or another item's row holds it with
                // Inativo other than "N". Any register row with this barcode then blocks it.
                if (auto bar = c.busca(ttbEST_ITEN_BAR, {QStringLiteral("Codigo de Barras")}, {ean})) {
                    livre = false;   // another item's, or already this item's own extra barcode
                    if (txt(*bar, "Codigo do Item") != codigo)
                        c.log.Texto().Erro(QStringLiteral("Cod. Barras ") + ean + QStringLiteral(" já existe para o item ")
                                           + txt(*bar, "Codigo do Item") + QStringLiteral(" na tabela Iten_bar, Verificar!"));
                }
            } else {
                livre = false;   // the item's own barcode
            }
            // A free barcode goes into the item's own column when that column is empty; otherwise
            // it becomes a new register row, inserted after the updates.
            if (livre) {
                if (txt(*item, "Codigo de Barras").isEmpty()) {
                    defineCampo(*item, "Tipo Codigo_Barras", QStringLiteral("A-EAN13"));
                    defineCampo(*item, "Codigo de Barras", ean);
                } else {
                    novoRegistro = true;
                }
            }
        }
        const QString cst = det.imposto.ICMS.CST.trimmed();
        const QString csosn = det.imposto.ICMS.CSOSN.trimmed();
        // CSOSN becomes "500" for ICMS CST 10, 30, 60 or 70, or for CSOSN 201–203 or 500;
        // otherwise the stored value stays.
        if (QStringList{"10", "30", "60", "70"}.contains(cst) || QStringList{"201", "202", "203", "500"}.contains(csosn))
            defineCampo(*item, "CSOSN", QStringLiteral("500"));
        const QString sufixo = QStringLiteral(" [0059 - Maltrop]");
        // The log line puts the item code between the prefix and " atualizados"/" não foram
        // atualizados" plus the client suffix; success and failure share the prefix.
        auto registra = [&](bool ok, const QString& sim, const QString& nao) {
            if (ok) c.log.Texto().Ok(sim + codigo + QStringLiteral(" atualizados") + sufixo);
            else c.log.Texto().Erro(nao + codigo + QStringLiteral(" não foram atualizados") + sufixo);
        };
        // The item and complement updates run and are logged independently: a failed item update
        // does not stop the complement update.
        registra(c.dao(ttbEST_ITENS).Atualizar(*item, {kItem}, {codigo}), QStringLiteral("Dados do item "),
                 QStringLiteral("Dados do item "));
        registra(c.dao(ttbEST_ITEN_COM).Atualizar(*com, {kItem}, {codigo}), QStringLiteral("Complementos do item "),
                 QStringLiteral("Complementos do item "));
        // okBarras starts true, so a success line is logged even when no register row was needed.
        bool okBarras = true;
        if (novoRegistro) {
            auto bar = criaModelo(QStringLiteral("TEST_ITEN_BAR"));
            defineCampo(*bar, "Tipo Codigo_Barras", QStringLiteral("A-EAN13"));
            defineCampo(*bar, "Codigo de Barras", ean);
            defineCampo(*bar, "Codigo do Item", codigo);
            defineCampo(*bar, "Inativo", QStringLiteral("N"));
            okBarras = c.dao(ttbEST_ITEN_BAR).Inserir(*bar);
        }
        registra(okBarras, QStringLiteral("Codigo de barras do item "), QStringLiteral("Codigo de barras do item "));
    });
}

} // namespace

void complementosItens(ContextoLancamento& c)
{
    // Without a parsed document there is nothing to compare, and the buffers are left as they are.
    if (!c.documento) return;
    DataSet& ei = c.ei();
    const int atual = ei.recNo();
    // First pass, for every client: NCM and CEST for each document item found in NotaEI.
    for (const nfe::Det& det : c.documento->det)
        if (linhaDoItem(ei, det)) ncmCest(c, det, ei);
    const bool maltrop = c.cliente() == QLatin1String("0059");
    // Second pass: client "0059" refreshes the item data on any operation; other clients register
    // barcodes only on purchases ("C").
    if (maltrop || c.cab("Tipo_de_Operacao") == QLatin1String("C")) {
        for (const nfe::Det& det : c.documento->det) {
            if (!linhaDoItem(ei, det)) continue;
            if (maltrop) dadosItem0059(c, det, ei);
            else codigoBarras(c, det, ei);
        }
    }
    // The saved position is restored only when it is above 0; otherwise the cursor stays on the
    // last item found.
    if (atual > 0) ei.setRecNo(atual);
}

// The purchase that decides a (item, supplier) history record: a later
// entry, or on the same day a document number not smaller; the note's own
// record is always rewritten.
bool cotacaoSubstitui(const TClasseBase& guardada, const QString& lancamento, const QDate& entrada, const QString& documento)
{
    // Worked example: a stored purchase on the same day with document "000123" is replaced by
    // "000124" but kept against "000122". Numbers compare as text, so "99" counts as not smaller
    // than "100".
    if (txt(guardada, "Numero do Lancamento") == lancamento) return true;
    const QDate compra = guardada.valor(QStringLiteral("Data_de_Compra")).toDate();
    // A stored record without a valid purchase date is always replaced.
    if (!compra.isValid() || entrada > compra) return true;
    return entrada == compra && documento >= txt(guardada, "Numero do Documento");
}

namespace {

class PassoFornecedorProduto : public PassoLancamento {
public:
    QString nome() const override { return QStringLiteral("fornecedor-produto"); }

    void executa(ContextoLancamento& c) override
    {
        // Conference postings write no supplier-product links.
        if (c.conferencia()) return;
        DataSet& ei = c.ei();
        const QString emitente = c.cab("Codigo");
        const QString numero = c.cab("Numero_do_Lancamento");
        const QStringList chave = {QStringLiteral("Codigo"), QStringLiteral("Codigo_Fornecedor")};
        // Every NotaEI row is written, keyed by emitter and supplier product code, including rows
        // with no internal item.
        for (ei.first(); !ei.eof(); ei.next()) {
            const QString fornecedor = ei.asString(QStringLiteral("Codigo_Fornecedor"));
            const bool ok = c.grava(ttbEST_FORNPROD, chave, {emitente, fornecedor}, [&](TClasseBase& o) {
                copiaDoBuffer(o, ei,
                              {QStringLiteral("Codigo_do_Item"), QStringLiteral("Descricao_do_Item"),
                               QStringLiteral("Unidade_Entrada"), QStringLiteral("Tributacao_de_IPI"),
                               QStringLiteral("Aliquota_de_IPI"), QStringLiteral("Aliquota_Reduzida_BCIPI"),
                               QStringLiteral("IPI_CST"), QStringLiteral("Tributacao_de_ICMS"),
                               QStringLiteral("Aliquota_Reduzida_BCICMS"), QStringLiteral("Aliquota_de_ICMS"),
                               QStringLiteral("CSOSN"), QStringLiteral("Fator_de_Conversao"), QStringLiteral("CFO"),
                               QStringLiteral("MVA"), QStringLiteral("ICMS_UF_ORIGEM"), QStringLiteral("Tipo_Tributacao"),
                               QStringLiteral("PIS_CST"), QStringLiteral("PIS_Aliquota"), QStringLiteral("COFINS_CST"),
                               QStringLiteral("COFINS_Aliquota")});
                // The key columns and the note number are set after the buffer copy, so their
                // values win over any copied column.
                o.setValor(QStringLiteral("Codigo"), emitente);
                o.setValor(QStringLiteral("Codigo_Fornecedor"), fornecedor);
                o.setValor(QStringLiteral("Numero_do_Lancamento"), numero);
            });
            // Unlike the item master updates, which only log, a failed link throws and stops the
            // posting.
            if (!ok) throw ErroLancamento(QStringLiteral("Produto do fornecedor ") + fornecedor + QStringLiteral(" não gravado"));
        }
    }
};

class PassoCotacao : public PassoLancamento {
public:
    QString nome() const override { return QStringLiteral("cotacao"); }

    void executa(ContextoLancamento& c) override
    {
        if (c.conferencia()) return;
        const QString op = c.cab("Tipo_de_Operacao");
        // Only operations "C" and "A" keep purchase history; client "0052" skips it for company
        // "1000".
        if (op != QLatin1String("C") && op != QLatin1String("A")) return;
        if (c.cliente() == QLatin1String("0052") && c.cab("Codigo_da_Empresa") == QLatin1String("1000")) return;
        DataSet& ec = c.ec();
        DataSet& ei = c.ei();
        const QString emitente = c.cab("Codigo");
        const QString lancamento = c.cab("Numero_do_Lancamento");
        const QString documento = c.cab("Numero_do_Documento");
        const QDate entrada = ec.asDate(QStringLiteral("Data_de_Entrada"));
        const QStringList chave = {kItem, QStringLiteral("Codigo")};
        for (ei.first(); !ei.eof(); ei.next()) {
            const QString item = ei.asString(QStringLiteral("Codigo_do_Item")).trimmed();
            // A row with no internal item has no purchase history to keep.
            if (item.isEmpty()) continue;
            auto guardada = c.busca(ttbEST_COTACAO, chave, {item, emitente});
            // An existing record that this purchase does not supersede stays untouched.
            if (guardada && !cotacaoSubstitui(*guardada, lancamento, entrada, documento)) continue;
            const double qtd = ei.asFloat(QStringLiteral("Quantidade"));
            const double desconto = ei.asFloat(QStringLiteral("Valor_Desconto_Total"));
            // Worked example: Preco_Total 100 and discount 10 over quantity 7 give 90/7, rounded
            // to 4 places as 12.8571. A discount of zero or less is ignored.
            const double total = ei.asFloat(QStringLiteral("Preco_Total")) - (desconto > 0 ? desconto : 0);
            // A line without quantity has no unit value.
            const double unitario = qtd != 0 ? std::round(total / qtd * 10000) / 10000 : 0;
            const bool ok = c.grava(ttbEST_COTACAO, chave, {item, emitente}, [&](TClasseBase& o) {
                copiaDoBuffer(o, ei,
                              {QStringLiteral("Quantidade"), QStringLiteral("Unidade_Entrada"), QStringLiteral("Unidade_Interna"),
                               QStringLiteral("Custo_Medio_Unitario"), QStringLiteral("MVA"), QStringLiteral("ICMS_UF_ORIGEM"),
                               QStringLiteral("Tributacao_de_IPI"), QStringLiteral("Aliquota_Reduzida_BCIPI"),
                               QStringLiteral("Aliquota_de_IPI"), QStringLiteral("Tributacao_de_ICMS"),
                               QStringLiteral("Aliquota_Reduzida_BCICMS"), QStringLiteral("Aliquota_de_ICMS"),
                               QStringLiteral("Fator_de_Conversao"), QStringLiteral("Tipo_Tributacao"), QStringLiteral("IPI_CST"),
                               QStringLiteral("CFO")});
                defineCampo(o, "Codigo do Item", item);
                defineCampo(o, "Codigo", emitente);
                defineCampo(o, "Razao Social", c.cab("Razao_Social"));
                // Dates are set only when valid, so an invalid entry or issue date leaves the
                // record's previous value.
                if (entrada.isValid()) defineCampo(o, "Data de Compra", entrada);
                defineCampo(o, "Numero do Documento", documento);
                defineCampo(o, "Tipo do Documento", c.cab("Tipo_do_Documento"));
                const QDate emissao = ec.asDate(QStringLiteral("Data_de_Emissao"));
                if (emissao.isValid()) defineCampo(o, "Data de Emissao", emissao);
                defineCampo(o, "Valor Unitario", unitario);
                defineCampo(o, "Numero do Lancamento", lancamento);
            });
            // A failed history record throws ErroLancamento and stops the posting.
            if (!ok) throw ErroLancamento(QStringLiteral("Histórico de compra do item ") + item + QStringLiteral(" não gravado"));
        }
    }
};

} // namespace

std::unique_ptr<PassoLancamento> passoFornecedorProduto() { return std::make_unique<PassoFornecedorProduto>(); }
std::unique_ptr<PassoLancamento> passoCotacao() { return std::make_unique<PassoCotacao>(); }

} // namespace nidral
