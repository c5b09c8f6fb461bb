#pragma once

// The files a program delivers (report templates, settings, scripts) travel
// inside the executable as resources under one folder (":/<programa>/entregues")
// and are copied into a program folder that lacks them. Files already there are
// never replaced: a company's edited templates stay.

#include <QString>
#include <QStringList>

// Relative paths of every file under the resource folder, sorted.
QStringList listaArquivosEntregues(const QString& raiz);

// Copies the missing ones into pastaPrograma; those named in privados (compared
// without case) are left readable by their owner only, the others by everyone.
// Returns the relative paths copied; the first failure goes to erro.
QStringList copiaArquivosEntregues(const QString& raiz, const QString& pastaPrograma,
                                   const QStringList& privados = {}, QString* erro = nullptr);
