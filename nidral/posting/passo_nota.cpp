// The entry note itself: header, item-master complements, items with their
// stock entry, the cash payment or the installments, the additional
// information and the referenced documents; in conference mode into the
// conference tables, without consequences.

#include "lancamento.h"
#include "custo_venda.h"
#include "passos_internos.h"

#include "arredondamento.h"
#include "daobde.h"
#include "dataset.h"
#include "log.h"
#include "modelo.h"

namespace nidral {

namespace {

// Logical column names shared by the note's buffers. The physical name in each target table is
// looked up with colunaFisica.
const QString kNumero = QStringLiteral("Numero_do_Lancamento");
const QString kSequencia = QStringLiteral("Sequencia_do_Lancamento");

// The six tables one note is written into: header, items, installments, cash payment, referenced
// documents and additional information.
struct Destino {
    TTabelas cab, itens, parcelas, avista, referencias, info;
};

// Conference mode selects the parallel conference tables. Every write routine below goes through
// this choice, so the same code fills either set.
Destino destino(bool conferencia)
{
    if (conferencia) return {ttbEST_INEC, ttbEST_INEI, ttbEST_INECP, ttbEST_INECV, ttbEST_INER, ttbEST_INEIA};
    return {ttbEST_NOTAEC, ttbEST_NOTAEI, ttbEST_NOTAECP, ttbEST_NOTAECV, ttbEST_NOTAER, ttbEST_NOTAEIA};
}

class PassoNota : public PassoLancamento {
public:
    QString nome() const override { return QStringLiteral("nota"); }

    // Runs the note's writes in order: header columns, header record, item complements, the
    // optional rateio callback, items, payment, additional information and referenced documents.
    // The header must come first because it assigns the number that later steps read back through
    // c.cab.
    void executa(ContextoLancamento& c) override
    {
        const Destino d = destino(c.conferencia());
        DataSet& ec = c.ec();
        DataSet& ei = c.ei();
        // An emission date later than the entry date is only logged as an error. The posting goes
        // on.
        if (ec.asDate(QStringLiteral("Data_de_Emissao")) > ec.asDate(QStringLiteral("Data_de_Entrada")))
            c.log.Texto().Erro(QStringLiteral("Data da Entrada está menor que a Data da Emissão. Verificar! "));

        // Header columns the posting sets.
        double somaST = 0;
        // The CFO currently held in the context wins. Only when it is empty does the current item
        // row's CFO become the header's CFO.
        QString cfoAtual = c.cfoItemAtual;
        if (cfoAtual.isEmpty() && !ei.isEmpty()) cfoAtual = ei.asString(QStringLiteral("CFO"));
        // Rows are read by index with valueAt, so the item cursor is not moved. Only items whose
        // Tributacao_de_ICMS is "S" count. For example, totals of 10.5 and 2.25 give 12.75,
        // rounded to 4 places by ArredondaPar.
        for (int l = 0; l < ei.recordCount(); ++l)
            if (ei.valueAt(l, ei.fieldIndex(QStringLiteral("Tributacao_de_ICMS"))).toString() == QLatin1String("S"))
                somaST += ei.valueAt(l, ei.fieldIndex(QStringLiteral("Preco_Total"))).toDouble();
        ec.edit();
        ec.setValue(QStringLiteral("Soma_Itens_Substituicao"), ArredondaPar(somaST, 4));
        ec.setValue(QStringLiteral("Inf_Rateios_Itens"), c.nota.Informa_Rateio);
        ec.setValue(QStringLiteral("CFO"), cfoAtual);
        if (!c.observacao.isEmpty()) ec.setValue(QStringLiteral("Observacao"), c.observacao);
        // The header buffer is stamped "IX". cabecalho stamps the same value on the model record
        // again.
        ec.setValue(QStringLiteral("Sistema_Gerador"), QStringLiteral("IX"));
        ec.post();

        cabecalho(c, d);
        c.log.Texto().Simples(QStringLiteral("Aguarde gravando complemento de itens ! "));
        c.passo(QStringLiteral("complementos"));
        complementosItens(c);
        // The rateio callback is optional. It runs after the item complements are written and
        // before the items themselves.
        if (c.rateio) c.rateio();
        itens(c, d);
        // avista runs only for payment type "V" and parcelas only for "P", so at most one of the
        // two writes anything.
        avista(c, d);
        parcelas(c, d);
        informacoes(c, d);
        referenciados(c, d);
    }

private:
    // Writes the header record. A header without a number gets a new one through insereNovo, with
    // the counter name "INEC" in conference mode or "NotaEC" otherwise. A header that already has
    // a number is rewritten under that key.
    static void cabecalho(ContextoLancamento& c, const Destino& d)
    {
        DataSet& ec = c.ec();
        const QString numeroFisico = colunaFisica(d.cab, kNumero);
        // Each write copies the whole header buffer, then forces Sistema_Gerador to "IX" on the
        // record.
        auto preenche = [&](TClasseBase& o) {
            copiaDoBuffer(o, ec);
            o.setValor(QStringLiteral("Sistema_Gerador"), QStringLiteral("IX"));
        };
        QString numero = c.cab("Numero_do_Lancamento");
        bool ok = true;
        if (numero.isEmpty()) {
            numero = c.insereNovo(d.cab, numeroFisico, c.conferencia() ? QStringLiteral("INEC") : QStringLiteral("NotaEC"),
                                  preenche);
            // The new number is posted back into the header buffer, which is where the later steps
            // read it.
            ec.edit();
            ec.setValue(kNumero, numero);
            ec.post();
        } else {
            ok = c.grava(d.cab, {numeroFisico}, {numero}, preenche);
        }
        // ok can only turn false on the rewrite path. The insereNovo path leaves it true.
        if (!ok) {
            c.log.Texto().Atencao(QStringLiteral("Erro ao gravar ") + c.prefixo()
                                  + QStringLiteral("C. Liberar conflitos com outros usuários ! "));
            throw ErroLancamento(QStringLiteral("Erro ao gravar ") + c.prefixo() + QLatin1Char('C'));
        }
        c.log.Texto().Simples(c.prefixo() + QStringLiteral("C gravada "));
    }

