/*
 * Wraps the shared TDados so that statements in the local dialect pass through traduzParaFirebird
 * before running on the back office's connection.
 */
#include "dadosnidral.h"

#include "daobde.h"
#include "dm_bde.h"

namespace nidral {

TDados::TDados(TDM_BDE& dm, TDiretorios DataBase, const QString& sql, const QVariantList& parametros)
    : m_banco(DataBase), m_dados(std::make_unique<::TDados>(traduzParaFirebird({sql}), parametros, dm.conexao().db()))
{
}

// The database argument is not used: every module lives in the same connection.
bool TDados::SetComando(TDM_BDE& dm, TDiretorios, const QString& sql, const QVariantList& parametros)
{
    return ::TDados::SetComando(traduzParaFirebird({sql}), parametros, dm.conexao().db());
}

QString TDados::GetMax(TDM_BDE& dm, TDiretorios DataBase, const QString& tabela, const QString& campo)
{
    // A table given without its module prefix gets the database's.
    const QString prefixo = PrefixoBanco(DataBase);
    // For example, "NOTAEC" with tdESTOQUE becomes "EST_NOTAEC". A name that already starts with
    // the prefix, in any case, is kept, and either form is then upper-cased.
    const QString t = tabela.startsWith(prefixo, Qt::CaseInsensitive) ? tabela : prefixo + tabela;
    return ::TDados::GetMax(t.toUpper(), campo, dm.conexao().db());
}

} // namespace nidral
