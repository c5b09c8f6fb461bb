// The emitter's digital signature of an NF-e or CT-e: the public samples that
// verify as published, the same samples changed after signing, without their
// signature, and small documents signed here with throw-away certificates that
// name the emitter, another company, or were not valid on the emission date.

#include "apoio.h"
#include "assinador.h"
#include "assinatura.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using nidral::ResultadoAssinatura;
using Situacao = nidral::ResultadoAssinatura::Situacao;
namespace assinador = nidral::assinador;

namespace {

// Public NF-e samples that verify as published. The cases below change values each of them
// carries, so a value missing from its sample fails the troca expectation instead of passing
// unnoticed.
const char* kImportacao = "Unimake__Uninfe__41121104993269000177550010000037111010003861-procNFe.xml";
const char* kPartilha = "Unimake__Uninfe__31151202610642000138550020000080931000063693-procNFe.xml";
const char* kServico = "Unimake__Uninfe__NF-e Servico.xml";
// Re-formatted after signing (its emitter is 26.972.743/0001-17, emitted 14/05/2018).
const char* kDiesel = "Unimake__Uninfe__41180526972743000117550010001220221814026295-procNFe.xml";
const char* kCte = "Engenere__BrazilFiscalReport__dacte_test_1.xml";   // unsigned; emitter 92.382.301/8413-12

// Only the first occurrence of de is replaced. When de is absent, the expectation fails and the
// document comes back unchanged, so a case cannot be taken for an altered document when nothing
// was altered.
QByteArray troca(QByteArray doc, const QByteArray& de, const QByteArray& para)
{
    const qsizetype i = doc.indexOf(de);
    EXPECT_GE(i, 0) << de.constData();
    return i < 0 ? doc : doc.replace(i, de.size(), para);
}

// Cuts from the first <Signature up to and including its closing tag. sizeof counts the
// terminating null, hence the -1, so all 12 characters of "</Signature>" go with it and the rest
// reads as a document never signed.
QByteArray semAssinatura(QByteArray doc)
{
    const qsizetype ini = doc.indexOf("<Signature");
    const qsizetype fim = doc.indexOf("</Signature>", ini);
    EXPECT_TRUE(ini >= 0 && fim > ini);
    return ini < 0 || fim < 0 ? doc : doc.remove(ini, fim + qsizetype(sizeof "</Signature>") - 1 - ini);
}

// Midnight UTC of the given day, used as a validity bound of the throw-away certificates.
QDateTime utc(int ano, int mes, int dia) { return QDateTime(QDate(ano, mes, dia), QTime(0, 0), Qt::UTC); }

// A certificate made here. nome becomes its subject and outroNome (empty by default) the CNPJ of
// the otherName the cases call 2.16.76.1.3.3. The default window covers the emission of every
// sample used below.
assinador::Certificado certificado(const char* nome, QDateTime de = utc(2000, 1, 1), QDateTime ate = utc(2040, 1, 1),
                                   const char* outroNome = "")
{
    return assinador::geraCertificado(QString::fromUtf8(nome), de, ate, QString::fromLatin1(outroNome));
}

// The fixture as read, signed with c. Its verification then depends only on the names c holds and
// when c was valid.
QByteArray assinado(const char* fixture, const assinador::Certificado& c)
{
    return assinador::assina(apoio::leFixture(QString::fromUtf8(fixture)), c);
}

} // namespace

