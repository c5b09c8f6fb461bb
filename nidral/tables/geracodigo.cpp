/*
 * Hands out the back office's next partner codes and entry numbers. The codigos functions hold the
 * pure rules: compara orders codes, incrementa steps a code within a width and rolls from all
 * nines into the letter series, and proximoParceiro picks a partner code from an ascending list.
 * TGeraCodigo reads every Destinat code and the range configured for the kind of partner, then
 * applies proximoParceiro. TCodLancto reads one routine's numbers through a controller cached per
 * table and increments the last one; both show the attention message when a series is exhausted.
 */
#include "geracodigo.h"

#include "controllers_gerados.h"
#include "dataset.h"
#include "mensagens.h"
#include "modelos_gerados.h"

namespace {

bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool ehLetra(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// toLongLong answers 0 for an empty or non-numeric string, so such digit parts count as zero.
qint64 valorDigitos(const QString& s) { return s.toLongLong(); }

QString zeros(const QString& s, int largura) { return s.rightJustified(largura, QLatin1Char('0')); }

const QString fimDosCodigos = QStringLiteral("Fim dos códigos disponíveis!");

} // namespace

namespace codigos {

// Examples: "0005" against "A001" gives -1 (digits first); "A010" against "a002" compares letters
// case-insensitively, then 10 against 2, giving 1. An empty code is not numeric and its null
// letter sorts before every letter.
int compara(const QString& a, const QString& b)
{
    const bool na = !a.isEmpty() && ehDigito(a[0]);
    const bool nb = !b.isEmpty() && ehDigito(b[0]);
    if (na != nb) return na ? -1 : 1;
    if (na) {
        const qint64 x = valorDigitos(a), y = valorDigitos(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QChar la = a.isEmpty() ? QChar() : a[0].toUpper();
    const QChar lb = b.isEmpty() ? QChar() : b[0].toUpper();
    if (la != lb) return la < lb ? -1 : 1;
    const qint64 x = valorDigitos(a.mid(1)), y = valorDigitos(b.mid(1));
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString incrementa(const QString& codigo, int passo, int largura)
{
    if (codigo.isEmpty()) return {};
    if (ehDigito(codigo[0])) {
        // At width 4, "9999" rolls over to "A000"; otherwise "0041" with step 1 becomes "0042",
        // left-padded back to the width.
        if (codigo == QString(largura, QLatin1Char('9'))) return QLatin1Char('A') + QString(largura - 1, QLatin1Char('0'));
        return zeros(QString::number(valorDigitos(codigo) + passo), largura);
    }
    const QChar letra = codigo[0].toUpper();
    const QString digitos = codigo.mid(1);
    // "A999" rolls to "B000" and "Z999" has no successor, so empty is returned; the letter is
    // upper-cased first, so "a999" also gives "B000".
    if (digitos == QString(largura - 1, QLatin1Char('9'))) {
        if (letra >= QLatin1Char('Z')) return {};
        return QChar(letra.unicode() + 1) + QString(largura - 1, QLatin1Char('0'));
    }
    return letra + zeros(QString::number(valorDigitos(digitos) + passo), largura - 1);
}

QString proximoParceiro(const QStringList& existentes, bool reutiliza, const QString& inicioBruto, const QString& fim)
{
    // The list is ascending, so its last element is the highest code.
    if (!reutiliza) return existentes.isEmpty() ? QStringLiteral("0001") : incrementa(existentes.last(), 1, 4);

    // A short start such as "5" is padded to "0005" before comparing; when no existing code equals
    // it, the start itself is free.
    const QString inicio = zeros(inicioBruto, 4);
    bool existeInicio = false;
    for (const QString& c : existentes)
        if (compara(c, inicio) == 0) existeInicio = true;
    if (!existeInicio) return inicio;

    // Walk from the start, advancing esperado on each match; with codes 0001, 0002, 0004 and range
    // 0001..0010, esperado reaches 0003 and 0004 is greater, so 0003 is the gap. Codes below
    // esperado, including duplicates, are skipped.
    QString esperado = inicio;
    for (const QString& c : existentes) {
        if (compara(c, esperado) < 0) continue;          // below the walk
        if (compara(esperado, fim) > 0) return {};       // walked past the end
        if (compara(c, esperado) > 0) return esperado;   // a gap
        esperado = incrementa(esperado, 1, 4);
        if (esperado.isEmpty()) return {};
    }
    // No gap up to the last code: its increment, when still inside the range.
    if (!esperado.isEmpty() && compara(esperado, fim) <= 0 && compara(inicio, fim) < 0) return esperado;
    return {};
}

} // namespace codigos

TGeraCodigo::TGeraCodigo(TDM_BDE& dm) : m_dm(dm) {}
TGeraCodigo::~TGeraCodigo() = default;

QString TGeraCodigo::Proximo_Codigo(TTipoPessoaCodigo TipoPessoa)
{
    m_tipo = TipoPessoa;
    // Destinat is read through its controller's DAO; the two Set calls load the query result into
    // the client buffer that is walked below.
    TCAD_DESTINATController destinat(m_dm);
    TDaoBDE* dao = destinat.Dao();
    dao->FreeQuery(QStringLiteral(
        "select Destinat.\"Codigo\" From \":N_CADASTRO:Destinat\" Order by Destinat.\"Codigo\""));
    dao->SetClientDataSetFields();
    dao->SetClientDataSetValues();
    QStringList existentes;
    DataSet& buf = dao->cdsTabela();
    for (buf.first(); !buf.eof(); buf.next()) {
        const QString c = buf.asString(QStringLiteral("Codigo"));
        // Blank codes are left out so they never count as taken.
        if (!c.isEmpty()) existentes << c;
    }
    // The table is read in text order; keep the code order whatever the collation.
    std::stable_sort(existentes.begin(), existentes.end(),
                     [](const QString& a, const QString& b) { return codigos::compara(a, b) < 0; });

    // These defaults stand when there is no parameter row or the kind's start is blank.
    m_inicio = QStringLiteral("0000");
    m_fim = QStringLiteral("0001");
    TCAD_P_DESTController pdest(m_dm);
    auto p = modelo_cast<TCAD_P_DEST>(pdest.Dao()->BuscaValor({QString()}, {}));
    bool reutiliza = false;
    if (p) {
        // Gap filling is on only when Reutiliza_Cod is exactly "S".
        reutiliza = p->Reutiliza_Cod == QLatin1String("S");
        const QString* ini = nullptr;
        const QString* fim = nullptr;
        switch (TipoPessoa) {
        case pcOutros: ini = &p->Outros_Inicial; fim = &p->Outros_Final; break;
        case pcCliente: ini = &p->Cliente_Inicial; fim = &p->Cliente_Final; break;
        case pcFornecedor: ini = &p->Fornecedor_Inicial; fim = &p->Fornecedor_Final; break;
        }
        // The configured range replaces the defaults only when its start is filled; the end is
        // copied with it even if blank.
        if (!ini->isEmpty()) {
            m_inicio = *ini;
            m_fim = *fim;
        }
    }
    const QString r = codigos::proximoParceiro(existentes, reutiliza, m_inicio, m_fim);
    // An exhausted range still answers four characters: "0000", which the loader
    // takes as "no code" for the emitter.
    if (r.isEmpty()) TMensagens::MSG_Atencao(fimDosCodigos);
    return zeros(r, 4);
}

TCodLancto::TCodLancto(TDM_BDE& dm) : m_dm(dm) {}
TCodLancto::~TCodLancto() = default;

// Only the first character decides, so "1AB" counts as a number and "A12" as a letter code.
bool TCodLancto::Eh_Numero(const QString& Valor) { return !Valor.isEmpty() && ehDigito(Valor[0]); }
bool TCodLancto::Eh_Letra(const QString& Valor) { return !Valor.isEmpty() && ehLetra(Valor[0]); }

namespace {
struct InfoRotina {
    const char* nome;
    TTabelas tabela;
    const char* comando;
};
// Each routine's name, its table and a statement selecting its number column in order.
const InfoRotina rotinas[] = {
    {"MovCont", ttbCOR_MOVCONT,
     "select MovCont.\"Numero do Lancamento\" From \":N_CTACOR:MovCont\" Order by MovCont.\"Numero do Lancamento\""},
    {"Duplic", ttbREC_DUPLIC,
     "select Duplic.\"Numero do Lancamento\" From \":N_CTAREC:Duplic\" Order by Duplic.\"Numero do Lancamento\""},
    {"Fatura", ttbVEN_FATURAC,
     "select FaturaC.\"Numero da OF\" From \":N_VENDAS:FaturaC\" Order by FaturaC.\"Numero da OF\""},
    {"NotaEC", ttbEST_NOTAEC,
     "select NotaEC.\"Numero do Lancamento\" From \":N_ESTOQUE:NotaEC\" Order by NotaEC.\"Numero do Lancamento\""},
    {"Titulos", ttbPAG_TITULOS,
     "select Titulos.\"Numero do Lancamento\" From \":N_CTAPAG:Titulos\" Order by Titulos.\"Numero do Lancamento\""},
    {"RQCabeca", ttbEST_RQCABECA,
     "select RQCabeca.\"Numero do Lancamento\" From \":N_ESTOQUE:RQCabeca\" Order by RQCabeca.\"Numero do Lancamento\""},
    {"INEC", ttbEST_INEC,
     "select INEC.\"Numero do Lancamento\" From \":N_ESTOQUE:INEC\" Order by INEC.\"Numero do Lancamento\""},
    {"CONTFRTC", ttbVEN_CONTFRTC,
     "select CONTFRTC.\"Numero do Lancamento\" From \":N_VENDAS:CONTFRTC\" Order by CONTFRTC.\"Numero do Lancamento\""},
};
// Unknown routine names fall back to the first entry, MovCont.
const InfoRotina& rotinaDe(const QString& nome)
{
    for (const InfoRotina& r : rotinas)
        if (nome == QLatin1String(r.nome)) return r;
    return rotinas[0];
}

std::shared_ptr<TBaseController> criaController(TDM_BDE& dm, TTabelas t)
{
    switch (t) {
    case ttbREC_DUPLIC: return std::make_shared<TREC_DUPLICController>(dm);
    case ttbVEN_FATURAC: return std::make_shared<TVEN_FATURACController>(dm);
    case ttbEST_NOTAEC: return std::make_shared<TEST_NOTAECController>(dm);
    case ttbPAG_TITULOS: return std::make_shared<TPAG_TITULOSController>(dm);
    case ttbEST_RQCABECA: return std::make_shared<TEST_RQCABECAController>(dm);
    case ttbEST_INEC: return std::make_shared<TEST_INECController>(dm);
    case ttbVEN_CONTFRTC: return std::make_shared<TVEN_CONTFRTCController>(dm);
    // The default also serves COR_MOVCONT itself.
    default: return std::make_shared<TCOR_MOVCONTController>(dm);
    }
}
} // namespace

QString TCodLancto::comandoDaRotina(const QString& Rotina) { return QString::fromUtf8(rotinaDe(Rotina).comando); }
TTabelas TCodLancto::tabelaDaRotina(const QString& Rotina) { return rotinaDe(Rotina).tabela; }

QString TCodLancto::Proximo_Codigo_Lanc(const QString& Rotina)
{
    const InfoRotina& r = rotinaDe(Rotina);
    // One controller per table is created on first use and kept in m_controllers for later calls
    // on this object.
    auto& ctl = m_controllers[r.tabela];
    if (!ctl) ctl = criaController(m_dm, r.tabela);
    TDaoBDE* dao = ctl->Dao();
    dao->FreeQuery(QString::fromUtf8(r.comando));
    dao->SetClientDataSetFields();
    dao->SetClientDataSetValues();
    // The routine's column: the quoted name in its statement.
    const QString coluna = NomeIdentificador(QString::fromUtf8(r.comando).section(QLatin1Char('"'), 1, 1));
    DataSet& buf = dao->cdsTabela();
    QString ultimo;
    if (!buf.isEmpty()) {
        // The statement orders by the number column, so the last row holds the highest number in
        // the database's ordering.
        buf.last();
        ultimo = buf.asString(coluna);
    }
    // An empty table or a blank last number starts the series at "000001".
    if (buf.isEmpty() || ultimo.isEmpty()) return QStringLiteral("000001");
    // At width 6, "999999" becomes "A00000" and "Z99999" gives empty, which is returned as is,
    // unpadded.
    const QString prox = IncrementaCodigo(ultimo);
    if (prox.isEmpty()) TMensagens::MSG_Atencao(fimDosCodigos);
    return prox;
}
