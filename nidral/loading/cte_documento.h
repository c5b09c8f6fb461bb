#pragma once

// The element tree of one CT-e (national layout 4.00, 3.00 accepted) as the
// loader reads it. Values are typed as in the NF-e tree: amounts are doubles,
// whole numbers integers, dates the wall-clock date written in the file;
// absent values are 0, empty texts or null dates.

#include "participante.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace cte {

struct Ide {
    int cUF = 0;
    QString CFOP;
    QString natOp;
    int mod = 0;
    int serie = 0;
    qint64 nCT = 0;
    QDate dEmi;          // from dhEmi
    QTime hEmi;
    int tpAmb = 0;
    int tpCTe = -1;      // -1 = absent
    QString modal;
    int tpServ = -1;
    qint64 cMunIni = 0;
    QString xMunIni;
    QString UFIni;
    qint64 cMunFim = 0;
    QString xMunFim;
    QString UFFim;
    // The payer: toma3/toma (0 sender, 1 dispatcher, 2 receiver, 3
    // recipient) or toma4/toma (4, another party, named below); -1 = absent.
    int toma = -1;
    QString tomaCNPJ;    // toma4 only
    QString tomaCPF;
    QString tomaXNome;
};

struct ObsContTexto {
    QString xCampo;      // attribute
    QString xTexto;
};

struct Compl {
    QString xObs;
    std::vector<ObsContTexto> ObsCont;
};

struct Componente {
    QString xNome;
    double vComp = 0;
};

struct VPrest {
    double vTPrest = 0;
    double vRec = 0;
    std::vector<Componente> Comp;
};

// imp/ICMS: whichever group the document has (ICMS00, ICMS20, ICMS45,
// ICMS60, ICMS90, ICMSOutraUF, ICMSSN), flattened. `grupo` names it; the
// OutraUF values land in the same slots (vBCOutraUF in vBC …).
struct Icms {
    bool presente = false;
    QString grupo;
    QString CST;
    double pRedBC = 0;
    double vBC = 0;
    double pICMS = 0;
    double vICMS = 0;
    double vBCSTRet = 0;
    double vICMSSTRet = 0;
    double pICMSSTRet = 0;
    double vCred = 0;
    int indSN = 0;
};

struct Imp {
    Icms ICMS;
    double vTotTrib = 0;
    QString infAdFisco;
};

// infCTeNorm/infDoc/infNFe: a transported NF-e.
struct InfNFe {
    QString chave;
    QString PIN;
    QDate dPrev;
};

// infCTeNorm/infDoc/infNF: a transported paper note (model 01 or 04).
struct InfNF {
    QString nRoma;
    QString nPed;
    QString mod;
    QString serie;
    QString nDoc;
    QDate dEmi;
    double vBC = 0;
    double vICMS = 0;
    double vBCST = 0;
    double vST = 0;
    double vProd = 0;
    double vNF = 0;
    QString nCFOP;
    QDate dPrev;
};

// infCTeNorm/infDoc/infOutros: another document (declaration, other).
struct InfOutros {
    QString tpDoc;
    QString descOutros;
    QString nDoc;
    QDate dEmi;
    double vDocFisc = 0;
    QDate dPrev;
};

struct InfDoc {
    std::vector<InfNFe> infNFe;
    std::vector<InfNF> infNF;
    std::vector<InfOutros> infOutros;
};

struct InfProt {
    bool presente = false;
    int tpAmb = 0;
    QString chCTe;
    QString nProt;
    int cStat = 0;
    QString xMotivo;
    QDate dRecbto;       // dhRecbto, as written
    QTime hRecbto;
};

// infCTeNorm/infCarga/infQ: one measure of the cargo.
struct InfQ {
    QString cUnid;
    QString tpMed;
    double qCarga = 0;
};

// infCTeNorm/infCarga: the cargo.
struct InfCarga {
    double vCarga = 0;
    QString proPred;
    QString xOutCat;
    std::vector<InfQ> infQ;
};

// infCTeNorm/infModal: the road modal's carrier registration (rodo/RNTRC)
// and the version of the modal group.
struct InfModal {
    QString versaoModal;
    QString RNTRC;
};

// A cancellation carried with the document: the authorisation itself saying
// so (cStat 101) or a cancellation event (tpEvento 110111) registered with
// cStat 135 or 136.
struct Cancelamento {
    bool presente = false;
    int cStat = 0;
    QString xMotivo;
};

struct Documento {
    QString versao;      // infCte/@versao
    QString Id;          // infCte/@Id, as written ("CTe" + 44 digits)
    Ide ide;
    Compl complemento;   // compl (a reserved word in C++)
    // The parties: who they are; the emitter with its address.
    nfe::Participante emit;
    nfe::Participante rem;
    nfe::Participante exped;
    nfe::Participante receb;
    nfe::Participante dest;
    VPrest vPrest;
    Imp imp;
    bool normal = false; // infCTeNorm present
    InfCarga infCarga;
    InfDoc infDoc;
    InfModal infModal;
    InfProt protCTe;
    Cancelamento cancelamento;

    // The access key: the protocol's chCTe when it is 44 digits; otherwise
    // the Id without its "CTe" prefix (a bare CTe, or a protocol whose key
    // is malformed). Whether the result is a valid key is the caller's test.
    QString chave() const;
};

} // namespace cte
