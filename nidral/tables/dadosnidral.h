#pragma once

// The importer's one-statement helper: the shared TDados on the back office's
// connection. The database argument names the module, which on this platform is
// the same single database; statements may use the local dialect (":N_ESTOQUE:NOTAEC").

#include "catalogo.h"
#include "dados.h"   // the shared TDados

#include <memory>

class TDM_BDE;

namespace nidral {

class TDados {
public:
    TDados(TDM_BDE& dm, TDiretorios DataBase, const QString& sql, const QVariantList& parametros = {});
    QSqlQuery& GetDados() { return m_dados->GetDados(); }
    TDiretorios F_DataBaseName() const { return m_banco; }

    [[nodiscard]] static bool SetComando(TDM_BDE& dm, TDiretorios DataBase, const QString& sql, const QVariantList& parametros = {});
    // Highest value of the column + 1 as text; "1" on an empty table; raises ErroDataSet on failure.
    [[nodiscard]] static QString GetMax(TDM_BDE& dm, TDiretorios DataBase, const QString& tabela, const QString& campo);

private:
    TDiretorios m_banco;
    std::unique_ptr<::TDados> m_dados;
};

} // namespace nidral
