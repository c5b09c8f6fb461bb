#pragma once

// Standard ZIP archives through libzip.

#include <QString>
#include <QStringList>
#include <functional>

namespace envio {

// Packs the files (stored under their own names, no folders) into a new
// archive at caminhoZip, written under a temporary name and renamed when
// complete. progresso receives 0-100 while it works. False with libzip's
// message in erro when anything failed (then no archive is left).
bool compactaArquivos(const QString& caminhoZip, const QStringList& arquivos, QString* erro,
                      const std::function<void(int)>& progresso = {});

// Names of the entries of an archive ("" entries when it cannot be read).
QStringList entradasZip(const QString& caminhoZip, QString* erro = nullptr);

} // namespace envio
