#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class FbConexao;

// Weighted sum of the password's characters (position × UTF-16 code), as decimal text.
// It is what CAD_USUARIOS.SENHA stores; "" gives "0".
QString DigestoSenha(const QString& senha);

// Looks a user up in CAD_USUARIOS and checks the password. One object per login or
// authorisation window. Failures are shown through TMensagens and answered with false.
class TChecaUsuario {
public:
    explicit TChecaUsuario(FbConexao& conexao);

    // Fills the object from the user's row; in supervisor mode only levels "S"/"E"
    // pass and no company list is built.
    [[nodiscard]] bool ChecaUsuario(const QString& codigo);
    // Compares the digest of the typed password; with FGravaSysUsuario set a success
    // fills the login record (company = empresa) and restricts the customer list.
    [[nodiscard]] bool ChecaSenha(const QString& senha, const QString& empresa);

    QString GetUserCodigo() const { return FUserCodigo; }
    QString GetUserNome() const { return FUserNome; }
    QString NivelAcesso() const { return FNivelAcesso; }
    QString EmpresaUsuario() const { return FEmpCodigo; }
    QString CodigoRepresentante() const { return FCod_Representante; }
    QString CodigoClienteSistema() const { return FSys_Codigo_Cliente; }
    const QStringList& ListaEmp_Itens() const { return FListaEmp_Itens; }
    const QStringList& ListaEmp_Values() const { return FListaEmp_Values; }

    // Run after the login record was filled (the data module restricts its customer list).
    void defineAoEntrar(std::function<void()> f) { m_aoEntrar = std::move(f); }

    bool FGravaSysUsuario = false;
    bool FChecaSupervisor = false;

private:
    bool falha(const QString& mensagem);

    FbConexao& m_conexao;
    QString FUserCodigo, FUserNome, FUsuarioBalcao, FEmpCodigo, FUserSenha, FNivelAcesso;
    QStringList FListaEmp_Itens, FListaEmp_Values;
    QString FCod_Representante, FSys_Codigo_Cliente;
    bool m_encontrado = false;
    std::function<void()> m_aoEntrar;
};

class TDM_Cupom;
// After a login: the customer table loses its filter and the customer list shows only
// the user's representative's customers when the database has at most one representative.
void RestringeListaClientes(TDM_Cupom& dm);