    // For each item row: stamp the company and note number, clear ISSQN on non-"C" items not taxed
    // by it, convert the quantity, apply the cost callback, then write the row keyed by (number,
    // sequence). Outside conference mode it then moves stock and updates the price table.
    static void itens(ContextoLancamento& c, const Destino& d)
    {
        DataSet& ec = c.ec();
        DataSet& ei = c.ei();
        const QString empresa = c.cab("Codigo_da_Empresa");
        const QString numero = c.cab("Numero_do_Lancamento");
        const bool cte = c.modo.cte;
        c.log.Texto().Simples(QStringLiteral("Aguarde gravando Itens ! "));
        const QStringList chave = {colunaFisica(d.itens, kNumero), colunaFisica(d.itens, kSequencia)};
        for (ei.first(); !ei.eof(); ei.next()) {
            const int seq = ei.asInteger(kSequencia);
            c.avanca(ei.recNo(), ei.recordCount());
            c.passo(QStringLiteral("item"), seq);
            ei.edit();
            ei.setValue(QStringLiteral("Codigo_da_Empresa"), empresa);
            ei.setValue(kNumero, numero);
            // Only when the item kind is not "C" and ISSQN taxation is "N" are the three ISSQN
            // values zeroed.
            if (ei.asString(QStringLiteral("Tipo_do_Item")) != QLatin1String("C")
                && ei.asString(QStringLiteral("Tributacao_de_ISSQN")) == QLatin1String("N")) {
                ei.setValue(QStringLiteral("Aliquota_de_ISSQN"), 0.0);
                ei.setValue(QStringLiteral("ISSQN_BC"), 0.0);
                ei.setValue(QStringLiteral("Valor_do_ISSQN"), 0.0);
            }
            // A CSOSN of "0" is stored as null, not as the text "0".
            if (ei.asString(QStringLiteral("CSOSN")) == QLatin1String("0")) ei.setValue(QStringLiteral("CSOSN"), QVariant());
            converteQuantidade(ei, &c.log);
            if (c.custoItem) c.custoItem(ei);
            // The cost callback may already have posted the row, so post is called only when the
            // row is still in edit.
            if (ei.isEditing()) ei.post();
            const QString codigo = ei.asString(QStringLiteral("Codigo_do_Item"));
            if (!c.grava(d.itens, chave, {numero, seq}, [&](TClasseBase& o) { copiaDoBuffer(o, ei); })) {
                c.log.Texto().Erro(QStringLiteral("Item ") + codigo + QStringLiteral(" não foi salvo na ") + c.prefixo()
                                   + QStringLiteral("I "));
                throw ErroLancamento(QStringLiteral("Item ") + codigo + QStringLiteral(" não foi salvo na ")
                                     + c.prefixo() + QLatin1Char('I'));
            }
            if (!c.conferencia()) {
                // Notes in CT-e mode never move stock. Other notes move it only for rows that
                // moveEstoque accepts, as an entry ('E').
                if (!cte && moveEstoque(c, ei)) movimentaEstoque(c, ei, 'E', empresa);
                if (c.gravaPrecoTabela) c.gravaPrecoTabela(ei);
            }
        }
        (void)ec;
    }

