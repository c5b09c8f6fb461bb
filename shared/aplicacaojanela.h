#pragma once

#include <QApplication>
#include <QString>

// The application object of the programs' windows.
//
// It is the one error boundary of the windows: an exception that leaves the
// handling of an event (a click, a key, a timer, a queued call, a field
// reaction run from any of them) is shown with MSG_Erro and its text, and the
// program goes on; other windows keep their unsaved work. Creating it installs
// the message dialog as the presenter of TMensagens.
class AplicacaoQuor : public QApplication {
    Q_OBJECT
public:
    AplicacaoQuor(int& argc, char** argv);
    bool notify(QObject* destino, QEvent* evento) override;
};

// Values the grids and edit fields refuse on a user's action are shown as error
// messages (the application does this at its creation).
void InstalaRelatorMensagens();

// Shows an exception caught at the boundary of an action through TMensagens:
// "texto" of our own error types, what() of any other, a fixed text for the
// rest. Call it only inside a catch block.
void MostraExcecaoAtual();

// Runs an action of a window (a slot, a reaction) and shows any exception it
// raises instead of letting it go further. Returns false when one was shown.
template <typename F>
bool executaProtegido(F&& acao)
{
    try {
        acao();
        return true;
    } catch (...) {
        MostraExcecaoAtual();
        return false;
    }
}
