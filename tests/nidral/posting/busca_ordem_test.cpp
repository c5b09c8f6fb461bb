// Choosing the purchase order of a loaded note by hand ("Busca Ordem de
// Compra") on the demo back office: refused for another supplier or an
// unknown one with the note left as it was, nothing for the order it already
// has, copied into the header and every item otherwise; the order items shown
// with the note's quantities, and the posting closing the order only when
// every line has arrived.

#include "tela_teste.h"

#include "apoio.h"
#include "busca_ordem.h"
#include "dm_bde.h"
#include "lancamento.h"
#include "nfe_leitor.h"
#include "transacao.h"

#include <QSqlQuery>
#include <map>

using namespace nidral;
using teste::Tela;

namespace {

QString s(const char* c) { return QString::fromLatin1(c); }

// The columns choosing an order may change: the header's and each item's.
QStringList foto(Tela& t)
{
    QStringList f;
    for (const char* c : {"Numero_da_OC", "Numero_da_OC_Link", "Codigo", "CFO", "Frete_Incluso_na_Nota", "ICMS_sobre_Total_NF"})
        f << t.ecs(c);
    DataSet& ei = t.ei();
    for (int l = 0; l < ei.recordCount(); ++l)
        f << ei.valueAt(l, ei.fieldIndex(s("Numero_da_OC"))).toString() + QLatin1Char('/')
                 + ei.valueAt(l, ei.fieldIndex(s("Item_da_OC"))).toString();
    return f;
}

// The granola supplier's note loaded for company 0001; items without a
// match given the diesel, so every item has its code.
void carregaComCodigos(Tela& t)
{
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    t.empresa(s("0001"));
    DataSet& ei = t.ei();
    for (ei.first(); !ei.eof(); ei.next())
        if (t.eis("Codigo_do_Item").trimmed().isEmpty()) {
            ei.edit();
            ei.setValue(s("Codigo_do_Item"), s("0000000004"));
            ei.post();
        }
    ei.first();
}

// Total quantity of the note's items of each code, and the codes in row order.
std::map<QString, double> quantidades(Tela& t, QStringList* codigos = nullptr)
{
    std::map<QString, double> q;
    DataSet& ei = t.ei();
    for (int l = 0; l < ei.recordCount(); ++l) {
        const QString codigo = ei.valueAt(l, ei.fieldIndex(s("Codigo_do_Item"))).toString().trimmed();
        if (codigos && !codigos->contains(codigo))
            *codigos << codigo;
        q[codigo] += ei.valueAt(l, ei.fieldIndex(s("Quantidade"))).toDouble();
    }
    return q;
}

// An open order of company 0001 with the lines given (item code, quantity,
// already delivered).
struct Linha {
    QString codigo;
    double quantidade;
    double entregue;
};
void insereOrdem(Tela& t, const char* numero, const char* fornecedor, const std::vector<Linha>& linhas)
{
    t.r.insere(s("COM_OCC"), {{s("Numero da OC"), s(numero)}, {s("Codigo da Empresa"), s("0001")}, {s("Tipo"), s("F")},
                              {s("Codigo"), s(fornecedor)}, {s("Razao Social"), s("FORNECEDOR DA ORDEM")},
                              {s("CFO"), s("2101")}, {s("Situacao da OC"), s("ABERTO")},
                              {s("Frete Incluso na Nota"), s("+")}, {s("ICMS sobre Total NF"), s("2")}});
    int item = 0;
    for (const Linha& l : linhas)
        t.r.insere(s("COM_OCI"), {{s("Numero da OC"), s(numero)}, {s("Item da OC"), ++item},
                                  {s("Codigo da Empresa"), s("0001")}, {s("Codigo do Item"), l.codigo},
                                  {s("Quantidade"), l.quantidade}, {s("Quantidade Entregue"), l.entregue}});
}

// The screen's open orders read again ("Atualizar (F5)").
void releOrdens(Tela& t) { ASSERT_TRUE(t.nucleo->atualiza()) << t.textoLog(); }

double entregueNoBuffer(Tela& t, int item)
{
    DataSet* oci = t.nucleo->buffer(ttbCOM_OCI);
    const int l = oci->find({s("Item_da_OC")}, {item});
    return l < 0 ? -1 : oci->valueAt(l, oci->fieldIndex(s("Quantidade_Entregue"))).toDouble();
}

QVariant valor(TDM_BDE& dm, const QString& sql, const QVariantList& p)
{
    QSqlQuery q = executaSql(dm.conexao(), sql, p);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

// An item without its internal code stops the choice: two error lines per
// such item, the note untouched.
TEST(BuscaOrdem, ItemSemCodigoParaComAsLinhasDoLog)
{
    Tela t;
    ASSERT_TRUE(t.ativa());
    ASSERT_TRUE(t.carrega()) << t.textoLog();
    t.empresa(s("0001"));
    QStringList semCodigo;
    DataSet& ei = t.ei();
    for (int l = 0; l < ei.recordCount(); ++l)
        if (ei.valueAt(l, ei.fieldIndex(s("Codigo_do_Item"))).toString().trimmed().isEmpty())
            semCodigo << ei.valueAt(l, ei.fieldIndex(s("Sequencia_do_Lancamento"))).toString().trimmed();
    ASSERT_FALSE(semCodigo.isEmpty());
    const QStringList antes = foto(t);

    EXPECT_EQ(escolheOrdemCompra(*t.nucleo, s("000001")), ResultadoBuscaOrdem::FaltaCodigo);
    EXPECT_EQ(foto(t), antes);
    EXPECT_EQ(t.linhasCom(s("Erro   : Ordem de Compra n")), semCodigo.size()) << t.textoLog();
    for (const QString& seq : semCodigo)
        EXPECT_EQ(t.linhasCom(QStringLiteral("Erro   : Em ITENS: Falta código para o Item ") + seq), 1) << seq.toStdString();
    EXPECT_EQ(t.linhasCom(s("Aguarde Carregando Ordem de Compra")), 0);
}

// The orders a clerk may pick: another supplier's and an unregistered
// supplier's are refused with the note unchanged; the note's own supplier's
// is copied into the header and every item, then picking it again does nothing.
TEST(BuscaOrdem, SoAOrdemDoEmitenteEhCopiadaNaNota)
{
    Tela t;
    carregaComCodigos(t);
    insereOrdem(t, "000009", "9999", {{s("0000000001"), 5, 0}});
    releOrdens(t);
    const QStringList antes = foto(t);
    ASSERT_TRUE(t.ecs("Numero_da_OC").trimmed().isEmpty());

    struct Caso {
        const char* nome;
        const char* ordem;
        const char* erro;
    };
    for (const Caso& c : {Caso{"ordem do fornecedor do diesel", "000005", "CNPJ Emitente diferente no arquivo XML"},
                          Caso{"fornecedor sem cadastro", "000009", "Emitente não cadastrado no sistema"},
                          Caso{"ordem fora das abertas", "000077", "Ordem de Compra 000077 não Encontrada !"}}) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(escolheOrdemCompra(*t.nucleo, s(c.ordem)), ResultadoBuscaOrdem::Recusada);
        EXPECT_EQ(t.linhasCom(QStringLiteral("Erro   : ") + QString::fromUtf8(c.erro)), 1) << t.textoLog();
        EXPECT_EQ(foto(t), antes);
        EXPECT_TRUE(t.nucleo->buffer(ttbCOM_OCI)->isEmpty());
    }
    EXPECT_EQ(t.linhasCom(s("Aguarde Carregando Ordem de Compra")), 0);

    // The granola supplier's own order.
    QStringList codigos;
    const auto qtd = quantidades(t, &codigos);
    ASSERT_EQ(escolheOrdemCompra(*t.nucleo, s("000001")), ResultadoBuscaOrdem::Carregada) << t.textoLog();
    EXPECT_EQ(t.ecs("Numero_da_OC").trimmed(), s("000001"));
    EXPECT_EQ(t.ecs("Numero_da_OC_Link").trimmed(), s("000001"));
    EXPECT_EQ(t.ecs("Codigo").trimmed(), s("5000"));
    EXPECT_EQ(t.ecs("CFO").trimmed(), s("2102"));
    DataSet& ei = t.ei();
    for (int l = 0; l < ei.recordCount(); ++l)
        EXPECT_EQ(ei.valueAt(l, ei.fieldIndex(s("Numero_da_OC"))).toString().trimmed(), s("000001")) << l;
    for (const char* linha : {"Atenção: Aguarde Carregando Ordem de Compra", "Ordem de Compra carregada",
                              "Atenção: Aguarde Atualizando itens de Ordem de Compra", "Itens de Ordem de Compra atualizados"})
        EXPECT_EQ(t.linhasCom(QString::fromUtf8(linha)), 1) << linha << "\n" << t.textoLog();
    // Its two lines, each with what the note brings of its item.
    DataSet* oci = t.nucleo->buffer(ttbCOM_OCI);
    ASSERT_EQ(oci->recordCount(), 2);
    for (int l = 0; l < 2; ++l) {
        const QString codigo = oci->valueAt(l, oci->fieldIndex(s("Codigo_do_Item"))).toString().trimmed();
        const double esperado = qtd.count(codigo) ? qtd.at(codigo) : 0.0;
        EXPECT_DOUBLE_EQ(oci->valueAt(l, oci->fieldIndex(s("Quantidade_Entregue"))).toDouble(), esperado) << codigo.toStdString();
        EXPECT_EQ(oci->valueAt(l, oci->fieldIndex(s("Descricao_do_Item"))).toString().isEmpty(), false);
    }

    const QStringList escolhida = foto(t);
    const int linhasLog = int(t.log.LtLog().size());
    EXPECT_EQ(escolheOrdemCompra(*t.nucleo, s("000001")), ResultadoBuscaOrdem::MesmaOrdem);
    EXPECT_EQ(foto(t), escolhida);
    EXPECT_EQ(int(t.log.LtLog().size()), linhasLog);
}

// Two lines of one order with the same item: the first receives the note's
// quantity on top of what it had, the second nothing; opening the tab again
// gives the same, not twice the quantity.
TEST(BuscaOrdem, SoAPrimeiraLinhaDoItemRecebeAQuantidade)
{
    Tela t;
    carregaComCodigos(t);
    QStringList codigos;
    const auto qtd = quantidades(t, &codigos);
    const QString item = codigos.front();
    insereOrdem(t, "000007", "5000", {{item, 1000, 3}, {item, 1000, 0}});
    releOrdens(t);
    ASSERT_EQ(escolheOrdemCompra(*t.nucleo, s("000007")), ResultadoBuscaOrdem::Carregada) << t.textoLog();
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        EXPECT_DOUBLE_EQ(entregueNoBuffer(t, 1), 3 + qtd.at(item));
        EXPECT_DOUBLE_EQ(entregueNoBuffer(t, 2), 0.0);
        atualizaItensOrdem(*t.nucleo);
    }
}

