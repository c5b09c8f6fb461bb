/*
 * Reads NF-e documents from either the XML form (a bare NFe or an nfeProc envelope) or the
 * national pipe-delimited TXT form into the typed Documento tree. le chooses the path with ehTxt.
 * The XML path yields one document through carregaXml, localizaDocumento and leInfNFe, then reads
 * the protocol and any cancellation. The TXT path may yield several documents, one per record A,
 * and dispatches each record by its id to the same setters the XML path uses. The Campos getters
 * convert text through numero, inteiro and data, raising ErroLeitura with the group and field
 * named. Some setters copy only the fields present, so records that split a group accumulate;
 * others overwrite the whole group.
 */
#include "nfe_leitor.h"

#include "leitor_xml.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <utility>

namespace nfe {

using namespace xml;

// The QString becomes a UTF-8 std::string, so what() returns UTF-8 text.
ErroLeitura::ErroLeitura(const QString& texto)
    : std::runtime_error(texto.toStdString())
{
}

QString Documento::chave() const
{
    // A key in the protocol wins over the Id. An Id of "NFe" followed by 44 digits gives those 44
    // digits (the prefix is matched in any case), and an Id without the prefix is returned trimmed
    // as it is.
    if (!protNFe.chNFe.trimmed().isEmpty())
        return protNFe.chNFe.trimmed();
    QString id = Id.trimmed();
    if (id.startsWith(QLatin1String("NFe"), Qt::CaseInsensitive))
        id = id.mid(3);
    return id;
}

// ---------------------------------------------------------------------------
// Typed values

double numero(const QString& texto, const QString& campo)
{
    // Empty or blank text is 0, so an absent amount reads as zero instead of failing. "+12.50"
    // passes the scan (sign at position 0, four digits, one point), loses its '+' below and
    // converts to 12.5. "1e3", "1,5" and a lone "-" raise ErroLeitura.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    // Only sign, digits and one point: the layout writes plain decimals, and
    // this keeps "inf", "nan" and exponents out of the amounts.
    int pontos = 0, digitos = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            ++digitos;
        else if (c == QLatin1Char('.'))
            ++pontos;
        else if (!(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            throw ErroLeitura(QStringLiteral("Valor inválido em %1: \"%2\"").arg(campo, t.left(40)));
    }
    if (digitos == 0 || pontos > 1 || t.size() > 40)
        throw ErroLeitura(QStringLiteral("Valor inválido em %1: \"%2\"").arg(campo, t.left(40)));
    const QByteArray b = t.toLatin1();
    const char* ini = b.constData();
    // from_chars does not accept a leading '+', so it is stepped over here; a leading '-' is left
    // for from_chars to read.
    if (*ini == '+')
        ++ini;
    double v = 0;
    const auto r = std::from_chars(ini, b.constData() + b.size(), v);
    // The whole text must be consumed, and any value whose magnitude is 1e15 or more is refused as
    // out of range.
    if (r.ec != std::errc() || r.ptr != b.constData() + b.size() || !std::isfinite(v)
        || std::fabs(v) >= 1e15)
        throw ErroLeitura(QStringLiteral("Valor fora do limite em %1: \"%2\"").arg(campo, t.left(40)));
    return v;
}

qint64 inteiro(const QString& texto, const QString& campo)
{
    // Empty text is 0. Otherwise the whole trimmed text must be a decimal integer of at most 15
    // characters that is not negative: "  42 " gives 42, while "-5", "+5", "4.2" and "12a" raise
    // ErroLeitura.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    const QByteArray b = t.toLatin1();
    qint64 v = 0;
    const auto r = std::from_chars(b.constData(), b.constData() + b.size(), v);
    if (r.ec != std::errc() || r.ptr != b.constData() + b.size() || t.size() > 15 || v < 0)
        throw ErroLeitura(QStringLiteral("Número inválido em %1: \"%2\"").arg(campo, t.left(40)));
    return v;
}

QDate data(const QString& texto, const QString& campo, QTime* hora)
{
    const QString t = texto.trimmed();
    // The time out-parameter is reset first, so a date-only or empty value never leaves a time
    // from an earlier call behind.
    if (hora)
        *hora = QTime();
    if (t.isEmpty())
        return {};
    // Only the first ten characters are read, as yyyy-MM-dd, and an eleventh character must be
    // 'T'. This lets date-only values (dEmi, dVenc) and date-time values (dhEmi) share one path;
    // anything else raises ErroLeitura.
    const QDate d = t.size() >= 10 ? QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid() || (t.size() > 10 && t.at(10) != QLatin1Char('T')))
        throw ErroLeitura(QStringLiteral("Data inválida em %1: \"%2\"").arg(campo, t.left(40)));
    if (t.size() > 10) {
        // Wall-clock time as written; the offset that follows is ignored so
        // the date never moves to another day.
        const QTime h = QTime::fromString(t.mid(11, 8), QStringLiteral("hh:mm:ss"));
        if (!h.isValid())
            throw ErroLeitura(QStringLiteral("Data inválida em %1: \"%2\"").arg(campo, t.left(40)));
        if (hora)
            *hora = h;
    }
    return d;
}

// ---------------------------------------------------------------------------
// Setters of the groups

namespace {

// Setters shared by the XML and TXT readers: each copies whatever the group
// holds, so a TXT record that carries a subset of a group can apply it too.

void aplicaIde(const Campos& c, Ide& i)
{
    // Each field is written only when present, so a partial B record, or a second one, changes
    // only the fields it carries.
    if (c.tem("cUF")) i.cUF = c.i32("cUF");
    if (c.tem("cNF")) i.cNF = c.texto("cNF");
    if (c.tem("natOp")) i.natOp = c.texto("natOp");
    if (c.tem("mod")) i.mod = c.i32("mod");
    if (c.tem("serie")) i.serie = c.i32("serie");
    if (c.tem("nNF")) i.nNF = c.i64("nNF");
    // dhEmi wins over dEmi only when it is non-empty, so a blank dhEmi falls back to dEmi. The
    // time of issue is filled only from dhEmi.
    if (c.tem("dhEmi") && !c.texto("dhEmi").isEmpty()) i.dEmi = c.dt("dhEmi", &i.hEmi);
    else if (c.tem("dEmi") && !c.texto("dEmi").isEmpty()) i.dEmi = c.dt("dEmi");
    // Unlike dhEmi, a dhSaiEnt that is present but blank is still used, and it clears the exit
    // date and time to null.
    if (c.tem("dhSaiEnt")) i.dSaiEnt = c.dt("dhSaiEnt", &i.hSaiEnt);
    else if (c.tem("dSaiEnt")) i.dSaiEnt = c.dt("dSaiEnt");
    if (c.tem("tpNF")) i.tpNF = c.i32("tpNF");
    if (c.tem("tpEmis")) i.tpEmis = c.i32("tpEmis");
    if (c.tem("tpAmb")) i.tpAmb = c.i32("tpAmb");
    if (c.tem("finNFe")) i.finNFe = c.i32("finNFe");
}

void aplicaProd(const Campos& c, Prod& p)
{
    // Every field but CEST is assigned whether present or not, so applying this replaces the whole
    // product. CEST is kept when absent.
    p.cProd = c.texto("cProd");
    p.cEAN = c.texto("cEAN");
    p.xProd = c.texto("xProd");
    p.NCM = c.texto("NCM");
    if (c.tem("CEST")) p.CEST = c.texto("CEST");
    p.EXTIPI = c.texto("EXTIPI");
    p.CFOP = c.texto("CFOP");
    p.uCom = c.texto("uCom");
    p.qCom = c.num("qCom");
    p.vUnCom = c.num("vUnCom");
    p.vProd = c.num("vProd");
    p.cEANTrib = c.texto("cEANTrib");
    p.uTrib = c.texto("uTrib");
    p.qTrib = c.num("qTrib");
    p.vUnTrib = c.num("vUnTrib");
    p.vFrete = c.num("vFrete");
    p.vSeg = c.num("vSeg");
    p.vDesc = c.num("vDesc");
    p.vOutro = c.num("vOutro");
    p.indTot = c.i32("indTot");
    p.xPed = c.texto("xPed");
    p.nItemPed = c.texto("nItemPed");
}

void aplicaIcms(const QString& grupo, const Campos& c, Icms& i)
{
    // Overwrites every field of the group, present or not. A second ICMS record for the same item
    // replaces the first entirely, and modBC and modBCST fall back to -1 when absent.
    i.presente = true;
    i.grupo = grupo;
    i.orig = c.i32("orig");
    i.CST = c.texto("CST");
    i.CSOSN = c.texto("CSOSN");
    i.modBC = c.opt("modBC");
    i.vBC = c.num("vBC");
    i.pRedBC = c.num("pRedBC");
    i.pICMS = c.num("pICMS");
    i.vICMS = c.num("vICMS");
    i.vICMSOp = c.num("vICMSOp");
    i.pDif = c.num("pDif");
    i.vICMSDif = c.num("vICMSDif");
    i.pFCP = c.num("pFCP");
    i.vFCP = c.num("vFCP");
    i.modBCST = c.opt("modBCST");
    i.pMVAST = c.num("pMVAST");
    i.pRedBCST = c.num("pRedBCST");
    i.vBCST = c.num("vBCST");
    i.pICMSST = c.num("pICMSST");
    i.vICMSST = c.num("vICMSST");
    i.vBCSTRet = c.num("vBCSTRet");
    i.pST = c.num("pST");
    i.vICMSSTRet = c.num("vICMSSTRet");
    i.vICMSDeson = c.num("vICMSDeson");
    i.motDesICMS = c.texto("motDesICMS");
    i.pCredSN = c.num("pCredSN");
    i.vCredICMSSN = c.num("vCredICMSSN");
}

void aplicaIpi(const Campos& c, Ipi& i)
{
    // Only present fields are copied. The TXT records O, O07, O08, O10 and O11 therefore build one
    // IPI group, and in XML the IPI group's own leaves (cEnq) survive when its IPITrib or IPINT
    // child is applied afterwards.
    i.presente = true;
    if (c.tem("cEnq")) i.cEnq = c.texto("cEnq");
    if (c.tem("CST")) i.CST = c.texto("CST");
    if (c.tem("vBC")) i.vBC = c.num("vBC");
    if (c.tem("pIPI")) i.pIPI = c.num("pIPI");
    if (c.tem("qUnid")) i.qUnid = c.num("qUnid");
    if (c.tem("vUnid")) i.vUnid = c.num("vUnid");
    if (c.tem("vIPI")) i.vIPI = c.num("vIPI");
}

void aplicaIi(const Campos& c, Ii& i)
{
    i.presente = true;
    i.vBC = c.num("vBC");
    i.vDespAdu = c.num("vDespAdu");
    i.vII = c.num("vII");
    i.vIOF = c.num("vIOF");
}

void aplicaIssqn(const Campos& c, Issqn& i)
{
    i.presente = true;
    i.vBC = c.num("vBC");
    i.vAliq = c.num("vAliq");
    i.vISSQN = c.num("vISSQN");
    i.cMunFG = c.i64("cMunFG");
    i.cListServ = c.texto("cListServ");
}

// PIS and COFINS share their shape; `p` is "PIS" or "COFINS".
void aplicaPisCofins(const QString& grupo, const Campos& c, const char* aliq, const char* valor,
                     PisCofins& p)
{
    p.presente = true;
    // An empty group name keeps the one already set, so a TXT Q07 or Q10 record adds its values to
    // the group that an earlier Q02–Q05 record named. aliq and valor name the rate and amount
    // fields of the tax being read.
    if (!grupo.isEmpty()) p.grupo = grupo;
    if (c.tem("CST")) p.CST = c.texto("CST");
    if (c.tem("vBC")) p.vBC = c.num("vBC");
    if (c.tem(aliq)) p.pAliq = c.num(aliq);
    if (c.tem("qBCProd")) p.qBCProd = c.num("qBCProd");
    if (c.tem("vAliqProd")) p.vAliqProd = c.num("vAliqProd");
    if (c.tem(valor)) p.valor = c.num(valor);
}

void aplicaIcmsTot(const Campos& c, IcmsTot& t)
{
    // Every total is assigned, so any field a record does not carry comes out 0. The TXT W02 list
    // has no vFCPUFDest, vICMSUFDest or vICMSUFRemet, so these stay 0 on that path.
    t.vBC = c.num("vBC");
    t.vICMS = c.num("vICMS");
    t.vICMSDeson = c.num("vICMSDeson");
    t.vFCP = c.num("vFCP");
    t.vBCST = c.num("vBCST");
    t.vST = c.num("vST");
    t.vFCPST = c.num("vFCPST");
    t.vFCPSTRet = c.num("vFCPSTRet");
    t.vProd = c.num("vProd");
    t.vFrete = c.num("vFrete");
    t.vSeg = c.num("vSeg");
    t.vDesc = c.num("vDesc");
    t.vII = c.num("vII");
    t.vIPI = c.num("vIPI");
    t.vIPIDevol = c.num("vIPIDevol");
    t.vPIS = c.num("vPIS");
    t.vCOFINS = c.num("vCOFINS");
    t.vOutro = c.num("vOutro");
    t.vNF = c.num("vNF");
    t.vTotTrib = c.num("vTotTrib");
    t.vFCPUFDest = c.num("vFCPUFDest");
    t.vICMSUFDest = c.num("vICMSUFDest");
    t.vICMSUFRemet = c.num("vICMSUFRemet");
}

void aplicaIssqnTot(const Campos& c, IssqnTot& t)
{
    t.vServ = c.num("vServ");
    t.vBC = c.num("vBC");
    t.vISS = c.num("vISS");
    t.vPIS = c.num("vPIS");
    t.vCOFINS = c.num("vCOFINS");
}

void aplicaFat(const Campos& c, Fat& f)
{
    f.presente = true;
    f.nFat = c.texto("nFat");
    f.vOrig = c.num("vOrig");
    f.vDesc = c.num("vDesc");
    f.vLiq = c.num("vLiq");
}

Dup leDup(const Campos& c)
{
    Dup d;
    d.nDup = c.texto("nDup");
    d.dVenc = c.dt("dVenc");
    d.vDup = c.num("vDup");
    return d;
}

DetPag leDetPag(const Campos& c)
{
    DetPag d;
    // indPag is -1 when absent or blank, which keeps it apart from a written 0.
    d.indPag = c.opt("indPag");
    d.tPag = c.texto("tPag");
    d.vPag = c.num("vPag");
    return d;
}

void aplicaRefNF(const Campos& c, RefNF& r)
{
    // Copies the whole group, unlike aplicaRefNFP below, whose fields arrive over several TXT
    // records (BA10, then BA13 or BA14).
    r.presente = true;
    r.cUF = c.i32("cUF");
    r.AAMM = c.texto("AAMM");
    r.CNPJ = c.texto("CNPJ");
    r.mod = c.i32("mod");
    r.serie = c.i32("serie");
    r.nNF = c.i64("nNF");
}

void aplicaRefNFP(const Campos& c, RefNFP& r)
{
    r.presente = true;
    if (c.tem("cUF")) r.cUF = c.i32("cUF");
    if (c.tem("AAMM")) r.AAMM = c.texto("AAMM");
    if (c.tem("CNPJ")) r.CNPJ = c.texto("CNPJ");
    if (c.tem("CPF")) r.CPF = c.texto("CPF");
    if (c.tem("IE")) r.IE = c.texto("IE");
    if (c.tem("mod")) r.mod = c.texto("mod");
    if (c.tem("serie")) r.serie = c.i32("serie");
    if (c.tem("nNF")) r.nNF = c.i64("nNF");
}

void aplicaRefECF(const Campos& c, RefECF& r)
{
    r.presente = true;
    r.mod = c.texto("mod");
    r.nECF = c.texto("nECF");
    r.nCOO = c.texto("nCOO");
}

void aplicaInfProt(const Campos& c, InfProt& p)
{
    // tpAmb and cStat go through i32, so an absent one reads 0; the receipt date and time are set
    // only when dhRecbto is written.
    p.presente = true;
    p.tpAmb = c.i32("tpAmb");
    p.chNFe = c.texto("chNFe");
    p.nProt = c.texto("nProt");
    p.cStat = c.i32("cStat");
    p.xMotivo = c.texto("xMotivo");
    if (c.tem("dhRecbto")) p.dRecbto = c.dt("dhRecbto", &p.hRecbto);
}

void leImpostoXml(const pugi::xml_node& imp, Imposto& im, const QString& onde)
{
    // vTotTrib is a leaf of imposto itself. The tax groups below are subgroups, so they are not in
    // these Campos.
    im.vTotTrib = camposXml(imp, onde).num("vTotTrib");
    if (auto icms = filho(imp, "ICMS")) {
        // The ICMS choice group holds one element (ICMS00, ICMSSN102 …). Its local name becomes
        // Icms::grupo and part of the error label, as in "det[1]/ICMS00".
        if (auto g = unicoFilho(icms)) {
            const QString nome = QString::fromUtf8(nomeLocal(g));
            aplicaIcms(nome, camposXml(g, onde + QLatin1Char('/') + nome), im.ICMS);
        }
    }
    if (auto ipi = filho(imp, "IPI")) {
        Campos c = camposXml(ipi, onde + QStringLiteral("/IPI"));
        aplicaIpi(c, im.IPI);
        // The IPI group's own leaves are applied first, then IPITrib (which marks the item taxed)
        // or IPINT. When both are present, only IPITrib is read.
        if (auto t = filho(ipi, "IPITrib")) {
            im.IPI.tributado = true;
            aplicaIpi(camposXml(t, onde + QStringLiteral("/IPITrib")), im.IPI);
        } else if (auto nt = filho(ipi, "IPINT")) {
            aplicaIpi(camposXml(nt, onde + QStringLiteral("/IPINT")), im.IPI);
        }
    }
    if (auto ii = filho(imp, "II"))
        aplicaIi(camposXml(ii, onde + QStringLiteral("/II")), im.II);
    if (auto iss = filho(imp, "ISSQN"))
        aplicaIssqn(camposXml(iss, onde + QStringLiteral("/ISSQN")), im.ISSQN);
    if (auto pis = filho(imp, "PIS")) {
        if (auto g = unicoFilho(pis)) {
            const QString nome = QString::fromUtf8(nomeLocal(g));
            aplicaPisCofins(nome, camposXml(g, onde + QLatin1Char('/') + nome), "pPIS", "vPIS", im.PIS);
        }
    }
    if (auto cof = filho(imp, "COFINS")) {
        if (auto g = unicoFilho(cof)) {
            const QString nome = QString::fromUtf8(nomeLocal(g));
            aplicaPisCofins(nome, camposXml(g, onde + QLatin1Char('/') + nome), "pCOFINS", "vCOFINS",
                            im.COFINS);
        }
    }
}

Documento leInfNFe(const pugi::xml_node& inf)
{
    Documento d;
    d.versao = atributo(inf, "versao");
    d.Id = atributo(inf, "Id");

    const pugi::xml_node ide = filho(inf, "ide");
    // A document without ide is refused; most groups after it are read only when present.
    if (!ide)
        throw ErroLeitura(QStringLiteral("Grupo ide ausente"));
    aplicaIde(camposXml(ide, QStringLiteral("ide")), d.ide);
    // Each NFref becomes one NFRef, in document order. refNFe and refCTe are leaves of it; the
    // other three kinds are subgroups.
    for (pugi::xml_node n = ide.first_child(); n; n = n.next_sibling()) {
        if (!ehNome(n, "NFref"))
            continue;
        NFRef r;
        const Campos c = camposXml(n, QStringLiteral("NFref"));
        r.refNFe = c.texto("refNFe");
        r.refCTe = c.texto("refCTe");
        if (auto g = filho(n, "refNF"))
            aplicaRefNF(camposXml(g, QStringLiteral("refNF")), r.refNF);
        if (auto g = filho(n, "refNFP"))
            aplicaRefNFP(camposXml(g, QStringLiteral("refNFP")), r.refNFP);
        if (auto g = filho(n, "refECF"))
            aplicaRefECF(camposXml(g, QStringLiteral("refECF")), r.refECF);
        d.ide.NFref.push_back(std::move(r));
    }

    d.emit = leEmitente(inf);
    d.dest = leParticipante(inf, "dest", "enderDest");

    for (pugi::xml_node n = inf.first_child(); n; n = n.next_sibling()) {
        if (!ehNome(n, "det"))
            continue;
        Det det;
        // The label counts the det elements read so far, so the third one is "det[3]" whatever its
        // nItem says. An empty nItem reads as 0.
        const QString onde = QStringLiteral("det[%1]").arg(d.det.size() + 1);
        det.nItem = inteiro32(atributo(n, "nItem"), onde + QStringLiteral("/@nItem"));
        const pugi::xml_node prod = filho(n, "prod");
        // A det without prod is refused, while imposto is optional and its absence leaves a
        // default Imposto.
        if (!prod)
            throw ErroLeitura(QStringLiteral("Grupo prod ausente em %1").arg(onde));
        aplicaProd(camposXml(prod, onde + QStringLiteral("/prod")), det.prod);
        if (auto imp = filho(n, "imposto"))
            leImpostoXml(imp, det.imposto, onde);
        det.infAdProd = camposXml(n, onde).texto("infAdProd");
        d.det.push_back(std::move(det));
    }

    if (auto total = filho(inf, "total")) {
        if (auto t = filho(total, "ICMSTot"))
            aplicaIcmsTot(camposXml(t, QStringLiteral("ICMSTot")), d.total.ICMSTot);
        if (auto t = filho(total, "ISSQNtot"))
            aplicaIssqnTot(camposXml(t, QStringLiteral("ISSQNtot")), d.total.ISSQNtot);
    }

    if (auto transp = filho(inf, "transp")) {
        // modFrete is -1 when absent or blank, so an omitted value differs from a written 0.
        d.transp.modFrete = camposXml(transp, QStringLiteral("transp")).opt("modFrete");
        if (auto t = filho(transp, "transporta")) {
            const Campos c = camposXml(t, QStringLiteral("transporta"));
            d.transp.transporta = {c.texto("CNPJ"), c.texto("CPF"), c.texto("xNome"), c.texto("IE"),
                                   c.texto("xEnder"), c.texto("xMun"), c.texto("UF")};
        }
        if (auto v = filho(transp, "veicTransp")) {
            const Campos c = camposXml(v, QStringLiteral("veicTransp"));
            d.transp.veicTransp = {c.texto("placa"), c.texto("UF"), c.texto("RNTC")};
        }
        // Every vol child is kept, in order. The assignments above fill transporta and veicTransp
        // from the first child of each name only.
        for (pugi::xml_node n = transp.first_child(); n; n = n.next_sibling())
            if (ehNome(n, "vol")) {
                const Campos c = camposXml(n, QStringLiteral("vol"));
                d.transp.vol.push_back({c.num("qVol"), c.texto("esp"), c.texto("marca"), c.texto("nVol"),
                                        c.num("pesoL"), c.num("pesoB")});
            }
    }

    if (auto cobr = filho(inf, "cobr")) {
        if (auto f = filho(cobr, "fat"))
            aplicaFat(camposXml(f, QStringLiteral("fat")), d.cobr.fat);
        for (pugi::xml_node n = cobr.first_child(); n; n = n.next_sibling())
            if (ehNome(n, "dup"))
                d.cobr.dup.push_back(leDup(camposXml(n, QStringLiteral("dup"))));
    }

    if (auto pag = filho(inf, "pag")) {
        // vTroco is a leaf of pag; the detPag children are subgroups, gathered by the loop below.
        d.pag.vTroco = camposXml(pag, QStringLiteral("pag")).num("vTroco");
        bool temDetPag = false;
        for (pugi::xml_node n = pag.first_child(); n; n = n.next_sibling())
            if (ehNome(n, "detPag")) {
                temDetPag = true;
                d.pag.detPag.push_back(leDetPag(camposXml(n, QStringLiteral("detPag"))));
            }
        // A pag with neither form still yields one DetPag, with indPag -1, an empty tPag and vPag
        // 0.
        if (!temDetPag) // layout 3.10: tPag / vPag directly under pag
            d.pag.detPag.push_back(leDetPag(camposXml(pag, QStringLiteral("pag"))));
    }

    if (auto adic = filho(inf, "infAdic")) {
        const Campos c = camposXml(adic, QStringLiteral("infAdic"));
        d.infAdic.infAdFisco = c.texto("infAdFisco");
        d.infAdic.infCpl = c.texto("infCpl");
    }
    return d;
}

} // namespace

Documento leXml(const QByteArray& conteudo)
{
    pugi::xml_document doc;
    carregaXml(doc, conteudo);
    const Envelope envelope = localizaDocumento(doc, "nfeProc", "NFe", "protNFe", "infNFe");
    // leInfNFe reads only the information group, and the protocol comes from the envelope
    // afterwards, so a bare NFe keeps protNFe.presente false.
    Documento d = leInfNFe(envelope.info);
    if (envelope.protocolo)
        if (auto ip = filho(envelope.protocolo, "infProt"))
            aplicaInfProt(camposXml(ip, QStringLiteral("infProt")), d.protNFe);
    const int s = d.protNFe.cStat;
    // The protocol's own status is checked first. Only when it does not mark a cancellation, and
    // the root is nfeProc, are the envelope's other children searched; a bare NFe has no envelope
    // to search.
    if (d.protNFe.presente && (s == 101 || s == 151 || s == 155))
        d.cancelamento = {true, s, d.protNFe.xMotivo};
    else if (ehNome(envelope.raiz, "nfeProc")) {
        const xml::EventoCancelamento e =
            procuraCancelamento(envelope.raiz, "NFe", "protNFe", "procCancNFe", "retCancNFe", "retEvento");
        d.cancelamento = {e.presente, e.cStat, e.xMotivo};
    }
    return d;
}

// ---------------------------------------------------------------------------
// TXT

namespace {

QString decodifica(const QByteArray& conteudo)
{
    // A leading three-byte marker is removed before decoding.
    QByteArray b = conteudo;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    // The whole file is tried as UTF-8 first. Any invalid sequence sends all of it to
    // Windows-1252, or to Latin-1 when that codec is not available, so a file is never decoded
    // half in one encoding and half in another.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(b);
    if (!utf8.hasError())
        return s;
    // Files written by Windows emitters come in Windows-1252.
    QStringDecoder w(QStringConverter::Latin1);
    if (auto cp = QStringDecoder("windows-1252"); cp.isValid())
        return cp.decode(b);
    return w.decode(b);
}

// Field names of the records the loader uses (the national TXT layout).
// Emitter variants differ only in fields the loader does not read, except
// record I (handled apart).
struct Registro {
    // Record id, compared exactly with the upper-cased id of the line.
    const char* id;
    // Field names in the record's order, separated by '|', matched by position to the values after
    // the id.
    const char* campos;
};

const Registro kRegistros[] = {
    {"B", "cUF|cNF|natOp|mod|serie|nNF|dhEmi|dhSaiEnt|tpNF|idDest|cMunFG|tpImp|tpEmis|cDV|tpAmb|finNFe"},
    {"BA02", "refNFe"},
    {"BA03", "cUF|AAMM|CNPJ|mod|serie|nNF"},
    {"BA10", "cUF|AAMM|IE|mod|serie|nNF"},
    {"BA13", "CNPJ"},
    {"BA14", "CPF"},
    {"B19", "refCTe"},
    {"BA19", "refCTe"},
    {"BA20", "mod|nECF|nCOO"},
    {"C", "xNome|xFant|IE|IEST|IM|CNAE|CRT"},
    {"C02", "CNPJ"},
    {"C02A", "CPF"},
    {"C05", "xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone"},
    {"E", "xNome|indIEDest|IE|ISUF|IM|email"},
    {"E02", "CNPJ"},
    {"E03", "CPF"},
    {"E03A", "idEstrangeiro"},
    {"E05", "xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone"},
    {"H", "nItem|infAdProd"},
    {"I05C", "CEST"},
    {"M", "vTotTrib"},
    {"N02", "orig|CST|modBC|vBC|pICMS|vICMS|pFCP|vFCP"},
    {"N03", "orig|CST|modBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST"},
    {"N04", "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|vICMSDeson|motDesICMS"},
    {"N05", "orig|CST|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS"},
    {"N06", "orig|CST|vICMSDeson|motDesICMS"},
    {"N07", "orig|CST|modBC|pRedBC|vBC|pICMS|vICMSOp|pDif|vICMSDif|vICMS|vBCFCP|pFCP|vFCP"},
    {"N08", "orig|CST|vBCSTRet|pST|vICMSSTRet"},
    {"N09", "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS"},
    {"N10", "orig|CST|modBC|vBC|pRedBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS"},
    {"N10A", "orig|CST|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST"},
    {"N10B", "orig|CST|vBCSTRet|vICMSSTRet"},
    {"N10C", "orig|CSOSN|pCredSN|vCredICMSSN"},
    {"N10D", "orig|CSOSN"},
    {"N10E", "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pCredSN|vCredICMSSN"},
    {"N10F", "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST"},
    {"N10G", "orig|CSOSN|vBCSTRet|pST|vICMSSTRet"},
    {"N10H", "orig|CSOSN|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pCredSN|vCredICMSSN"},
    {"O", "CNPJProd|cSelo|qSelo|cEnq"},
    {"O07", "CST|vIPI"},
    {"O08", "CST"},
    {"O10", "vBC|pIPI"},
    {"O11", "qUnid|vUnid"},
    {"P", "vBC|vDespAdu|vII|vIOF"},
    {"Q02", "CST|vBC|pPIS|vPIS"},
    {"Q03", "CST|qBCProd|vAliqProd|vPIS"},
    {"Q04", "CST"},
    {"Q05", "CST|vPIS"},
    {"Q07", "vBC|pPIS"},
    {"Q10", "qBCProd|vAliqProd"},
    {"S02", "CST|vBC|pCOFINS|vCOFINS"},
    {"S03", "CST|qBCProd|vAliqProd|vCOFINS"},
    {"S04", "CST"},
    {"S05", "CST|vCOFINS"},
    {"S07", "vBC|pCOFINS"},
    {"S09", "qBCProd|vAliqProd"},
    {"U", "vBC|vAliq|vISSQN|cMunFG|cListServ"},
    {"W02", "vBC|vICMS|vICMSDeson|vFCP|vBCST|vST|vFCPST|vFCPSTRet|vProd|vFrete|vSeg|vDesc|vII|vIPI|vIPIDevol|vPIS|vCOFINS|vOutro|vNF|vTotTrib"},
    {"W17", "vServ|vBC|vISS|vPIS|vCOFINS"},
    {"X", "modFrete"},
    {"X03", "xNome|IE|xEnder|xMun|UF"},
    {"X04", "CNPJ"},
    {"X05", "CPF"},
    {"Y02", "nFat|vOrig|vDesc|vLiq"},
    {"Y07", "nDup|dVenc|vDup"},
    {"Y", "vTroco"},
    {"YA", ""},
    {"YA01", "indPag|tPag|vPag"},
    {"Z", "infAdFisco|infCpl"},
};

const char* nomesDe(const QString& id)
{
    // Matches exactly in a linear scan; since the caller upper-cases the id first, lower-case
    // records still find their entry. An unknown id gives nullptr.
    for (const auto& r : kRegistros)
        if (id == QLatin1String(r.id))
            return r.campos;
    return nullptr;
}

Campos camposTxt(const QString& id, const char* nomes, const QStringList& valores, int linha)
{
    Campos c;
    // The group label holds the file line and the record id, so a conversion error points at the
    // record that failed.
    c.setGrupo(QStringLiteral("linha %1 (%2)").arg(linha).arg(id));
    const QStringList n = QString::fromLatin1(nomes).split(QLatin1Char('|'));
    for (int i = 0; i < n.size(); ++i)
        c.add(n[i], i < valores.size() ? valores[i] : QString());
    return c;
}

bool quatroDigitos(const QString& s)
{
    // True only for exactly four digit characters after trimming; leTxt uses it to tell where CFOP
    // sits in record I.
    const QString t = s.trimmed();
    if (t.size() != 4)
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

QString grupoIcms(const QString& id, const Campos& c)
{
    // The record name says the group only loosely (N10c serves 101, …):
    // name it after the code, the way the XML does.
    const QString csosn = c.texto("CSOSN");
    if (!csosn.isEmpty())
        return QStringLiteral("ICMSSN") + csosn;
    if (id == QLatin1String("N10A"))
        return QStringLiteral("ICMSPart");
    if (id == QLatin1String("N10B"))
        return QStringLiteral("ICMSST");
    return QStringLiteral("ICMS") + c.texto("CST");
}

} // namespace

bool ehTxt(const QByteArray& conteudo)
{
    // Skips the marker and any leading blanks, then compares eleven bytes without regard to case,
    // so "notafiscal|" also counts.
    int i = conteudo.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < conteudo.size() && (conteudo[i] == ' ' || conteudo[i] == '\t' || conteudo[i] == '\r'
                                   || conteudo[i] == '\n'))
        ++i;
    return conteudo.mid(i, 11).toUpper() == "NOTAFISCAL|";
}

std::vector<Documento> leTxt(const QByteArray& conteudo)
{
    if (!ehTxt(conteudo))
        throw ErroLeitura(QStringLiteral("Arquivo TXT sem o registro NOTAFISCAL"));
    const QString texto = decodifica(conteudo);
    const QStringList linhas = texto.split(QLatin1Char('\n'));

    std::vector<Documento> docs;
    // Cursors into the record being built: d is the current document, det its current item and ref
    // its current reference. Each points at the back of a vector and is re-pointed whenever that
    // vector grows. Record A also clears det and ref, so item and reference records cannot reach
    // into the previous document.
    Documento* d = nullptr;
    Det* det = nullptr;
    NFRef* ref = nullptr;
    int numLinha = 0;

    auto exigeDoc = [&](const QString& id) {
        if (!d)
            throw ErroLeitura(QStringLiteral("Linha %1: registro %2 antes do registro A").arg(numLinha).arg(id));
    };
    auto exigeItem = [&](const QString& id) {
        exigeDoc(id);
        if (!det)
            throw ErroLeitura(QStringLiteral("Linha %1: registro %2 fora de um item").arg(numLinha).arg(id));
    };
    auto novaRef = [&]() -> NFRef& {
        d->ide.NFref.emplace_back();
        ref = &d->ide.NFref.back();
        return *ref;
    };

    for (QString linha : linhas) {
        ++numLinha;
        // Lines are split on '\n' alone, so the '\r' of CRLF files is removed here.
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (linha.trimmed().isEmpty())
            continue;
        // "C05|a|b||c|" gives id "C05" and the values a, b, empty, c, empty. The trailing empty
        // value left by the closing '|' is then dropped, while inner empty values keep their
        // positions.
        QStringList v = linha.split(QLatin1Char('|'));
        const QString id = v.takeFirst().trimmed().toUpper();
        if (!v.isEmpty() && v.last().trimmed().isEmpty())
            v.removeLast(); // the closing "|" (some emitters omit it)

        if (id == QLatin1String("NOTAFISCAL")) {
            continue;
        }
        // Record A opens a new document and takes versao and Id from its first two values; every
        // later record applies to it until the next A.
        if (id == QLatin1String("A")) {
            docs.emplace_back();
            d = &docs.back();
            det = nullptr;
            ref = nullptr;
            d->versao = v.value(0).trimmed();
            d->Id = v.value(1).trimmed();
            continue;
        }
        // Every record other than NOTAFISCAL and A needs a document already open.
        if (id.isEmpty())
            throw ErroLeitura(QStringLiteral("Linha %1: registro sem identificação").arg(numLinha));
        exigeDoc(id);

        if (id == QLatin1String("I")) {
            exigeItem(id);
            // Local layout: cProd|cEAN|xProd|NCM|cBenef|EXTIPI|CFOP|uCom|…;
            // the SEBRAE emitter leaves cBenef out, so CFOP sits one earlier.
            const bool semCBenef = !quatroDigitos(v.value(6)) && quatroDigitos(v.value(5));
            const char* nomes = semCBenef
                ? "cProd|cEAN|xProd|NCM|EXTIPI|CFOP|uCom|qCom|vUnCom|vProd|cEANTrib|uTrib|qTrib|vUnTrib|vFrete|vSeg|vDesc|vOutro|indTot|xPed|nItemPed"
                : "cProd|cEAN|xProd|NCM|cBenef|EXTIPI|CFOP|uCom|qCom|vUnCom|vProd|cEANTrib|uTrib|qTrib|vUnTrib|vFrete|vSeg|vDesc|vOutro|indTot|xPed|nItemPed";
            // Any CEST already set on the item is put back after the product is applied.
            const QString cest = det->prod.CEST;
            aplicaProd(camposTxt(id, nomes, v, numLinha), det->prod);
            if (!cest.isEmpty())
                det->prod.CEST = cest;
            continue;
        }

        const char* nomes = nomesDe(id);
        // Records that are not in the table are skipped, whatever they hold.
        if (!nomes)
            continue; // records the loader does not use
        const Campos c = camposTxt(id, nomes, v, numLinha);

        if (id == QLatin1String("B")) {
            aplicaIde(c, d->ide);
        } else if (id == QLatin1String("BA02")) {
            // BA02, BA03, BA10, B19, BA19 and BA20 each open a new NFRef; only BA13 and BA14 add
            // to an existing one.
            novaRef().refNFe = c.texto("refNFe");
        } else if (id == QLatin1String("BA03")) {
            aplicaRefNF(c, novaRef().refNF);
        } else if (id == QLatin1String("BA10")) {
            aplicaRefNFP(c, novaRef().refNFP);
        } else if (id == QLatin1String("BA13") || id == QLatin1String("BA14")) {
            // BA13 and BA14 complete the producer reference opened by the last BA10, and they are
            // refused when the current reference has none.
            if (!ref || !ref->refNFP.presente)
                throw ErroLeitura(QStringLiteral("Linha %1: registro %2 sem BA10").arg(numLinha).arg(id));
            aplicaRefNFP(c, ref->refNFP);
        } else if (id == QLatin1String("B19") || id == QLatin1String("BA19")) {
            novaRef().refCTe = c.texto("refCTe");
        } else if (id == QLatin1String("BA20")) {
            aplicaRefECF(c, novaRef().refECF);
        } else if (id == QLatin1String("C") || id == QLatin1String("C02") || id == QLatin1String("C02A")) {
            // C, C02 and C02A all reach aplicaEmitente, which copies only present fields, so the
            // name record and the CNPJ or CPF record combine into one emitter.
            aplicaEmitente(c, d->emit);
        } else if (id == QLatin1String("C05")) {
            aplicaEndereco(c, d->emit.endereco);
        } else if (id == QLatin1String("E") || id == QLatin1String("E02") || id == QLatin1String("E03")
                   || id == QLatin1String("E03A")) {
            aplicaParticipante(c, d->dest);
        } else if (id == QLatin1String("E05")) {
            aplicaEndereco(c, d->dest.endereco);
        } else if (id == QLatin1String("H")) {
            // H opens a new item, and the item records that follow apply to it until the next H;
            // no current item is required because this record creates one.
            d->det.emplace_back();
            det = &d->det.back();
            det->nItem = c.i32("nItem");
            det->infAdProd = c.texto("infAdProd");
        } else if (id == QLatin1String("I05C")) {
            exigeItem(id);
            det->prod.CEST = c.texto("CEST");
        } else if (id == QLatin1String("M")) {
            exigeItem(id);
            det->imposto.vTotTrib = c.num("vTotTrib");
        } else if (id.startsWith(QLatin1Char('N')) && id.size() >= 3) {
            exigeItem(id);
            aplicaIcms(grupoIcms(id, c), c, det->imposto.ICMS);
        } else if (id == QLatin1String("O")) {
            exigeItem(id);
            aplicaIpi(c, det->imposto.IPI);
        } else if (id == QLatin1String("O07")) {
            exigeItem(id);
            det->imposto.IPI.tributado = true;
            aplicaIpi(c, det->imposto.IPI);
        } else if (id == QLatin1String("O08") || id == QLatin1String("O10") || id == QLatin1String("O11")) {
            exigeItem(id);
            aplicaIpi(c, det->imposto.IPI);
        } else if (id == QLatin1String("P")) {
            exigeItem(id);
            aplicaIi(c, det->imposto.II);
        } else if (id.startsWith(QLatin1Char('Q'))) {
            exigeItem(id);
            // Q02–Q05 name the PIS group, while Q07 and Q10 pass an empty name and so add to the
            // group already named; COFINS below follows the same pattern with S records.
            const char* g = id == QLatin1String("Q02") ? "PISAliq"
                          : id == QLatin1String("Q03") ? "PISQtde"
                          : id == QLatin1String("Q04") ? "PISNT"
                          : id == QLatin1String("Q05") ? "PISOutr" : "";
            aplicaPisCofins(QString::fromLatin1(g), c, "pPIS", "vPIS", det->imposto.PIS);
        } else if (id.startsWith(QLatin1Char('S'))) {
            exigeItem(id);
            const char* g = id == QLatin1String("S02") ? "COFINSAliq"
                          : id == QLatin1String("S03") ? "COFINSQtde"
                          : id == QLatin1String("S04") ? "COFINSNT"
                          : id == QLatin1String("S05") ? "COFINSOutr" : "";
            aplicaPisCofins(QString::fromLatin1(g), c, "pCOFINS", "vCOFINS", det->imposto.COFINS);
        } else if (id == QLatin1String("U")) {
            exigeItem(id);
            aplicaIssqn(c, det->imposto.ISSQN);
        } else if (id == QLatin1String("W02")) {
            aplicaIcmsTot(c, d->total.ICMSTot);
        } else if (id == QLatin1String("W17")) {
            aplicaIssqnTot(c, d->total.ISSQNtot);
        } else if (id == QLatin1String("X")) {
            // -1 when blank or absent, as in the XML path.
            d->transp.modFrete = c.opt("modFrete");
        } else if (id == QLatin1String("X03")) {
            auto& t = d->transp.transporta;
            t.xNome = c.texto("xNome");
            t.IE = c.texto("IE");
            t.xEnder = c.texto("xEnder");
            t.xMun = c.texto("xMun");
            t.UF = c.texto("UF");
        } else if (id == QLatin1String("X04")) {
            d->transp.transporta.CNPJ = c.texto("CNPJ");
        } else if (id == QLatin1String("X05")) {
            d->transp.transporta.CPF = c.texto("CPF");
        } else if (id == QLatin1String("Y02")) {
            aplicaFat(c, d->cobr.fat);
        } else if (id == QLatin1String("Y07")) {
            d->cobr.dup.push_back(leDup(c));
        } else if (id == QLatin1String("Y")) {
            d->pag.vTroco = c.num("vTroco");
        } else if (id == QLatin1String("YA")) {
            // Local layout: YA|indPag|tPag|vPag|…; the SEBRAE emitter writes
            // YA|vTroco| and the payment in YA01.
            if (v.size() >= 3)
                d->pag.detPag.push_back(leDetPag(camposTxt(id, "indPag|tPag|vPag", v, numLinha)));
            else
                d->pag.vTroco = camposTxt(id, "vTroco", v, numLinha).num("vTroco");
        } else if (id == QLatin1String("YA01")) {
            d->pag.detPag.push_back(leDetPag(c));
        } else if (id == QLatin1String("Z")) {
            d->infAdic.infAdFisco = c.texto("infAdFisco");
            d->infAdic.infCpl = c.texto("infCpl");
        }
    }
    // A file that starts with NOTAFISCAL but holds no A record is refused.
    if (docs.empty())
        throw ErroLeitura(QStringLiteral("Arquivo TXT sem nenhuma nota (registro A)"));
    return docs;
}

std::vector<Documento> le(const QByteArray& conteudo)
{
    // A TXT file may carry several notes; an XML file always gives exactly one.
    if (ehTxt(conteudo))
        return leTxt(conteudo);
    std::vector<Documento> v;
    v.push_back(leXml(conteudo));
    return v;
}

std::vector<Documento> leArquivo(const QString& caminho)
{
    QFile f(caminho);
    // An open failure is raised as ErroLeitura naming the path and the device's error text.
    if (!f.open(QIODevice::ReadOnly))
        throw ErroLeitura(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString()));
    return le(f.readAll());
}

} // namespace nfe
