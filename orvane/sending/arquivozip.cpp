/*
 * Packs files into a zip archive and lists a zip's entries, using libzip. compactaArquivos builds
 * the archive under a ".parcial" name, reporting progress while libzip writes it. It renames the
 * archive over the target only after a successful close. entradasZip opens an archive read-only
 * and returns its entry names.
 */
#include "arquivozip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace envio {

namespace {

QString mensagemZip(zip_t* z)
{
    return QString::fromLocal8Bit(zip_strerror(z));
}

// libzip reports a fraction from 0 to 1, which is rounded to a percentage, so 0.456 becomes 46.
void aoProgresso(zip_t*, double fracao, void* estado)
{
    const auto* f = static_cast<const std::function<void(int)>*>(estado);
    if (f && *f) (*f)(static_cast<int>(fracao * 100.0 + 0.5));
}

} // namespace

bool compactaArquivos(const QString& caminhoZip, const QStringList& arquivos, QString* erro,
                      const std::function<void(int)>& progresso)
{
    auto falha = [&](const QString& texto) {
        if (erro) *erro = texto;
        return false;
    };
    const QString temporario = caminhoZip + QStringLiteral(".parcial");
    // A partial file left by an earlier failed run is removed before starting.
    QFile::remove(temporario);
    QDir().mkpath(QFileInfo(caminhoZip).absolutePath());
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        const QString texto = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return falha(texto);
    }
    for (const QString& a : arquivos) {
        if (!QFileInfo(a).isFile()) {
            zip_discard(z);
            return falha(QStringLiteral("Arquivo não encontrado: %1").arg(a));
        }
        // The source covers the whole file from offset 0; libzip reads it only while zip_close
        // writes the archive.
        zip_source_t* fonte = zip_source_file(z, QFile::encodeName(a).constData(), 0, -1);
        if (!fonte) {
            const QString texto = mensagemZip(z);
            zip_discard(z);
            return falha(texto);
        }
        const QByteArray nome = QFileInfo(a).fileName().toUtf8();
        // Entries carry only the file name, so two paths with the same name leave one entry, the
        // later one, because of ZIP_FL_OVERWRITE.
        if (zip_file_add(z, nome.constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // On failure libzip does not take ownership of the source, so it is freed here.
            zip_source_free(fonte);
            const QString texto = mensagemZip(z);
            zip_discard(z);
            return falha(texto);
        }
    }
    // The copy lives until zip_close returns, and its address is the state aoProgresso receives;
    // the callback fires when progress has moved by at least 1%.
    std::function<void(int)> copia = progresso;
    if (progresso) zip_register_progress_callback_with_state(z, 0.01, aoProgresso, nullptr, &copia);
    if (zip_close(z) < 0) {
        const QString texto = mensagemZip(z);
        // A failed zip_close leaves the archive open, so it is discarded to free it.
        zip_discard(z);
        QFile::remove(temporario);
        return falha(texto);
    }
    // QFile::rename does not replace an existing file, so the old archive is removed first.
    QFile::remove(caminhoZip);
    if (!QFile::rename(temporario, caminhoZip)) {
        QFile::remove(temporario);
        return falha(QStringLiteral("Não foi possível gravar %1").arg(caminhoZip));
    }
    return true;
}

QStringList entradasZip(const QString& caminhoZip, QString* erro)
{
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(caminhoZip).constData(), ZIP_RDONLY, &codigo);
    if (!z) {
        if (erro) *erro = QStringLiteral("Arquivo compactado ilegível: %1").arg(caminhoZip);
        return {};
    }
    QStringList nomes;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // Names come in index order. An unreadable archive gives an empty list with the reason in
    // erro, while an empty archive gives an empty list and leaves erro untouched.
    for (zip_int64_t i = 0; i < n; ++i) nomes.append(QString::fromUtf8(zip_get_name(z, static_cast<zip_uint64_t>(i), 0)));
    zip_close(z);
    return nomes;
}

} // namespace envio
