/*
 * Parses one CT-e XML into a cte::Documento. leXml loads the tree and locates the infCte node and
 * the optional protocol inside the envelope. It then fills the document group by group through
 * small readers, each building a Campos over one node and pulling typed fields by name. The
 * required groups ide and vPrest raise ErroLeitura when absent; the others are read only when
 * present and otherwise keep the struct defaults. Cancellation comes from the protocol's status
 * or, for a cteProc, from the events found alongside it, while ehCte and ehCteOs only compare the
 * root element name.
 */
#include "cte_leitor.h"

#include "documentos.h"
#include "leitor_xml.h"
#include "nfe_leitor.h"

#include <QFile>

namespace cte {

using nfe::ErroLeitura;
using namespace nfe::xml;

// Prefers the protocol key when it validates. Otherwise it strips a leading "CTe", in any case,
// from the Id, so "CTe" followed by 44 digits gives those 44 digits. An Id that is empty after
// trimming and stripping falls back to the protocol text even though that text failed validation.
QString Documento::chave() const
{
    const QString protocolo = protCTe.chCTe.trimmed();
    if (chaveValida(protocolo))
        return protocolo;
    QString id = Id.trimmed();
    if (id.startsWith(QLatin1String("CTe"), Qt::CaseInsensitive))
        id = id.mid(3);
    return id.isEmpty() ? protocolo : id;
}

bool chaveValida(const QString& chave)
{
    return ChaveAcessoValida(chave);
}

namespace {

// The payer comes from the first of toma3, toma4 or toma03 that exists, in that order. Only toma4
// also fills the other party's CNPJ, CPF and name, and with none of the three, toma keeps its -1.
void leIde(const pugi::xml_node& ide, Ide& i)
{
    const Campos c = camposXml(ide, QStringLiteral("ide"));
    i.cUF = c.i32("cUF");
    i.CFOP = c.texto("CFOP");
    i.natOp = c.texto("natOp");
    i.mod = c.i32("mod");
    i.serie = c.i32("serie");
    i.nCT = c.i64("nCT");
    i.dEmi = c.dt("dhEmi", &i.hEmi);
    i.tpAmb = c.i32("tpAmb");
    i.tpCTe = c.opt("tpCTe");
    i.modal = c.texto("modal");
    i.tpServ = c.opt("tpServ");
    i.cMunIni = c.i64("cMunIni");
    i.xMunIni = c.texto("xMunIni");
    i.UFIni = c.texto("UFIni");
    i.cMunFim = c.i64("cMunFim");
    i.xMunFim = c.texto("xMunFim");
    i.UFFim = c.texto("UFFim");
    if (auto t = filho(ide, "toma3")) {
        i.toma = camposXml(t, QStringLiteral("toma3")).opt("toma");
    } else if (auto t4 = filho(ide, "toma4")) {
        const Campos c4 = camposXml(t4, QStringLiteral("toma4"));
        i.toma = c4.opt("toma");
        i.tomaCNPJ = c4.texto("CNPJ");
        i.tomaCPF = c4.texto("CPF");
        i.tomaXNome = c4.texto("xNome");
    } else if (auto t03 = filho(ide, "toma03")) {   // 3.00 drafts spelled it so
        i.toma = camposXml(t03, QStringLiteral("toma03")).opt("toma");
    }
}

void leCompl(const pugi::xml_node& no, Compl& c)
{
    c.xObs = camposXml(no, QStringLiteral("compl")).texto("xObs");
    // Every ObsCont child is kept in document order, its xCampo taken from the attribute and its
    // xTexto from the child element.
    for (pugi::xml_node n = no.first_child(); n; n = n.next_sibling())
        if (ehNome(n, "ObsCont"))
            c.ObsCont.push_back({atributo(n, "xCampo"), camposXml(n, QStringLiteral("ObsCont")).texto("xTexto")});
}

void leIcms(const pugi::xml_node& icms, Icms& i)
{
    const pugi::xml_node g = unicoFilho(icms);
    // With no group node under ICMS, presente stays false and every value keeps its zero default.
    if (!g)
        return;
    i.presente = true;
    i.grupo = QString::fromUtf8(nomeLocal(g));
    const Campos c = camposXml(g, QStringLiteral("ICMS/") + i.grupo);
    i.CST = c.texto("CST");
    // ICMSOutraUF's suffixed fields are stored in the ordinary slots, so later code reads vBC and
    // the others whatever the group.
    if (i.grupo == QLatin1String("ICMSOutraUF")) {
        i.pRedBC = c.num("pRedBCOutraUF");
        i.vBC = c.num("vBCOutraUF");
        i.pICMS = c.num("pICMSOutraUF");
        i.vICMS = c.num("vICMSOutraUF");
    } else {
        i.pRedBC = c.num("pRedBC");
        i.vBC = c.num("vBC");
        i.pICMS = c.num("pICMS");
        i.vICMS = c.num("vICMS");
    }
    i.vBCSTRet = c.num("vBCSTRet");
    i.vICMSSTRet = c.num("vICMSSTRet");
    i.pICMSSTRet = c.num("pICMSSTRet");
    i.vCred = c.num("vCred");
    i.indSN = c.i32("indSN");
}

void leInfDoc(const pugi::xml_node& infDoc, InfDoc& d)
{
    for (pugi::xml_node n = infDoc.first_child(); n; n = n.next_sibling()) {
        if (ehNome(n, "infNFe")) {
            // Labels count from 1 per kind: the second infNFe read is labelled infNFe[2], however
            // many infNF or infOutros came between.
            const Campos c = camposXml(n, QStringLiteral("infNFe[%1]").arg(d.infNFe.size() + 1));
            d.infNFe.push_back({c.texto("chave"), c.texto("PIN"), c.dt("dPrev")});
        } else if (ehNome(n, "infNF")) {
            const Campos c = camposXml(n, QStringLiteral("infNF[%1]").arg(d.infNF.size() + 1));
            InfNF f;
            f.nRoma = c.texto("nRoma");
            f.nPed = c.texto("nPed");
            f.mod = c.texto("mod");
            f.serie = c.texto("serie");
            f.nDoc = c.texto("nDoc");
            f.dEmi = c.dt("dEmi");
            f.vBC = c.num("vBC");
            f.vICMS = c.num("vICMS");
            f.vBCST = c.num("vBCST");
            f.vST = c.num("vST");
            f.vProd = c.num("vProd");
            f.vNF = c.num("vNF");
            f.nCFOP = c.texto("nCFOP");
            f.dPrev = c.dt("dPrev");
            d.infNF.push_back(std::move(f));
        } else if (ehNome(n, "infOutros")) {
            const Campos c = camposXml(n, QStringLiteral("infOutros[%1]").arg(d.infOutros.size() + 1));
            d.infOutros.push_back(
                {c.texto("tpDoc"), c.texto("descOutros"), c.texto("nDoc"), c.dt("dEmi"), c.num("vDocFisc"), c.dt("dPrev")});
        }
    }
}

} // namespace

bool ehCte(const QByteArray& conteudo)
{
    const QByteArray nome = elementoRaiz(conteudo);
    return nome == "cteProc" || nome == "CTe";
}

bool ehCteOs(const QByteArray& conteudo)
{
    const QByteArray nome = elementoRaiz(conteudo);
    return nome == "cteOSProc" || nome == "CTeOS";
}

Documento leXml(const QByteArray& conteudo)
{
    pugi::xml_document doc;
    carregaXml(doc, conteudo);
    const Envelope envelope = localizaDocumento(doc, "cteProc", "CTe", "protCTe", "infCte");
    const pugi::xml_node& inf = envelope.info;

    Documento d;
    d.versao = atributo(inf, "versao");
    d.Id = atributo(inf, "Id");

    // ide is read before any other group, and its absence stops the read with ErroLeitura.
    const pugi::xml_node ide = filho(inf, "ide");
    if (!ide)
        throw ErroLeitura(QStringLiteral("Grupo ide ausente"));
    leIde(ide, d.ide);

    if (auto c = filho(inf, "compl"))
        leCompl(c, d.complemento);

    d.emit = leEmitente(inf);
    d.rem = leParticipante(inf, "rem", "enderReme");
    d.exped = leParticipante(inf, "exped", "enderExped");
    d.receb = leParticipante(inf, "receb", "enderReceb");
    d.dest = leParticipante(inf, "dest", "enderDest");

    // vPrest is equally required; its Comp children are kept in order.
    const pugi::xml_node vPrest = filho(inf, "vPrest");
    if (!vPrest)
        throw ErroLeitura(QStringLiteral("Grupo vPrest ausente"));
    {
        const Campos c = camposXml(vPrest, QStringLiteral("vPrest"));
        d.vPrest.vTPrest = c.num("vTPrest");
        d.vPrest.vRec = c.num("vRec");
        for (pugi::xml_node n = vPrest.first_child(); n; n = n.next_sibling())
            if (ehNome(n, "Comp")) {
                const Campos cc = camposXml(n, QStringLiteral("Comp"));
                d.vPrest.Comp.push_back({cc.texto("xNome"), cc.num("vComp")});
            }
    }

    if (auto imp = filho(inf, "imp")) {
        const Campos c = camposXml(imp, QStringLiteral("imp"));
        d.imp.vTotTrib = c.num("vTotTrib");
        d.imp.infAdFisco = c.texto("infAdFisco");
        if (auto icms = filho(imp, "ICMS"))
            leIcms(icms, d.imp.ICMS);
    }

    // normal marks that infCTeNorm exists, even when none of infDoc, infCarga or infModal is
    // inside it.
    if (auto norm = filho(inf, "infCTeNorm")) {
        d.normal = true;
        if (auto infDoc = filho(norm, "infDoc"))
            leInfDoc(infDoc, d.infDoc);
        if (auto carga = filho(norm, "infCarga")) {
            const Campos c = camposXml(carga, QStringLiteral("infCarga"));
            d.infCarga.vCarga = c.num("vCarga");
            d.infCarga.proPred = c.texto("proPred");
            d.infCarga.xOutCat = c.texto("xOutCat");
            for (pugi::xml_node n = carga.first_child(); n; n = n.next_sibling())
                if (ehNome(n, "infQ")) {
                    const Campos q = camposXml(n, QStringLiteral("infQ"));
                    d.infCarga.infQ.push_back({q.texto("cUnid"), q.texto("tpMed"), q.num("qCarga")});
                }
        }
        if (auto modal = filho(norm, "infModal")) {
            d.infModal.versaoModal = atributo(modal, "versaoModal");
            // Only the road modal's RNTRC is read; other modals leave it empty while versaoModal
            // is still set.
            if (auto rodo = filho(modal, "rodo"))
                d.infModal.RNTRC = camposXml(rodo, QStringLiteral("rodo")).texto("RNTRC");
        }
    }

    // A protocol node without infProt leaves protCTe.presente false.
    if (envelope.protocolo) {
        if (auto ip = filho(envelope.protocolo, "infProt")) {
            const Campos c = camposXml(ip, QStringLiteral("infProt"));
            d.protCTe.presente = true;
            d.protCTe.tpAmb = c.i32("tpAmb");
            d.protCTe.chCTe = c.texto("chCTe");
            d.protCTe.nProt = c.texto("nProt");
            d.protCTe.cStat = c.i32("cStat");
            d.protCTe.xMotivo = c.texto("xMotivo");
            // dhRecbto is read only when present, so an absent one leaves both the date and the
            // time null.
            if (c.tem("dhRecbto"))
                d.protCTe.dRecbto = c.dt("dhRecbto", &d.protCTe.hRecbto);
            // A protocol status of 101 marks the document cancelled by its own authorisation,
            // carrying the protocol's reason.
            if (d.protCTe.cStat == 101) {
                d.cancelamento.presente = true;
                d.cancelamento.cStat = 101;
                d.cancelamento.xMotivo = d.protCTe.xMotivo;
            }
        }
    }
    // Events are searched only when the protocol did not already cancel and the root is cteProc.
    // The search result, found or not, replaces the cancellation.
    if (!d.cancelamento.presente && ehNome(envelope.raiz, "cteProc")) {
        const EventoCancelamento e =
            procuraCancelamento(envelope.raiz, "CTe", "protCTe", "procCancCTe", "retCancCTe", "retEventoCTe");
        d.cancelamento = {e.presente, e.cStat, e.xMotivo};
    }
    return d;
}

Documento leArquivo(const QString& caminho)
{
    QFile f(caminho);
    // The message names the path and Qt's error text.
    if (!f.open(QIODevice::ReadOnly))
        throw ErroLeitura(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString()));
    return leXml(f.readAll());
}

} // namespace cte
