#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SessaoLogin;
class TComboBoxQuor;
class TDM_Cupom;

// Login window ("Login do Sistema"): company, user and password; closes with Accepted
// after a good login, with the login record filled and the parameters loaded.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    // Runs the head office's import for a synchronisation form ("D" shared folder,
    // anything else the normal importer); the login reads VEN_P_PEDWIN again afterwards.
    // By default the importer window of that form, modal.
    using Importador = std::function<void(const QString& formaSincronia)>;

    explicit TfrmLogin(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmLogin() override;

    void defineImportador(Importador f) { m_importar = std::move(f); }

    QLineEdit* edEmpresa() const { return m_empresa; }
    QLineEdit* edUsuario() const { return m_usuario; }
    QLineEdit* edNome() const { return m_nome; }
    QLineEdit* edSenha() const { return m_senha; }
    QComboBox* cbEmpresas() const { return m_empresas; }
    QPushButton* btnOk() const { return m_ok; }
    QPushButton* btnSair() const { return m_sair; }
    QToolButton* btnLimpaParametros() const { return m_limpa; }

    // VEN_P_PEDWIN has rows, or the import was offered until it has; false when the
    // user refused (the window then closes itself after 500 ms).
    bool VerificaDados();

public Q_SLOTS:
    void Ok();
    void SaiDoUsuario();
    void LimpaParametros();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void aoMostrar();

    TDM_Cupom& m_dm;
    std::unique_ptr<SessaoLogin> m_sessao;
    std::unique_ptr<TComboBoxQuor> m_comboEmpresas;
    Importador m_importar;
    QLineEdit* m_empresa = nullptr;
    QLineEdit* m_usuario = nullptr;
    QLineEdit* m_nome = nullptr;
    QLineEdit* m_senha = nullptr;
    QComboBox* m_empresas = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_sair = nullptr;
    QToolButton* m_limpa = nullptr;
    bool m_mostrado = false;
};
