#pragma once

// A party of a fiscal document as both readers give it: the NF-e's emitter
// and recipient, the CT-e's emitter, sender, dispatcher, receiver and
// recipient. Each document fills the values its layout has for that party
// and leaves the rest empty (a recipient has no tax regime).

#include <QString>

namespace nfe {

struct Endereco {
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    qint64 cMun = 0;
    QString xMun;
    QString UF;
    QString CEP;
    int cPais = 0;
    QString xPais;
    QString fone;
};

struct Participante {
    bool presente = false;   // the document has the group
    QString CNPJ;
    QString CPF;
    QString idEstrangeiro;
    QString xNome;
    QString xFant;
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    QString email;
    int CRT = 0;             // the emitter's tax regime
    Endereco endereco;       // enderEmit, enderDest

    // The CNPJ, or the CPF of a person.
    const QString& documento() const { return CNPJ.isEmpty() ? CPF : CNPJ; }
};

} // namespace nfe
