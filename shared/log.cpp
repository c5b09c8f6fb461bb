/*
 * Builds a framed, fixed-width text report line by line. Each writer (Cabecalho, Linha, the plain
 * and coloured texts, Rodape and TTexto's helpers) formats one line and hands it to escreve.
 * escreve keeps a plain copy in m_lista and passes the coloured pieces to the optional TSaidaLog.
 * In the Nidral variant the width comes from MaxLargura and apara trims both the list and the
 * output to MaxAltura lines. m_trecho counts lines while a stretch is open so desfazTrecho can
 * mark them afterwards, and Salvar writes the list to a timestamped file.
 */
#include "log.h"

#include "aplicacao.h"
#include "funcoes.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QSaveFile>

TLog::TLog(Variante variante) : m_variante(variante), m_texto(std::make_unique<TTexto>(*this)) {}

TLog::~TLog() = default;

void TLog::defineSaida(std::unique_ptr<TSaidaLog> saida) { m_saida = std::move(saida); }

// Example: with 80 the content gets 79 columns, so fecha yields '|' + 79 characters + '|', 81 in
// all; Nidral with MaxLargura 1 or less falls back to 80.
int TLog::largura() const
{
    // columns between the borders, counting the closing one
    return m_variante == Variante::Nidral && MaxLargura > 1 ? MaxLargura : 80;
}

QColor TLog::corComum() const
{
    // Nidral always uses the settable CorPadrao; other variants follow the output's own text
    // colour, and black when there is no output.
    if (m_variante == Variante::Nidral) return CorPadrao;
    return m_saida ? m_saida->corTexto() : QColor(Qt::black);
}

QString TLog::fecha(const QString& conteudo) const
{
    // The content goes to FormataCampo with a width of largura()-1, so that field and the two
    // borders make up the line.
    return QLatin1Char('|') + FormataCampo(conteudo, largura() - 1, QStringLiteral("S")) + QLatin1Char('|');
}

void TLog::escreve(const QList<Peca>& pecas, const QString& copia)
{
    // The plain copy is kept even with no output attached, so LtLog and Salvar see every line; the
    // counter moves only while a stretch is open (m_trecho >= 0).
    m_lista.append(copia);
    if (m_trecho >= 0) ++m_trecho;
    if (m_saida) m_saida->escreve(pecas);
}

void TLog::abreTrecho() { m_trecho = 0; }

void TLog::fechaTrecho() { m_trecho = -1; }

void TLog::desfazTrecho(const QString& marca)
{
    // 0 means the stretch wrote nothing and -1 means none is open; either way there is nothing to
    // mark, and the stretch is just closed.
    if (m_trecho <= 0) {
        m_trecho = -1;
        return;
    }
    // Lines trimmed from the top are gone already; the stretch is at the end.
    const int n = std::min<int>(m_trecho, int(m_lista.size()));
    for (qsizetype i = m_lista.size() - n; i < m_lista.size(); ++i) {
        QString& l = m_lista[i];
        if (l.isEmpty()) continue;
        // Inside the frame's left border; the frame keeps its width where the
        // line has blanks before its right border.
        const bool moldura = l.startsWith(QLatin1Char('|'));
        l.insert(moldura ? 1 : 0, marca);
        // The mark lengthened the line by marca.size(); this removes up to that many blanks just
        // left of the closing '|'. It stops at a non-blank, or before reaching the mark. Example:
        // "|ok   |" with "X " becomes "|X ok   |", then "|X ok |".
        if (moldura && l.endsWith(QLatin1Char('|')))
            for (qsizetype k = l.size() - 2, tirar = marca.size(); tirar > 0 && k > marca.size() && l.at(k) == QLatin1Char(' ');
                 --k, --tirar)
                l.remove(k, 1);
    }
    // The output gets the same count and marks its own last n lines.
    if (m_saida) m_saida->marcaUltimas(n, marca);
    m_trecho = -1;
}

void TLog::apara()
{
    // Only Nidral trims; other variants keep every line.
    if (m_variante != Variante::Nidral) return;
    if (m_saida) m_saida->apara(MaxAltura);
    while (m_lista.size() > MaxAltura) m_lista.removeFirst();
    // let the box repaint during long runs
    QCoreApplication::processEvents();
}

void TLog::Linha()
{
    const QString tracos(largura() - 1, QLatin1Char('-'));
    const QString tela = QLatin1Char('+') + tracos + QLatin1Char('+');
    // On screen the rule has '+' corners; the Nidral copy in the list uses '|' corners instead,
    // other variants copy the screen text.
    const QString copia = m_variante == Variante::Nidral ? QLatin1Char('|') + tracos + QLatin1Char('|') : tela;
    escreve({{tela, corComum()}}, copia);
}

