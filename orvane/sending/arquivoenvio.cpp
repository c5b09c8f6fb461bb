/*
 * Turns chosen orders into the fixed-width send file. linhas opens one transaction and, for each
 * record type in kTipos, reads the table's column layout from the catalogue. It then runs the
 * type's statement once per order and formats every row through acrescentaValorEnvio. conteudo
 * encodes the lines to Windows-1252 with CR LF, and gravaArquivoCompleto writes the bytes under
 * their final name only once they are complete.
 */
#include "arquivoenvio.h"

#include "arredondamento.h"
#include "dataset.h"
#include "fbconexao.h"
#include "funcoes.h"
#include "transacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <QSet>

namespace envio {

namespace {

// Firebird's catalogue type codes.
constexpr int kSmallint = 7, kInteger = 8, kFloat = 10, kDate = 12, kChar = 14, kDouble = 27, kBigint = 16,
              kVarchar = 37;

TipoColunaEnvio tipoDoCatalogo(int tipo, int escala)
{
    // Firebird stores NUMERIC and DECIMAL as integer types with a negative scale. So NUMERIC(15,2)
    // arrives as a scaled integer and is written as an amount, not as a whole number.
    if ((tipo == kSmallint || tipo == kInteger || tipo == kBigint) && escala < 0) return TipoColunaEnvio::Valor;
    switch (tipo) {
    case kSmallint:
    case kInteger: return TipoColunaEnvio::Inteiro;
    case kFloat:
    case kDouble: return TipoColunaEnvio::Valor;
    case kDate: return TipoColunaEnvio::Data;
    case kChar:
    case kVarchar: return TipoColunaEnvio::Texto;
    default: return TipoColunaEnvio::Outro;
    }
}

// Statements of the six record types, run once per order with its number bound.
struct TipoRegistro {
    // The record type, written as the first character of each line.
    QChar tipo;
    // Also the name looked up in the catalogue for the column layout.
    const char* tabela;
    const char* selecao;   // %1 = the parameter mark of the order number
};

// Listed in the order the file needs them; linhas relies on the header type "2" coming before the
// items, due dates and texts it may skip.
const TipoRegistro kTipos[] = {
    {QLatin1Char('0'), "CAD_DESTINAT",
     "SELECT CAD_DESTINAT.* FROM CAD_DESTINAT INNER JOIN VEN_PEDIDOC ON (VEN_PEDIDOC.CODIGO=CAD_DESTINAT.CODIGO) "
     "WHERE (VEN_PEDIDOC.NUMERO_DO_PEDIDO IN (%1))"},
    {QLatin1Char('1'), "CAD_DESTINFO",
     "SELECT CAD_DESTINFO.* FROM CAD_DESTINFO INNER JOIN VEN_PEDIDOC ON (VEN_PEDIDOC.CODIGO=CAD_DESTINFO.CODIGO) "
     "WHERE (VEN_PEDIDOC.NUMERO_DO_PEDIDO IN (%1))"},
    {QLatin1Char('2'), "VEN_PEDIDOC",
     "SELECT VEN_PEDIDOC.* FROM VEN_PEDIDOC WHERE (VEN_PEDIDOC.NUMERO_DO_PEDIDO IN (%1))"},
    {QLatin1Char('3'), "VEN_PEDIDOG",
     "SELECT VEN_PEDIDOG.* FROM VEN_PEDIDOG INNER JOIN VEN_PEDIDOC ON "
     "(VEN_PEDIDOC.NUMERO_DO_PEDIDO=VEN_PEDIDOG.NUMERO_DO_PEDIDO) WHERE (VEN_PEDIDOC.NUMERO_DO_PEDIDO IN (%1))"},
    {QLatin1Char('4'), "VEN_PEDIDOV",
     "SELECT VEN_PEDIDOV.* FROM VEN_PEDIDOV INNER JOIN VEN_PEDIDOC ON "
     "(VEN_PEDIDOC.NUMERO_DO_PEDIDO=VEN_PEDIDOV.NUMERO_DO_PEDIDO) WHERE (VEN_PEDIDOC.NUMERO_DO_PEDIDO IN (%1))"},
    {QLatin1Char('5'), "VEN_PEDIDOD",
     "SELECT VEN_PEDIDOD.* FROM VEN_PEDIDOD INNER JOIN VEN_PEDIDOC ON "
     "(VEN_PEDIDOC.NUMERO_DO_PEDIDO=VEN_PEDIDOD.NUMERO_DO_PEDIDO) WHERE (VEN_PEDIDOC.NUMERO_DO_PEDIDO IN (%1))"},
};

// Windows-1252 0x80-0x9F; the five unassigned bytes stand for themselves.
const char16_t kCp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char byteCp1252(char16_t c)
{
    // Below 0x80 and from 0xA0 to 0xFF the code page agrees with Unicode, so the character is its
    // own byte; only 0x80 to 0x9F need the table, which is searched linearly.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252Alto[i] == c) return static_cast<char>(0x80 + i);
    // Characters outside the code page, including each half of a surrogate pair, become one "?",
    // so the output keeps one byte per UTF-16 unit.
    return '?';
}

} // namespace

bool ColunaSoLocal(const QString& tabela, const QString& coluna)
{
    // The discount field typed last belongs to this workstation's totals screen.
    return tabela.compare(QLatin1String("VEN_PEDIDOC"), Qt::CaseInsensitive) == 0
        && coluna.compare(QLatin1String("DESCONTO_DIGITADO"), Qt::CaseInsensitive) == 0;
}

QList<ColunaEnvio> layoutTabela(FbConexao& conexao, const QString& tabela)
{
    // Catalogue names are padded CHAR, hence TRIM. CHARACTER_LENGTH gives the length in characters
    // where set, falling back to FIELD_LENGTH. Ordering by field position keeps the stored column
    // order.
    QSqlQuery q = executaSql(conexao,
                             QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, "
                                            "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
                                            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                            "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                            "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"),
                             {tabela});
    QList<ColunaEnvio> r;
    while (q.next()) {
        ColunaEnvio c;
        c.nome = q.value(0).toString();
        // Local-only columns are dropped before typing, so they count neither in the width nor in
        // the matching of result columns.
        if (ColunaSoLocal(tabela, c.nome))
            continue;
        c.tipo = tipoDoCatalogo(q.value(1).toInt(), q.value(2).toInt());
        // Only texts keep a length; other types have fixed widths in larguraLinha and
        // acrescentaValorEnvio.
        c.tamanho = c.tipo == TipoColunaEnvio::Texto ? q.value(3).toInt() : 0;
        r.append(c);
    }
    // An empty result means the catalogue has no table under that exact name.
    if (r.isEmpty()) throw ErroDataSet(QStringLiteral("Tabela %1 não encontrada no banco de dados").arg(tabela));
    return r;
}

int larguraLinha(const QList<ColunaEnvio>& layout)
{
    // Starts at 1 for the record type; for example ID, a VARCHAR(40), an amount and a date give 1
    // + 40 + 11 + 8 = 60.
    int largura = 1;
    for (const ColunaEnvio& c : layout) {
        if (c.nome.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) continue;
        switch (c.tipo) {
        case TipoColunaEnvio::Texto: largura += c.tamanho; break;
        case TipoColunaEnvio::Inteiro: largura += 10; break;
        case TipoColunaEnvio::Valor: largura += 11; break;
        case TipoColunaEnvio::Data: largura += 8; break;
        case TipoColunaEnvio::Outro: break;
        }
    }
    return largura;
}

void acrescentaValorEnvio(QString& linha, const ColunaEnvio& coluna, const QVariant& valor)
{
    // An invalid variant is treated like SQL NULL.
    const bool nulo = valor.isNull() || !valor.isValid();
    // inicio marks where this value starts, so padding is measured against the value alone and not
    // the whole line.
    const qsizetype inicio = linha.size();
    switch (coluna.tipo) {
    case TipoColunaEnvio::Texto: {
        if (!nulo) {
            const QString texto = valor.toString();
            // Most texts are plain ASCII: only the others need the folding.
            bool ascii = true;
            for (QChar ch : texto)
                if (ch.unicode() >= 0x80) {
                    ascii = false;
                    break;
                }
            // RemoveAcentos runs only on texts with a non-ASCII character; the padding after it is
            // measured on the folded text.
            linha += ascii ? texto : RemoveAcentos(texto);
        }
        // resize pads from inicio, so a null gives tamanho blanks and "AB" in a field of 5 gives
        // "AB   "; nothing is cut.
        if (linha.size() - inicio < coluna.tamanho) linha.resize(inicio + coluna.tamanho, QLatin1Char(' '));
        return;
    }
    case TipoColunaEnvio::Inteiro: {
        if (nulo) {
            linha += QLatin1String("0000000000");
            return;
        }
        const qlonglong v = valor.toLongLong();
        if (v < 0) {
            // A negative number keeps a ten-character field as a minus sign and nine digits: -42
            // becomes "-000000042".
            linha += QLatin1Char('-') + QString::number(-v).rightJustified(9, QLatin1Char('0'));
            return;
        }
        const QString n = QString::number(v);
        // Zeros are added by growing the line before the digits go in, so 42 gives "0000000042";
        // ten or more digits are written without padding.
        if (n.size() < 10) linha.resize(inicio + 10 - n.size(), QLatin1Char('0'));
        linha += n;
        return;
    }
    case TipoColunaEnvio::Valor: {
        if (nulo) {
            linha += QLatin1String("00000000.00");
            return;
        }
        // EmCentavos rounds the double to whole cents. The range check keeps the fixed
        // 11-character shape, since more than ten digits would not fit.
        const long long centavos = EmCentavos(valor.toDouble());
        if (centavos < 0 || centavos > 9999999999LL)
            throw ErroDataSet(QStringLiteral("O valor %1 da coluna %2 não cabe no arquivo de envio "
                                             "(de 0,00 a 99.999.999,99)")
                                  .arg(QString::number(valor.toDouble(), 'f', 2), coluna.nome));
        char digitos[12];
        long long resto = centavos;
        // Digits are written from the right into positions 10 down to 0, with position 8 holding
        // the point: 123450 cents gives "00001234.50".
        for (int i = 10; i >= 0; --i) {
            if (i == 8) {
                digitos[i] = '.';
                continue;
            }
            digitos[i] = static_cast<char>('0' + resto % 10);
            resto /= 10;
        }
        digitos[11] = '\0';
        linha += QLatin1String(digitos, 11);
        return;
    }
    case TipoColunaEnvio::Data: {
        // toDate on a value that is not a date yields an invalid date, which is written as zeros
        // just like null.
        const QDate d = nulo ? QDate() : valor.toDate();
        linha += d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000");
        return;
    }
    // Outro writes nothing; acrescentaTipo skips such columns before calling and reports them
    // instead.
    case TipoColunaEnvio::Outro: break;
    }
}

QString valorEnvio(const ColunaEnvio& coluna, const QVariant& valor)
{
    QString r;
    acrescentaValorEnvio(r, coluna, valor);
    return r;
}

// One byte per UTF-16 unit, so the result has exactly texto.size() bytes.
QByteArray paraCp1252(const QString& texto)
{
    QByteArray r;
    r.resize(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) r[i] = byteCp1252(texto.at(i).unicode());
    return r;
}

QString carimboEnvio(const QDateTime& momento)
{
    // Two-digit year, with a dot between date and time; nomeArquivoEnvio puts this stamp inside
    // the file name.
    return momento.toString(QStringLiteral("ddMMyy.hhmmss"));
}

QString nomeArquivoEnvio(const QString& pasta, const QString& representante, const QDateTime& momento,
                         const QString& extensao)
{
    // Nothing is inserted between pasta and "PCTNS", so the folder must end with a separator;
    // representative "07" gives "PCTNS07.", then the stamp, then the extension.
    return pasta + QStringLiteral("PCTNS") + representante + QLatin1Char('.') + carimboEnvio(momento) + extensao;
}

bool gravaArquivoCompleto(const QString& caminho, const QByteArray& conteudo, QString* erro)
{
    // The folder is created when missing; if that fails, open below reports the reason.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    // QSaveFile writes beside the target and renames only on commit().
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        if (erro) *erro = arquivo.errorString();
        return false;
    }
    if (arquivo.write(conteudo) != conteudo.size()) {
        if (erro) *erro = arquivo.errorString();
        // cancelWriting makes QSaveFile drop the temporary file instead of committing a short one.
        arquivo.cancelWriting();
        return false;
    }
    if (!arquivo.commit()) {
        if (erro) *erro = arquivo.errorString();
        return false;
    }
    return true;
}