// Posting a note tied by hand: each line gets its delivered quantity; the
// order is "ENTREGUE" only when every line has all it asked for (earlier
// deliveries counting), and stays "ABERTO" with a line short by one.
TEST(BuscaOrdem, LancamentoFechaSoAOrdemCompleta)
{
    struct Caso {
        const char* nome;
        double falta;          // the second line asks for this much more than arrives
        const char* situacao;
    };
    for (const Caso& c : {Caso{"completa", 0, "ENTREGUE"}, Caso{"um item a menos", 1, "ABERTO"}}) {
        SCOPED_TRACE(c.nome);
        Tela t;
        carregaComCodigos(t);
        QStringList codigos;
        const auto qtd = quantidades(t, &codigos);
        ASSERT_GE(codigos.size(), 2);
        const QString a = codigos[0], b = codigos[1];
        // The first line had 2 delivered before this note.
        insereOrdem(t, "000007", "5000", {{a, qtd.at(a) + 2, 2}, {b, qtd.at(b) + c.falta, 0}});
        releOrdens(t);
        ASSERT_EQ(escolheOrdemCompra(*t.nucleo, s("000007")), ResultadoBuscaOrdem::Carregada) << t.textoLog();

        // The clerk's choices of the review.
        DataSet& ec = t.ec();
        ec.edit();
        ec.setValue(s("Recolhimento_Substituicao"), s("1"));
        ec.post();
        DataSet& cp = t.b(NotaTrabalho::NotaECP);
        for (cp.first(); !cp.eof(); cp.next()) {
            cp.edit();
            cp.setValue(s("Codigo_da_Conta"), s("0002"));
            cp.setValue(s("Tipo_do_Lancamento"), s("C"));
            cp.setValue(s("Tipo_do_Pagamento"), s("03"));
            cp.post();
        }
        const auto docs = nfe::leArquivo(t.r.pasta.filePath(s("nota.xml")));
        auto contexto = contextoDoNucleo(*t.nucleo);
        contexto->documento = &docs.front();
        LancamentoNota lancamento(*contexto);
        const ResultadoLancamento r = lancamento.executa();
        ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();

        TDM_BDE& dm = t.r.dm();
        const QString sqlEntregue = s("SELECT \"Quantidade Entregue\" FROM COM_OCI WHERE \"Numero da OC\" = '000007' AND \"Item da OC\" = ?");
        EXPECT_DOUBLE_EQ(valor(dm, sqlEntregue, {1}).toDouble(), qtd.at(a) + 2);
        EXPECT_DOUBLE_EQ(valor(dm, sqlEntregue, {2}).toDouble(), qtd.at(b));
        EXPECT_EQ(valor(dm, s("SELECT \"Situacao da OC\" FROM COM_OCC WHERE \"Numero da OC\" = ?"), {s("000007")}).toString().trimmed(),
                  s(c.situacao));
        // The demo's own order of this supplier is left alone.
        EXPECT_EQ(valor(dm, s("SELECT \"Situacao da OC\" FROM COM_OCC WHERE \"Numero da OC\" = ?"), {s("000001")}).toString().trimmed(),
                  s("ABERTO"));
    }
}

