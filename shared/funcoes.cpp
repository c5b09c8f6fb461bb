/*
 * Holds general helpers in three groups: fixed-width export fields built through zeros and the
 * shared cent rounding, a small INI reader and writer, and database generator access through the
 * shared SQL runner. The INI reader and writer reparse the whole file on every call. The INI path
 * is kept in one module-wide variable, so LeIni and GravaIni always work on the same file.
 */
#include "funcoes.h"

#include "aplicacao.h"
#include "dados.h"
#include "dataset.h"
#include "dinheiro.h"
#include "mensagens.h"
#include "transacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QSysInfo>
#include <cmath>
#include <stdexcept>

// ---------------------------------------------------------------------------
// Text

namespace {

QString zeros(qint64 valor, int largura)
{
    // Pads the digits of the absolute value and puts the sign in front, so the sign is not
    // counted: zeros(-5, 4) gives "-0005", five characters. A number wider than largura is kept
    // whole.
    const QString digitos = QString::number(valor < 0 ? -valor : valor);
    QString r = digitos.size() < largura ? QString(largura - digitos.size(), QLatin1Char('0')) + digitos : digitos;
    return valor < 0 ? QLatin1Char('-') + r : r;
}

double leValor(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return 0.0;
    // When a comma is present, dots are thousands separators, so "1.234,56" reads as 1234.56.
    // Without a comma, "1.5" keeps its dot as the decimal point.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Infinite or NaN results are turned away too, so only finite amounts reach the cent
    // conversion.
    if (!ok || !std::isfinite(v))
        throw std::invalid_argument(QStringLiteral("Valor inválido: %1").arg(texto).toStdString());
    return v;
}

} // namespace

QString FormataCampo(const QString& texto, int largura, const QString& modo)
{
    const QString m = modo.trimmed().toUpper();
    if (m == QLatin1String("M")) {
        // Mode M ignores the text's own width and zero-fills the cent count: "12,5" with width 6
        // gives "001250".
        return zeros(EmCentavos(leValor(texto)), largura);
    }
    const int livre = largura - int(texto.size());
    if (livre <= 0) return texto;
    if (m == QLatin1String("S")) return texto + QString(livre, QLatin1Char(' '));
    if (m == QLatin1String("P")) return QString(livre, QLatin1Char(' ')) + texto;
    if (m == QLatin1String("N")) return QString(livre, QLatin1Char('0')) + texto;
    if (m == QLatin1String("C")) {
        // half of the free width, halves to the even whole number
        const int esquerda = int(std::nearbyint(livre / 2.0));
        return QString(esquerda, QLatin1Char(' ')) + texto + QString(livre - esquerda, QLatin1Char(' '));
    }
    return texto;
}

QString FormataCentavos(int largura, double valor)
{
    return zeros(EmCentavos(valor), largura);
}

QString RemoveAcentos(const QString& texto)
{
    static const QString com = QStringLiteral("áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇ");
    static const QString sem = QStringLiteral("aeiouaeiouaeiouaeiouaoncAEIOUAEIOUAEIOUAEIOUAONC");
    QString r = texto;
    for (QChar& c : r) {
        const auto i = com.indexOf(c);
        // The two tables pair by position, so a letter added to one needs its match at the same
        // index in the other. Characters not listed pass unchanged.
        if (i >= 0) c = sem.at(i);
    }
    return r;
}

QString VirgulaParaPonto(const QString& texto)
{
    QString r = texto;
    r.replace(QLatin1Char(','), QLatin1Char('.'));
    return r;
}

QString NomeComputador()
{
    return QSysInfo::machineHostName().left(15);
}

bool EhIdentificadorSql(const QString& nome)
{
    // Accepts a letter plus at most 62 more characters, 63 in all. Anything else, including names
    // with blanks, is refused.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(nome).hasMatch();
}

// ---------------------------------------------------------------------------
// Settings file

