/*
 * Drives the shared-folder package import: finds the waiting packages, runs an external extractor
 * on each in a scratch folder, moves the accepted table files into the import folder, lists and
 * imports them through Importador, then deletes them and renames the package.
 * ImportadorPacotes::executa owns the loop; extraiPacote and esperaProcesso run the extractor
 * while keeping the event loop alive; marcaImportado marks a package as done. Packages go in name
 * order, and a package with a failed table stops the run so that later packages never get ahead of
 * it.
 */
#include "pacote.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace importacao {

QStringList pacotesPendentes(const QString& pasta)
{
    // Sorting by name sets the import order; executa relies on it when it stops at a kept package.
    return QDir(pasta).entryList({QStringLiteral("PCTSN*.arj")}, QDir::Files, QDir::Name);
}

QStringList argumentosExtrator(const QString& programa, const QString& pacote, const QString& destino)
{
    // Only the program's file name counts, lowercased: "/usr/bin/7z" and "7Z.EXE" both give the
    // 7-Zip form, while "arj" falls through to the other form.
    const QString nome = QFileInfo(programa).fileName().toLower();
    if (nome.startsWith(QLatin1String("7z")) || nome.startsWith(QLatin1String("p7zip")))
        return {QStringLiteral("e"), QStringLiteral("-y"), QStringLiteral("-o") + destino, pacote};
    QString d = destino;
    // The trailing slash is added only when missing, so "/tmp/x" and "/tmp/x/" both give
    // "/tmp/x/".
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return {QStringLiteral("e"), QStringLiteral("-y"), pacote, d};
}

namespace {

enum class FimEspera { Terminou, Abortada, Esgotada };

// Waits for the process in a local event loop, so the thread stays free for
// the window (repaint, "Abortar") while the extractor works.
FimEspera esperaProcesso(QProcess& p, int limiteMs, const std::function<bool()>& abortar)
{
    // A process that has already ended has nothing to wait for, and then no timer is started.
    if (p.state() == QProcess::NotRunning) return FimEspera::Terminou;
    FimEspera fim = FimEspera::Terminou;
    QEventLoop laco;
    QObject::connect(&p, &QProcess::finished, &laco, &QEventLoop::quit);
    QTimer vigia;
    vigia.setInterval(50);
    QObject::connect(&vigia, &QTimer::timeout, &laco, [&] {
        // Once the wait is marked aborted, abortar is not asked again before the loop exits.
        if (fim == FimEspera::Terminou && abortar && abortar()) {
            fim = FimEspera::Abortada;
            laco.quit();
        }
    });
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &laco, [&] {
        // An abort seen earlier keeps its outcome even if the time limit fires before the loop
        // exits.
        if (fim == FimEspera::Terminou) fim = FimEspera::Esgotada;
        laco.quit();
    });
    vigia.start();
    limite.start(limiteMs);
    // finished is only emitted from the event loop, so it cannot be missed here.
    if (p.state() != QProcess::NotRunning) laco.exec();
    // On abort or timeout the extractor is still running, so it is killed and reaped before the
    // QProcess goes out of scope.
    if (fim != FimEspera::Terminou) {
        p.kill();
        p.waitForFinished();
    }
    return fim;
}

} // namespace

