#pragma once

class QLineEdit;
class QWidget;

// The user fields shared by the login and the supervisor authorisation: code
// (4 characters, its keys seen first by the window), name (shown only) and
// password (masked, 6 characters).
struct CamposUsuario {
    QLineEdit* codigo = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* senha = nullptr;
};

CamposUsuario criaCamposUsuario(QWidget* janela);
