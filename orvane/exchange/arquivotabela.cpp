/*
 * Turns the head office's table files into typed rows. Bytes are decoded as Windows-1252 or by
 * their byte-order mark, then split into lines on line feeds, and each line into ";"-separated
 * values. Each value is converted against the ColunaDestino in its position. leLinhas does this
 * over a text already in memory. LeitorLinhas decodes and splits a file block by block, and
 * LeitorTabela types each line it yields. The first failing line ends the read with a "Linha N:"
 * message. The table order and the CNPJ company check sit alongside.
 */
#include "arquivotabela.h"

#include "documentos.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>


namespace importacao {

const QStringList& tabelasConhecidas()
{
    // A function-local static, built on the first call and shared after it; a name's position here
    // is its import sequence.
    static const QStringList lista = {
        QStringLiteral("CAD_CIDADES"),  QStringLiteral("CAD_DESTINAT"), QStringLiteral("CAD_AREA"),
        QStringLiteral("CAD_ATIVID"),   QStringLiteral("CAD_CARTOES"),  QStringLiteral("CAD_CFO"),
        QStringLiteral("CAD_PAISES"),   QStringLiteral("CAD_COBRADOR"), QStringLiteral("CAD_EMPRESAS"),
        QStringLiteral("CAD_P_DEST"),   QStringLiteral("CAD_REPRESEN"), QStringLiteral("CAD_DESTAUT"),
        QStringLiteral("CAD_DESTINFO"), QStringLiteral("CAD_DESTMSG"),  QStringLiteral("CAD_DESTOBS"),
        QStringLiteral("CAD_END_COB"),  QStringLiteral("CAD_FICHACLI"), QStringLiteral("CAD_ROTA"),
        QStringLiteral("CAD_TPPAGTO"),  QStringLiteral("CAD_USUARIOS"), QStringLiteral("CHE_BANCO"),
        QStringLiteral("CHE_CDPESSOA"), QStringLiteral("CHE_CHEQUEC"),  QStringLiteral("CHE_CHEQUEI"),
        QStringLiteral("COR_CCUSTO"),   QStringLiteral("EST_CORES"),    QStringLiteral("EST_FAMILIA"),
        QStringLiteral("EST_ITENS"),    QStringLiteral("EST_MARCAS"),   QStringLiteral("EST_TPGRADE"),
        QStringLiteral("EST_TPPAGTO"),  QStringLiteral("REC_DUPLIC"),   QStringLiteral("VEN_CONDPGTO"),
        QStringLiteral("VEN_DESTIN"),   QStringLiteral("VEN_ESTADOS"),  QStringLiteral("VEN_P_PEDWIN"),
        QStringLiteral("VEN_TRANSPOR"), QStringLiteral("VEN_TABFRETE"), QStringLiteral("VEN_TBPRCAB"),
        QStringLiteral("VEN_TBPRITE"),  QStringLiteral("VEN_TRDESCTO"), QStringLiteral("VEN_PEDIDOC"),
        QStringLiteral("VEN_PEDIDOG"),  QStringLiteral("VEN_PEDIDOV"),  QStringLiteral("EST_ITEN_COR"),
        QStringLiteral("EST_ITEN_COM"), QStringLiteral("CAD_SYSTABLE"),
    };
    return lista;
}

int sequenciaTabela(const QString& nome)
{
    // The match is exact and case-sensitive, so "cad_cidades" gives -1.
    return static_cast<int>(tabelasConhecidas().indexOf(nome));
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unassigned
// bytes keep their Latin-1 control meaning, as the Windows code page does.
static const char16_t kCp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Grows the text once, then writes one QChar per byte. Bytes outside 0x80-0x9F keep their own code
// point (0x41 becomes U+0041); bytes inside that range are looked up in the table at b - 0x80.
static void acrescentaCp1252(const char* bytes, qsizetype n, QString* texto)
{
    const qsizetype inicio = texto->size();
    texto->resize(inicio + n);
    QChar* saida = texto->data() + inicio;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        saida[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252Alto[b - 0x80]) : QChar(b);
    }
}

// The marks are checked in order and stripped. Without a mark every byte becomes one character, so
// this decoding never fails.
QString decodificaTexto(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringConverter::Utf16LE);
        return d(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringConverter::Utf16BE);
        return d(bytes.mid(2));
    }
    QString texto;
    acrescentaCp1252(bytes.constData(), bytes.size(), &texto);
    return texto;
}

