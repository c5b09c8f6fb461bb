/*
 * Puts the note's emitter on the working note in three steps that share the NotaEC header row and
 * the pending-registration buffers. cidadeEmitente looks the city up by code and writes its name
 * and UF onto the header. linhasEmitente then appends pending emitter, state and country rows
 * using those header values. resolveEmitente checks state and country against the references and
 * clears the pending rows that are registered. It then either copies the registered emitter onto
 * the header or completes the pending one, while linhasDoDocumento only flattens a Participante
 * into the text lines the second step takes.
 */
#include "emitente_carga.h"

#include "dataset.h"
#include "log.h"
#include "modelo.h"
#include "nota_trabalho.h"
#include "participante.h"
#include "referencias.h"
#include "textos_carga.h"

#include <QDateTime>

namespace nidral {

// Returns true when the city code is registered: the registry row is copied into CidadesConhecidas
// and its spelling wins on the header. Otherwise the document's own city goes to CidadesCadastrar,
// and the header takes xMun and uf as written.
bool cidadeEmitente(NotaTrabalho& nota, ReferenciasCarga& refs, const CidadeEmitente& c)
{
    DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
    auto cidade = refs.busca(ReferenciasCarga::Cidades, {QStringLiteral("Codigo_Cidade")}, {double(c.cMun)},
                             QStringLiteral("Cidade"));
    if (cidade) {
        auto v = [&](const char* nome) { return cidade->valor(QString::fromLatin1(nome)); };
        DataSet& k = nota.buffer(NotaTrabalho::CidadesConhecidas);
        k.append();
        for (const char* nome : {"Cidade", "Codigo_Cidade", "UF", "Codigo_Pais", "Pais"})
            k.setValue(QString::fromLatin1(nome), v(nome));
        k.post();
        ec.setValue(QStringLiteral("Cidade"), v("Cidade").toString());
        ec.setValue(QStringLiteral("UF"), v("UF").toString());
        return true;
    }
    DataSet& n = nota.buffer(NotaTrabalho::CidadesCadastrar);
    n.append();
    n.setValue(QStringLiteral("Cidade"), c.xMun);
    n.setValue(QStringLiteral("Codigo_Cidade"), double(c.cMun));
    n.setValue(QStringLiteral("UF"), c.uf);
    n.setValue(QStringLiteral("Codigo_Pais"), c.codigoPais);
    n.setValue(QStringLiteral("Pais"), c.pais);
    n.post();
    ec.setValue(QStringLiteral("Cidade"), c.xMun);
    ec.setValue(QStringLiteral("UF"), c.uf);
    return false;
}

LinhasEmitente linhasDoDocumento(const nfe::Participante& e)
{
    const nfe::Endereco& end = e.endereco;
    LinhasEmitente l;
    l.cgc = mascaraCnpj(e.documento());
    l.ie = e.IE;
    l.fantasia = e.xFant.isEmpty() ? e.xNome : e.xFant;
    l.razao = e.xNome;
    l.im = e.IM;
    l.fone = end.fone;
    l.cep = end.CEP;
    // Joined as street, comma, number, space and complement: xLgr "Rua A", nro "10" and xCpl
    // "Fundos" give "Rua A, 10 Fundos".
    l.endereco = end.xLgr + QStringLiteral(", ") + end.nro + QLatin1Char(' ') + end.xCpl;
    l.bairro = end.xBairro;
    // Normalised so that " sp" and "SP" look up the same state.
    l.uf = end.UF.trimmed().toUpper();
    l.pais = end.xPais;
    l.codigoPais = end.cPais;
    return l;
}

void linhasEmitente(NotaTrabalho& nota, const LinhasEmitente& l, TLog& log)
{
    DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
    DataSet& em = nota.buffer(NotaTrabalho::EmitenteCadastrar);
    em.append();
    em.setValue(QStringLiteral("CGC"), l.cgc);
    em.setValue(QStringLiteral("IE"), l.ie);
    em.setValue(QStringLiteral("Nome_Fantasia_EmitDest"), l.fantasia);
    em.setValue(QStringLiteral("Razao_Social"), l.razao);
    if (!l.im.isEmpty())
        em.setValue(QStringLiteral("IM"), l.im);
    em.setValue(QStringLiteral("Telefone"), l.fone);
    em.setValue(QStringLiteral("CEP"), mascaraCep(l.cep));
    struct Corte {
        QString campo, nome, texto;
    };
    for (const Corte& c : {Corte{QStringLiteral("Endereco"), QStringLiteral("Endereço"), l.endereco},
                           Corte{QStringLiteral("Bairro"), QStringLiteral("Bairro"), l.bairro}}) {
        const QString& campo = c.campo;
        const QString& texto = c.texto;
        // The width comes from the buffer's field definition. With a width of 60, a 75-character
        // address is logged and cut to its first 60; a width of 0 or less means no cut.
        const int largura = em.fieldByName(campo).campo().tamanho;
        if (largura > 0 && texto.size() > largura) {
            log.Texto().Atencao(QStringLiteral("%1 do emitente cortado em %2 caracteres: %3").arg(c.nome).arg(largura).arg(texto));
            em.setValue(campo, texto.left(largura));
        } else {
            em.setValue(campo, texto);
        }
    }
    // Copied from the header, so cidadeEmitente must have written it first.
    em.setValue(QStringLiteral("Cidade"), ec.asString(QStringLiteral("Cidade")));
    em.setValue(QStringLiteral("UF"), ec.asString(QStringLiteral("UF")));
    em.setValue(QStringLiteral("Pais"), l.pais);
    em.post();

    DataSet& es = nota.buffer(NotaTrabalho::Estado);
    es.append();
    es.setValue(QStringLiteral("UF"), l.uf);
    es.post();

    DataSet& pa = nota.buffer(NotaTrabalho::Pais);
    pa.append();
    pa.setValue(QStringLiteral("Pais"), l.pais);
    pa.setValue(QStringLiteral("Codigo_Pais"), l.codigoPais);
    pa.post();
}

void resolveEmitente(NotaTrabalho& nota, ReferenciasCarga& refs, TLog& log, const ResolucaoEmitente& r)
{
    // An empty paisBusca skips the lookup and counts as registered.
    const bool paisOk = r.paisBusca.isEmpty()
        || refs.busca(ReferenciasCarga::Paises, {QStringLiteral("Pais")}, {r.paisBusca}, QStringLiteral("Pais"));
    // A registered country or state has its pending row dropped, so only unknown ones stay for
    // registration.
    if (paisOk)
        nota.buffer(NotaTrabalho::Pais).emptyDataSet();
    else
        log.Texto().Atencao(QStringLiteral("Pais ") + r.paisLog + QStringLiteral(" não cadastrado no sistema"));

    if (refs.busca(ReferenciasCarga::Estados, {QStringLiteral("UF")}, {r.uf}, QStringLiteral("UF")))
        nota.buffer(NotaTrabalho::Estado).emptyDataSet();
    else
        log.Texto().Atencao(QStringLiteral("Estado ") + r.uf + QStringLiteral(" não cadastrado no sistema"));

    if (!r.cidadeEncontrada)
        log.Texto().Atencao(QStringLiteral("Cidade ") + r.xMun + QStringLiteral(" não cadastrada no sistema"));

    DataSet& ec = nota.buffer(NotaTrabalho::NotaEC);
    DataSet& em = nota.buffer(NotaTrabalho::EmitenteCadastrar);
    ec.first();
    ec.edit();
    // A registered emitter discards the pending emitter row. The header then takes the registry's
    // code, its CGC re-masked, both names, the city and the UF.
    if (nota.FEmitente) {
        auto v = [&](const char* nome) { return nota.FEmitente->valor(QString::fromLatin1(nome)); };
        em.emptyDataSet();
        ec.setValue(QStringLiteral("Codigo"), v("Codigo"));
        ec.setValue(QStringLiteral("CGC"), mascaraCnpj(v("CGC").toString()));
        ec.setValue(QStringLiteral("Nome_Fantasia_EmitDest"), v("Nome_Fantasia_EmitDest"));
        ec.setValue(QStringLiteral("Razao_Social"), v("Razao_Social"));
        ec.setValue(QStringLiteral("Cidade"), v("Cidade"));
        ec.setValue(QStringLiteral("UF"), v("UF"));
    } else {
        log.Texto().Atencao(QStringLiteral("Emitente ") + r.xNome + QStringLiteral(" não cadastrado no sistema"));
        const QDateTime agora = QDateTime::currentDateTime();
        // Otherwise the pending row appended by linhasEmitente gets the fixed code 0001, with
        // today's date as its registration and maintenance date, and the same code goes on the
        // header.
        em.first();
        em.edit();
        em.setValue(QStringLiteral("Codigo"), QStringLiteral("0001"));
        em.setValue(QStringLiteral("Tipo"), QStringLiteral("F"));
        em.setValue(QStringLiteral("Tipo_Pessoa"), QStringLiteral("JURIDICA"));
        em.setValue(QStringLiteral("Data_Cadastro"), agora.date());
        em.setValue(QStringLiteral("Inativo"), QStringLiteral("N"));
        em.setValue(QStringLiteral("Data_da_Manutencao"), agora.date());
        em.post();
        ec.setValue(QStringLiteral("Codigo"), QStringLiteral("0001"));
    }
    ec.post();
}

} // namespace nidral
