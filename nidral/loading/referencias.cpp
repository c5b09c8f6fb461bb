/*
 * Holds the back office tables a load consults and answers look-ups on them without going back to
 * the database. The constructor builds one controller and access object per Tabela. atualiza reads
 * the five tables used for item and company matching, reads the client code from CAD_SYSTABLE and
 * rebuilds the hash indices, while carrega rereads any single table on demand. indexa must follow
 * every read, because linhaItem, itemDoCodigoBarras and editaDescricao answer from its hashes,
 * whose row numbers refer to the Itens buffer as last read. Company, entry type and item values
 * are read straight from the buffers.
 */
#include "referencias.h"

#include "controller.h"
#include "daobde.h"
#include "dataset.h"
#include "dm_bde.h"
#include "modelo.h"

#include <QSqlQuery>

namespace nidral {

namespace {

TTabelas tabelaDe(ReferenciasCarga::Tabela t)
{
    switch (t) {
    case ReferenciasCarga::Empresas: return ttbCAD_EMPRESAS;
    case ReferenciasCarga::Itens: return ttbEST_ITENS;
    case ReferenciasCarga::ItensBarras: return ttbEST_ITEN_BAR;
    case ReferenciasCarga::ItensCom: return ttbEST_ITEN_COM;
    case ReferenciasCarga::TiposLancamento: return ttbCAD_TPLANC;
    case ReferenciasCarga::Cidades: return ttbCAD_CIDADES;
    case ReferenciasCarga::Destinat: return ttbCAD_DESTINAT;
    case ReferenciasCarga::Estados: return ttbVEN_ESTADOS;
    case ReferenciasCarga::Paises: return ttbCAD_PAISES;
    case ReferenciasCarga::NotaEC: return ttbEST_NOTAEC;
    case ReferenciasCarga::INEC: return ttbEST_INEC;
    case ReferenciasCarga::FornProd: return ttbEST_FORNPROD;
    case ReferenciasCarga::Ncm: return ttbEST_NCM;
    case ReferenciasCarga::Cest: return ttbEST_CEST;
    case ReferenciasCarga::NotasSaida: return ttbVEN_NOTAC;
    // TotalTabelas is a count, not a table; it and any value outside the switch fall through to
    // the CAD_EMPRESAS table.
    case ReferenciasCarga::TotalTabelas: break;
    }
    return ttbCAD_EMPRESAS;
}

// A single empty field name and a single null value, passed to every full read in this file.
const QStringList kTodas{QString()};
const QVariantList kNenhum{QVariant()};

// Only "S", after trimming, marks a row inactive; empty, "N" or anything else counts as active.
bool ativo(const QString& inativo) { return inativo.trimmed() != QLatin1String("S"); }

} // namespace

ReferenciasCarga::ReferenciasCarga(TDM_BDE& dm, bool carregar)
    : m_dm(dm)
{
    // Each controller owns its access object, whose buffer is what buffer() returns.
    for (int i = 0; i < TotalTabelas; ++i) {
        const TTabelas t = tabelaDe(Tabela(i));
        m_ctrl[i] = std::make_unique<TBaseController>(std::make_unique<TDaoBDE>(m_dm, DiretorioDaTabela(t), t));
    }
    // Without carregar, the buffers stay unread and the indices unbuilt until atualiza or carrega
    // runs.
    if (carregar)
        atualiza();
}

ReferenciasCarga::~ReferenciasCarga() = default;

DataSet& ReferenciasCarga::buffer(Tabela t) { return m_ctrl[t]->Dao()->cdsTabela(); }
FbConexao& ReferenciasCarga::conexao() { return m_dm.conexao(); }
TDaoBDE& ReferenciasCarga::dao(Tabela t) { return *m_ctrl[t]->Dao(); }

void ReferenciasCarga::atualiza()
{
    // Only these five tables are read here; the others are read through carrega.
    for (Tabela t : {Empresas, Itens, ItensBarras, ItensCom, TiposLancamento})
        dao(t).BuscaValores(kTodas, kNenhum, true);
    leCodigoCliente();
    // The indices are rebuilt last, since they read the buffers just filled.
    indexa();
}

void ReferenciasCarga::carrega(Tabela t)
{
    dao(t).BuscaValores(kTodas, kNenhum, true);
    // Every index is rebuilt, not only the one for that table, so the stored row numbers match the
    // buffers as they now stand.
    indexa();
}

void ReferenciasCarga::leCodigoCliente()
{
    // The installation's row; a back office without the table has no client code.
    m_cliente.clear();
    // The code is cleared first and only the first row is read, so a failed query, such as one on
    // a missing table, leaves the code empty.
    QSqlQuery q(m_dm.conexao().db());
    if (q.exec(QStringLiteral("select * from CAD_SYSTABLE")) && q.next())
        m_cliente = q.value(QStringLiteral("Codigo do Cliente")).toString().trimmed();
}

std::unique_ptr<TClasseBase> ReferenciasCarga::busca(Tabela t, const QStringList& campos,
                                                     const QVariantList& valores, const QString& campoChave)
{
    auto obj = dao(t).BuscaValor(campos, valores);
    // A record whose key field is blank counts as not found, so callers need test only for null.
    if (!obj || obj->valor(campoChave).toString().trimmed().isEmpty())
        return nullptr;
    return obj;
}

void ReferenciasCarga::indexa()
{
    m_itemPorCodigo.clear();
    m_itemPorBarrasCadastro.clear();
    m_itemPorBarrasRegistro.clear();
    m_editaDescricao.clear();

    // One pass over each buffer; every later look-up is a hash access.
    DataSet& it = buffer(Itens);
    const int cCod = it.fieldIndex(QStringLiteral("Codigo_do_Item"));
    const int cBar = it.fieldIndex(QStringLiteral("Codigo_de_Barras"));
    const int cIna = it.fieldIndex(QStringLiteral("Inativo"));
    for (int l = 0, n = it.recordCount(); l < n; ++l) {
        const QString cod = it.valueAt(l, cCod).toString().trimmed();
        if (cod.isEmpty())
            continue;
        // For duplicate codes the first row is kept: codes "A" at rows 2 and 5 give linhaItem("A")
        // == 2. Inactive items are indexed by code but not by barcode.
        if (!m_itemPorCodigo.contains(cod))
            m_itemPorCodigo.insert(cod, l);
        const QString bar = cBar >= 0 ? it.valueAt(l, cBar).toString().trimmed() : QString();
        const bool at = cIna < 0 || ativo(it.valueAt(l, cIna).toString());
        // The first active row carrying a barcode owns it.
        if (!bar.isEmpty() && at && !m_itemPorBarrasCadastro.contains(bar))
            m_itemPorBarrasCadastro.insert(bar, cod);
    }

    DataSet& br = buffer(ItensBarras);
    const int bBar = br.fieldIndex(QStringLiteral("Codigo_de_Barras"));
    const int bCod = br.fieldIndex(QStringLiteral("Codigo_do_Item"));
    const int bIna = br.fieldIndex(QStringLiteral("Inativo"));
    // A register buffer lacking either column yields no register barcodes.
    if (bBar >= 0 && bCod >= 0)
        for (int l = 0, n = br.recordCount(); l < n; ++l) {
            const QString bar = br.valueAt(l, bBar).toString().trimmed();
            const bool at = bIna < 0 || ativo(br.valueAt(l, bIna).toString());
            if (!bar.isEmpty() && at && !m_itemPorBarrasRegistro.contains(bar))
                m_itemPorBarrasRegistro.insert(bar, br.valueAt(l, bCod).toString().trimmed());
        }

    DataSet& cm = buffer(ItensCom);
    const int mCod = cm.fieldIndex(QStringLiteral("Codigo_do_Item"));
    const int mEd = cm.fieldIndex(QStringLiteral("Edita_Descricao_do_Item"));
    if (mCod >= 0 && mEd >= 0)
        for (int l = 0, n = cm.recordCount(); l < n; ++l) {
            const QString cod = cm.valueAt(l, mCod).toString().trimmed();
            // The first complement row of a code decides its flag.
            if (!cod.isEmpty() && !m_editaDescricao.contains(cod))
                m_editaDescricao.insert(cod, cm.valueAt(l, mEd).toString());
        }
}

ReferenciasCarga::Empresa ReferenciasCarga::empresa(const QString& codigo) const
{
    Empresa e;
    // An empty code, or one not found below, returns existe false with empty fields.
    if (codigo.trimmed().isEmpty())
        return e;
    DataSet& em = const_cast<ReferenciasCarga*>(this)->buffer(Empresas);
    const int cCod = em.fieldIndex(QStringLiteral("Codigo_da_Empresa"));
    int l = -1;
    // The first row whose trimmed code matches wins.
    for (int i = 0, n = em.recordCount(); cCod >= 0 && i < n && l < 0; ++i)
        if (em.valueAt(i, cCod).toString().trimmed() == codigo.trimmed())
            l = i;
    if (l < 0)
        return e;
    auto v = [&](const char* c) {
        const int i = em.fieldIndex(QString::fromLatin1(c));
        return i < 0 ? QString() : em.valueAt(l, i).toString().trimmed();
    };
    e.existe = true;
    e.nome = v("Nome_Fantasia_Empresa");
    e.tipo = v("Tipo_da_Empresa");
    e.regime = v("Tributacao_Regime");
    e.uf = v("UF_Empresa");
    e.cgc = v("CGC_Empresa");
    return e;
}

std::optional<QString> ReferenciasCarga::atividadeEmpresa(const QString& codigo) const
{
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    DataSet& em = const_cast<ReferenciasCarga*>(this)->buffer(Empresas);
    const int cCod = em.fieldIndex(QStringLiteral("Codigo_da_Empresa"));
    const int cAt = em.fieldIndex(QStringLiteral("Atividade"));
    for (int l = 0, n = em.recordCount(); l < n; ++l)
        if (em.valueAt(l, cCod).toString().trimmed() == codigo.trimmed())
            return cAt >= 0 ? em.valueAt(l, cAt).toString() : QString();
    return std::nullopt;
}

// Returns -1 for an unknown code, which valorItem turns into a null value.
int ReferenciasCarga::linhaItem(const QString& codigo) const { return m_itemPorCodigo.value(codigo.trimmed(), -1); }

QString ReferenciasCarga::itemDoCodigoBarras(const QString& barras) const
{
    const QString b = barras.trimmed();
    if (b.isEmpty())
        return {};
    // The item master's barcode wins over the barcode register, so a barcode present in both
    // returns the master's item.
    auto i = m_itemPorBarrasCadastro.constFind(b);
    if (i != m_itemPorBarrasCadastro.constEnd())
        return *i;
    return m_itemPorBarrasRegistro.value(b);
}

QVariant ReferenciasCarga::valorItem(int linha, const QString& coluna) const
{
    DataSet& it = const_cast<ReferenciasCarga*>(this)->buffer(Itens);
    const int c = it.fieldIndex(coluna);
    return linha >= 0 && c >= 0 ? it.valueAt(linha, c) : QVariant();
}

bool ReferenciasCarga::itemInativo(int linha) const
{
    // A row of -1 reads as empty and therefore active, so it is never reported inactive.
    return !ativo(valorItem(linha, QStringLiteral("Inativo")).toString());
}

QString ReferenciasCarga::editaDescricao(const QString& codigoItem) const
{
    const QString v = m_editaDescricao.value(codigoItem.trimmed()).trimmed();
    // A code with no complement row, or with an empty flag, gets "N".
    return v.isEmpty() ? QStringLiteral("N") : v;
}

std::pair<QString, QString> ReferenciasCarga::tipoLancamento(const QString& tipo) const
{
    DataSet& tl = const_cast<ReferenciasCarga*>(this)->buffer(TiposLancamento);
    const int cT = tl.fieldIndex(QStringLiteral("Tipo_de_Lancamento"));
    const int cD = tl.fieldIndex(QStringLiteral("Descricao_do_Lancamento"));
    if (cT < 0)
        return {};
    // tipo is matched as given against trimmed stored values, so a padded argument never matches.
    // The pair returned holds the stored values untrimmed, or two empty strings when nothing
    // matches.
    for (int l = 0, n = tl.recordCount(); l < n; ++l)
        if (tl.valueAt(l, cT).toString().trimmed() == tipo)
            return {tl.valueAt(l, cT).toString(), cD >= 0 ? tl.valueAt(l, cD).toString() : QString()};
    return {};
}

} // namespace nidral
