/*
 * Creates a fresh back office in a temporary folder for loading tests, opens a session on it and
 * can fill it with demo content, then adds rows and files through it. CargaTeste pairs one back
 * office with a log and makes the reference buffers and working note only on the first preparaNota
 * call, so rows a test inserts first are seen by them. The column readers go through the note's
 * buffers, so preparaNota must have run before them.
 */
#include "retaguarda_teste.h"

#include "apoio.h"

#include "dataset.h"
#include "dm_bde.h"
#include "fbconexao.h"
#include "referencias.h"
#include "retaguarda.h"
#include "variante.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace teste {

Retaguarda::Retaguarda(bool demo)
{
    // The back office as the program creates it (every table in use and the
    // client-code table), empty.
    FbParametros p;
    p.senha = QStringLiteral("masterkey");
    QString erro;
    // A creation failure is recorded but construction goes on, so the session check below also
    // reports it.
    if (!criaRetaguarda(pasta.path(), p, &erro))
        ADD_FAILURE() << erro.toStdString();
    // The session opens on the database found under the folder, with the same password.
    p.banco = bancoDaRaiz(pasta.path());
    m_dm = std::make_unique<TDM_BDE>(p);
    EXPECT_TRUE(m_dm->sessaoAberta()) << m_dm->erroSessao().toStdString();
    if (demo)
        preencheDemo(*m_dm);
}

Retaguarda::~Retaguarda() = default;

void Retaguarda::insere(const QString& tabela, const Linha& colunas)
{
    QStringList nomes, marcas;
    for (const auto& c : colunas) {
        // Quoting keeps physical names with spaces, such as "Codigo do Item", as they stand.
        nomes << QLatin1Char('"') + c.first + QLatin1Char('"');
        marcas << QStringLiteral("?");
    }
    QSqlQuery q(m_dm->conexao().db());
    // Placeholders follow the column order; two columns A and B give ("A","B") VALUES (?,?), bound
    // in that same order below.
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
    for (const auto& c : colunas)
        q.addBindValue(c.second);
    if (!q.exec())
        ADD_FAILURE() << tabela.toStdString() << ": " << q.lastError().text().toStdString();
}

QString Retaguarda::copia(const QString& fixture, const QString& nome)
{
    return grava(nome, apoio::leFixture(fixture));
}

QString Retaguarda::grava(const QString& nome, const QByteArray& conteudo)
{
    const QString caminho = pasta.filePath(nome);
    apoio::gravaArquivo(caminho, conteudo);
    return caminho;
}

QByteArray comOutroEmitente(const QByteArray& xml, const QByteArray& cnpjAntigo, const QByteArray& cnpjNovo)
{
    QByteArray r = xml;
    // Each access key holding the old CNPJ at positions 7-20 gets the new one
    // and its check digit again (modulus 11, weights 2-9 from the right).
    for (qsizetype i = r.indexOf(cnpjAntigo); i >= 0; i = r.indexOf(cnpjAntigo, i + 1)) {
        // A match needs six characters before it to sit inside a key.
        if (i < 6 || i + 30 > r.size()) continue;
        const QByteArray chave = r.mid(i - 6, 44);
        bool digitos = true;
        for (char c : chave) digitos = digitos && c >= '0' && c <= '9';
        if (!digitos) continue;
        // Six leading digits, the new CNPJ and the 23 characters after the old one give the 43
        // digits before the check digit.
        QByteArray nova = chave.left(6) + cnpjNovo + chave.mid(20, 23);
        int soma = 0;
        // Weights run 2 to 9 from the rightmost digit and then repeat; a letter weighs its code
        // minus 48, so 'A' weighs 17.
        for (int k = 42, peso = 2; k >= 0; --k, peso = peso == 9 ? 2 : peso + 1) soma += (nova.at(k) - '0') * peso;
        const int resto = soma % 11;
        // Remainder 0 or 1 gives 0; a sum of 108 leaves 9, giving digit 2.
        nova += char('0' + (resto < 2 ? 0 : 11 - resto));
        r.replace(chave, nova);
        r.replace("<cDV>" + chave.right(1) + "</cDV>", "<cDV>" + nova.right(1) + "</cDV>");
    }
    // The remaining occurrences, outside keys, are replaced afterwards.
    r.replace(cnpjAntigo, cnpjNovo);
    return r;
}

CargaTeste::CargaTeste(bool demo)
    : r(demo)
{
    defineVarianteProcesso(Variante::Nidral);
    log.MaxAltura = 100000;
}

CargaTeste::~CargaTeste() = default;

bool CargaTeste::preparaNota()
{
    // A second call leaves the existing buffers and note as they are.
    if (refs)
        return false;
    refs = std::make_unique<nidral::ReferenciasCarga>(r.dm());
    nota = std::make_unique<nidral::NotaTrabalho>(r.dm());
    return true;
}

QString CargaTeste::ec(const char* campo)
{
    return b(nidral::NotaTrabalho::NotaEC).asString(QString::fromLatin1(campo));
}

double CargaTeste::ecf(const char* campo)
{
    return b(nidral::NotaTrabalho::NotaEC).asFloat(QString::fromLatin1(campo));
}

QString CargaTeste::ei(const char* campo)
{
    return b(nidral::NotaTrabalho::NotaEI).asString(QString::fromLatin1(campo));
}

double CargaTeste::eif(const char* campo)
{
    return b(nidral::NotaTrabalho::NotaEI).asFloat(QString::fromLatin1(campo));
}

bool CargaTeste::logTem(const QString& texto) const
{
    for (const QString& l : log.LtLog())
        if (l.contains(texto))
            return true;
    return false;
}

std::string CargaTeste::textoLog() const
{
    return log.LtLog().join(QLatin1Char('\n')).toStdString();
}

} // namespace teste
