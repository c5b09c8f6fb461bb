#pragma once

// The element tree of one NF-e (national layout 4.00, 3.10 accepted) as the
// loader reads it. Values are typed: amounts are doubles, whole numbers are
// integers, dates keep the wall-clock date written in the file. Absent values
// are 0, empty texts or null dates; groups that may be missing carry a
// `presente` flag so "absent" and "present with zeros" stay distinguishable.

#include "participante.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace nfe {

struct RefNF {
    bool presente = false;
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    int mod = 0;
    int serie = 0;
    qint64 nNF = 0;
};

struct RefNFP {
    bool presente = false;
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    QString CPF;
    QString IE;
    QString mod;
    int serie = 0;
    qint64 nNF = 0;
};

struct RefECF {
    bool presente = false;
    QString mod;
    QString nECF;
    QString nCOO;
};

// One ide/NFref. The layout makes it a choice, but the TXT form may put
// several groups under one reference, so every group has its own slot.
struct NFRef {
    QString refNFe;
    RefNF refNF;
    RefNFP refNFP;
    QString refCTe;
    RefECF refECF;
};

struct Ide {
    int cUF = 0;
    QString cNF;
    QString natOp;
    int mod = 0;
    int serie = 0;
    qint64 nNF = 0;
    QDate dEmi;          // from dhEmi (or dEmi of older layouts)
    QTime hEmi;
    QDate dSaiEnt;
    QTime hSaiEnt;
    int tpNF = 0;
    int tpEmis = 0;
    int tpAmb = 0;
    int finNFe = 0;
    std::vector<NFRef> NFref;
};

struct Prod {
    QString cProd;
    QString cEAN;
    QString xProd;
    QString NCM;
    QString CEST;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    double qCom = 0;
    double vUnCom = 0;
    double vProd = 0;
    QString cEANTrib;
    QString uTrib;
    double qTrib = 0;
    double vUnTrib = 0;
    double vFrete = 0;
    double vSeg = 0;
    double vDesc = 0;
    double vOutro = 0;
    int indTot = 0;
    QString xPed;      // the buyer's purchase-order number
    QString nItemPed;  // and the item of that order
};

// ICMS: whichever group the item has (ICMS00 … ICMS90, ICMSPart, ICMSST,
// ICMSSN101 … ICMSSN900), flattened. `grupo` names it.
struct Icms {
    bool presente = false;
    QString grupo;
    int orig = 0;
    QString CST;
    QString CSOSN;
    int modBC = -1;      // -1 = absent
    double vBC = 0;
    double pRedBC = 0;
    double pICMS = 0;
    double vICMS = 0;
    double vICMSOp = 0;
    double pDif = 0;
    double vICMSDif = 0;
    double pFCP = 0;
    double vFCP = 0;
    int modBCST = -1;
    double pMVAST = 0;
    double pRedBCST = 0;
    double vBCST = 0;
    double pICMSST = 0;
    double vICMSST = 0;
    double vBCSTRet = 0;
    double pST = 0;
    double vICMSSTRet = 0;
    double vICMSDeson = 0;
    QString motDesICMS;
    double pCredSN = 0;
    double vCredICMSSN = 0;
};

struct Ipi {
    bool presente = false;
    bool tributado = false;   // IPITrib (else IPINT or absent)
    QString cEnq;
    QString CST;
    double vBC = 0;
    double pIPI = 0;
    double qUnid = 0;
    double vUnid = 0;
    double vIPI = 0;
};

struct Ii {
    bool presente = false;
    double vBC = 0;
    double vDespAdu = 0;
    double vII = 0;
    double vIOF = 0;
};

struct Issqn {
    bool presente = false;
    double vBC = 0;
    double vAliq = 0;
    double vISSQN = 0;
    qint64 cMunFG = 0;
    QString cListServ;
};

// PIS or COFINS, any group (Aliq, Qtde, NT, Outr, ST).
struct PisCofins {
    bool presente = false;
    QString grupo;
    QString CST;
    double vBC = 0;
    double pAliq = 0;        // pPIS / pCOFINS
    double qBCProd = 0;
    double vAliqProd = 0;
    double valor = 0;        // vPIS / vCOFINS
};

struct Imposto {
    double vTotTrib = 0;
    Icms ICMS;
    Ipi IPI;
    Ii II;
    Issqn ISSQN;
    PisCofins PIS;
    PisCofins COFINS;
};

struct Det {
    int nItem = 0;
    Prod prod;
    Imposto imposto;
    QString infAdProd;
};

struct IcmsTot {
    double vBC = 0;
    double vICMS = 0;
    double vICMSDeson = 0;
    double vFCP = 0;
    double vBCST = 0;
    double vST = 0;
    double vFCPST = 0;
    double vFCPSTRet = 0;
    double vProd = 0;
    double vFrete = 0;
    double vSeg = 0;
    double vDesc = 0;
    double vII = 0;
    double vIPI = 0;
    double vIPIDevol = 0;
    double vPIS = 0;
    double vCOFINS = 0;
    double vOutro = 0;
    double vNF = 0;
    double vTotTrib = 0;
    double vFCPUFDest = 0;
    double vICMSUFDest = 0;
    double vICMSUFRemet = 0;
};

struct IssqnTot {
    double vServ = 0;
    double vBC = 0;
    double vISS = 0;
    double vPIS = 0;
    double vCOFINS = 0;
};

struct Total {
    IcmsTot ICMSTot;
    IssqnTot ISSQNtot;
};

struct Transporta {
    QString CNPJ;
    QString CPF;
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
};

struct Veiculo {
    QString placa;
    QString UF;
    QString RNTC;
};

struct Vol {
    double qVol = 0;
    QString esp;
    QString marca;
    QString nVol;
    double pesoL = 0;
    double pesoB = 0;
};

struct Transp {
    int modFrete = -1;   // -1 = absent
    Transporta transporta;
    Veiculo veicTransp;
    std::vector<Vol> vol;
};

struct Fat {
    bool presente = false;
    QString nFat;
    double vOrig = 0;
    double vDesc = 0;
    double vLiq = 0;
};

struct Dup {
    QString nDup;
    QDate dVenc;
    double vDup = 0;
};

struct Cobr {
    Fat fat;
    std::vector<Dup> dup;
};

struct DetPag {
    int indPag = -1;
    QString tPag;
    double vPag = 0;
};

struct Pag {
    std::vector<DetPag> detPag;
    double vTroco = 0;
};

struct InfAdic {
    QString infAdFisco;
    QString infCpl;
};

struct InfProt {
    bool presente = false;
    int tpAmb = 0;
    QString chNFe;
    QString nProt;
    int cStat = 0;
    QString xMotivo;
    QDate dRecbto;       // dhRecbto, as written
    QTime hRecbto;
};

// A cancellation carried with the document: the authorisation itself saying
// so (cStat 101, 151 or 155) or a cancellation event (tpEvento 110111)
// registered beside it.
struct Cancelamento {
    bool presente = false;
    int cStat = 0;
    QString xMotivo;
};

struct Documento {
    QString versao;      // infNFe/@versao
    QString Id;          // infNFe/@Id, as written ("NFe" + 44 digits)
    Ide ide;
    Participante emit;
    Participante dest;
    std::vector<Det> det;
    Total total;
    Transp transp;
    Cobr cobr;
    Pag pag;
    InfAdic infAdic;
    InfProt protNFe;
    Cancelamento cancelamento;

    // The access key: the protocol's chNFe; without a protocol (every TXT
    // file, an unauthorised XML) the Id without its "NFe" prefix.
    QString chave() const;
};

} // namespace nfe
