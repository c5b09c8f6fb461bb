// What the back office lacks for the note, registered before the note:
// country, state, cities, the emitter (under a freshly drawn supplier code),
// NCM and CEST codes.

#include "lancamento.h"

#include "daobde.h"
#include "dataset.h"
#include "documentos.h"
#include "geracodigo.h"
#include "log.h"
#include "modelo.h"

namespace nidral {

namespace {

// A CNPJ (14 characters) or CPF (11) that passes its check digits and is not
// all zeros.
bool documentoValido(const QString& mascarado)
{
    // The masked number is cleaned and trimmed first. A string made only of '0' characters fails
    // here, before any check-digit routine sees it, and the empty string fails too. The length
    // then picks the routine: 14 characters go to ValidaCGC, 11 to ValidaCPF, and any other length
    // is rejected.
    const QString t = LimpaDocumento(mascarado).trimmed();
    if (t.isEmpty() || t.count(QLatin1Char('0')) == t.size()) return false;
    if (t.size() == 14) return ValidaCGC(t);
    if (t.size() == 11) return ValidaCPF(t);
    return false;
}

// These are the only columns handed to copiaDoBuffer when the emitter's TCAD_DESTINAT record is
// built. The other registrations in this step pass no column list and copy the buffer as it is.
const QStringList kColunasEmitente = {
    QStringLiteral("Codigo"), QStringLiteral("Tipo"), QStringLiteral("Nome_Fantasia_EmitDest"), QStringLiteral("Razao_Social"),
    QStringLiteral("Endereco"), QStringLiteral("Bairro"), QStringLiteral("CEP"), QStringLiteral("Cidade"), QStringLiteral("UF"),
    QStringLiteral("CGC"), QStringLiteral("IE"), QStringLiteral("Telefone"), QStringLiteral("Codigo_Atividade"),
    QStringLiteral("Descricao_Atividade"), QStringLiteral("Situacao_do_Cliente"), QStringLiteral("Codigo_da_Area"),
    QStringLiteral("Descricao_da_Area"), QStringLiteral("Tipo_Pessoa"), QStringLiteral("Consumidor_Final"),
    QStringLiteral("Tipo_de_Lancamento"), QStringLiteral("Descricao_do_Lancamento"), QStringLiteral("Codigo_CCusto"),
    QStringLiteral("Descricao_CCusto"), QStringLiteral("Endereco_Eletronico"), QStringLiteral("Pagina_Web"),
    QStringLiteral("Data_Cadastro"), QStringLiteral("Inativo"), QStringLiteral("Codigo_Plano_Conta"),
    QStringLiteral("Descricao_Plano_Conta"), QStringLiteral("Pais"), QStringLiteral("Data_da_Manutencao"),
    QStringLiteral("Hora_da_Manutencao"), QStringLiteral("Chapa"), QStringLiteral("Nome"), QStringLiteral("IM"),
    QStringLiteral("Celular"), QStringLiteral("RG"), QStringLiteral("IE_ST"), QStringLiteral("CNAE"),
    QStringLiteral("ISUFRAMA"), QStringLiteral("Contrato_OS"), QStringLiteral("Regime_Tributario"), QStringLiteral("NIRE")};

// The posting step named "cadastros". It writes into the back-office registers the rows the note's
// buffers mark for registration, so the records exist before the note that uses them is written.
class PassoCadastros : public PassoLancamento {
public:
    QString nome() const override { return QStringLiteral("cadastros"); }

