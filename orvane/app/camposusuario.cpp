/*
 * Builds the three user line edits as children of janela, which then owns them. Because the code
 * field's events go first to janela's event filter, janela must handle them.
 */
#include "camposusuario.h"

#include "funcoes.h"
#include "funcoesjanela.h"

#include <QLineEdit>

CamposUsuario criaCamposUsuario(QWidget* janela)
{
    CamposUsuario c;
    c.codigo = new QLineEdit(janela);
    c.codigo->setMaxLength(4);
    c.codigo->setFixedWidth(60);
    c.codigo->installEventFilter(janela);
    c.nome = new QLineEdit(janela);
    c.nome->setReadOnly(true);
    c.nome->setFocusPolicy(Qt::NoFocus);
    MostraSomenteLeitura(c.nome, true);
    c.senha = new QLineEdit(janela);
    c.senha->setEchoMode(QLineEdit::Password);
    c.senha->setMaxLength(6);
    c.senha->setFixedWidth(120);
    return c;
}