// Splits on line feeds only and drops one carriage return before each. A line that was only "\r"
// ends up empty and is skipped: "a\r\n\r\nb" gives "a" and "b".
QStringList linhasDoTexto(const QString& texto)
{
    QStringList linhas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    while (inicio < n) {
        qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
        if (fim < 0) fim = n;
        qsizetype corte = fim;
        if (corte > inicio && texto[corte - 1] == QLatin1Char('\r')) --corte;
        if (corte > inicio) linhas.append(texto.mid(inicio, corte - inicio));
        inicio = fim + 1;
    }
    return linhas;
}

// Example: a;"b;""c"""; gives three values: a, then b;"c" (the quoted ";" is kept and "" becomes
// one quote), then an empty last value from the trailing ";". An empty line gives one empty value.
QStringList divideValores(const QString& linha, qsizetype maximo)
{
    QStringList valores;
    const qsizetype n = linha.size();
    qsizetype i = 0;
    for (;;) {
        QString valor;
        if (i < n && linha[i] == QLatin1Char('"')) {
            ++i;
            bool fechou = false;
            while (i < n) {
                if (linha[i] == QLatin1Char('"')) {
                    if (i + 1 < n && linha[i + 1] == QLatin1Char('"')) {
                        valor += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    fechou = true;
                    break;
                }
                valor += linha[i++];
            }
            // Anything between the closing quote and the separator is kept.
            if (fechou) {
                while (i < n && linha[i] != QLatin1Char(';')) valor += linha[i++];
            }
        } else {
            // Unquoted: everything up to the next ";" or the end of the line, spaces included.
            const qsizetype fim = linha.indexOf(QLatin1Char(';'), i);
            const qsizetype ate = fim < 0 ? n : fim;
            valor = linha.mid(i, ate - i);
            i = ate;
        }
        valores.append(valor);
        // Stops at the end of the line, or once maximo values are collected; the rest of the line
        // is then never scanned.
        if (i >= n || (maximo > 0 && valores.size() >= maximo)) break;
        ++i;   // the ";"
        if (i == n) {   // a line ending with ";" has an empty last value
            valores.append(QString());
            break;
        }
    }
    return valores;
}

double leCentesimos(const QString& texto)
{
    // Every "." is dropped and "," becomes the decimal point before dividing: "12345" gives
    // 123.45, "1.234" gives 12.34.
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v / 100.0 : 0.0;
}

// Reads day/month/year. The year must be exactly four characters; day and month at most two. QDate
// then rejects dates such as 31/02/2024. Example: "5/3/2024" is 5 March 2024, "05/03/24" is
// refused.
static bool leData(const QString& texto, QDate* data)
{
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3) return false;
    bool okD = false, okM = false, okA = false;
    const int d = partes[0].toInt(&okD);
    const int m = partes[1].toInt(&okM);
    const int a = partes[2].toInt(&okA);
    if (!okD || !okM || !okA || partes[2].size() != 4 || partes[0].size() > 2 || partes[1].size() > 2)
        return false;
    const QDate resultado(a, m, d);
    if (!resultado.isValid()) return false;
    *data = resultado;
    return true;
}

