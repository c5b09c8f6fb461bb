#pragma once

// The ground both fiscal-document readers stand on: the safe parse of an XML
// document (only the five predefined entities and character references are
// expanded, a DOCTYPE is skipped and never followed, nothing is fetched),
// element look-up by local name whatever the prefix, the named values of
// one group turned into typed values with errors that name the field, and
// the parties both documents have.

#include "participante.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <pugixml.hpp>
#include <utility>
#include <vector>

class QByteArray;

namespace nfe::xml {

// Whole number up to 999,999,999 (codes, counters, numbers of a series).
int inteiro32(const QString& texto, const QString& campo);

// Named values of one group, whichever form (XML or TXT) they came from.
class Campos {
public:
    void add(const QString& nome, const QString& valor) { m_v.emplace_back(nome, valor); }
    QString texto(const char* nome) const;
    bool tem(const char* nome) const;
    double num(const char* nome) const;
    qint64 i64(const char* nome) const;
    int i32(const char* nome) const;
    // Absent → -1, so "0" and "not written" differ (modBC, modFrete …).
    int opt(const char* nome) const;
    QDate dt(const char* nome, QTime* hora = nullptr) const;
    void setGrupo(QString g) { m_grupo = std::move(g); }

private:
    QString campo(const char* nome) const;
    std::vector<std::pair<QString, QString>> m_v;
    QString m_grupo;
};

// Parses content into `doc`; malformed XML raises ErroLeitura with the
// parser's description and position.
void carregaXml(pugi::xml_document& doc, const QByteArray& conteudo);

// The signed document found inside its processed envelope (nfeProc/NFe,
// cteProc/CTe) or given bare: the root, the information group and, when
// enveloped, the authorisation group. Another root, or a document without its
// information group, raises ErroLeitura.
struct Envelope {
    pugi::xml_node raiz;
    pugi::xml_node info;
    pugi::xml_node protocolo;
};
Envelope localizaDocumento(const pugi::xml_document& doc, const char* envelope, const char* documento,
                           const char* protocolo, const char* info);

// The name without its namespace prefix.
const char* nomeLocal(const pugi::xml_node& n);
bool ehNome(const pugi::xml_node& n, const char* nome);
// First element child of that local name; empty node when none.
pugi::xml_node filho(const pugi::xml_node& pai, const char* nome);
// The text and CDATA children of an element, joined.
QString textoNo(const pugi::xml_node& n);
// The element children of a group that hold values (no element children of
// their own), keyed by local name; `nomeGrupo` names the group in errors.
Campos camposXml(const pugi::xml_node& grupo, const QString& nomeGrupo);
// An attribute by local name, trimmed; empty when absent.
QString atributo(const pugi::xml_node& n, const char* nome);
// The single element child of a choice group (ICMS → ICMS00, PIS → PISAliq).
pugi::xml_node unicoFilho(const pugi::xml_node& pai);

// Who a party is, from the values of its group or of a TXT record that holds
// part of them: only the values present are copied, so the records that
// split a party apply one after the other. Marks the party present. The tax
// regime is the emitter's alone and read by aplicaEmitente.
void aplicaParticipante(const Campos& c, Participante& p);
// The same with the emitter's tax regime (CRT).
void aplicaEmitente(const Campos& c, Participante& p);
// A party's address, whole (enderEmit, enderDest or its TXT record).
void aplicaEndereco(const Campos& c, Endereco& e);

// The party group of that local name under `pai`, with its address from the
// child `endereco` when one is named and present; an empty party when the
// group is absent.
Participante leParticipante(const pugi::xml_node& pai, const char* nome, const char* endereco = nullptr);
// The emitter (emit, with enderEmit and CRT); a document without it raises
// ErroLeitura.
Participante leEmitente(const pugi::xml_node& info);

// A cancellation carried beside the document in its envelope: a cancellation
// answer (`procCanc` / `retCanc`, any registered event) or an event answer
// (`procEvento`, or a bare `retEvento`) of event 110111, registered with
// cStat 101, 135, 136 or 155. The document and its protocol are skipped.
struct EventoCancelamento {
    bool presente = false;
    int cStat = 0;
    QString xMotivo;
};
EventoCancelamento procuraCancelamento(const pugi::xml_node& raiz, const char* documento, const char* protocolo,
                                       const char* procCanc, const char* retCanc, const char* retEvento);

// An access key as the layouts write it: 44 characters, digits but for the
// emitter's CNPJ, which may hold capital letters.
bool chaveAcessoValida(const QString& chave);

// The local name of the file's root element ("nfeProc", "cteProc", "cteOSProc"
// …), read without parsing the document; empty when there is none.
QByteArray elementoRaiz(const QByteArray& conteudo);

} // namespace nfe::xml