    // The order is fixed: country, state, cities, emitter, NCM, CEST. Each failed insert throws
    // ErroLancamento, so a failure stops every later registration and the rest of the posting.
    void executa(ContextoLancamento& c) override
    {
        // Country, state: the current row of their buffers.
        registraLinha(c, NotaTrabalho::Pais, ttbCAD_PAISES, QStringLiteral("Codigo_Pais"), QStringLiteral("Pais"),
                      QStringLiteral("País cadastrado "), QStringLiteral("País não cadastrado "), false);
        // Country and state pass todas = false, so only the buffer's current row is considered.
        // Cities, NCM and CEST pass true and walk every row.
        registraLinha(c, NotaTrabalho::Estado, ttbVEN_ESTADOS, QStringLiteral("UF"), QStringLiteral("UF"),
                      QStringLiteral("Estado cadastrado "), QStringLiteral("Estado não cadastrado "), false);
        registraLinha(c, NotaTrabalho::CidadesCadastrar, ttbCAD_CIDADES, QStringLiteral("Codigo_Cidade"),
                      QStringLiteral("Cidade"), QStringLiteral("Cidade cadastrada "),
                      QStringLiteral("Cidade não cadastrada "), true);
        emitente(c);
        // For NCM and CEST the log text is prefix + label + suffix. A code 12345678 logs "NCM
        // 12345678 cadastrado" on success and "NCM 12345678 não cadastrado " on failure.
        registraLinha(c, NotaTrabalho::Ncm, ttbEST_NCM, QStringLiteral("NCM"), QStringLiteral("NCM"),
                      QStringLiteral("NCM "), QStringLiteral("NCM "), true, QStringLiteral(" cadastrado"),
                      QStringLiteral(" não cadastrado "));
        registraLinha(c, NotaTrabalho::Cest, ttbEST_CEST, QStringLiteral("CEST"), QStringLiteral("CEST"),
                      QStringLiteral("CEST "), QStringLiteral("CEST "), true, QStringLiteral(" cadastrado"),
                      QStringLiteral(" não cadastrado "));
    }

private:
    // Appends the buffer's rows (or only its current one) to the register.
    // A record the register already holds under the same key (written by
    // another workstation since the load) is left as it is.
    static void registraLinha(ContextoLancamento& c, NotaTrabalho::Buffer b, TTabelas t, const QString& chave,
                              const QString& rotuloCampo, const QString& ok, const QString& falha, bool todas,
                              const QString& sufixoOk = {}, const QString& sufixoFalha = {})
    {
        // An empty buffer returns before the cursor is read or moved.
        DataSet& ds = c.buffer(b);
        if (ds.isEmpty()) return;
        // The current record number is kept so it can be restored at the end. When todas is false,
        // it is also the only row processed.
        const int atual = ds.recNo();
        // Record numbers are 1-based. With 3 records and todas, rows 1, 2 and 3 are visited. With
        // todas false and recNo 2, the loop runs once, for row 2.
        for (int l = todas ? 1 : atual; l <= (todas ? ds.recordCount() : atual); ++l) {
            ds.setRecNo(l);
            const QString rotulo = ds.asString(rotuloCampo);
            // The register is searched by its physical key column, using the buffer's value of the
            // logical column of the same name.
            const QString fisica = colunaFisica(t, chave);
            const QVariant valor = ds.value(chave);
            // A record already present under that key is skipped without a log line, and is never
            // overwritten.
            if (c.busca(t, {fisica}, {valor})) continue;
            // The model class is named 'T' followed by the table's identifier, so one routine
            // serves all four registers.
            auto obj = criaModelo(QLatin1Char('T') + IdentificadorTabela(t));
            copiaDoBuffer(*obj, ds);
            // On a refused insert the warning is logged and the exception leaves the buffer
            // positioned on the failing row, because the restore below is not reached.
            if (!c.dao(t).Inserir(*obj)) {
                c.log.Texto().Atencao(falha + rotulo + sufixoFalha);
                throw ErroLancamento(falha + rotulo + sufixoFalha);
            }
            c.log.Texto().Ok(ok + rotulo + sufixoOk);
        }
        // The caller's current row is restored, so later steps still see the same country and
        // state rows.
        ds.setRecNo(atual);
    }

