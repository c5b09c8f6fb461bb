#pragma once

#include "mensagens.h"

#include <QApplication>
#include <QDialog>
#include <exception>
#include <memory>

// Creates a window owned by the application's active window, stores it in the
// variable, shows it modally and frees it in every case (the variable is left
// null). An error raised while creating or running it is shown with MSG_Erro.
// Returns the dialog's result (QDialog::Rejected after an error).
template <class Janela>
int AbreFormModal(Janela*& variavel)
{
    int resultado = QDialog::Rejected;
    std::unique_ptr<Janela> janela;
    try {
        QWidget* dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                          : QApplication::activeWindow();
        janela = std::make_unique<Janela>(dono);
        variavel = janela.get();
        resultado = janela->exec();
    } catch (const std::exception& e) {
        TMensagens::MSG_Erro(QString::fromUtf8(e.what()));
        resultado = QDialog::Rejected;
    }
    variavel = nullptr;
    return resultado;
}