void TLog::Cabecalho(const QString& texto, bool msgAguarde)
{
    // Empty pieces still make an empty line in the output and an empty string in the list, giving
    // the blank line before the frame.
    escreve({}, QString());
    Linha();
    const int w = largura() - 1;
    const QString l1 = QLatin1Char('|') + FormataCampo(texto, w, QStringLiteral("C")) + QLatin1Char('|');
    escreve({{l1, corComum()}}, l1);
    if (msgAguarde) {
        const QString aviso = m_variante == Variante::Nidral
            ? QStringLiteral("Aguarde essa operação pode levar alguns minutos")
            : QStringLiteral("Aguarde essa operação pode levar alguns minutos !");
        const QString l2 = QLatin1Char('|') + FormataCampo(aviso, w, QStringLiteral("C")) + QLatin1Char('|');
        escreve({{l2, corComum()}}, l2);
    }
    Linha();
}

void TLog::escreveSimples(const QString& texto)
{
    apara();
    const QString l = fecha(texto);
    escreve({{l, corComum()}}, l);
}

// Each text gets a trailing blank and its own colour, or the common colour when cores is shorter.
// Blanks then pad the content to largura()-1. Example: width 80 and "Erro   : x" give 11
// characters, 68 blanks and '|'. Content longer than the width gets no padding.
void TLog::escreveColorido(const QStringList& textos, const QList<QColor>& cores)
{
    apara();
    QList<Peca> pecas;
    pecas.append({QStringLiteral("|"), corComum()});
    QString conteudo;
    for (int i = 0; i < textos.size(); ++i) {
        const QString t = textos.at(i) + QLatin1Char(' ');
        pecas.append({t, i < cores.size() ? cores.at(i) : corComum()});
        conteudo += t;
    }
    const int falta = (largura() - 1) - int(conteudo.size());
    const QString fim = (falta > 0 ? QString(falta, QLatin1Char(' ')) : QString()) + QLatin1Char('|');
    pecas.append({fim, corComum()});
    escreve(pecas, QLatin1Char('|') + conteudo + fim);
}

void TLog::TextoSimples(const QString& texto) { escreveSimples(texto); }

void TLog::TextoColorido(const QStringList& textos, const QList<QColor>& cores)
{
    escreveColorido(textos, cores);
}

void TLog::Rodape(int numeroRegistros, const QDateTime& horaInicio)
{
    // An invalid start counts as 0 seconds, and a start in the future is clamped to 0.
    qint64 s = horaInicio.isValid() ? horaInicio.secsTo(QDateTime::currentDateTime()) : 0;
    if (s < 0) s = 0;
    // Example: 3725 s gives "01:02:05"; hours are not wrapped, so 100 hours prints "100".
    const QString tempo = QStringLiteral("%1:%2:%3")
                              .arg(s / 3600, 2, 10, QLatin1Char('0'))
                              .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
                              .arg(s % 60, 2, 10, QLatin1Char('0'));
    const QString conteudo = QStringLiteral("Número de registros: ")
        + FormataCampo(QString::number(numeroRegistros), 4, QStringLiteral("N")) + QStringLiteral(" - Tempo gasto: ")
        + tempo;
    const QString l = fecha(conteudo);
    escreve({{l, corComum()}}, l);
    Linha();
    escreve({}, QString());
}

void TLog::Clear()
{
    m_lista.clear();
    // An open stretch restarts its count at 0, so a later desfazTrecho marks only lines written
    // after the clear.
    if (m_trecho > 0) m_trecho = 0;
    if (m_saida) m_saida->limpa();
}

QString TLog::Salvar(const QString& pastaPrograma)
{
    const QString base = pastaPrograma.isEmpty() ? DiretorioAplicacao() : pastaPrograma;
    QDir pasta(base);
    // mkpath creates Logs when it is missing and succeeds when it exists; failure returns "".
    if (!pasta.mkpath(QStringLiteral("Logs"))) return QString();
    const QString caminho = pasta.filePath(
        QStringLiteral("Logs/") + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss"))
        + QStringLiteral(".txt"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial log.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    for (const QString& l : m_lista) {
        f.write(l.toUtf8());
        f.write("\n");
    }
    return f.commit() ? caminho : QString();
}

// Reads the output, not m_lista, so trimming and marks appear as shown on screen.
QStringList TLog::linhasCaixa() const { return m_saida ? m_saida->linhas() : QStringList(); }

// ---------------------------------------------------------------------------

void TTexto::Simples(const QString& texto) { m_log.escreveSimples(texto); }

void TTexto::Colorido(const QStringList& textos, const QList<QColor>& cores)
{
    m_log.escreveColorido(textos, cores);
}

// Each helper sends one coloured piece through escreveColorido, so it is trimmed and padded like
// any coloured line.
void TTexto::Atencao(const QString& texto)
{
    m_log.escreveColorido({QStringLiteral("Atenção: ") + texto}, {QColor(0xFF, 0x80, 0x40)});
}

void TTexto::Erro(const QString& texto)
{
    m_log.escreveColorido({QStringLiteral("Erro   : ") + texto}, {QColor(Qt::red)});
}

void TTexto::Ok(const QString& texto)
{
    m_log.escreveColorido({QStringLiteral("Ok     : ") + texto + QStringLiteral(" com sucesso")},
                          {QColor(0, 128, 0)});
}
