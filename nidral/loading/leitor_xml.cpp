/*
 * Turns a parsed XML fiscal document into the values the loaders read, and reads a raw file's root
 * name without parsing it. carregaXml parses into a pugixml document, and localizaDocumento finds
 * the information group whether or not it sits in its envelope. The lookups match elements and
 * attributes by local name, so any namespace prefix is ignored. camposXml flattens a group's leaf
 * children into a Campos, whose typed getters convert through numero, inteiro and data and name
 * the failing field as "group/field". The party readers apply those Campos to a Participante, and
 * procuraCancelamento scans the envelope's other children for a registered cancellation.
 */
#include "leitor_xml.h"

#include "nfe_leitor.h"
#include "documentos.h"

#include <QByteArray>
#include <cstring>

namespace nfe::xml {

// Goes through inteiro, so empty text gives 0 and a negative, malformed or over-15-character value
// has already thrown. This adds only the upper bound that keeps the result inside an int:
// "999999999" passes, while "1000000000" raises ErroLeitura naming the field.
int inteiro32(const QString& texto, const QString& campo)
{
    const qint64 v = inteiro(texto, campo);
    if (v > 999999999)
        throw ErroLeitura(QStringLiteral("Número inválido em %1: \"%2\"").arg(campo, texto.trimmed().left(40)));
    return int(v);
}

// Searches linearly in insertion order, so with a repeated name the first value wins. An absent
// name and a name written empty both give an empty string, which is why tem exists to tell them
// apart.
QString Campos::texto(const char* nome) const
{
    for (const auto& p : m_v)
        if (p.first == QLatin1String(nome))
            return p.second.trimmed();
    return {};
}

bool Campos::tem(const char* nome) const
{
    for (const auto& p : m_v)
        if (p.first == QLatin1String(nome))
            return true;
    return false;
}

double Campos::num(const char* nome) const { return numero(texto(nome), campo(nome)); }
qint64 Campos::i64(const char* nome) const { return inteiro(texto(nome), campo(nome)); }
int Campos::i32(const char* nome) const { return inteiro32(texto(nome), campo(nome)); }

// Returns -1 both when the field is absent and when it is present but blank, since texto cannot
// tell those apart.
int Campos::opt(const char* nome) const
{
    const QString t = texto(nome);
    return t.isEmpty() ? -1 : inteiro32(t, campo(nome));
}

QDate Campos::dt(const char* nome, QTime* hora) const { return data(texto(nome), campo(nome), hora); }

// Builds the label used in error messages: group "det[2]/prod" and field "qCom" give
// "det[2]/prod/qCom"; with no group set, the bare field name is used.
QString Campos::campo(const char* nome) const
{
    return m_grupo.isEmpty() ? QString::fromLatin1(nome) : m_grupo + QLatin1Char('/') + QLatin1String(nome);
}

// encoding_auto lets pugixml pick the encoding from the content itself, so the caller passes raw
// bytes. On failure the message carries the parser's own text and the byte offset.
void carregaXml(pugi::xml_document& doc, const QByteArray& conteudo)
{
    // parse_default expands only the predefined entities and character
    // references; a DOCTYPE is skipped, never followed.
    const pugi::xml_parse_result r =
        doc.load_buffer(conteudo.constData(), size_t(conteudo.size()), pugi::parse_default, pugi::encoding_auto);
    if (!r)
        throw ErroLeitura(QStringLiteral("XML inválido: %1 (posição %2)")
                              .arg(QString::fromUtf8(r.description()))
                              .arg(qint64(r.offset)));
}

// For the NF-e the caller passes nfeProc, NFe, protNFe and infNFe. A root nfeProc yields its NFe
// child and its protNFe child; a root NFe is itself the signed document and leaves protocolo
// empty.
Envelope localizaDocumento(const pugi::xml_document& doc, const char* envelope, const char* documento,
                           const char* protocolo, const char* info)
{
    Envelope e;
    e.raiz = doc.document_element();
    pugi::xml_node assinado;
    if (ehNome(e.raiz, envelope)) {
        assinado = filho(e.raiz, documento);
        e.protocolo = filho(e.raiz, protocolo);
    } else if (ehNome(e.raiz, documento)) {
        assinado = e.raiz;
    } else {
        throw ErroLeitura(QStringLiteral("Raiz inesperada: %1 (esperado %2 ou %3)")
                              .arg(QString::fromUtf8(e.raiz.name()).left(60), QString::fromLatin1(envelope),
                                   QString::fromLatin1(documento)));
    }
    // An envelope without its signed document leaves assinado empty, so that case ends in the
    // "Grupo … ausente" error for the information group rather than the root error.
    e.info = assinado ? filho(assinado, info) : pugi::xml_node();
    if (!e.info)
        throw ErroLeitura(QStringLiteral("Grupo %1 ausente").arg(QString::fromLatin1(info)));
    return e;
}

// Returns the part after the last colon, so "nfe:NFe" gives "NFe" and an unprefixed name comes
// back as is. The pointer points into the node's own name and is valid as long as the document
// lives.
const char* nomeLocal(const pugi::xml_node& n)
{
    const char* nome = n.name();
    const char* dois = nullptr;
    for (const char* p = nome; *p; ++p)
        if (*p == ':')
            dois = p;
    return dois ? dois + 1 : nome;
}

bool ehNome(const pugi::xml_node& n, const char* nome)
{
    return n.type() == pugi::node_element && std::strcmp(nomeLocal(n), nome) == 0;
}

pugi::xml_node filho(const pugi::xml_node& pai, const char* nome)
{
    for (pugi::xml_node n = pai.first_child(); n; n = n.next_sibling())
        if (ehNome(n, nome))
            return n;
    return {};
}

QString textoNo(const pugi::xml_node& n)
{
    // Only direct text and CDATA children count; they are joined untrimmed, and text inside nested
    // elements is left out.
    QString t;
    for (pugi::xml_node f = n.first_child(); f; f = f.next_sibling())
        if (f.type() == pugi::node_pcdata || f.type() == pugi::node_cdata)
            t += QString::fromUtf8(f.value());
    return t;
}

// The element children of a group that hold values (no element children of
// their own), keyed by local name.
Campos camposXml(const pugi::xml_node& grupo, const QString& nomeGrupo)
{
    Campos c;
    c.setGrupo(nomeGrupo);
    for (pugi::xml_node n = grupo.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        // A child that has an element child of its own is a subgroup (enderEmit, ICMS, det …) and
        // is skipped here, to be read by its own call. An empty element counts as a leaf and
        // yields an empty value.
        bool folha = true;
        for (pugi::xml_node f = n.first_child(); f; f = f.next_sibling())
            if (f.type() == pugi::node_element) {
                folha = false;
                break;
            }
        if (folha)
            c.add(QString::fromUtf8(nomeLocal(n)), textoNo(n));
    }
    return c;
}

QString atributo(const pugi::xml_node& n, const char* nome)
{
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        const char* an = a.name();
        const char* dois = std::strchr(an, ':');
        if (std::strcmp(dois ? dois + 1 : an, nome) == 0)
            return QString::fromUtf8(a.value()).trimmed();
    }
    return {};
}