// The samples that verify as published, and what each change makes of them.
TEST(Assinatura, AmostrasPublicasEAlteracoes)
{
    // A case that leaves motivo out expects the result's reason to be empty.
    struct Caso {
        const char* nome;
        const char* fixture;
        std::function<QByteArray(QByteArray)> altera;
        Situacao esperado;
        const char* motivo = "";
    };
    // Keeps the sample as read, for the cases that check a sample exactly as published.
    const auto igual = [](QByteArray d) { return d; };
    const std::vector<Caso> casos = {
        {"importação 2.00 como publicada", kImportacao, igual, Situacao::Conferida},
        {"partilha 3.10 como publicada", kPartilha, igual, Situacao::Conferida},
        {"serviço 4.00 como publicada", kServico, igual, Situacao::Conferida},
        {"vProd de um item alterado", kImportacao,
         [](QByteArray d) { return troca(d, "<vProd>11682.45</vProd>", "<vProd>11682.46</vProd>"); }, Situacao::Invalida,
         "o documento foi alterado depois de assinado"},
        {"vProd de um item alterado", kPartilha,
         [](QByteArray d) { return troca(d, "<vProd>729.56</vProd>", "<vProd>792.56</vProd>"); }, Situacao::Invalida,
         "o documento foi alterado depois de assinado"},
        {"vProd do serviço alterado", kServico,
         [](QByteArray d) { return troca(d, "<vProd>286765.65</vProd>", "<vProd>286765.56</vProd>"); }, Situacao::Invalida,
         "o documento foi alterado depois de assinado"},
        {"dVenc alterado", kPartilha,
         [](QByteArray d) { return troca(d, "<dVenc>2016-03-20</dVenc>", "<dVenc>2016-02-20</dVenc>"); },
         Situacao::Invalida, "o documento foi alterado depois de assinado"},
        {"reformatado (uma quebra de linha a mais no grupo assinado)", kImportacao,
         [](QByteArray d) { return troca(d, "<ide>", "<ide>\n  "); }, Situacao::Invalida,
         "o documento foi alterado depois de assinado"},
        {"valor da assinatura trocado", kServico,
         [](QByteArray d) {
             // Takes the first character of the signature value and puts A in its place, or B when
             // it already was A. The value then always differs in exactly one character while the
             // signed content stays as it was.
             const QRegularExpressionMatch m =
                 QRegularExpression(QStringLiteral("<SignatureValue>(.)")).match(QString::fromLatin1(d));
             const QByteArray antes = "<SignatureValue>" + m.captured(1).toLatin1();
             return troca(d, antes, "<SignatureValue>" + QByteArray(m.captured(1) == QLatin1String("A") ? "B" : "A"));
         },
         Situacao::Invalida, "o valor da assinatura não confere com o certificado"},
        {"protocolo fora do grupo assinado", kPartilha,
         [](QByteArray d) { return troca(d, "<xMotivo>", "<xMotivo>(alterado) "); }, Situacao::Conferida},
        {"Id do grupo assinado trocado", kServico,
         [](QByteArray d) { return troca(d, "Id=\"NFe5321", "Id=\"NFe5322"); }, Situacao::Invalida,
         "a assinatura não se refere a este documento"},
        {"DOCTYPE acrescentado", kPartilha,
         [](QByteArray d) { return troca(d, "<nfeProc", "<!DOCTYPE nfeProc [<!ATTLIST infNFe Id ID #IMPLIED>]><nfeProc"); },
         Situacao::Invalida, "documento com declaração DOCTYPE"},
        {"assinatura removida", kImportacao, semAssinatura, Situacao::Ausente},
        {"assinatura removida", kServico, semAssinatura, Situacao::Ausente},
        {"reformatada depois de assinada", kDiesel, igual, Situacao::Invalida, "o documento foi alterado depois de assinado"},
        {"CT-e sem assinatura", kCte, igual, Situacao::Ausente},
        {"não é XML", kCte, [](QByteArray) { return QByteArray("NOTAFISCAL|1|\n"); }, Situacao::Invalida,
         "XML não lido pela verificação"},
    };
    // Each case reads its fixture afresh and applies its own change, so no case sees another's
    // edits. The log line is printed on failure to show what the verifier reported.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " / " + c.fixture);
        const ResultadoAssinatura r = nidral::confereAssinatura(c.altera(apoio::leFixture(QString::fromUtf8(c.fixture))));
        EXPECT_EQ(r.texto(), nidral::textoSituacao(c.esperado)) << r.linhaLog().toStdString();
        EXPECT_EQ(r.motivo, QString::fromUtf8(c.motivo));
    }
}