// The granola note as issued by a company whose CNPJ has letters: the first
// note registers the emitter under that CNPJ, the next note of the same
// emitter finds it, and of two orders the one of the supplier with that CNPJ
// is taken while the one of a supplier holding only its digits is refused.
TEST(BuscaOrdem, EmitenteComCnpjAlfanumericoCadastradoEReencontrado)
{
    const QByteArray original = apoio::leFixture(QString::fromLatin1(teste::kAlimentos));
    auto nota = [&](const QByteArray& numero) {
        QByteArray xml = original;
        xml.replace("550010000476491", "55001000" + numero + "1");
        xml.replace("<nNF>47649</nNF>", "<nNF>" + numero.mid(1) + "</nNF>");
        return teste::comOutroEmitente(xml, "34128745000152", "XT9CDVWJ000172");
    };
    auto daNota = [](Tela& t) {
        t.empresa(s("0001"));
        DataSet& ei = t.ei();
        for (ei.first(); !ei.eof(); ei.next())
            if (t.eis("Codigo_do_Item").trimmed().isEmpty()) {
                ei.edit();
                ei.setValue(s("Codigo_do_Item"), s("0000000004"));
                ei.post();
            }
        ei.first();
    };

    Tela t;
    ASSERT_TRUE(t.ativa());
    t.nucleo->defineModo(ModoImportacao::NFe());
    ASSERT_TRUE(t.nucleo->carrega(t.r.grava(s("primeira.xml"), nota("047649")))) << t.textoLog();
    EXPECT_EQ(t.ecs("CGC"), s("XT.9CD.VWJ/0001-72"));
    DataSet& em = t.b(NotaTrabalho::EmitenteCadastrar);
    ASSERT_EQ(em.recordCount(), 1);
    EXPECT_EQ(em.asString(s("CGC")), s("XT.9CD.VWJ/0001-72"));
    daNota(t);
    DataSet& ec = t.ec();
    ec.edit();
    ec.setValue(s("Recolhimento_Substituicao"), s("1"));
    ec.post();
    DataSet& cp = t.b(NotaTrabalho::NotaECP);
    for (cp.first(); !cp.eof(); cp.next()) {
        cp.edit();
        cp.setValue(s("Codigo_da_Conta"), s("0002"));
        cp.setValue(s("Tipo_do_Lancamento"), s("C"));
        cp.setValue(s("Tipo_do_Pagamento"), s("03"));
        cp.post();
    }
    {
        const auto docs = nfe::leArquivo(t.r.pasta.filePath(s("primeira.xml")));
        auto contexto = contextoDoNucleo(*t.nucleo);
        contexto->documento = &docs.front();
        LancamentoNota lancamento(*contexto);
        const ResultadoLancamento r = lancamento.executa();
        ASSERT_TRUE(r.importado) << r.erro.toStdString() << "\n" << t.textoLog();
    }

    // Registered with its 14 characters in the mask, and the note with it.
    TDM_BDE& dm = t.r.dm();
    const QString codigo = valor(dm, s("SELECT \"Codigo\" FROM CAD_DESTINAT WHERE CGC = ?"), {s("XT.9CD.VWJ/0001-72")}).toString();
    ASSERT_FALSE(codigo.isEmpty());
    EXPECT_NE(codigo, s("0001"));
    EXPECT_EQ(valor(dm, s("SELECT COUNT(*) FROM CAD_DESTINAT WHERE CGC = ?"), {s("XT.9CD.VWJ/0001-72")}).toInt(), 1);
    EXPECT_EQ(valor(dm, s("SELECT CGC FROM EST_NOTAEC WHERE \"Codigo\" = ?"), {codigo}).toString(), s("XT.9CD.VWJ/0001-72"));

    // Orders of the new supplier and of one registered with the digits only.
    t.r.insere(s("CAD_DESTINAT"), {{s("Codigo"), s("5009")}, {s("Tipo"), s("F")}, {s("Razao Social"), s("SO DIGITOS LTDA")},
                                   {s("CGC"), s("000.090.001-72")}});
    insereOrdem(t, "000011", codigo.toLatin1().constData(), {{s("0000000004"), 5, 0}});
    insereOrdem(t, "000012", "5009", {{s("0000000004"), 5, 0}});

    // The next note of the same emitter finds it.
    ASSERT_TRUE(t.nucleo->carrega(t.r.grava(s("segunda.xml"), nota("047650")))) << t.textoLog();
    EXPECT_EQ(t.ecs("Codigo").trimmed(), codigo);
    EXPECT_EQ(t.ecs("CGC"), s("XT.9CD.VWJ/0001-72"));
    EXPECT_EQ(t.b(NotaTrabalho::EmitenteCadastrar).recordCount(), 0);
    daNota(t);
    releOrdens(t);
    EXPECT_EQ(escolheOrdemCompra(*t.nucleo, s("000012")), ResultadoBuscaOrdem::Recusada);
    EXPECT_EQ(t.linhasCom(s("Erro   : CNPJ Emitente diferente no arquivo XML")), 1) << t.textoLog();
    EXPECT_EQ(escolheOrdemCompra(*t.nucleo, s("000011")), ResultadoBuscaOrdem::Carregada) << t.textoLog();
    EXPECT_EQ(t.ecs("Numero_da_OC").trimmed(), s("000011"));
}