// The value is set to null first, so every early return leaves null, and an empty text is null for
// every type.
bool converteValor(const ColunaDestino& coluna, const QString& texto, QVariant* valor, QString* erro)
{
    *valor = QVariant();
    if (texto.isEmpty()) return true;
    switch (coluna.tipo) {
    case TipoColuna::Texto:
        // A control character (NUL, a stray line feed...) in a code would make a key
        // no search finds: the file is refused. Tabs are text.
        for (const QChar ch : texto) {
            if (ch.category() == QChar::Other_Control && ch != QLatin1Char('\t')) {
                if (erro)
                    *erro = QStringLiteral("caractere de controle %1 no valor (coluna %2)")
                                .arg(QStringLiteral("U+%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper(), coluna.nome);
                return false;
            }
        }
        *valor = (coluna.tamanho > 0 && texto.size() > coluna.tamanho) ? texto.left(coluna.tamanho) : texto;
        return true;
    case TipoColuna::Inteiro: {
        const QString t = texto.trimmed();
        if (t.isEmpty()) return true;
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) {
            if (erro) *erro = QStringLiteral("'%1' não é um número inteiro válido (coluna %2)").arg(texto, coluna.nome);
            return false;
        }
        // Range of a signed integer of that many bytes. For 4 the limit is 2^31 - 1, so
        // -2147483648 through 2147483647 pass; from 8 bytes on only toLongLong's own range
        // applies.
        if (coluna.bytes < 8) {
            const qlonglong limite = (qlonglong(1) << (coluna.bytes * 8 - 1)) - 1;
            if (n > limite || n < -limite - 1) {
                if (erro) *erro = QStringLiteral("'%1' fora da faixa da coluna %2").arg(texto, coluna.nome);
                return false;
            }
        }
        *valor = n;
        return true;
    }
    case TipoColuna::Decimal:
        // Unreadable text never fails here: leCentesimos turns it into 0.
        if (texto.trimmed().isEmpty()) return true;
        *valor = leCentesimos(texto);
        return true;
    case TipoColuna::Data: {
        const QString t = texto.trimmed();
        if (t.isEmpty()) return true;
        QDate d;
        if (!leData(t, &d)) {
            if (erro) *erro = QStringLiteral("'%1' não é uma data válida (coluna %2)").arg(texto, coluna.nome);
            return false;
        }
        *valor = d;
        return true;
    }
    // The text is ignored and the value stays null.
    case TipoColuna::Outro:
        return true;
    }
    return true;
}

bool leValores(const QString& linha, int numero, const std::vector<ColunaDestino>& colunas,
               std::vector<QVariant>* valores, QString* erro)
{
    // The split is capped at the column count, so extra values are never read; too few fails the
    // line. erro is written without a null check, so callers must pass one.
    const qsizetype precisa = static_cast<qsizetype>(colunas.size());
    const QStringList partes = divideValores(linha, precisa);
    if (partes.size() < precisa) {
        *erro = QStringLiteral("Linha %1: %2 valores, a tabela precisa de %3").arg(numero).arg(partes.size()).arg(precisa);
        return false;
    }
    valores->assign(colunas.size(), QVariant());
    for (size_t c = 0; c < colunas.size(); ++c) {
        QString e;
        if (!converteValor(colunas[c], partes[static_cast<qsizetype>(c)], &(*valores)[c], &e)) {
            *erro = QStringLiteral("Linha %1: %2").arg(numero).arg(e);
            return false;
        }
    }
    return true;
}

// Lines are numbered from 1 among non-empty lines only, since linhasDoTexto already removed the
// empty ones. On the first failing line the rows read so far are cleared, and ok stays false with
// r.erro set.
ArquivoLido leLinhas(const QString& texto, const std::vector<ColunaDestino>& colunas)
{
    ArquivoLido r;
    const QStringList linhas = linhasDoTexto(texto);
    r.linhas.reserve(static_cast<size_t>(linhas.size()));
    for (qsizetype l = 0; l < linhas.size(); ++l) {
        std::vector<QVariant> linha;
        if (!leValores(linhas[l], static_cast<int>(l + 1), colunas, &linha, &r.erro)) {
            r.linhas.clear();
            return r;
        }
        r.linhas.push_back(std::move(linha));
    }
    r.ok = true;
    return r;
}

namespace {
constexpr qint64 kBloco = 64 * 1024;
enum class Codificacao { Cp1252, Utf8, Utf16LE, Utf16BE };
}

// inicio stays true until the first block has been checked for a byte-order mark. The decoder is
// only used for the mark-chosen encodings; it keeps its state across blocks, so a character split
// between two blocks still decodes whole.
struct LeitorLinhas::Estado {
    QFile arquivo;
    bool inicio = true;
    Codificacao codificacao = Codificacao::Cp1252;
    QStringDecoder decodificador;
};

LeitorLinhas::LeitorLinhas(const QString& caminho) : m_estado(new Estado)
{
    m_estado->arquivo.setFileName(caminho);
    // A file that cannot be opened sets the error at once, so the first proxima returns false.
    if (!m_estado->arquivo.open(QIODevice::ReadOnly))
        m_erro = QStringLiteral("Não foi possível ler %1: %2").arg(caminho, m_estado->arquivo.errorString());
}

LeitorLinhas::~LeitorLinhas() { delete m_estado; }

// Decodes the next block of the file onto the text not yet handed out. False
// at the end of the file or on a read failure.
bool LeitorLinhas::completaBuffer()
{
    // m_fim is sticky: once a read came back empty, later calls read nothing.
    if (m_fim) return false;
    QFile& f = m_estado->arquivo;
    QByteArray bloco = f.read(kBloco);
    if (bloco.isEmpty()) {
        if (f.error() != QFileDevice::NoError)
            m_erro = QStringLiteral("Não foi possível ler %1: %2").arg(f.fileName(), f.errorString());
        m_fim = true;
        return false;
    }
    if (m_estado->inicio) {
        m_estado->inicio = false;
        // A byte-order mark may straddle the first block only in a file of one or two bytes.
        while (bloco.size() < 3 && !f.atEnd()) bloco += f.read(3 - bloco.size());
        if (bloco.startsWith("\xEF\xBB\xBF")) {
            m_estado->codificacao = Codificacao::Utf8;
            m_estado->decodificador = QStringDecoder(QStringConverter::Utf8);
            bloco.remove(0, 3);
        } else if (bloco.startsWith("\xFF\xFE")) {
            m_estado->codificacao = Codificacao::Utf16LE;
            m_estado->decodificador = QStringDecoder(QStringConverter::Utf16LE);
            bloco.remove(0, 2);
        } else if (bloco.startsWith("\xFE\xFF")) {
            m_estado->codificacao = Codificacao::Utf16BE;
            m_estado->decodificador = QStringDecoder(QStringConverter::Utf16BE);
            bloco.remove(0, 2);
        }
    }
    // Drops the text already handed out before appending. m_texto then holds only unread text,
    // which keeps memory bounded.
    if (m_pos > 0) {
        m_texto.remove(0, m_pos);
        m_pos = 0;
    }
    if (m_estado->codificacao == Codificacao::Cp1252)
        acrescentaCp1252(bloco.constData(), bloco.size(), &m_texto);
    else
        m_texto += m_estado->decodificador.decode(bloco);
    return true;
}

// Each pass searches only from procura. After a refill it starts at the new text (m_pos +
// jaVisto), so earlier text is not scanned twice.
bool LeitorLinhas::proxima(QString* linha)
{
    if (falhou()) return false;
    qsizetype procura = m_pos;
    for (;;) {
        const qsizetype fim = m_texto.indexOf(QLatin1Char('\n'), procura);
        // One character more may still be the carriage return of the longest line.
        if (fim < 0 && m_texto.size() - m_pos > kMaximoCaracteresLinha + 1) {
            m_erro = QStringLiteral("Linha %1: linha com mais de %2 caracteres")
                         .arg(m_numero + 1).arg(kMaximoCaracteresLinha);
            return false;
        }
        // When no newline is found and the refill fails without an error, the file has ended and
        // the remaining text is the last line.
        if (fim < 0) {
            const qsizetype jaVisto = m_texto.size() - m_pos;
            if (completaBuffer()) {
                procura = m_pos + jaVisto;
                continue;
            }
            if (falhou()) return false;
        }
        const qsizetype ate = fim < 0 ? m_texto.size() : fim;
        qsizetype corte = ate;
        if (corte > m_pos && m_texto[corte - 1] == QLatin1Char('\r')) --corte;
        if (corte - m_pos > kMaximoCaracteresLinha) {
            m_erro = QStringLiteral("Linha %1: linha com mais de %2 caracteres")
                         .arg(m_numero + 1).arg(kMaximoCaracteresLinha);
            return false;
        }
        const qsizetype inicio = m_pos;
        // Nothing is left after the last line, so this is the end of the file, not a failure.
        if (fim < 0 && inicio >= m_texto.size()) return false;   // end of the file
        m_pos = fim < 0 ? m_texto.size() : fim + 1;
        // An empty line (corte == inicio) is skipped without counting it, and the search goes on
        // after its line feed.
        if (corte > inicio) {
            *linha = m_texto.mid(inicio, corte - inicio);
            ++m_numero;
            return true;
        }
        procura = m_pos;
    }
}

// Only a reference to colunas is kept, so that vector must outlive the reader.
LeitorTabela::LeitorTabela(const QString& caminho, const std::vector<ColunaDestino>& colunas)
    : m_linhas(caminho), m_colunas(colunas)
{
}

bool LeitorTabela::proxima(std::vector<QVariant>* valores)
{
    if (falhou()) return false;
    QString linha;
    // At the end of the file the copied error is empty, so falhou() stays false; on a failure it
    // carries the line reader's message.
    if (!m_linhas.proxima(&linha)) {
        m_erro = m_linhas.erro();
        return false;
    }
    return leValores(linha, m_linhas.numero(), m_colunas, valores, &m_erro);
}

// Reads every line and discards it. The count covers non-empty lines only, and any failure,
// including an over-long line, gives -1.
int contaLinhas(const QString& caminho)
{
    LeitorLinhas leitor(caminho);
    QString linha;
    while (leitor.proxima(&linha)) {}
    return leitor.falhou() ? -1 : leitor.numero();
}

QString soDigitos(const QString& texto)
{
    QString d;
    d.reserve(texto.size());
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    return d;
}

namespace {

// Letters (as capitals) and digits of a text.
QString letrasEDigitos(const QString& texto)
{
    QString d;
    d.reserve(texto.size());
    for (QChar c : texto) {
        const QChar m = c.toUpper();
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (m >= QLatin1Char('A') && m <= QLatin1Char('Z'))) d += m;
    }
    return d;
}

} // namespace

// An empty target starts as found, so a CNPJ that leaves nothing to search passes without any
// search.
ProcuraCnpj::ProcuraCnpj(const QString& cnpj)
    : m_alvo(DocumentoSemMascara(cnpj)), m_comLetras(CnpjAlfanumerico(cnpj)), m_achou(m_alvo.isEmpty())
{
}

void ProcuraCnpj::acrescenta(const QString& trecho)
{
    // Once found, later pieces are ignored.
    if (m_achou) return;
    m_digitos += m_comLetras ? letrasEDigitos(trecho) : soDigitos(trecho);
    m_achou = m_digitos.contains(m_alvo);
    // Keeps the last size - 1 characters, so a match split across two pieces is still found. For a
    // 14-character target, 5 characters at the end of one piece and 9 at the start of the next
    // join up in m_digitos.
    m_digitos = m_digitos.right(m_alvo.size() - 1);   // digits that may start a match in the next piece
}

bool pertenceAEmpresa(const QString& textoEmpresas, const QString& cnpj)
{
    // The whole text goes in as a single piece.
    ProcuraCnpj procura(cnpj);
    procura.acrescenta(textoEmpresas);
    return procura.achou();
}

} // namespace importacao
