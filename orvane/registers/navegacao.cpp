/*
 * Forwards to InstalaNavegaEnterEsc, passing the key hook antes on unchanged.
 */
#include "navegacao.h"

#include "funcoesjanela.h"

void InstalaNavegacao(QWidget* janela, std::function<bool(QWidget*, QKeyEvent*)> antes)
{
    InstalaNavegaEnterEsc(janela, std::move(antes));
}
