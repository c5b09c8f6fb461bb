/*
 * Builds the printed forms of fiscal documents as report text. preparaDanfe turns an NF-e into
 * named tables: items, a one-row "Nota" with header, totals and transport, duplicates, volumes,
 * and two presence markers. It then passes them to Folhas, which splits the items into sheets by
 * rendering trial layouts and counting pages. preparaDacte builds the CT-e tables and renders them
 * once, with no sheet split. gravaFormularioPdf reads the file, chooses CT-e or NF-e by content,
 * and writes the PDF, returning its page count.
 */
#include "formulario_fiscal.h"

#include "cte_leitor.h"
#include "entregues.h"
#include "motorrelatorio.h"
#include "nfe_leitor.h"
#include "tabelarelatorio.h"
#include "textos_carga.h"
#include "variaveisrelatorio.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace nidral {

namespace {

const QLocale& br()
{
    // Built once, on first use, and shared by every formatter below: decimal comma and dot
    // grouping.
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// With the locale's default grouping, 1234.5 gives "1.234,50".
QString valor(double v, int casas = 2) { return br().toString(v, 'f', casas); }
// Invalid dates and times give empty text, so absent values print blank instead of a placeholder.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString hora(const QTime& h) { return h.isValid() ? h.toString(QStringLiteral("hh:mm:ss")) : QString(); }

// A quantity or unit value with at least `minimo` decimals and the rest only
// when they are not zeros (up to `maximo`).
QString decimal(double v, int minimo, int maximo)
{
    // decimal(2.5, 2, 4) formats "2,5000", then drops trailing zeros down to two decimals: "2,50".
    // decimal(3, 0, 3) gives "3,000", then "3,", then "3". With maximo 0 there is no comma and the
    // text is returned as formatted.
    QString t = br().toString(v, 'f', maximo);
    const qsizetype virgula = t.indexOf(QLatin1Char(','));
    if (virgula < 0)
        return t;
    while (t.size() > virgula + 1 + minimo && t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    return t;
}

// "000.047.649": the document's number in nine digits, in groups of three.
QString numeroDocumento(qint64 numero)
{
    // 47649 is padded to "000047649" and split 3-3-3. A number longer than nine digits keeps all
    // its extra digits in the first group.
    const QString d = QString::number(numero).rightJustified(9, QLatin1Char('0'));
    return d.left(d.size() - 6) + QLatin1Char('.') + d.mid(d.size() - 6, 3) + QLatin1Char('.') + d.right(3);
}

// A CEP with no digits prints empty instead of a mask around nothing.
QString cep(const QString& c) { return soDigitos(c).isEmpty() ? QString() : mascaraCep(c); }

QString documentoParte(const nfe::Participante& p)
{
    // The foreign identifier is shown only when the party has no CNPJ or CPF.
    if (!p.idEstrangeiro.isEmpty() && p.documento().isEmpty())
        return p.idEstrangeiro;
    return mascaraCnpj(p.documento());
}

QString enderecoLinha(const nfe::Endereco& e)
{
    // Street, then ", number" and " - complement" when present: "Rua A, 10 - fundos".
    QString t = e.xLgr.trimmed();
    if (!e.nro.trimmed().isEmpty())
        t += QStringLiteral(", ") + e.nro.trimmed();
    if (!e.xCpl.trimmed().isEmpty())
        t += QStringLiteral(" - ") + e.xCpl.trimmed();
    return t;
}

// A table of one row, built field by field.
class UmaLinha {
public:
    explicit UmaLinha(const QString& nome) { m_t.nome = nome; m_t.linhas.append(QVariantList()); }
    // Each call appends the field name and its value at the same position, so the field list and
    // the single row stay aligned. It returns itself, so calls can be chained.
    UmaLinha& operator()(const QString& campo, const QVariant& v)
    {
        m_t.campos.append(campo);
        m_t.linhas[0].append(v);
        return *this;
    }
    TabelaRelatorio tabela() const { return m_t; }

private:
    TabelaRelatorio m_t;
};

// A table whose rows are present (one empty row) or not: {{#Nome}}…{{/Nome}}.
TabelaRelatorio marca(const QString& nome, bool presente)
{
    // Absent gives a table with its field but no rows.
    TabelaRelatorio t;
    t.nome = nome;
    t.campos = {QStringLiteral("PRESENTE")};
    if (presente)
        t.linhas.append(QVariantList{QStringLiteral("S")});
    return t;
}

// Each field name is the prefix plus a suffix, so "EMIT" yields EMIT_NOME, EMIT_CNPJ and so on,
// and the same eleven fields exist for every party.
void parte(UmaLinha& l, const QString& prefixo, const nfe::Participante& p)
{
    l(prefixo + QStringLiteral("_NOME"), p.xNome.trimmed())
     (prefixo + QStringLiteral("_FANTASIA"), p.xFant.trimmed())
     (prefixo + QStringLiteral("_CNPJ"), documentoParte(p))
     (prefixo + QStringLiteral("_IE"), p.IE.trimmed())
     (prefixo + QStringLiteral("_ENDERECO"), enderecoLinha(p.endereco))
     (prefixo + QStringLiteral("_BAIRRO"), p.endereco.xBairro.trimmed())
     (prefixo + QStringLiteral("_CEP"), cep(p.endereco.CEP))
     (prefixo + QStringLiteral("_MUNICIPIO"), p.endereco.xMun.trimmed())
     (prefixo + QStringLiteral("_UF"), p.endereco.UF.trimmed())
     (prefixo + QStringLiteral("_PAIS"), p.endereco.xPais.trimmed())
     (prefixo + QStringLiteral("_FONE"), p.endereco.fone.trimmed());
}

// Any code outside 0–4 and 9 prints empty.
QString modalidadeFrete(int m)
{
    switch (m) {
    case 0: return QStringLiteral("0 - Remetente (CIF)");
    case 1: return QStringLiteral("1 - Destinatário (FOB)");
    case 2: return QStringLiteral("2 - Terceiros");
    case 3: return QStringLiteral("3 - Próprio Remetente");
    case 4: return QStringLiteral("4 - Próprio Destinatário");
    case 9: return QStringLiteral("9 - Sem Frete");
    default: return QString();
    }
}

// ---------------------------------------------------------------------------
// Sheets

// How many characters of which field make one line of an item's row.
struct LinhaDeTexto {
    // The item-table field whose text decides how many lines a row takes.
    QString campo;
    // Characters per printed line of that field. Only values above 0 are ever stored.
    int colunas = 0;
};

std::optional<LinhaDeTexto> leLinhaDeTexto(const QString& modelo, const QString& tabela)
{
    // Reads a marker comment in the template, such as "<!-- folhas Itens: DESCRICAO 40 -->",
    // giving field DESCRICAO at 40 columns for table Itens. The first marker naming the table with
    // a count above 0 wins.
    static const QRegularExpression re(QStringLiteral("<!--\\s*folhas\\s+(\\w+)\\s*:\\s*(\\w+)\\s+(\\d+)\\s*-->"));
    for (auto it = re.globalMatch(modelo); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == tabela && m.captured(3).toInt() > 0)
            return LinhaDeTexto{m.captured(2), m.captured(3).toInt()};
    }
    return std::nullopt;
}

// The lines an item's row takes: its text broken at `colunas` characters.
int linhasDoItem(const QString& texto, int colunas)
{
    // Each line of the text counts the number of rows it needs, rounded up and at least 1. With 40
    // columns, an 85-character line and a 3-character line give 3 + 1 = 4.
    int linhas = 0;
    for (const QString& parte : texto.split(QLatin1Char('\n')))
        linhas += std::max<int>(1, static_cast<int>((parte.size() + colunas - 1) / colunas));
    return std::max(1, linhas);
}

// The sheet (from 1) of each item, filling each sheet up to its lines; a
// sheet always takes at least one item.
std::vector<int> divideEmFolhas(const std::vector<int>& linhas, int primeira, int seguintes)
{
    // With lines [3,4,2,5], a first sheet of 8 and following sheets of 6: 3 → sheet 1, 7 → sheet
    // 1, 9 > 8 → sheet 2 (2 used), 7 > 6 → sheet 3. The result is [1,1,2,3]. The usadas > 0 test
    // puts an item larger than a whole sheet alone on a fresh sheet instead of looping.
    std::vector<int> folha(linhas.size());
    int atual = 1, usadas = 0;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const int capacidade = atual == 1 ? primeira : seguintes;
        if (usadas > 0 && usadas + linhas[i] > capacidade) {
            ++atual;
            usadas = 0;
        }
        usadas += linhas[i];
        folha[i] = atual;
    }
    return folha;
}

// The template run over the items split into sheets; see the header.
class Folhas {
public:
    // Keeps a copy of the original item rows, since roda rewrites the table's rows on every trial.
    // It adds the three sheet fields to the item table and measures each item's lines. Every item
    // counts as one line when the template has no marker for the table or the marked field is not
    // in it.
    Folhas(const QString& nome, const QString& modelo, QList<TabelaRelatorio> tabelas, int indiceItens)
        : m_nome(nome), m_modelo(modelo), m_tabelas(std::move(tabelas)), m_indice(indiceItens)
    {
        TabelaRelatorio& itens = m_tabelas[m_indice];
        m_itens = itens.linhas;
        // roda fills these per row: the sheet number, "n/total", and "S" on the first sheet.
        itens.campos << QStringLiteral("FOLHA_N") << QStringLiteral("FOLHA") << QStringLiteral("PRIMEIRA");
        const std::optional<LinhaDeTexto> texto = leLinhaDeTexto(modelo, itens.nome);
        const int campo = texto ? itens.indice(texto->campo) : -1;
        for (const QVariantList& l : std::as_const(m_itens))
            m_linhas.push_back(campo >= 0 ? linhasDoItem(l.value(campo).toString(), texto->colunas) : 1);
    }

