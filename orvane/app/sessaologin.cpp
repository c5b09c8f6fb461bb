/*
 * Runs the login's steps without its window, over one TChecaUsuario that the session owns and sets
 * up to write the login record. After a successful login the checker's callback narrows the
 * customer list. entra applies its checks in a fixed order: company present, the company's
 * parameter rows exist, the login record gets the company and the installation's client code, the
 * parameters load, then the password. Only after all of these does it save the last login to the
 * settings.
 */
#include "sessaologin.h"

#include "checausuario.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "funcoes.h"
#include "mensagens.h"
#include "sistema.h"
#include "transacao.h"

#include <QSqlQuery>

SessaoLogin::SessaoLogin(TDM_Cupom& dm) : m_dm(dm), m_checa(std::make_unique<TChecaUsuario>(dm.Conexao()))
{
    // The checker fills the login record when a user is found; the callback runs
    // RestringeListaClientes once the user has entered.
    m_checa->FGravaSysUsuario = true;
    m_checa->defineAoEntrar([this] { RestringeListaClientes(m_dm); });
}

SessaoLogin::~SessaoLogin() = default;

int SessaoLogin::contaParametros() const
{
    QSqlQuery q = executaSql(m_dm.Conexao(), QStringLiteral("SELECT COUNT(*) FROM VEN_P_PEDWIN"));
    // An empty result counts as zero rows.
    return q.next() ? q.value(0).toInt() : 0;
}

bool SessaoLogin::empresaTemParametros(const QString& empresa) const
{
    QSqlQuery q = executaSql(m_dm.Conexao(),
                             QStringLiteral("SELECT COUNT(*) FROM VEN_P_PEDWIN WHERE CODIGO_EMPRESA = ?"), {empresa});
    return q.next() && q.value(0).toInt() > 0;
}

void SessaoLogin::limpaParametros()
{
    // The delete takes effect only through the commit.
    Transacao t(m_dm.Conexao());
    t.executa(QStringLiteral("DELETE FROM VEN_P_PEDWIN"));
    t.commit();
}

QString SessaoLogin::ultimoUsuario() { return LeIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("USUCODIGO")); }
QString SessaoLogin::ultimaEmpresa() { return LeIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("EMPRESA")); }

bool SessaoLogin::escolheUsuario(const QString& codigo) { return m_checa->ChecaUsuario(codigo); }
QString SessaoLogin::codigoUsuario() const { return m_checa->GetUserCodigo(); }
QString SessaoLogin::nomeUsuario() const { return m_checa->GetUserNome(); }
const QStringList& SessaoLogin::empresasTexto() const { return m_checa->ListaEmp_Itens(); }
const QStringList& SessaoLogin::empresasCodigo() const { return m_checa->ListaEmp_Values(); }

SessaoLogin::Resultado SessaoLogin::entra(const QString& empresaDigitada, const QString& senha)
{
    // Surrounding spaces are dropped, so a company of only blanks counts as missing.
    const QString empresa = empresaDigitada.trimmed();
    if (empresa.isEmpty()) {
        TMensagens::MSG_Erro(QStringLiteral("Informe a Empresa !"));
        return Resultado::FaltaEmpresa;
    }
    try {
        if (!empresaTemParametros(empresa)) {
            TMensagens::MSG_Erro(QStringLiteral(
                "Não foram encontrados parametros para essa empresa, \r\nEntre em contato com o supervisor !"));
            return Resultado::SemParametros;
        }
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        return Resultado::SemParametros;
    }
    // The company is written to the login record before the later checks, so a wrong password or
    // failed load leaves it set.
    Sys().Empresa = empresa;
    // The parameters derive values from the installation's client code (the
    // order note required for "0222"): it is known from the user's lookup and
    // goes into the login record before they are loaded.
    Sys().Sys_Cod_Cliente = m_checa->CodigoClienteSistema();
    if (!m_dm.CarregaParametros())
        return Resultado::SemParametros;
    // The password is checked only after the parameters have loaded; it is the last refusal
    // possible.
    if (!m_checa->ChecaSenha(senha, empresa))
        return Resultado::SenhaErrada;
    // The last login is saved only on success, so a refused attempt keeps the one before.
    GravaIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("USUCODIGO"), m_checa->GetUserCodigo());
    GravaIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("USUARIO"), m_checa->GetUserNome());
    GravaIni(QStringLiteral("ULTIMO_LOGIN"), QStringLiteral("EMPRESA"), empresa);
    return Resultado::Entrou;
}