    // Writes the cash payment from the first NotaECV row. It runs only for payment type "V" with a
    // non-empty buffer. The cash movement is made before the row is stamped and written, and is
    // skipped in conference mode.
    static void avista(ContextoLancamento& c, const Destino& d)
    {
        DataSet& ecv = c.buffer(NotaTrabalho::NotaECV);
        if (c.cab("Tipo_de_Pagamento") != QLatin1String("V") || ecv.isEmpty()) return;
        ecv.first();
        if (!c.conferencia()) movimentoCaixa(c);
        const QString numero = c.cab("Numero_do_Lancamento");
        ecv.edit();
        ecv.setValue(QStringLiteral("Codigo_da_Empresa"), c.cab("Codigo_da_Empresa"));
        ecv.setValue(kNumero, numero);
        ecv.post();
        if (!c.grava(d.avista, {colunaFisica(d.avista, kNumero)}, {numero}, [&](TClasseBase& o) { copiaDoBuffer(o, ecv); })) {
            c.log.Texto().Atencao(c.prefixo() + QStringLiteral("CV ") + numero + QStringLiteral(" não cadastrado "));
            throw ErroLancamento(c.prefixo() + QStringLiteral("CV ") + numero + QStringLiteral(" não cadastrado"));
        }
        c.log.Texto().Ok(c.prefixo() + QStringLiteral("CV ") + numero + QStringLiteral(" cadastrado"));
    }

    // Two passes. The first stamps every installment with the company and note number. Then
    // titulosPagar (outside conference) sees the stamped rows. The second pass writes each row
    // keyed by (number, sequence).
    static void parcelas(ContextoLancamento& c, const Destino& d)
    {
        DataSet& ecp = c.buffer(NotaTrabalho::NotaECP);
        if (c.cab("Tipo_de_Pagamento") != QLatin1String("P") || ecp.isEmpty()) return;
        const QString numero = c.cab("Numero_do_Lancamento");
        for (ecp.first(); !ecp.eof(); ecp.next()) {
            c.avanca(ecp.recNo(), ecp.recordCount());
            ecp.edit();
            ecp.setValue(QStringLiteral("Codigo_da_Empresa"), c.cab("Codigo_da_Empresa"));
            ecp.setValue(kNumero, numero);
            ecp.post();
        }
        if (!c.conferencia()) titulosPagar(c);
        const QStringList chave = {colunaFisica(d.parcelas, kNumero), colunaFisica(d.parcelas, kSequencia)};
        for (ecp.first(); !ecp.eof(); ecp.next()) {
            const int seq = ecp.asInteger(kSequencia);
            // The log label looks like "CP 123 - 2" for installment 2 of note 123.
            const QString texto = QStringLiteral("CP ") + numero + QStringLiteral(" - ") + QString::number(seq);
            if (!c.grava(d.parcelas, chave, {numero, seq}, [&](TClasseBase& o) { copiaDoBuffer(o, ecp); })) {
                c.log.Texto().Atencao(texto + QStringLiteral(" não cadastrado "));
                throw ErroLancamento(texto + QStringLiteral(" não cadastrado"));
            }
            c.log.Texto().Ok(texto + QStringLiteral(" cadastrado"));
        }
    }

    // The additional information is replaced, not merged. An existing record for the number is
    // deleted, then a new one is inserted from c.nota.Info_Adicional. A failed delete or insert
    // stops the posting.
    static void informacoes(ContextoLancamento& c, const Destino& d)
    {
        const QString numero = c.cab("Numero_do_Lancamento");
        const QString fisica = colunaFisica(d.info, kNumero);
        if (c.busca(d.info, {fisica}, {numero}) && !c.dao(d.info).Excluir({fisica}, {numero}))
            throw ErroLancamento(QStringLiteral("Informações adicionais não gravadas"));
        auto o = criaModelo(QLatin1Char('T') + IdentificadorTabela(d.info));
        o->setValor(kNumero, numero);
        o->setValor(QStringLiteral("Informacoes_Adicionais"), c.nota.Info_Adicional);
        if (!c.dao(d.info).Inserir(*o)) throw ErroLancamento(QStringLiteral("Informações adicionais não gravadas"));
    }

    // Every referenced-document row is stamped with the note number and written keyed by (number,
    // sequence). An empty buffer writes nothing. The first refusal logs the document number and
    // throws.
    static void referenciados(ContextoLancamento& c, const Destino& d)
    {
        DataSet& er = c.buffer(NotaTrabalho::NotaER);
        const QString numero = c.cab("Numero_do_Lancamento");
        const QStringList chave = {colunaFisica(d.referencias, kNumero), colunaFisica(d.referencias, kSequencia)};
        for (er.first(); !er.eof(); er.next()) {
            er.edit();
            er.setValue(kNumero, numero);
            er.post();
            const int seq = er.asInteger(kSequencia);
            if (!c.grava(d.referencias, chave, {numero, seq}, [&](TClasseBase& o) { copiaDoBuffer(o, er); })) {
                const QString texto = QStringLiteral("Não foi possível importar o Documento Referenciado ")
                    + er.asString(QStringLiteral("Numero_Documento")) + QStringLiteral("\r\nVerificar lançamentos.");
                c.log.Texto().Erro(texto);
                throw ErroLancamento(texto);
            }
        }
    }
};

} // namespace

// Each call returns a new step instance.
std::unique_ptr<PassoLancamento> passoNota() { return std::make_unique<PassoNota>(); }

} // namespace nidral
