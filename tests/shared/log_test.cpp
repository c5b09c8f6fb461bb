/*
 * Checks TLog, which keeps each written line in a list (LtLog) and, when given a QTextEdit, also
 * shows the lines there. Lines are 81 characters: 79 of content between two border characters,
 * padded with blanks and not cut when longer. The two variants differ in the rule drawn in the
 * list and in how many lines the box keeps. Salvar writes the list to a clock-named file under
 * Logs, and leArquivo reads such a file back for comparison.
 */
#include "log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Returns the file's lines, or an empty list if it cannot be opened.
QStringList leArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The empty piece after the final newline is dropped, so the count matches the lines written.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}
} // namespace

TEST(Log, FormatosDeLinhaComOitentaEUmCaracteres)
{
    struct Caso { Variante v; const char* aviso; QString linhaLista; };
    const QString tracos(79, QLatin1Char('-'));
    const std::vector<Caso> casos = {
        {Variante::Orvane, "Aguarde essa operação pode levar alguns minutos !", QLatin1Char('+') + tracos + QLatin1Char('+')},
        {Variante::Nidral, "Aguarde essa operação pode levar alguns minutos", QLatin1Char('|') + tracos + QLatin1Char('|')},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.aviso);
        QTextEdit caixa;
        TLog log(&caixa, c.v);
        log.Cabecalho(QStringLiteral("AB"), true);
        log.TextoSimples(QStringLiteral("Importando clientes"));
        log.TextoColorido({QStringLiteral("Tabela"), QStringLiteral("OK")}, {Qt::blue, Qt::darkGreen});
        log.Texto().Erro(QStringLiteral("falhou"));

        const QStringList& l = log.LtLog();
        // Cabecalho yields five lines here (blank, rule, title, notice, rule), and each later call
        // adds one, eight in all.
        ASSERT_EQ(l.size(), 8);
        EXPECT_EQ(l[0], QString());
        EXPECT_EQ(l[1], c.linhaLista);
        // "AB" centred in 79: 77 free, 38.5 → 38 blanks before (even), 39 after
        EXPECT_EQ(l[2], QLatin1Char('|') + QString(38, QLatin1Char(' ')) + QStringLiteral("AB") + QString(39, QLatin1Char(' ')) + QLatin1Char('|'));
        EXPECT_TRUE(l[3].contains(QString::fromUtf8(c.aviso)));
        EXPECT_EQ(l[4], c.linhaLista);
        // "Importando clientes" is 19 characters, and 60 blanks fill it out to the inner 79.
        EXPECT_EQ(l[5], QStringLiteral("|Importando clientes") + QString(60, QLatin1Char(' ')) + QLatin1Char('|'));
        // Coloured pieces are each followed by a blank, so "Tabela OK " is 10 characters plus 69
        // blanks.
        EXPECT_EQ(l[6], QStringLiteral("|Tabela OK ") + QString(69, QLatin1Char(' ')) + QLatin1Char('|'));
        EXPECT_TRUE(l[7].startsWith(QStringLiteral("|Erro   : falhou ")));
        for (int i = 1; i < l.size(); ++i) EXPECT_EQ(l[i].size(), 81) << i;
        // on screen the rule is always drawn with "+"
        const QStringList tela = log.linhasCaixa();
        ASSERT_EQ(tela.size(), 8);
        EXPECT_EQ(tela[1], QLatin1Char('+') + tracos + QLatin1Char('+'));
        EXPECT_EQ(tela[6], l[6]);
    }
}

TEST(Log, TextosLongosNaoSaoCortados)
{
    TLog log(nullptr, Variante::Orvane);
    // 85 characters do not fit in 79, so the line grows to 87 instead of being cut.
    const QString cabecalho(85, QLatin1Char('H'));
    log.Cabecalho(cabecalho, false);
    EXPECT_EQ(log.LtLog().at(2), QLatin1Char('|') + cabecalho + QLatin1Char('|'));
    log.TextoSimples(QString(80, QLatin1Char('x')));
    EXPECT_EQ(log.LtLog().last(), QLatin1Char('|') + QString(80, QLatin1Char('x')) + QLatin1Char('|'));
}

TEST(Log, TiposDoImportadorComPrefixoECor)
{
    QTextEdit caixa;
    TLog log(&caixa, Variante::Nidral);
    log.Texto().Atencao(QStringLiteral("a"));
    log.Texto().Ok(QStringLiteral("Nota gravada"));
    log.Texto().Simples(QStringLiteral("s"));
    // Each type writes a fixed prefix padded to the same width before the colon, and Ok also
    // appends "com sucesso".
    EXPECT_TRUE(log.LtLog().at(0).startsWith(QStringLiteral("|Atenção: a ")));
    EXPECT_TRUE(log.LtLog().at(1).startsWith(QStringLiteral("|Ok     : Nota gravada com sucesso ")));
    // Handing a box to TLog sets it up as read-only, bold, at 11 points.
    EXPECT_EQ(caixa.font().pointSize(), 11);
    EXPECT_TRUE(caixa.isReadOnly());
    EXPECT_TRUE(caixa.font().bold());
    // the piece is written in its colour, the borders in the ordinary one
    EXPECT_NE(caixa.toHtml().indexOf(QStringLiteral("#ff8040"), 0, Qt::CaseInsensitive), -1);
    EXPECT_NE(caixa.toHtml().indexOf(QStringLiteral("#0080c0"), 0, Qt::CaseInsensitive), -1);
}

