#pragma once

// The emitter's part of a load, shared by the NF-e and CT-e loaders: its
// city (known or to register), the rows of the emitter, state and country to
// register, and the resolution that keeps or empties them against the back
// office's registers. Each loader gives the values as its document writes
// them (the NF-e upper-cases them, the CT-e keeps them as written).

#include <QString>

class TLog;

namespace nfe {
struct Participante;
}

namespace nidral {

class NotaTrabalho;
class ReferenciasCarga;

struct CidadeEmitente {
    qint64 cMun = 0;
    QString xMun;
    QString uf;
    int codigoPais = 0;
    QString pais;
};

// Searches CAD_CIDADES by the city code: found, a copy goes to the known
// cities; not found, a row to the cities to register. Sets Cidade and UF on
// the current NotaEC row (which must be in edit). Returns whether found.
bool cidadeEmitente(NotaTrabalho& nota, ReferenciasCarga& refs, const CidadeEmitente& c);

struct LinhasEmitente {
    QString cgc;          // already through the CNPJ rule
    QString ie;
    QString fantasia;
    QString razao;
    QString im;
    QString fone;
    QString cep;          // as written; masked here
    QString endereco;
    QString bairro;
    QString uf;           // of the state row
    QString pais;
    int codigoPais = 0;
};

// The emitter's rows as its document writes them: the CNPJ (or CPF) through
// the CNPJ rule, the trade name or else the company name, the address as
// "street, number complement", the state in upper case, the country of the
// address.
LinhasEmitente linhasDoDocumento(const nfe::Participante& e);

// Appends the emitter row (Cidade and UF from the header), the state row and
// the country row that the resolution later keeps or empties. An address or
// district longer than its column (a CT-e street may have 255 characters) is
// cut to it, and the log says so.
void linhasEmitente(NotaTrabalho& nota, const LinhasEmitente& l, TLog& log);

struct ResolucaoEmitente {
    QString paisBusca;    // searched in CAD_PAISES; empty skips the search
    QString paisLog;      // as named in "Pais … não cadastrado no sistema"
    QString uf;           // searched in VEN_ESTADOS
    QString xMun;
    bool cidadeEncontrada = false;
    QString xNome;
};

// Country, state, city and emitter against the registers: what exists is
// emptied from the pending buffers, what does not is logged in attention
// style. The emitter is the note's FEmitente (looked up by the caller):
// found, the header takes its code, CGC, names, city and state; not found,
// its row gets the provisional code "0001", as does the header.
void resolveEmitente(NotaTrabalho& nota, ReferenciasCarga& refs, TLog& log, const ResolucaoEmitente& r);

} // namespace nidral