namespace {

QString g_arquivoIni = QStringLiteral("Orvane.ini");

QStringList leLinhas(const QString& caminho, bool* existe)
{
    QFile f(caminho);
    *existe = f.open(QIODevice::ReadOnly);
    if (!*existe) return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    // Files edited by hand may come in the old single-byte encoding.
    if (utf8.hasError()) texto = QString::fromLatin1(bytes);
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // Drops the empty piece left by a final line break, so "a\r\nb\r\n" yields two lines and each
    // save does not add another blank line.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

bool ehSecao(const QString& linha, QString* nome)
{
    const QString t = linha.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    *nome = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Key of a "key=value" line, or "" for other lines.
QString chaveDe(const QString& linha, QString* valor)
{
    const QString t = linha.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) return {};
    const auto igual = t.indexOf(QLatin1Char('='));
    if (igual <= 0) return {};
    if (valor) *valor = t.mid(igual + 1).trimmed();
    return t.left(igual).trimmed();
}

} // namespace

void DefineArquivoIni(const QString& nomeOuCaminho)
{
    g_arquivoIni = nomeOuCaminho;
}

QString ArquivoIni()
{
    if (QFileInfo(g_arquivoIni).isAbsolute()) return g_arquivoIni;
    return DiretorioAplicacao() + g_arquivoIni;
}

QString LeIni(const QString& secao, const QString& chave, const QString& padrao)
{
    bool existe = false;
    const QStringList linhas = leLinhas(ArquivoIni(), &existe);
    bool naSecao = false;
    for (const QString& l : linhas) {
        QString nome;
        if (ehSecao(l, &nome)) {
            naSecao = nome.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!naSecao) continue;
        QString valor;
        // Testing chave for emptiness stops an empty key from matching the empty result chaveDe
        // gives for non-key lines. The first matching line in file order wins, and one pair of
        // surrounding quotes is dropped.
        if (chaveDe(l, &valor).compare(chave, Qt::CaseInsensitive) == 0 && !chave.isEmpty()) {
            if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
                valor = valor.mid(1, valor.size() - 2);
            return valor;
        }
    }
    return padrao;
}

bool GravaIni(const QString& secao, const QString& chave, const QString& valor)
{
    // A line break inside a value would cut the file's structure.
    QString v = valor;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));

    const QString caminho = ArquivoIni();
    bool existe = false;
    QStringList linhas = leLinhas(caminho, &existe);

    int inicio = -1;      // line of the section header
    int ultimaChave = -1; // last key line of the section
    int linhaChave = -1;
    bool naSecao = false;
    for (int i = 0; i < linhas.size(); ++i) {
        QString nome;
        if (ehSecao(linhas[i], &nome)) {
            naSecao = nome.compare(secao, Qt::CaseInsensitive) == 0;
            if (naSecao && inicio < 0) {
                inicio = i;
                // Starting at the header line lets a section with no keys receive a new key right
                // after its header.
                ultimaChave = i;
            } else if (naSecao) {
                naSecao = false; // a repeated section: the first one is the one read
            }
            continue;
        }
        if (!naSecao) continue;
        const QString k = chaveDe(linhas[i], nullptr);
        if (k.isEmpty()) continue;
        ultimaChave = i;
        if (linhaChave < 0 && k.compare(chave, Qt::CaseInsensitive) == 0) linhaChave = i;
    }
    if (linhaChave >= 0) {
        const QString escrita = chaveDe(linhas[linhaChave], nullptr);
        // Keeps the key as spelled in the file, with its case, and replaces everything after the
        // "=".
        linhas[linhaChave] = escrita + QLatin1Char('=') + v;
    } else if (inicio >= 0) {
        linhas.insert(ultimaChave + 1, chave + QLatin1Char('=') + v);
    } else {
        if (!linhas.isEmpty() && !linhas.last().trimmed().isEmpty()) linhas.append(QString());
        linhas.append(QLatin1Char('[') + secao + QLatin1Char(']'));
        linhas.append(chave + QLatin1Char('=') + v);
    }

    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Lines are rejoined with CR LF and written as UTF-8, whatever encoding they were read in.
    // QSaveFile writes to a temporary file, and commit replaces the original only if every write
    // succeeded.
    f.write(linhas.join(QStringLiteral("\r\n")).toUtf8());
    f.write("\r\n");
    // The settings hold the database password: readable by their owner only.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.commit();
}

// ---------------------------------------------------------------------------
// Generators

qint64 ProximoGenerator(const QString& nome, int passo)
{
    return ProximoGenerator(TDados::conexaoPadrao(), nome, passo);
}

qint64 ProximoGenerator(const QSqlDatabase& db, const QString& nome, int passo)
{
    if (EhIdentificadorSql(nome)) {
        // The name is an identifier checked above; the step is a number.
        try {
            // GEN_ID with step 0 reads the current value without changing it. RDB$DATABASE has a
            // single row, so one next() gives the answer.
            QSqlQuery q = executaSql(db, QStringLiteral("SELECT GEN_ID(%1,%2) AS ID FROM RDB$DATABASE").arg(nome).arg(passo));
            if (q.next()) return q.value(0).toLongLong();
        } catch (const ErroDataSet&) {
        }
    }
    // A refused name, a database error and an empty result all end in this same exception.
    // Exception types other than ErroDataSet from the runner pass through.
    throw ErroDataSet(QStringLiteral("Generator ") + nome + QStringLiteral(" não esiste"));
}