TEST(Log, ImportadorGuardaSoAsUltimasLinhas)
{
    QTemporaryDir pasta;
    QTextEdit caixa;
    TLog log(&caixa, Variante::Nidral);
    // With Nidral, 150 lines are written but the box keeps only the last 101, from 50 to 150, and
    // the saved file starts at the same line.
    for (int i = 1; i <= 150; ++i) log.Texto().Simples(QStringLiteral("linha %1").arg(i));
    const QStringList tela = log.linhasCaixa();
    EXPECT_EQ(tela.size(), 101);
    EXPECT_TRUE(tela.first().startsWith(QStringLiteral("|linha 50 ")));
    EXPECT_TRUE(tela.last().startsWith(QStringLiteral("|linha 150 ")));
    const QStringList arquivo = leArquivo(log.Salvar(pasta.path()));
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_TRUE(arquivo.first().startsWith(QStringLiteral("|linha 50 ")));

    // the order program keeps everything
    TLog semLimite(nullptr, Variante::Orvane);
    // Orvane keeps all 150 lines in the list.
    for (int i = 1; i <= 150; ++i) semLimite.TextoSimples(QString::number(i));
    EXPECT_EQ(semLimite.LtLog().size(), 150);
}

TEST(Log, RodapeComContagemETempo)
{
    struct Caso { int registros; const char* contagem; };
    // The count is padded with zeros to four digits, so zero gives "0000", and a longer count is
    // written whole.
    const std::vector<Caso> casos = {{7, "0007"}, {12345, "12345"}, {0, "0000"}};
    for (const auto& c : casos) {
        TLog log(nullptr, Variante::Orvane);
        // The start is 3725 seconds back, which is 1 h 2 min 5 s, so the time reads 01:02:05, or
        // 01:02:06 if a second ticks during the call.
        log.Rodape(c.registros, QDateTime::currentDateTime().addSecs(-3725));
        ASSERT_EQ(log.LtLog().size(), 3);
        const QString l = log.LtLog().at(0);
        EXPECT_EQ(l.size(), 81);
        const QRegularExpression re(QStringLiteral("^\\|Número de registros: %1 - Tempo gasto: 01:02:0[5-6] +\\|$")
                                        .arg(QString::fromLatin1(c.contagem)));
        EXPECT_TRUE(re.match(l).hasMatch()) << l.toStdString();
        EXPECT_TRUE(log.LtLog().at(1).startsWith(QLatin1Char('+')));
        EXPECT_EQ(log.LtLog().at(2), QString());
    }
}

TEST(Log, SalvarNoMesmoSegundoSubstituiOArquivo)
{
    QTemporaryDir pasta;
    TLog log;
    // start at the beginning of a second so both saves fall in it
    const QDateTime agora = QDateTime::currentDateTime();
    // Sleeps to the start of the next second: at 300 ms past it waits 700 ms, so both saves fall
    // in the same second.
    QThread::msleep(1000 - agora.time().msec());
    log.TextoSimples(QStringLiteral("primeiro"));
    const QString p1 = log.Salvar(pasta.path());
    log.Clear();
    log.TextoSimples(QStringLiteral("segundo"));
    const QString p2 = log.Salvar(pasta.path());
    ASSERT_FALSE(p1.isEmpty());
    EXPECT_EQ(p1, p2);
    // The file name is 14 digits taken from the clock. The same name within one second means the
    // second save replaces the first, leaving one file that holds only "segundo".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Logs/\\d{14}\\.txt$")).match(p1).hasMatch()) << p1.toStdString();
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("Logs"))).entryList(QDir::Files).size(), 1);
    const QStringList conteudo = leArquivo(p2);
    ASSERT_EQ(conteudo.size(), 1);
    EXPECT_TRUE(conteudo.first().startsWith(QStringLiteral("|segundo")));
}

TEST(Log, ClearEsvaziaCaixaELista)
{
    QTextEdit caixa;
    TLog log(&caixa);
    log.Linha();
    // Clear empties both the list and the box.
    log.Clear();
    EXPECT_TRUE(log.LtLog().isEmpty());
    EXPECT_TRUE(caixa.toPlainText().isEmpty());
}
