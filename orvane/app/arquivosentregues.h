#pragma once

#include <QString>
#include <QStringList>

// The files delivered with the program (Dados/DBQUOR.sql, Orvane.ini, Relatorios/,
// Imagens/) travel inside the executable. A program folder that lacks any of them
// gets a copy; files already there are never replaced (the installation's
// Orvane.ini and edited templates stay). Returns the relative paths copied.
QStringList InstalaArquivosEntregues(const QString& pastaPrograma, QString* erro = nullptr);

// Relative paths of every delivered file.
QStringList ArquivosEntregues();