    static void emitente(ContextoLancamento& c)
    {
        DataSet& em = c.buffer(NotaTrabalho::EmitenteCadastrar);
        if (em.isEmpty()) return;
        // Only the buffer's first row is treated as the emitter. Any other rows are ignored.
        em.first();
        const QString fantasia = em.asString(QStringLiteral("Nome_Fantasia_EmitDest"));
        // The number is kept masked here. documentoValido does its own cleaning, and this same
        // string is the value searched and logged below.
        const QString cgc = em.asString(QStringLiteral("CGC")).trimmed();
        // A number that fails its check digits (or is all zeros) names nobody:
        // it is never registered.
        if (!documentoValido(cgc)) {
            c.log.Texto().Atencao(QStringLiteral("Emitente não cadastrado ") + fantasia);
            throw ErroLancamento(QStringLiteral("Emitente não cadastrado ") + fantasia + QStringLiteral(": CNPJ/CPF inválido ")
                                 + cgc);
        }
        // Registered by another workstation since the load (its posting went
        // first): this note takes that supplier.
        if (auto existente = c.busca(ttbCAD_DESTINAT, {QStringLiteral("CGC")}, {cgc})) {
            // The code found on the existing record is written into the note header's Codigo, so
            // the note points at that supplier instead of a new one.
            const QString codigo = existente->valor(QStringLiteral("Codigo")).toString().trimmed();
            c.log.Texto().Simples(QStringLiteral("Emitente já cadastrado ") + fantasia + QStringLiteral(" (") + codigo
                                  + QLatin1Char(')'));
            DataSet& ec = c.ec();
            ec.edit();
            ec.setValue(QStringLiteral("Codigo"), codigo);
            ec.post();
            return;
        }
        QString codigo;
        // At most five codes are drawn. The loop ends early as soon as one insert succeeds and
        // sets codigo.
        for (int tentativa = 0; tentativa < 5 && codigo.isEmpty(); ++tentativa) {
            const QString novo = c.codigos().Proximo_Codigo(pcFornecedor);
            // A drawn "0000" is taken as the end of the supplier codes, and the posting stops with
            // that message.
            if (novo == QLatin1String("0000")) {
                c.log.Texto().Atencao(QStringLiteral("Emitente não cadastrado ") + fantasia);
                throw ErroLancamento(QStringLiteral("Emitente não cadastrado ") + fantasia
                                     + QStringLiteral(": fim dos códigos de fornecedor disponíveis"));
            }
            // The drawn code goes into the buffer before the copy, so the inserted record carries
            // it.
            em.edit();
            em.setValue(QStringLiteral("Codigo"), novo);
            em.post();
            auto obj = criaModelo(QStringLiteral("TCAD_DESTINAT"));
            copiaDoBuffer(*obj, em, kColunasEmitente);
            // A refused insert is retried only when a record with that code now exists. Any other
            // refusal throws at once.
            if (c.dao(ttbCAD_DESTINAT).Inserir(*obj)) codigo = novo;
            else if (!c.busca(ttbCAD_DESTINAT, {QStringLiteral("Codigo")}, {novo}))
                throw ErroLancamento(QStringLiteral("Emitente não cadastrado ") + fantasia);
            // else: the code was taken meanwhile; draw again.
        }
        // Reached with an empty code only after five draws whose codes were all taken.
        if (codigo.isEmpty()) throw ErroLancamento(QStringLiteral("Emitente não cadastrado ") + fantasia);
        c.log.Texto().Ok(QStringLiteral("Emitente cadastrado ") + fantasia);
        // As in the existing-supplier branch, the note header takes the supplier code under which
        // the emitter is now registered.
        DataSet& ec = c.ec();
        ec.edit();
        ec.setValue(QStringLiteral("Codigo"), codigo);
        ec.post();
    }
};

} // namespace

// Each call returns a new, independent step instance.
std::unique_ptr<PassoLancamento> passoCadastros() { return std::make_unique<PassoCadastros>(); }

} // namespace nidral