void GeradorArquivoEnvio::acrescentaTipo(Transacao& t, QStringList& saida, QChar tipo, const QString& tabela,
                                         const QString& selecao, const QStringList& pedidos, int* linhasLidas)
{
    // The layout is read for each type and indexed by upper-case name, so result columns match
    // whatever case the driver reports.
    const QList<ColunaEnvio> layout = layoutTabela(m_conexao, tabela);
    QHash<QString, int> porNome;
    for (int i = 0; i < layout.size(); ++i) porNome.insert(layout[i].nome.toUpper(), i);
    // linhasLidas counts rows over all orders of this type; linhas reads it to decide whether to
    // go on.
    if (linhasLidas) *linhasLidas = 0;
    const int largura = larguraLinha(layout);

    // One statement prepared once and run per order with its number bound: each
    // run is an index lookup (a long IN list is compared row by row).
    QSqlQuery q = t.query();
    q.setForwardOnly(true);
    if (!q.prepare(selecao.arg(QStringLiteral("?"))))
        throw ErroDataSet(q.lastError().text());
    // colunas has one entry per result column, null for ID and for columns missing from the layout
    // such as local-only ones, so q.value(i) stays aligned with the record.
    QList<const ColunaEnvio*> colunas;
    bool casadas = false;
    for (const QString& pedido : pedidos) {
        q.bindValue(0, pedido);
        if (!q.exec()) throw ErroDataSet(q.lastError().text());
        // Every run uses the same prepared statement and so returns the same columns; matching
        // them on the first run serves the rest.
        if (!casadas) {
            // The columns of the result matched once to the table's layout.
            const QSqlRecord registro = q.record();
            for (int i = 0; i < registro.count(); ++i) {
                const QString nome = registro.fieldName(i).toUpper();
                const auto it = porNome.constFind(nome);
                colunas.append(it == porNome.constEnd() || nome == QLatin1String("ID") ? nullptr : &layout[*it]);
            }
            casadas = true;
        }
        while (q.next()) {
            QString linha;
            // The reserve covers the computed width plus a margin, so most lines are built without
            // reallocation.
            linha.reserve(largura + 16);
            linha += tipo;
            for (int i = 0; i < colunas.size(); ++i) {
                const ColunaEnvio* c = colunas[i];
                if (!c) continue;
                if (c->tipo == TipoColunaEnvio::Outro) {
                    // Called for each row that has such a column, not once per table; the column
                    // adds nothing to the line.
                    if (aoTipoDesconhecido) aoTipoDesconhecido(tabela, c->nome);
                    continue;
                }
                try {
                    acrescentaValorEnvio(linha, *c, q.value(i));
                } catch (const ErroDataSet& e) {
                    // Rethrown with the table and order number so the message tells which row held
                    // the value.
                    throw ErroDataSet(QStringLiteral("%1 (tabela %2, pedido %3)").arg(e.texto(), tabela, pedido));
                }
            }
            saida.append(linha);
            if (linhasLidas) ++*linhasLidas;
        }
    }
}

