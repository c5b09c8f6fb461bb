#pragma once

#include <QDialog>
#include <memory>

class FbConexao;
class QLineEdit;
class QPushButton;
class TChecaUsuario;

// Supervisor authorisation ("Controle de Usuários"): a user of level "S" or "E" types
// code and password; Accepted when they match. The login record is not touched.
class TFUsuarios : public QDialog {
    Q_OBJECT
public:
    explicit TFUsuarios(FbConexao& conexao, QWidget* parent = nullptr);
    ~TFUsuarios() override;

    QLineEdit* edCodigo() const { return m_codigo; }
    QLineEdit* edNome() const { return m_nome; }
    QLineEdit* edSenha() const { return m_senha; }
    QPushButton* btnOk() const { return m_ok; }
    QPushButton* btnCancelar() const { return m_cancelar; }

public Q_SLOTS:
    void Ok();
    bool SaiDoCodigo();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    FbConexao& m_conexao;
    std::unique_ptr<TChecaUsuario> m_checa;
    QLineEdit* m_codigo = nullptr;
    QLineEdit* m_nome = nullptr;
    QLineEdit* m_senha = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
    bool m_validado = false;
};

// True at once for a logged-in level starting with "E" or "S"; otherwise the
// authorisation window decides.
bool AutorizacaoSupervisor(FbConexao& conexao);
