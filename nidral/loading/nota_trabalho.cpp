#include "nota_trabalho.h"

#include "controller.h"
#include "daobde.h"
#include "dataset.h"
#include "dm_bde.h"
#include "modelo.h"
#include "nfe_documento.h"
#include "segundo_cursor.h"

namespace nidral {

namespace {

TTabelas tabelaDe(NotaTrabalho::Buffer b)
{
    switch (b) {
    case NotaTrabalho::CidadesCadastrar:
    case NotaTrabalho::CidadesConhecidas: return ttbCAD_CIDADES;
    case NotaTrabalho::Estado: return ttbVEN_ESTADOS;
    case NotaTrabalho::Pais: return ttbCAD_PAISES;
    case NotaTrabalho::Ncm: return ttbEST_NCM;
    case NotaTrabalho::Cest: return ttbEST_CEST;
    case NotaTrabalho::EmitenteCadastrar: return ttbCAD_DESTINAT;
    case NotaTrabalho::NotaEC: return ttbEST_NOTAEC;
    case NotaTrabalho::NotaEI: return ttbEST_NOTAEI;
    case NotaTrabalho::NotaECP: return ttbEST_NOTAECP;
    case NotaTrabalho::NotaECV: return ttbEST_NOTAECV;
    case NotaTrabalho::NotaER: return ttbEST_NOTAER;
    case NotaTrabalho::NotaEIA: return ttbEST_NOTAEIA;
    case NotaTrabalho::INEC: return ttbEST_INEC;
    case NotaTrabalho::INEI: return ttbEST_INEI;
    case NotaTrabalho::INECP: return ttbEST_INECP;
    case NotaTrabalho::INECV: return ttbEST_INECV;
    case NotaTrabalho::INER: return ttbEST_INER;
    case NotaTrabalho::INEIA: return ttbEST_INEIA;
    case NotaTrabalho::TotalBuffers: break;
    }
    return ttbEST_NOTAEC;
}

// The conference table of each working buffer.
NotaTrabalho::Buffer conferenciaDe(NotaTrabalho::Buffer b)
{
    switch (b) {
    case NotaTrabalho::NotaEC: return NotaTrabalho::INEC;
    case NotaTrabalho::NotaEI: return NotaTrabalho::INEI;
    case NotaTrabalho::NotaECP: return NotaTrabalho::INECP;
    case NotaTrabalho::NotaECV: return NotaTrabalho::INECV;
    case NotaTrabalho::NotaER: return NotaTrabalho::INER;
    case NotaTrabalho::NotaEIA: return NotaTrabalho::INEIA;
    default: break;
    }
    throw ErroDataSet(QStringLiteral("Buffer sem tabela de conferência"));
}

} // namespace

NotaTrabalho::NotaTrabalho(TDM_BDE& dm)
    : m_dm(dm)
{
    recria();
}

NotaTrabalho::~NotaTrabalho() = default;

void NotaTrabalho::ligaConferencia()
{
    desligaConferencia();
    for (Buffer b : {NotaEC, NotaEI, NotaECP, NotaECV, NotaER, NotaEIA})
        m_cursores.push_back(std::make_unique<SegundoCursor>(buffer(b), buffer(conferenciaDe(b))));
}

void NotaTrabalho::desligaConferencia() { m_cursores.clear(); }

TDaoBDE& NotaTrabalho::daoDestino(Buffer trabalho, bool conferencia)
{
    const Buffer conf = conferenciaDe(trabalho);   // refuses a buffer that is not a note table
    if (!conferencia)
        return dao(trabalho);
    if (!conferenciaLigada())
        ligaConferencia();
    return dao(conf);
}

TTabelas NotaTrabalho::tabela(Buffer b) const { return tabelaDe(b); }

void NotaTrabalho::recria()
{
    desligaConferencia();
    for (int i = 0; i < TotalBuffers; ++i) {
        m_ctrl[i].reset();
        const TTabelas t = tabelaDe(Buffer(i));
        m_ctrl[i] = std::make_unique<TBaseController>(std::make_unique<TDaoBDE>(m_dm, DiretorioDaTabela(t), t));
    }
    TDaoBDE& ei = dao(NotaEI);
    // The supplier's code and description as printed: as wide as the NF-e
    // layout allows (cProd 60, xProd 120), so a longer one is never cut.
    ei.AddFieldString(QStringLiteral("Codigo_do_Item_Nota"), 60);
    ei.AddFieldString(QStringLiteral("Descricao_do_Item_Nota"), 120);
    ei.AddFieldFloat(QStringLiteral("Custo_Unitario"));
    ei.AddFieldBoolean(QStringLiteral("ATUALIZA_TBPRITE"));
    ei.AddFieldString(QStringLiteral("Tributacao_de_ISSQN_Aux"), 1);
    ei.AddFieldString(QStringLiteral("PIS_CST_Aux"), 1);
    ei.AddFieldString(QStringLiteral("COFINS_CST_Aux"), 1);
    ei.AddFieldString(QStringLiteral("Descricao_Tabela_Preco"), 70);
    ei.AddFieldString(QStringLiteral("Referencia"), 70);
    ei.AddFieldString(QStringLiteral("CD_Barras_Item_Nota"), 25);
    ei.AddFieldString(QStringLiteral("CD_Barras_Item_CAD"), 25);
    // The buyer's order number and order item the supplier printed on the
    // item (xPed 15, nItemPed 6).
    ei.AddFieldString(QStringLiteral("Pedido_Item_Nota"), 15);
    ei.AddFieldString(QStringLiteral("Item_Pedido_Nota"), 6);
    // "S" when the item was matched only by the supplier's product code, in
    // the register of any supplier (not the emitter's own record).
    ei.AddFieldString(QStringLiteral("Associado_Pelo_Codigo"), 1);
    // The kind of note lives on the header while it is reviewed; back offices
    // whose NOTAEC lacks the columns keep them as working columns.
    TDaoBDE& ec = dao(NotaEC);
    if (!ec.cdsTabela().hasField(QStringLiteral("Tipo_de_NF")))
        ec.AddFieldString(QStringLiteral("Tipo_de_NF"), 1);
    if (!ec.cdsTabela().hasField(QStringLiteral("Descricao_Tipo_NF")))
        ec.AddFieldString(QStringLiteral("Descricao_Tipo_NF"), 20);
    for (auto& c : m_ctrl) {
        DataSet& ds = c->Dao()->cdsTabela();
        if (!ds.active())
            ds.open();
    }
    FEmitente.reset();
    FTemST = false;
    FEmitenteSimples = false;
    Info_Adicional.clear();
    Assinatura = ResultadoAssinatura();
    Informa_Rateio = QStringLiteral("2");
    documento.reset();
    FVSD_I_TX_ICMS_SAIDA = 0;
    FVSD_I_RD_ICMS_SAIDA = 0;
}

DataSet& NotaTrabalho::buffer(Buffer b) { return m_ctrl[b]->Dao()->cdsTabela(); }
TDaoBDE& NotaTrabalho::dao(Buffer b) { return *m_ctrl[b]->Dao(); }

} // namespace nidral