// The single element child of a choice group (ICMS → ICMS00, PIS → PISAliq).
pugi::xml_node unicoFilho(const pugi::xml_node& pai)
{
    // Text and comments are skipped. If the group holds more than one element only the first is
    // returned, and an empty group gives an empty node.
    for (pugi::xml_node n = pai.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            return n;
    return {};
}

void aplicaParticipante(const Campos& c, Participante& p)
{
    // Each entry pairs a field name with the Participante member it fills, so one loop handles
    // every text field through a pointer to member.
    static const struct {
        const char* nome;
        QString Participante::*valor;
    } textos[] = {
        {"CNPJ", &Participante::CNPJ},   {"CPF", &Participante::CPF},   {"idEstrangeiro", &Participante::idEstrangeiro},
        {"xNome", &Participante::xNome}, {"xFant", &Participante::xFant}, {"IE", &Participante::IE},
        {"IEST", &Participante::IEST},   {"IM", &Participante::IM},     {"CNAE", &Participante::CNAE},
        {"email", &Participante::email},
    };
    p.presente = true;
    // Only fields present in the Campos are written, so the TXT records C, C02 and C02A can apply
    // in turn without erasing each other. presente is set even when none of the names is present.
    for (const auto& t : textos)
        if (c.tem(t.nome))
            p.*t.valor = c.texto(t.nome);
}

void aplicaEmitente(const Campos& c, Participante& p)
{
    aplicaParticipante(c, p);
    if (c.tem("CRT")) p.CRT = c.i32("CRT");
}

void aplicaEndereco(const Campos& c, Endereco& e)
{
    static const struct {
        const char* nome;
        QString Endereco::*valor;
    } textos[] = {
        {"xLgr", &Endereco::xLgr}, {"nro", &Endereco::nro},   {"xCpl", &Endereco::xCpl},   {"xBairro", &Endereco::xBairro},
        {"xMun", &Endereco::xMun}, {"UF", &Endereco::UF},     {"CEP", &Endereco::CEP},     {"xPais", &Endereco::xPais},
        {"fone", &Endereco::fone},
    };
    // Unlike aplicaParticipante, every field is assigned whether present or not. Absent ones
    // become empty or 0, so a second address record replaces the first whole.
    for (const auto& t : textos)
        e.*t.valor = c.texto(t.nome);
    e.cMun = c.i64("cMun");
    e.cPais = c.i32("cPais");
}

namespace {

Participante leGrupo(const pugi::xml_node& grupo, const char* nome, const char* endereco,
                     void (*aplica)(const Campos&, Participante&))
{
    Participante p;
    // A missing group returns a default Participante with presente false, which is how the loaders
    // tell an absent party.
    if (!grupo)
        return p;
    aplica(camposXml(grupo, QString::fromLatin1(nome)), p);
    if (endereco)
        if (auto e = filho(grupo, endereco))
            aplicaEndereco(camposXml(e, QString::fromLatin1(endereco)), p.endereco);
    return p;
}

} // namespace

Participante leParticipante(const pugi::xml_node& pai, const char* nome, const char* endereco)
{
    return leGrupo(filho(pai, nome), nome, endereco, aplicaParticipante);
}

// Unlike leParticipante, this makes the emitter required, and it reads CRT through aplicaEmitente.
Participante leEmitente(const pugi::xml_node& info)
{
    const pugi::xml_node emit = filho(info, "emit");
    if (!emit)
        throw ErroLeitura(QStringLiteral("Grupo emit ausente"));
    return leGrupo(emit, "emit", "enderEmit", aplicaEmitente);
}

EventoCancelamento procuraCancelamento(const pugi::xml_node& raiz, const char* documento, const char* protocolo,
                                       const char* procCanc, const char* retCanc, const char* retEvento)
{
    EventoCancelamento c;
    // Walks only the root's direct children, skipping non-elements, the document and its protocol.
    // For an NF-e, the cancellation must therefore sit beside NFe and protNFe inside nfeProc.
    for (pugi::xml_node n = raiz.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || ehNome(n, documento) || ehNome(n, protocolo))
            continue;
        // For a procCanc or retCanc child, any of the accepted statuses counts; any other child
        // must also name tpEvento 110111.
        const bool canc = ehNome(n, procCanc) || ehNome(n, retCanc);
        // The event answer may sit at this level or one below.
        for (pugi::xml_node e : {n, filho(n, retEvento), filho(n, retCanc)}) {
            // infEvento is tried before infCanc, and a candidate with neither is passed over. The
            // first candidate with an accepted status ends the search, so later ones are not read.
            pugi::xml_node inf = filho(e, "infEvento");
            if (!inf)
                inf = filho(e, "infCanc");
            if (!inf)
                continue;
            const Campos ce = camposXml(inf, QStringLiteral("infEvento"));
            // An absent cStat reads as -1 and so never matches an accepted status; a non-numeric
            // one raises ErroLeitura.
            const int cStat = ce.opt("cStat");
            const bool evento = ce.texto("tpEvento") == QLatin1String("110111") || canc;
            if (evento && (cStat == 135 || cStat == 136 || cStat == 101 || cStat == 155)) {
                c.presente = true;
                c.cStat = cStat;
                c.xMotivo = ce.texto("xMotivo");
                return c;
            }
        }
    }
    return c;
}