QStringList GeradorArquivoEnvio::linhas(const QStringList& pedidos)
{
    // An empty list is refused before the transaction opens.
    if (pedidos.isEmpty()) throw ErroDataSet(QStringLiteral("Nenhum pedido selecionado"));
    // One reading transaction: the six parts show the orders at one moment.
    Transacao t(m_conexao);
    QStringList saida;
    // An order ticked twice is sent once.
    QStringList unicos;
    QSet<QString> vistos;
    // Keeps the first occurrence of each number in the given order, which fixes the order of rows
    // within each type.
    for (const QString& p : pedidos)
        if (!vistos.contains(p)) {
            vistos.insert(p);
            unicos.append(p);
        }
    for (const TipoRegistro& r : kTipos) {
        int lidas = 0;
        acrescentaTipo(t, saida, r.tipo, QLatin1String(r.tabela), QLatin1String(r.selecao), unicos, &lidas);
        // Without order headers there are no items, due dates or texts to send.
        if (r.tipo == QLatin1Char('2') && lidas == 0) break;
    }
    // An exception from any type leaves before this commit.
    t.commit();
    return saida;
}

QByteArray GeradorArquivoEnvio::conteudo(const QStringList& linhas)
{
    // The file is tens of megabytes: one buffer of its final size, written in place.
    qsizetype total = 0;
    // Each character becomes one byte and each line adds CR LF, so the total is exact: lines of 60
    // and 80 characters need 144 bytes.
    for (const QString& l : linhas) total += l.size() + 2;
    // No lines gives an empty array; lines that are themselves empty still produce their CR LF.
    if (total == 0) return QByteArray();
    QByteArray r(total, Qt::Uninitialized);
    char* p = r.data();
    for (const QString& l : linhas) {
        // byteCp1252 is called directly so each line goes straight into the buffer, without an
        // intermediate array per line as paraCp1252 would make.
        for (const QChar ch : l) *p++ = byteCp1252(ch.unicode());
        *p++ = '\r';
        *p++ = '\n';
    }
    return r;
}

} // namespace envio