Extracao extraiPacote(const QString& pasta, const QString& pacote, const QString& programa, int limiteMs,
                      const std::function<bool()>& abortar)
{
    Extracao r;
    const QDir dir(pasta);
    // The scratch folder lives inside the import folder, so moving its files
    // in is a rename on the same file system.
    QTemporaryDir rascunho(dir.filePath(QStringLiteral(".extracao-XXXXXX")));
    // If the scratch folder cannot be created nothing is run, and ok stays false.
    if (!rascunho.isValid()) {
        r.erro = QStringLiteral("Não foi possível criar a pasta de extração em %1").arg(pasta);
        return r;
    }
    QProcess p;
    p.setProgram(programa);
    // The package path is made absolute, so the extractor does not depend on its working
    // directory.
    p.setArguments(argumentosExtrator(programa, dir.absoluteFilePath(pacote), rascunho.path()));
    // Merged channels let a single readAll pick up both stdout and stderr for the error text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    if (!p.waitForStarted()) {
        r.erro = QStringLiteral("Não foi possível executar o extrator %1: %2").arg(programa, p.errorString());
        return r;
    }
    p.closeWriteChannel();   // an extractor asking a question gets end of input, not a hang
    switch (esperaProcesso(p, limiteMs, abortar)) {
    case FimEspera::Terminou:
        break;
    case FimEspera::Abortada:
        r.abortada = true;
        r.erro = QStringLiteral("Extração de %1 interrompida").arg(pacote);
        return r;
    case FimEspera::Esgotada:
        // The limit is shown in whole seconds: the default 600000 ms gives "600 s".
        r.erro = QStringLiteral("O extrator %1 não terminou em %2 s").arg(programa).arg(limiteMs / 1000);
        return r;
    }
    const QString saida = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.erro = QStringLiteral("O extrator %1 terminou com o código %2 ao abrir %3")
                     .arg(programa).arg(p.exitCode()).arg(pacote);
        // This keeps at most the last five output lines: 10 newlines give 11 pieces, and mid(6)
        // keeps pieces 6 to 10.
        const QStringList ultimas = saida.split(QLatin1Char('\n')).mid(qMax(0, int(saida.count(QLatin1Char('\n'))) - 4));
        if (!saida.isEmpty()) r.erro += QStringLiteral(": ") + ultimas.join(QLatin1Char(' ')).simplified();
        return r;
    }
    // Only the table files come in; anything else the package holds stays out.
    const QStringList extraidos = QDir(rascunho.path()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& nome : extraidos) {
        // A .txt whose base name gives a negative table sequence stays in the scratch folder and
        // goes away with it.
        if (sequenciaTabela(QFileInfo(nome).completeBaseName()) < 0) continue;
        const QString destino = dir.filePath(nome);
        // QFile::rename does not overwrite an existing file, so a stale copy in the import folder
        // is deleted first.
        QFile::remove(destino);
        if (!QFile::rename(QDir(rascunho.path()).filePath(nome), destino)) {
            // A failed move undoes the files already moved, so the caller sees either all of the
            // package's table files or none.
            for (const QString& movido : std::as_const(r.arquivos)) QFile::remove(dir.filePath(movido));
            r.arquivos.clear();
            r.erro = QStringLiteral("Não foi possível mover %1 para %2").arg(nome, pasta);
            return r;
        }
        r.arquivos.append(nome);
    }
    // The QTemporaryDir still deletes the scratch folder when it goes out of scope, including any
    // files that were not moved.
    r.ok = true;
    return r;
}

bool marcaImportado(const QString& pasta, const QString& pacote, QString* erro)
{
    const QDir dir(pasta);
    const QString novo = dir.filePath(QStringLiteral("IMPORTADO_") + pacote);
    // An older IMPORTADO_ file with the same name would block the rename, so it is deleted first.
    QFile::remove(novo);
    if (!QFile::rename(dir.filePath(pacote), novo)) {
        if (erro) *erro = QStringLiteral("Não foi possível renomear %1").arg(pacote);
        return false;
    }
    return true;
}