// The key the document is filed under must be the signed group's: one
// changed in the authorisation (outside the signed group) would pass the
// duplicate check as another document.
TEST(Assinatura, ChaveDoDocumentoEhADoGrupoAssinado)
{
    const QByteArray doc = apoio::leFixture(QString::fromLatin1(kPartilha));
    // The signed group's own key, passed as the document's key, verifies. The next call passes the
    // same key with its last digit raised by one.
    EXPECT_TRUE(nidral::confereAssinatura(doc, QStringLiteral("31151202610642000138550020000080931000063693")).conferida());
    const ResultadoAssinatura r =
        nidral::confereAssinatura(doc, QStringLiteral("31151202610642000138550020000080931000063694"));
    // A key other than the signed group's makes the result Invalida, and the reason quotes the key
    // that was passed rather than the signed one.
    EXPECT_EQ(r.situacao, Situacao::Invalida);
    EXPECT_EQ(r.motivo,
              QStringLiteral("a chave de acesso (31151202610642000138550020000080931000063694) não é a do documento assinado"));
}

// What the verified certificate tells: its holder, the CNPJ it names, its
// validity, and the signed element's emitter and emission date.
TEST(Assinatura, CertificadoDaAmostraConferida)
{
    // ASSERT rather than EXPECT: holder, CNPJ and validity are checked only once the sample has
    // verified.
    const ResultadoAssinatura r = nidral::confereAssinatura(apoio::leFixture(QString::fromLatin1(kImportacao)));
    ASSERT_TRUE(r.conferida()) << r.linhaLog().toStdString();
    EXPECT_EQ(r.titular, QStringLiteral("DISTRIBUIDORA INDUSTRIAL PARANAENSE LTDA EPP:04993269000177"));
    // The holder's CNPJ comes from the certificate, the emitter's from the signed element. They
    // agree here, and the OutroCnpj cases below make them differ.
    EXPECT_EQ(r.documentoTitular, QStringLiteral("04993269000177"));
    EXPECT_EQ(r.documentoEmitente, QStringLiteral("04993269000177"));
    EXPECT_EQ(r.emissao, QDate(2012, 11, 9));
    // Bounds are turned to UTC before taking the date, so the local time zone cannot shift them a
    // day either way.
    EXPECT_EQ(r.validoDe.toUTC().date(), QDate(2012, 10, 2));
    EXPECT_EQ(r.validoAte.toUTC().date(), QDate(2013, 10, 2));
    EXPECT_FALSE(r.emissor.isEmpty());
    // The log line joins the situation, the holder and the validity with dates in day/month/year
    // form.
    EXPECT_EQ(r.linhaLog(), QStringLiteral("Assinatura digital: conferida - certificado de DISTRIBUIDORA INDUSTRIAL "
                                           "PARANAENSE LTDA EPP:04993269000177, válido de 02/10/2012 a 02/10/2013"));
}