bool chaveAcessoValida(const QString& chave)
{
    return ChaveAcessoValida(chave);
}

QByteArray elementoRaiz(const QByteArray& conteudo)
{
    // Skip the declaration, comments, processing instructions and a DOCTYPE,
    // then read the tag name.
    qsizetype i = 0;
    const qsizetype n = conteudo.size();
    if (conteudo.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < n) {
        const qsizetype lt = conteudo.indexOf('<', i);
        // If there is no further '<', or the '<' is the last byte, there is no root element to
        // name.
        if (lt < 0 || lt + 1 >= n)
            return {};
        const char c = conteudo.at(lt + 1);
        if (c == '?' || c == '!') {
            // A declaration, a comment, or a DOCTYPE whose internal subset
            // (between "[" and "]>") may itself hold markup.
            const char* fim = c == '?' ? "?>" : (conteudo.mid(lt, 4) == "<!--" ? "-->" : ">");
            if (c == '!' && qstrcmp(fim, ">") == 0) {
                const qsizetype colchete = conteudo.indexOf('[', lt), fecha = conteudo.indexOf('>', lt);
                if (colchete >= 0 && (fecha < 0 || colchete < fecha))
                    fim = "]>";
            }
            const qsizetype f = conteudo.indexOf(fim, lt + 2);
            if (f < 0)
                return {};
            i = f + 1;
            continue;
        }
        // The name ends at '>', '/' or whitespace: "<nfe:nfeProc xmlns=…>" reads "nfe:nfeProc",
        // and the prefix is then dropped to give "nfeProc".
        qsizetype e = lt + 1;
        while (e < n && conteudo.at(e) != '>' && conteudo.at(e) != '/' && conteudo.at(e) != ' '
               && conteudo.at(e) != '\t' && conteudo.at(e) != '\r' && conteudo.at(e) != '\n')
            ++e;
        QByteArray nome = conteudo.mid(lt + 1, e - lt - 1);
        const qsizetype dois = nome.lastIndexOf(':');
        if (dois >= 0)
            nome = nome.mid(dois + 1);
        return nome;
    }
    return {};
}

} // namespace nfe::xml
