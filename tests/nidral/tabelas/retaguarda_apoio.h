#pragma once

#include "dm_bde.h"
#include "fbconexao.h"

#include <QTemporaryDir>
#include <memory>

// A fresh back office (every table, optionally the demo content) in a temporary
// folder, opened by a data module on the embedded engine.
struct RetaguardaTemporaria {
    QTemporaryDir pasta;
    FbParametros parametros;
    std::unique_ptr<TDM_BDE> dm;
    explicit RetaguardaTemporaria(bool demo = false);
};
