#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TChecaUsuario;
class TDM_Cupom;

// The login's rules, apart from its window: the parameter rows the login
// needs, the user and company choice, the password check and the last login
// remembered in the settings. Messages go through TMensagens.
class SessaoLogin {
public:
    explicit SessaoLogin(TDM_Cupom& dm);
    ~SessaoLogin();
    SessaoLogin(const SessaoLogin&) = delete;
    SessaoLogin& operator=(const SessaoLogin&) = delete;

    // Rows of VEN_P_PEDWIN (any company); throws ErroDataSet.
    [[nodiscard]] int contaParametros() const;
    [[nodiscard]] bool empresaTemParametros(const QString& empresa) const;
    // Deletes every parameter row (the next start imports them again); throws ErroDataSet.
    void limpaParametros();

    // The user and company of the last login ("" when none).
    static QString ultimoUsuario();
    static QString ultimaEmpresa();

    // Looks the user up; false (after its message) when unknown.
    [[nodiscard]] bool escolheUsuario(const QString& codigo);
    QString codigoUsuario() const;
    QString nomeUsuario() const;
    const QStringList& empresasTexto() const;
    const QStringList& empresasCodigo() const;

    enum class Resultado { Entrou, FaltaEmpresa, SemParametros, SenhaErrada };
    // The "Ok" of the login: company given and holding parameters, the
    // installation's client code and the parameters loaded, the password
    // checked; on success the login record is filled and the last login saved.
    // Every refusal has shown its message.
    [[nodiscard]] Resultado entra(const QString& empresa, const QString& senha);

    TChecaUsuario& checa() { return *m_checa; }

private:
    TDM_Cupom& m_dm;
    std::unique_ptr<TChecaUsuario> m_checa;
};
