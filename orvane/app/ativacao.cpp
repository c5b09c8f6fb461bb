/*
 * Carries out the main window's activation work without any widgets. It deletes leftover _QSQ
 * temporaries, applies the head office's acknowledgement files to VEN_PEDIDOC and spots waiting
 * packages. It also decides from the sync form what an activation does and which commands a user's
 * level shows. ProcessaConfirmacoes checks every LOG*.txt file before it writes anything, applies
 * the accepted files in one transaction and deletes them only after the commit.
 * AvisoConfirmacoesMantidas then turns the files it kept into a message for the user.
 */
#include "ativacao.h"

#include "dataset.h"
#include "transacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

namespace ativacao {

int LimpaTemporarios(const QString& pasta)
{
    const QDir dir(pasta);
    int apagados = 0;
    // The loop tests 20000 names, two extensions for each n, and every test is a file-system call
    // even when the folder holds no such file.
    for (int i = 1; i <= 10000; ++i) {
        for (const char* ext : {".DB", ".MB"}) {
            const QString nome = dir.filePath(QStringLiteral("_QSQ") + QString::number(i) + QLatin1String(ext));
            // A failed remove is skipped without a message and is not counted, so the result can
            // be lower than the number of files found.
            if (QFile::exists(nome) && QFile::remove(nome))
                ++apagados;
        }
    }
    return apagados;
}

static QStringList arquivosDaPasta(const QString& pasta, const QString& padrao)
{
    // No QDir::CaseSensitive: the head office writes from another system and the case of
    // the names is not reliable.
    QDir dir(pasta);
    dir.setNameFilters({padrao});
    dir.setFilter(QDir::Files);
    // Name order, not numeric order, so "LOG10.txt" is processed before "LOG2.txt" and "log3.txt"
    // falls between them regardless of case.
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList caminhos;
    const auto lista = dir.entryInfoList();
    for (const auto& fi : lista)
        caminhos << fi.absoluteFilePath();
    return caminhos;
}

ResultadoConfirmacoes ProcessaConfirmacoes(FbConexao& conexao, const QString& pasta)
{
    ResultadoConfirmacoes r;
    // An empty or missing folder gives an all-empty result with no erro, the same as a folder
    // without LOG files.
    if (pasta.isEmpty() || !QDir(pasta).exists())
        return r;
    r.arquivos = arquivosDaPasta(pasta, QStringLiteral("LOG*.txt"));
    if (r.arquivos.isEmpty())
        return r;

    // Each file is read and checked whole before anything is written: a file that cannot
    // be read or holds something else than order numbers is kept, not half applied.
    QStringList aplicados;
    QList<QStringList> numerosPorArquivo;
    for (const QString& caminho : std::as_const(r.arquivos)) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            r.mantidos << caminho;
            continue;
        }
        QStringList numeros;
        bool valido = true;
        QTextStream in(&f);
        while (!in.atEnd()) {
            // Lines are trimmed and blank lines are skipped, so " 001234 " is accepted as 001234.
            const QString numero = in.readLine().trimmed();
            if (numero.isEmpty())
                continue;
            // Exactly six ASCII digits: a single line such as "12345" or "12345a" rejects the
            // whole file, and so do any numbers already read from it.
            if (numero.size() != 6 || !std::all_of(numero.begin(), numero.end(), [](QChar c) {
                    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                })) {
                valido = false;
                break;
            }
            numeros << numero;
        }
        // A read error partway through the file also keeps the file, even if every line read so
        // far was valid.
        if (!valido || f.error() != QFileDevice::NoError) {
            r.mantidos << caminho;
            continue;
        }
        aplicados << caminho;
        numerosPorArquivo << numeros;
    }

    // Because this is a set, a number repeated in one file or across files counts once in
    // pedidosMarcados, and naoEncontrados is kept free of duplicates by the contains check.
    QSet<QString> marcados;
    try {
        Transacao t(conexao);
        for (const QStringList& numeros : std::as_const(numerosPorArquivo)) {
            for (const QString& numero : numeros) {
                QSqlQuery q = t.executa(
                    QStringLiteral("UPDATE VEN_PEDIDOC SET SITUACAO_DO_PEDIDO = ? "
                                   "WHERE NUMERO_DO_PEDIDO = ?"),
                    {QStringLiteral("IMPORTADO"), numero});
                // A number that matches no row is only recorded; its file is still among the
                // applied files and is deleted after the commit.
                if (q.numRowsAffected() > 0)
                    marcados.insert(numero);
                else if (!r.naoEncontrados.contains(numero))
                    r.naoEncontrados << numero;
            }
        }
        t.commit();
    } catch (const ErroDataSet& e) {
        // Deleting the files now would lose the acknowledgement for good.
        r.erro = e.texto();
        r.pedidosMarcados = 0;
        return r;
    }
    r.pedidosMarcados = marcados.size();
    // Deletion happens only after the commit, so a database failure never loses a file.
    for (const QString& caminho : std::as_const(aplicados))
        QFile::remove(caminho);
    return r;
}

bool ExistemPacotes(const QString& pasta)
{
    // An empty folder name counts as no package without touching the disk.
    return !pasta.isEmpty() && !arquivosDaPasta(pasta, QStringLiteral("PCTSN*.arj")).isEmpty();
}

PlanoAtivacao PlanejaAtivacao(const QString& formaSincronia, const QString& pastaTroca)
{
    PlanoAtivacao p;
    // Any value other than "D" or "N", including "", asks the question; for example "" gives
    // perguntaSincronia true and leConfirmacoes false.
    p.perguntaSincronia = formaSincronia != QLatin1String("D") && formaSincronia != QLatin1String("N");
    p.leConfirmacoes = formaSincronia == QLatin1String("D") && !pastaTroca.trimmed().isEmpty();
    return p;
}

Visibilidade VisibilidadeComandos(const QString& nivelAcesso, const QString& codigoCliente)
{
    Visibilidade v;
    // Any level starting with 'S' counts here (for example "SU"), unlike the exact "S"/"E" match
    // used at login.
    const bool supervisor = nivelAcesso.startsWith(QLatin1Char('S'));
    v.parametros = supervisor;
    v.email = supervisor || nivelAcesso == QLatin1String("E");
    // Only the installation with client code "0222" hides the history command.
    v.historico = codigoCliente != QLatin1String("0222");
    return v;
}

QString AvisoConfirmacoesMantidas(const ResultadoConfirmacoes& r)
{
    if (r.mantidos.isEmpty())
        return QString();
    QStringList nomes;
    for (const QString& caminho : r.mantidos)
        nomes << QFileInfo(caminho).fileName();
    // Only file names are listed, one per CRLF line, without their folder.
    return QStringLiteral("Arquivos de confirmação não aplicados, mantidos na pasta de troca:\r\n")
           + nomes.join(QStringLiteral("\r\n"));
}

} // namespace ativacao