    RelatorioPreparado prepara()
    {
        const int n = static_cast<int>(m_itens.size());
        // What one sheet holds, measured on the items themselves: the first
        // sheet alone, then a following one after a first of one item.
        const int cabemPrimeira = maiorQueCabe(n, [&](int k) {
            return roda(std::vector<int>(static_cast<size_t>(k), 1)).second == 1;
        });
        // The first sheet's capacity, in lines, is the sum of the measured lines of the items that
        // fit.
        int linhasPrimeira = soma(0, cabemPrimeira);
        int linhasSeguintes = linhasPrimeira;
        // When every item fits on the first sheet, the following capacity keeps the first's value
        // and no second measure is made.
        if (cabemPrimeira < n) {
            // The trial places item 0 alone on sheet 1 and k more items on sheet 2. It fits when
            // the render takes exactly 2 pages. The capacity is then the lines of items 1 through
            // cabemSeguinte.
            const int cabemSeguinte = maiorQueCabe(n - 1, [&](int k) {
                std::vector<int> folha(static_cast<size_t>(k) + 1, 2);
                folha[0] = 1;
                return roda(folha).second == 2;
            });
            linhasSeguintes = soma(1, 1 + cabemSeguinte);
        }
        // Rows taller than the measured ones may still run over: fewer lines then.
        std::pair<RelatorioPreparado, int> r;
        // Up to six tries. After each try where the render takes more pages than planned sheets,
        // both capacities shrink by a tenth (integer division, never below 1): 50 becomes 45, then
        // 40. After the sixth try the last render is returned whatever its page count.
        for (int tentativa = 0; tentativa < 6; ++tentativa) {
            const std::vector<int> folha = divideEmFolhas(m_linhas, linhasPrimeira, linhasSeguintes);
            r = roda(folha);
            const int total = folha.empty() ? 1 : folha.back();
            if (r.second <= total)
                break;
            linhasPrimeira = std::max(1, linhasPrimeira * 9 / 10);
            linhasSeguintes = std::max(1, linhasSeguintes * 9 / 10);
        }
        return r.first;
    }

private:
    // The largest k in [1, limite] for which cabe(k) holds (cabe is monotonic;
    // 1 when even one item does not fit, which then runs over as it must).
    // Doubling from a few items, then halving the gap: the trial layouts stay
    // near the size of one sheet, however long the note.
    static int maiorQueCabe(int limite, const std::function<bool(int)>& cabe)
    {
        // With limite 100 and cabe true up to 37: 8, 16 and 32 fit and 64 does not, then bisection
        // tries 48, 40, 36, 38 and 37 and returns 37. A limite under 8 is tried directly and
        // returned whole when it fits. A limite of 1 or less returns 1 without calling cabe.
        if (limite <= 1)
            return 1;
        int lo = 1, hi = 0;   // cabe(lo) assumed; !cabe(hi) once found
        for (int k = 8;; k *= 2) {
            const int tenta = std::min(k, limite);
            if (!cabe(tenta)) {
                hi = tenta;
                break;
            }
            lo = tenta;
            if (tenta == limite)
                return limite;
        }
        while (hi - lo > 1) {
            const int meio = (lo + hi) / 2;
            (cabe(meio) ? lo : hi) = meio;
        }
        return lo;
    }

