/*
 * Checks a user in two steps on one TChecaUsuario object. ChecaUsuario loads the CAD_USUARIOS row
 * and the system's client code, and for a normal login it also loads the companies the user may
 * pick. ChecaSenha then compares the DigestoSenha of the typed password with the stored value.
 * When FGravaSysUsuario is set, a successful check copies the loaded fields into the global Sys()
 * record and runs the aoEntrar callback. ChecaSenha depends on m_encontrado, which only a
 * successful ChecaUsuario sets, so calling ChecaSenha first always fails.
 */
#include "checausuario.h"

#include "dataset.h"
#include "dm_cupom.h"
#include "mensagens.h"
#include "sistema.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QVariant>

QString DigestoSenha(const QString& senha)
{
    qint64 soma = 0;
    for (int i = 0; i < senha.size(); ++i)
        soma += qint64(i + 1) * senha.at(i).unicode();
    return QString::number(soma);
}

namespace {
bool nivelPrivilegiado(const QString& nivel)
{
    return nivel == QLatin1String("S") || nivel == QLatin1String("E");
}
} // namespace

TChecaUsuario::TChecaUsuario(FbConexao& conexao) : m_conexao(conexao) {}

bool TChecaUsuario::falha(const QString& mensagem)
{
    TMensagens::MSG_Erro(mensagem);
    return false;
}

bool TChecaUsuario::ChecaUsuario(const QString& codigo)
{
    // Everything is cleared first, so a failed lookup leaves nothing from an earlier code that
    // ChecaSenha or the getters could use.
    m_encontrado = false;
    FUserCodigo.clear(); FUserNome.clear(); FUsuarioBalcao.clear(); FEmpCodigo.clear();
    FUserSenha.clear(); FNivelAcesso.clear(); FCod_Representante.clear(); FSys_Codigo_Cliente.clear();
    FListaEmp_Itens.clear();
    FListaEmp_Values.clear();
    try {
        QSqlQuery q = executaSql(m_conexao,
            QStringLiteral("SELECT CHAPA, NOME, NIVEL_DE_ACESSO, COD_EMPRESA, USUARIO_BALCAO, "
                           "CODIGO_REPRESENTANTE, SENHA FROM CAD_USUARIOS WHERE CHAPA = ?"),
            {codigo});
        if (!q.next())
            return falha(QStringLiteral("Usuário não cadastrado no sistema !"));
        FUserCodigo = q.value(0).toString();
        FUserNome = q.value(1).toString();
        FNivelAcesso = q.value(2).toString();
        FEmpCodigo = q.value(3).toString();
        FUsuarioBalcao = q.value(4).toString();
        FCod_Representante = q.value(5).toString();
        FUserSenha = q.value(6).toString();

        QSqlQuery s = executaSql(m_conexao,
            QStringLiteral("SELECT FIRST 1 CODIGO_DO_CLIENTE FROM CAD_SYSTABLE ORDER BY ID"));
        // FIRST 1 ORDER BY ID takes the row with the lowest ID; with no row, the client code stays
        // empty.
        if (s.next())
            FSys_Codigo_Cliente = s.value(0).toString();

        // Supervisor mode checks only the level: the counter flag and the company list are
        // skipped.
        if (FChecaSupervisor) {
            if (!nivelPrivilegiado(FNivelAcesso))
                return falha(QStringLiteral("Usuário não autorizado para essa rotina !"));
            m_encontrado = true;
            return true;
        }
        // A normal login needs either the counter flag "S" or level "S"/"E".
        if (FUsuarioBalcao != QLatin1String("S") && !nivelPrivilegiado(FNivelAcesso))
            return falha(QStringLiteral("Usuário não autorizado no \"Dozuz Erizar\" !"));

        // Example: level "V" with company "01" lists only company 01, while level "S" or an empty
        // company lists every company.
        const bool soDaEmpresa = !FEmpCodigo.trimmed().isEmpty() && !nivelPrivilegiado(FNivelAcesso);
        QSqlQuery e = soDaEmpresa
            ? executaSql(m_conexao,
                  QStringLiteral("SELECT CODIGO_DA_EMPRESA, RAZAO_SOCIAL_EMPRESA FROM CAD_EMPRESAS "
                                 "WHERE CODIGO_DA_EMPRESA = ? ORDER BY CODIGO_DA_EMPRESA"),
                  {FEmpCodigo})
            : executaSql(m_conexao,
                  QStringLiteral("SELECT CODIGO_DA_EMPRESA, RAZAO_SOCIAL_EMPRESA FROM CAD_EMPRESAS "
                                 "ORDER BY CODIGO_DA_EMPRESA"));
        while (e.next()) {
            const QString cod = e.value(0).toString();
            // Items and Values are filled in step, so index i of the shown text "01 - name"
            // matches code i.
            FListaEmp_Itens << cod + QStringLiteral(" - ") + e.value(1).toString();
            FListaEmp_Values << cod;
        }
        m_encontrado = true;
        return true;
    } catch (const ErroDataSet& erro) {
        // A database error reports failure with m_encontrado still false.
        return falha(erro.texto());
    }
}

bool TChecaUsuario::ChecaSenha(const QString& senha, const QString& empresa)
{
    // Without a looked-up user the stored digest is empty; never let "" pass for it.
    if (!m_encontrado || DigestoSenha(senha) != FUserSenha)
        return falha(QStringLiteral("Senha Inválida"));
    if (FGravaSysUsuario) {
        TSys& sys = Sys();
        sys.Empresa = empresa;
        sys.Cod_Usuario = FUserCodigo;
        sys.Nivel_Acesso = FNivelAcesso;
        sys.Nome_Usuario = FUserNome;
        sys.Cod_Representante = FCod_Representante;
        sys.Sys_Cod_Cliente = FSys_Codigo_Cliente;
        // Any level starting with 'S' makes the session a supervisor session, although a normal
        // login also accepts "E".
        SysSupervisor() = FNivelAcesso.startsWith(QLatin1Char('S'));
        if (m_aoEntrar)
            m_aoEntrar();
    }
    return true;
}

void RestringeListaClientes(TDM_Cupom& dm)
{
    dm.CAD_DESTINAT->setFiltered(false);
    // Clearing the filter removes the one set when CAD_DESTINAT is opened; an empty representative
    // makes AbreListaClientes list every customer.
    dm.AbreListaClientes(ParametrosPedido().MaisDeUmRepresentante ? QString() : Sys().Cod_Representante);
}