// Documents signed here: whose certificate it is, and when it was valid.
TEST(Assinatura, CertificadoDoEmitenteEValidadeNaEmissao)
{
    struct Caso {
        const char* nome;
        const char* fixture;
        assinador::Certificado certificado;
        Situacao esperado;
        const char* motivo = "";
    };
    // A branch shares the CNPJ's first eight digits (26972743) with the head office and counts as
    // the emitter. A CNPJ only in otherName counts as one after the subject's colon, and a
    // certificate naming no CNPJ is OutroCnpj. The hour cases bound validity to the minute: 16:28
    // -03:00 is 19:28 UTC, so an end at 19:00 UTC is expired and one at 19:30 UTC is valid. A
    // certificate starting after the emission also gives CertificadoVencido.
    const std::vector<Caso> casos = {
        {"e-CNPJ do emitente", kDiesel, certificado("HR CASA DOS REPAROS LTDA ME:26972743000117"), Situacao::Conferida},
        {"e-CNPJ de uma filial (mesma raiz)", kDiesel, certificado("HR CASA DOS REPAROS LTDA ME:26972743000290"),
         Situacao::Conferida},
        {"CNPJ no otherName 2.16.76.1.3.3", kDiesel, certificado("HR CASA DOS REPAROS", utc(2000, 1, 1), utc(2040, 1, 1),
                                                                 "26972743000117"),
         Situacao::Conferida},
        {"CT-e assinado pelo transportador", kCte, certificado("FANTASMA TRANSPORTES:92382301841312"), Situacao::Conferida},
        {"e-CNPJ de outra empresa", kDiesel, certificado("OUTRA EMPRESA LTDA:11222333000181"), Situacao::OutroCnpj,
         "o emitente é 26.972.743/0001-17"},
        {"otherName de outra empresa", kDiesel,
         certificado("HR CASA DOS REPAROS", utc(2000, 1, 1), utc(2040, 1, 1), "11222333000181"), Situacao::OutroCnpj,
         "o emitente é 26.972.743/0001-17"},
        {"certificado que não nomeia CNPJ", kDiesel, certificado("HR CASA DOS REPAROS"), Situacao::OutroCnpj,
         "o emitente é 26.972.743/0001-17"},
        {"CT-e assinado por outra empresa", kCte, certificado("OUTRA EMPRESA LTDA:11222333000181"), Situacao::OutroCnpj,
         "o emitente é 92.382.301/8413-12"},
        {"vencido antes da emissão", kDiesel,
         certificado("HR CASA DOS REPAROS LTDA ME:26972743000117", utc(2016, 5, 1), utc(2017, 5, 1)),
         Situacao::CertificadoVencido, "emitido em 14/05/2018"},
        {"vencido horas antes da emissão (16:28 -03:00)", kDiesel,
         certificado("HR CASA DOS REPAROS LTDA ME:26972743000117", utc(2017, 5, 14),
                     QDateTime(QDate(2018, 5, 14), QTime(19, 0), Qt::UTC)),
         Situacao::CertificadoVencido, "emitido em 14/05/2018"},
        {"vigente minutos depois da emissão", kDiesel,
         certificado("HR CASA DOS REPAROS LTDA ME:26972743000117", utc(2017, 5, 14),
                     QDateTime(QDate(2018, 5, 14), QTime(19, 30), Qt::UTC)),
         Situacao::Conferida},
        {"emitido depois da emissão", kDiesel,
         certificado("HR CASA DOS REPAROS LTDA ME:26972743000117", utc(2019, 1, 1), utc(2020, 1, 1)),
         Situacao::CertificadoVencido, "emitido em 14/05/2018"},
        {"vencido hoje mas vigente na emissão", kCte,
         certificado("FANTASMA TRANSPORTES:92382301841312", utc(2024, 1, 1), utc(2024, 12, 31)), Situacao::Conferida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Signs the fixture with this case's certificate, so the situation and reason depend only
        // on whose name the certificate holds and on its window.
        const QByteArray doc = assinado(c.fixture, c.certificado);
        const ResultadoAssinatura r = nidral::confereAssinatura(doc);
        EXPECT_EQ(r.texto(), nidral::textoSituacao(c.esperado)) << r.linhaLog().toStdString();
        EXPECT_EQ(r.motivo, QString::fromUtf8(c.motivo));
        // Changed after signing, whoever signed: "inválida" comes first.
        const QByteArray valor = doc.contains("<vTPrest>") ? QByteArray("<vTPrest>") : QByteArray("<vProd>");
        EXPECT_EQ(nidral::confereAssinatura(troca(doc, valor, valor + "1")).situacao, Situacao::Invalida);
    }
}