    // Sums the lines of items in [de, ate), clipped to the number of items.
    int soma(int de, int ate) const
    {
        int s = 0;
        for (int i = de; i < ate && i < static_cast<int>(m_linhas.size()); ++i)
            s += m_linhas[static_cast<size_t>(i)];
        return s;
    }

    // The template over the first folha.size() items, each on its sheet; the
    // report and the pages it takes.
    std::pair<RelatorioPreparado, int> roda(const std::vector<int>& folha)
    {
        // The item table is rebuilt on each trial from the saved rows. Only the first folha.size()
        // items appear, each with its sheet fields appended, so earlier trials leave nothing
        // behind.
        TabelaRelatorio& itens = m_tabelas[m_indice];
        itens.linhas.clear();
        // The last sheet number is the total, because every sheet vector built here is
        // non-decreasing. With sheet 2 of 3, a row reads "2/3".
        const int total = folha.empty() ? 1 : folha.back();
        for (size_t i = 0; i < folha.size(); ++i) {
            QVariantList l = m_itens[static_cast<qsizetype>(i)];
            l << folha[i] << QStringLiteral("%1/%2").arg(folha[i]).arg(total)
              << (folha[i] == 1 ? QStringLiteral("S") : QString());
            itens.linhas.append(std::move(l));
        }
        // Each trial renders the whole template, and contaPaginas counts the pages of that render.
        RelatorioPreparado r = preparaTexto(m_nome, m_modelo, m_tabelas, VariaveisRelatorio());
        const int paginas = relatorios::contaPaginas(r.html, r.paisagem);
        return {std::move(r), paginas};
    }