QString avisoDaListagem(const Listagem& listagem)
{
    switch (listagem.situacao) {
    case SituacaoListagem::Ok:
        return QString();
    case SituacaoListagem::SemArquivos:
        return QStringLiteral("Não existem dados para serem importados!");
    case SituacaoListagem::OutraEmpresa:
        return QStringLiteral("Os arquivos selecionados não pertencem à Empresa do sistema!");
    case SituacaoListagem::ErroLeitura:
        return listagem.erro;
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

ImportadorPacotes::ImportadorPacotes(Importador& importador, SaidaImportacao* saida)
    : m_importador(importador), m_saida(saida)
{
}

ResumoPacotes ImportadorPacotes::executa(const QString& pasta, const QString& programa, const QString& cnpjEmpresa)
{
    ResumoPacotes resumo;
    const QStringList pacotes = pacotesPendentes(pasta);
    resumo.encontrados = static_cast<int>(pacotes.size());
    // These wrappers let the caller leave aoRotulo and aoAviso unset.
    auto rotulo = [this](const QString& t) { if (aoRotulo) aoRotulo(t); };
    auto aviso = [this](const QString& t) { if (aoAviso) aoAviso(t); };
    if (pacotes.isEmpty()) {
        aviso(QStringLiteral("Não existem Pacotes para importar !"));
        return resumo;
    }
    // The importer writes to the same log and obeys the same abort check as the package loop, so
    // one abort also stops a running table import.
    m_importador.setSaida(m_saida);
    m_importador.setAbortar(abortar);
    for (qsizetype i = 0; i < pacotes.size(); ++i) {
        const QString& pacote = pacotes[i];
        rotulo(QStringLiteral("Importando Pacote %1 de %2").arg(i + 1).arg(pacotes.size()));
        // Ten minutes for each package, matching the default limit declared in the header.
        const Extracao ext = extraiPacote(pasta, pacote, programa, 10 * 60 * 1000, abortar);
        if (ext.abortada) {
            resumo.abortada = true;
            if (m_saida) m_saida->textoColorido({QStringLiteral("Importação Cancelada !")}, {corErro()});
            rotulo(QStringLiteral("Importação Cancelada !"));
            break;
        }
        if (!ext.ok) {
            ++resumo.falhasExtracao;
            if (m_saida) {
                m_saida->textoColorido({QStringLiteral("Erro:"), QStringLiteral("Pacote %1 não foi extraído").arg(pacote)},
                                       {corErro(), corPadrao()});
                m_saida->textoColorido({ext.erro.simplified()}, {corErro()});
                m_saida->linha();
            }
            continue;
        }
        // Passing the extracted names restricts the listing to this package's files, even if other
        // table files are in the folder.
        const Listagem listagem = listaArquivos(pasta, cnpjEmpresa, &ext.arquivos);
        // A refused package is not renamed and its extracted files are deleted, so the next run
        // sees it again; the loop then goes on to the next package.
        if (listagem.situacao != SituacaoListagem::Ok || listagem.arquivos.empty()) {
            resumo.recusados = true;
            const QString a = avisoDaListagem(listagem);
            aviso(a.isEmpty() ? QStringLiteral("Nenhum arquivo foi selecionado !") : a);
            for (const QString& nome : ext.arquivos) QFile::remove(QDir(pasta).filePath(nome));
            continue;
        }
        const ResumoImportacao r = m_importador.importa(listagem.arquivos,
                                                        QStringLiteral("Importação do Pacote ") + pacote,
                                                        QStringLiteral("Importação Concluída !"));
        // This counts failed tables, not failed packages.
        resumo.tabelasComErro += r.falhas;
        // Only this package's table files go; acknowledgement and send files
        // stay. A package that failed is unpacked again on the next run.
        for (const QString& nome : ext.arquivos) QFile::remove(QDir(pasta).filePath(nome));
        if (r.falhas > 0) {
            // The package stays as it came and is imported again next time;
            // later packages wait for it.
            resumo.pacoteMantido = pacote;
            resumo.tabelasMantidas = r.tabelasComErro;
            if (m_saida) {
                m_saida->textoColorido({QStringLiteral("Erro:"),
                                        QStringLiteral("Pacote %1 mantido para nova importação; tabelas com erro: %2")
                                            .arg(pacote, r.tabelasComErro.join(QStringLiteral(", ")))},
                                       {corErro(), corPadrao()});
                if (i + 1 < pacotes.size())
                    m_saida->textoColorido({QStringLiteral("Os pacotes seguintes ficam para a próxima importação.")},
                                           {corPadrao()});
                m_saida->linha();
            }
            if (r.abortada) {
                resumo.abortada = true;
                rotulo(QStringLiteral("Importação Cancelada !"));
            } else {
                rotulo(QStringLiteral("Pacote %1 mantido: tabelas com erro").arg(pacote));
            }
            break;
        }
        // An abort with no failed table still leaves the package unrenamed, so the next run
        // imports it again.
        if (r.abortada) {
            resumo.abortada = true;
            rotulo(QStringLiteral("Importação Cancelada !"));
            break;
        }
        QString erro;
        // If the rename fails the package is logged but not counted, and the loop continues; the
        // next run will find the same package again.
        if (marcaImportado(pasta, pacote, &erro)) {
            ++resumo.importados;
        } else if (m_saida) {
            m_saida->textoColorido({QStringLiteral("Erro:"), erro}, {corErro(), corPadrao()});
        }
        rotulo(QStringLiteral("Importação Concluída !"));
        // This check lets the user stop between packages as well as during one.
        if (abortar && abortar()) {
            resumo.abortada = true;
            rotulo(QStringLiteral("Importação Cancelada !"));
            break;
        }
    }
    return resumo;
}

} // namespace importacao