    QString m_nome;
    QString m_modelo;
    QList<TabelaRelatorio> m_tabelas;
    // Position of the item table within m_tabelas.
    int m_indice;
    // The item rows as received, without the sheet fields.
    QList<QVariantList> m_itens;
    // Lines each item takes, in the same order as m_itens.
    std::vector<int> m_linhas;
};

QString carregaModeloFiscal(const QString& pastaPrograma, const QString& nome)
{
    return relatorios::carregaModelo(relatorios::caminhoModelo(pastaPrograma, nome));
}

} // namespace

// Splits the trimmed key into groups of four joined by spaces. A 44-digit key gives 11 groups, and
// a length not divisible by 4 leaves a shorter last group.
QString chaveEmGrupos(const QString& chave)
{
    const QString c = chave.trimmed();
    QStringList grupos;
    for (qsizetype i = 0; i < c.size(); i += 4)
        grupos << c.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------------------
// DANFE

RelatorioPreparado preparaDanfe(const nfe::Documento& d, const QString& pastaPrograma)
{
    // Model 65 notes and notes without items are refused with ErroFormulario before any table is
    // built.
    if (d.ide.mod == 65)
        throw ErroFormulario(QStringLiteral("NFC-e (modelo 65) não tem DANFE neste formulário: "
                                            "ele é da NF-e (modelo 55)"));
    if (d.det.empty())
        throw ErroFormulario(QStringLiteral("NF-e sem itens: DANFE não gerado"));

    const QString chave = d.chave();
    const auto& t = d.total.ICMSTot;
    // Authorized only with a protocol that carries a number. Homologation is set when either the
    // identification or the protocol says environment 2.
    const bool autorizada = d.protNFe.presente && !d.protNFe.nProt.trimmed().isEmpty();
    const bool homologacao = d.ide.tpAmb == 2 || d.protNFe.tpAmb == 2;
    QString protocolo;
    // For example, "nProt - dd/MM/yyyy hh:mm:ss". The date and time are appended only when the
    // receipt date is valid.
    if (autorizada)
        protocolo = d.protNFe.nProt.trimmed()
            + (d.protNFe.dRecbto.isValid() ? QStringLiteral(" - ") + data(d.protNFe.dRecbto) + QLatin1Char(' ')
                                                 + hora(d.protNFe.hRecbto)
                                           : QString());
    QString motivoSemValor;
    // A missing authorization takes precedence over homologation. An empty reason means the
    // SemValor marker has no row.
    if (!autorizada)
        motivoSemValor = QStringLiteral("NF-e sem protocolo de autorização de uso");
    else if (homologacao)
        motivoSemValor = QStringLiteral("NF-e emitida em ambiente de homologação");

    UmaLinha nota(QStringLiteral("Nota"));
    nota(QStringLiteral("CHAVE"), soDigitos(chave))
        (QStringLiteral("CHAVE_GRUPOS"), chaveEmGrupos(chave))
        (QStringLiteral("NUMERO"), numeroDocumento(d.ide.nNF))
        (QStringLiteral("SERIE"), QString::number(d.ide.serie).rightJustified(3, QLatin1Char('0')))
        (QStringLiteral("TIPO"), QString::number(d.ide.tpNF))
        (QStringLiteral("NATUREZA"), d.ide.natOp.trimmed())
        (QStringLiteral("PROTOCOLO"), protocolo)
        (QStringLiteral("MOTIVO_SEM_VALOR"), motivoSemValor)
        (QStringLiteral("EMISSAO"), data(d.ide.dEmi))
        (QStringLiteral("SAIDA_DATA"), data(d.ide.dSaiEnt))
        (QStringLiteral("SAIDA_HORA"), hora(d.ide.hSaiEnt))
        (QStringLiteral("EMIT_IEST"), d.emit.IEST.trimmed())
        (QStringLiteral("EMIT_IM"), d.emit.IM.trimmed());
    parte(nota, QStringLiteral("EMIT"), d.emit);
    parte(nota, QStringLiteral("DEST"), d.dest);
    nota(QStringLiteral("V_BC"), valor(t.vBC))
        (QStringLiteral("V_ICMS"), valor(t.vICMS))
        (QStringLiteral("V_BCST"), valor(t.vBCST))
        (QStringLiteral("V_ST"), valor(t.vST))
        (QStringLiteral("V_PROD"), valor(t.vProd))
        (QStringLiteral("V_FRETE"), valor(t.vFrete))
        (QStringLiteral("V_SEG"), valor(t.vSeg))
        (QStringLiteral("V_DESC"), valor(t.vDesc))
        (QStringLiteral("V_OUTRO"), valor(t.vOutro))
        (QStringLiteral("V_IPI"), valor(t.vIPI))
        (QStringLiteral("V_II"), valor(t.vII))
        (QStringLiteral("V_PIS"), valor(t.vPIS))
        (QStringLiteral("V_COFINS"), valor(t.vCOFINS))
        (QStringLiteral("V_FCP"), valor(t.vFCP))
        (QStringLiteral("V_ICMS_UF_REMET"), valor(t.vICMSUFRemet))
        (QStringLiteral("V_ICMS_UF_DEST"), valor(t.vICMSUFDest))
        (QStringLiteral("V_FCP_UF_DEST"), valor(t.vFCPUFDest))
        (QStringLiteral("V_TOT_TRIB"), valor(t.vTotTrib))
        (QStringLiteral("V_NF"), valor(t.vNF));
    const auto& tr = d.transp;
    nota(QStringLiteral("MOD_FRETE"), modalidadeFrete(tr.modFrete))
        (QStringLiteral("TRANSP_NOME"), tr.transporta.xNome.trimmed())
        (QStringLiteral("TRANSP_CNPJ"), mascaraCnpj(tr.transporta.CNPJ.isEmpty() ? tr.transporta.CPF : tr.transporta.CNPJ))
        (QStringLiteral("TRANSP_IE"), tr.transporta.IE.trimmed())
        (QStringLiteral("TRANSP_ENDERECO"), tr.transporta.xEnder.trimmed())
        (QStringLiteral("TRANSP_MUNICIPIO"), tr.transporta.xMun.trimmed())
        (QStringLiteral("TRANSP_UF"), tr.transporta.UF.trimmed())
        (QStringLiteral("PLACA"), tr.veicTransp.placa.trimmed())
        (QStringLiteral("PLACA_UF"), tr.veicTransp.UF.trimmed())
        (QStringLiteral("RNTC"), tr.veicTransp.RNTC.trimmed());
    const auto& iss = d.total.ISSQNtot;
    nota(QStringLiteral("V_SERV"), valor(iss.vServ))
        (QStringLiteral("V_BC_ISS"), valor(iss.vBC))
        (QStringLiteral("V_ISS"), valor(iss.vISS))
        (QStringLiteral("INF_FISCO"), d.infAdic.infAdFisco.trimmed())
        (QStringLiteral("INF_CPL"), d.infAdic.infCpl.trimmed());
    // The invoice: its numbers, else how the note is paid.
    QString fatura;
    // With an invoice group its figures are printed. Without one and with no duplicates the note
    // is cash. Without one but with duplicates the field stays empty and the duplicates table
    // carries them.
    if (d.cobr.fat.presente)
        fatura = QStringLiteral("Fatura %1 - Valor original R$ %2 - Desconto R$ %3 - Valor líquido R$ %4")
                     .arg(d.cobr.fat.nFat.trimmed(), valor(d.cobr.fat.vOrig), valor(d.cobr.fat.vDesc),
                          valor(d.cobr.fat.vLiq));
    else if (d.cobr.dup.empty())
        fatura = QStringLiteral("PAGAMENTO À VISTA");
    nota(QStringLiteral("FATURA"), fatura);

    TabelaRelatorio duplicatas;
    duplicatas.nome = QStringLiteral("Duplicatas");
    duplicatas.campos = {QStringLiteral("NUMERO"), QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR")};
    for (const nfe::Dup& dup : d.cobr.dup)
        duplicatas.linhas.append({dup.nDup.trimmed(), data(dup.dVenc), valor(dup.vDup)});

    TabelaRelatorio volumes;
    volumes.nome = QStringLiteral("Volumes");
    volumes.campos = {QStringLiteral("QUANTIDADE"), QStringLiteral("ESPECIE"), QStringLiteral("MARCA"),
                      QStringLiteral("NUMERACAO"), QStringLiteral("PESO_BRUTO"), QStringLiteral("PESO_LIQUIDO")};
    // Volume counts print with up to 3 decimals, and both weights always with 3.
    for (const nfe::Vol& v : tr.vol)
        volumes.linhas.append({decimal(v.qVol, 0, 3), v.esp.trimmed(), v.marca.trimmed(), v.nVol.trimmed(),
                               decimal(v.pesoB, 3, 3), decimal(v.pesoL, 3, 3)});

    TabelaRelatorio itens;
    itens.nome = QStringLiteral("Itens");
    itens.campos = {QStringLiteral("ITEM"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                    QStringLiteral("NCM"), QStringLiteral("CST"), QStringLiteral("CFOP"), QStringLiteral("UNIDADE"),
                    QStringLiteral("QUANTIDADE"), QStringLiteral("V_UNITARIO"), QStringLiteral("V_TOTAL"),
                    QStringLiteral("DESCONTO"), QStringLiteral("BC_ICMS"), QStringLiteral("VALOR_ICMS"),
                    QStringLiteral("VALOR_IPI"), QStringLiteral("ALIQ_ICMS"), QStringLiteral("ALIQ_IPI")};
    itens.linhas.reserve(static_cast<qsizetype>(d.det.size()));
    for (const nfe::Det& det : d.det) {
        const auto& p = det.prod;
        const auto& icms = det.imposto.ICMS;
        const auto& ipi = det.imposto.IPI;
        QString cst;
        // Origin digit followed by CSOSN when present, else CST: origin 0 with CST "00" gives
        // "000", with CSOSN "102" gives "0102". An item without ICMS prints empty.
        if (icms.presente)
            cst = QString::number(icms.orig) + (icms.CSOSN.isEmpty() ? icms.CST : icms.CSOSN);
        QString descricao = p.xProd.trimmed();
        // Additional product text goes on its own line. linhasDoItem counts each line separately
        // when sizing sheets.
        if (!det.infAdProd.trimmed().isEmpty())
            descricao += QLatin1Char('\n') + det.infAdProd.trimmed();
        // Quantities show 2 to 4 decimals and unit values 2 to 10, so precise unit prices are not
        // cut short.
        itens.linhas.append({det.nItem, p.cProd.trimmed(), descricao, p.NCM.trimmed(), cst, p.CFOP.trimmed(),
                             p.uCom.trimmed(), decimal(p.qCom, 2, 4), decimal(p.vUnCom, 2, 10), valor(p.vProd),
                             valor(p.vDesc), valor(icms.vBC), valor(icms.vICMS), valor(ipi.vIPI),
                             valor(icms.pICMS), valor(ipi.pIPI)});
    }

    // The item table is placed first because Folhas is told index 0.
    const QList<TabelaRelatorio> tabelas{
        itens,
        nota.tabela(),
        duplicatas,
        volumes,
        marca(QStringLiteral("SemValor"), !motivoSemValor.isEmpty()),
        marca(QStringLiteral("Issqn"), iss.vServ != 0 || iss.vISS != 0),
    };
    // Only the DANFE goes through Folhas, so only its items are split into sheets.
    return Folhas(QStringLiteral("DANFE"), carregaModeloFiscal(pastaPrograma, QStringLiteral("DANFE")), tabelas, 0)
        .prepara();
}

// ---------------------------------------------------------------------------
// DACTE

namespace {

// Codes outside 0–3 print empty.
QString tipoCte(int t)
{
    switch (t) {
    case 0: return QStringLiteral("Normal");
    case 1: return QStringLiteral("Complemento de Valores");
    case 2: return QStringLiteral("Anulação");
    case 3: return QStringLiteral("Substituto");
    default: return QString();
    }
}

// Codes outside 0–4 print empty.
QString tipoServico(int t)
{
    switch (t) {
    case 0: return QStringLiteral("Normal");
    case 1: return QStringLiteral("Subcontratação");
    case 2: return QStringLiteral("Redespacho");
    case 3: return QStringLiteral("Redespacho Intermediário");
    case 4: return QStringLiteral("Serviço Vinculado a Multimodal");
    default: return QString();
    }
}

QString modal(const QString& m)
{
    static const QStringList nomes{QString(), QStringLiteral("Rodoviário"), QStringLiteral("Aéreo"),
                                   QStringLiteral("Aquaviário"), QStringLiteral("Ferroviário"),
                                   QStringLiteral("Dutoviário"), QStringLiteral("Multimodal")};
    bool ok = false;
    const int i = m.trimmed().toInt(&ok);
    // "01" reads as 1 and gives "Rodoviário". Zero, a number past the list, or non-numeric text
    // prints the trimmed value as received.
    return ok && i > 0 && i < nomes.size() ? nomes[i] : m.trimmed();
}

QString unidadeCarga(const QString& u)
{
    static const QStringList nomes{QStringLiteral("M3"), QStringLiteral("KG"), QStringLiteral("TON"),
                                   QStringLiteral("UNIDADE"), QStringLiteral("LITROS"), QStringLiteral("MMBTU")};
    bool ok = false;
    const int i = u.trimmed().toInt(&ok);
    // The list starts at code 0: "00" gives "M3" and "01" gives "KG". Other values print as
    // received.
    return ok && i >= 0 && i < nomes.size() ? nomes[i] : u.trimmed();
}

} // namespace

RelatorioPreparado preparaDacte(const cte::Documento& d, const QString& pastaPrograma)
{
    const QString chave = d.chave();
    const bool autorizado = d.protCTe.presente && !d.protCTe.nProt.trimmed().isEmpty();
    const bool homologacao = d.ide.tpAmb == 2 || d.protCTe.tpAmb == 2;
    QString motivoSemValor;
    // Cancellation takes precedence over a missing authorization, which takes precedence over
    // homologation.
    if (d.cancelamento.presente)
        motivoSemValor = QStringLiteral("CT-e CANCELADO");
    else if (!autorizado)
        motivoSemValor = QStringLiteral("CT-e sem protocolo de autorização de uso");
    else if (homologacao)
        motivoSemValor = QStringLiteral("CT-e emitido em ambiente de homologação");
    QString protocolo;
    if (autorizado)
        protocolo = d.protCTe.nProt.trimmed()
            + (d.protCTe.dRecbto.isValid() ? QStringLiteral(" - ") + data(d.protCTe.dRecbto) + QLatin1Char(' ')
                                                 + hora(d.protCTe.hRecbto)
                                           : QString());

    // The payer: one of the parties, or another one named in toma4.
    nfe::Participante tomador;
    QString papelTomador;
    // Codes 0–3 copy an existing party. Code 4 builds the payer from the name, CNPJ and CPF in the
    // identification, with no address. Any other code leaves both the payer and its role empty.
    switch (d.ide.toma) {
    case 0: tomador = d.rem; papelTomador = QStringLiteral("Remetente"); break;
    case 1: tomador = d.exped; papelTomador = QStringLiteral("Expedidor"); break;
    case 2: tomador = d.receb; papelTomador = QStringLiteral("Recebedor"); break;
    case 3: tomador = d.dest; papelTomador = QStringLiteral("Destinatário"); break;
    case 4:
        tomador.xNome = d.ide.tomaXNome;
        tomador.CNPJ = d.ide.tomaCNPJ;
        tomador.CPF = d.ide.tomaCPF;
        papelTomador = QStringLiteral("Outros");
        break;
    default: break;
    }

    const auto& icms = d.imp.ICMS;
    // The DACTE is rendered once by preparaTexto, with no sheet split, unlike the DANFE.
    UmaLinha c(QStringLiteral("Cte"));
    c(QStringLiteral("CHAVE"), soDigitos(chave))
     (QStringLiteral("CHAVE_GRUPOS"), chaveEmGrupos(chave))
     (QStringLiteral("NUMERO"), numeroDocumento(d.ide.nCT))
     (QStringLiteral("SERIE"), QString::number(d.ide.serie).rightJustified(3, QLatin1Char('0')))
     (QStringLiteral("MODELO"), QString::number(d.ide.mod))
     (QStringLiteral("EMISSAO"), data(d.ide.dEmi) + QLatin1Char(' ') + hora(d.ide.hEmi))
     (QStringLiteral("PROTOCOLO"), protocolo)
     (QStringLiteral("MOTIVO_SEM_VALOR"), motivoSemValor)
     (QStringLiteral("MODAL"), modal(d.ide.modal))
     (QStringLiteral("TIPO_CTE"), tipoCte(d.ide.tpCTe))
     (QStringLiteral("TIPO_SERVICO"), tipoServico(d.ide.tpServ))
     (QStringLiteral("CFOP"), d.ide.CFOP.trimmed())
     (QStringLiteral("NATUREZA"), d.ide.natOp.trimmed())
     (QStringLiteral("INICIO"), d.ide.xMunIni.trimmed() + QStringLiteral(" - ") + d.ide.UFIni.trimmed())
     (QStringLiteral("TERMINO"), d.ide.xMunFim.trimmed() + QStringLiteral(" - ") + d.ide.UFFim.trimmed())
     (QStringLiteral("TOMADOR_PAPEL"), papelTomador)
     (QStringLiteral("EMIT_IM"), d.emit.IM.trimmed());
    parte(c, QStringLiteral("EMIT"), d.emit);
    parte(c, QStringLiteral("REM"), d.rem);
    parte(c, QStringLiteral("DEST"), d.dest);
    parte(c, QStringLiteral("EXPED"), d.exped);
    parte(c, QStringLiteral("RECEB"), d.receb);
    parte(c, QStringLiteral("TOMA"), tomador);
    c(QStringLiteral("PRODUTO"), d.infCarga.proPred.trimmed())
     (QStringLiteral("OUTRAS_CARACTERISTICAS"), d.infCarga.xOutCat.trimmed())
     (QStringLiteral("V_CARGA"), valor(d.infCarga.vCarga))
     (QStringLiteral("V_PREST"), valor(d.vPrest.vTPrest))
     (QStringLiteral("V_REC"), valor(d.vPrest.vRec))
     (QStringLiteral("ICMS_GRUPO"), icms.grupo)
     (QStringLiteral("ICMS_CST"), icms.CST.trimmed())
     (QStringLiteral("ICMS_BC"), valor(icms.vBC))
     (QStringLiteral("ICMS_ALIQ"), valor(icms.pICMS))
     (QStringLiteral("ICMS_VALOR"), valor(icms.vICMS))
     (QStringLiteral("ICMS_RED_BC"), valor(icms.pRedBC))
     (QStringLiteral("ICMS_ST"), valor(icms.vICMSSTRet))
     (QStringLiteral("V_TOT_TRIB"), valor(d.imp.vTotTrib))
     (QStringLiteral("INF_FISCO"), d.imp.infAdFisco.trimmed())
     (QStringLiteral("OBSERVACAO"), d.complemento.xObs.trimmed())
     (QStringLiteral("RNTRC"), d.infModal.RNTRC.trimmed());

    TabelaRelatorio componentes;
    componentes.nome = QStringLiteral("Componentes");
    componentes.campos = {QStringLiteral("NOME"), QStringLiteral("VALOR")};
    for (const cte::Componente& comp : d.vPrest.Comp)
        componentes.linhas.append({comp.xNome.trimmed(), valor(comp.vComp)});

    TabelaRelatorio quantidades;
    quantidades.nome = QStringLiteral("Quantidades");
    quantidades.campos = {QStringLiteral("UNIDADE"), QStringLiteral("MEDIDA"), QStringLiteral("QUANTIDADE")};
    for (const cte::InfQ& q : d.infCarga.infQ)
        quantidades.linhas.append({unidadeCarga(q.cUnid), q.tpMed.trimmed(), decimal(q.qCarga, 2, 4)});

    TabelaRelatorio documentos;
    documentos.nome = QStringLiteral("Documentos");
    documentos.campos = {QStringLiteral("TIPO"), QStringLiteral("DOCUMENTO")};
    for (const cte::InfNFe& n : d.infDoc.infNFe)
        documentos.linhas.append({QStringLiteral("NF-e"), chaveEmGrupos(n.chave)});
    for (const cte::InfNF& n : d.infDoc.infNF)
        documentos.linhas.append({QStringLiteral("NF %1").arg(n.mod.trimmed()),
                                  QStringLiteral("Série %1 Nº %2 - %3 - R$ %4")
                                      .arg(n.serie.trimmed(), n.nDoc.trimmed(), data(n.dEmi), valor(n.vNF))});
    // Type "00" prints "Declaração" and "10" prints "Dutoviário". Any other type prints its
    // description, or "Outros" when that is blank.
    for (const cte::InfOutros& o : d.infDoc.infOutros)
        documentos.linhas.append({o.tpDoc == QLatin1String("00")   ? QStringLiteral("Declaração")
                                  : o.tpDoc == QLatin1String("10") ? QStringLiteral("Dutoviário")
                                  : o.descOutros.trimmed().isEmpty() ? QStringLiteral("Outros")
                                                                     : o.descOutros.trimmed(),
                                  QStringLiteral("Nº %1 - %2 - R$ %3").arg(o.nDoc.trimmed(), data(o.dEmi), valor(o.vDocFisc))});

    TabelaRelatorio observacoes;
    observacoes.nome = QStringLiteral("Observacoes");
    observacoes.campos = {QStringLiteral("CAMPO"), QStringLiteral("TEXTO")};
    // simplified collapses line breaks and runs of spaces, so each observation prints as one line.
    for (const cte::ObsContTexto& o : d.complemento.ObsCont)
        observacoes.linhas.append({o.xCampo.trimmed(), o.xTexto.simplified()});

    const QList<TabelaRelatorio> tabelas{
        c.tabela(), componentes, quantidades, documentos, observacoes,
        marca(QStringLiteral("SemValor"), !motivoSemValor.isEmpty()),
        marca(QStringLiteral("Rodoviario"), d.ide.modal.trimmed().toInt() == 1),
    };
    return preparaTexto(QStringLiteral("DACTE"), carregaModeloFiscal(pastaPrograma, QStringLiteral("DACTE")), tabelas,
                        VariaveisRelatorio());
}

// ---------------------------------------------------------------------------

int gravaFormularioPdf(const QString& arquivoXml, const QString& pdf, const QString& pastaPrograma)
{
    QFile f(arquivoXml);
    // An unreadable file raises the same reading error as a bad document, carrying the path and
    // the system's reason.
    if (!f.open(QIODevice::ReadOnly))
        throw nfe::ErroLeitura(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivoXml, f.errorString()));
    const QByteArray conteudo = f.readAll();
    RelatorioPreparado r;
    // The CT-e check comes first. Anything else goes to the NF-e reader, and only the first note
    // it returns is printed.
    if (cte::ehCte(conteudo)) {
        r = preparaDacte(cte::leXml(conteudo), pastaPrograma);
    } else {
        const std::vector<nfe::Documento> notas = nfe::le(conteudo);
        if (notas.empty())
            throw nfe::ErroLeitura(QStringLiteral("Nenhuma NF-e no arquivo %1").arg(arquivoXml));
        r = preparaDanfe(notas.front(), pastaPrograma);
    }
    // The page count returned is the one gravaPdf reports for the written file.
    return relatorios::gravaPdf(r.html, pdf, r.paisagem, r.titulo);
}

QStringList instalaModelosFiscais(const QString& pastaPrograma, QString* erro)
{
    // The delivered files are copied from the resource folder ":/nidral/entregues" into the
    // program folder. Problems are reported through erro, and the copied file list is returned.
    return copiaArquivosEntregues(QStringLiteral(":/nidral/entregues"), pastaPrograma, {}, erro);
}

} // namespace nidral
