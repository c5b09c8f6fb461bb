/*
 * Sets up the windows' application object: it installs the message presenters and routes the wait
 * cursor to Qt's override cursor. It also catches any exception thrown while an event is delivered
 * and shows it, so the event loop keeps running.
 */
#include "aplicacaojanela.h"

#include "cursorespera.h"
#include "dataset.h"
#include "janelamensagem.h"
#include "mensagens.h"
#include "relatorerro.h"

#include <QGuiApplication>
#include <exception>

AplicacaoQuor::AplicacaoQuor(int& argc, char** argv) : QApplication(argc, argv)
{
    InstalaJanelaMensagens();
    InstalaRelatorMensagens();
    CursorEspera::defineExibicao([](bool mostra) {
        if (mostra) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else QGuiApplication::restoreOverrideCursor();
    });
}

bool AplicacaoQuor::notify(QObject* destino, QEvent* evento)
{
    try {
        return QApplication::notify(destino, evento);
    } catch (...) {
        MostraExcecaoAtual();
        // The event counts as not handled after the error is shown.
        return false;
    }
}

void InstalaRelatorMensagens()
{
    defineRelatorErro([](const QString& texto) { TMensagens::MSG_Erro(texto); });
}

void MostraExcecaoAtual()
{
    QString texto;
    try {
        // Rethrowing the exception being handled lets it be sorted by type, which is why this may
        // only run inside a catch block.
        throw;
    } catch (const ErroDataSet& e) {
        texto = e.texto();
    } catch (const std::exception& e) {
        texto = QString::fromUtf8(e.what());
    } catch (...) {
        texto = QStringLiteral("Erro inesperado.");
    }
    try {
        TMensagens::MSG_Erro(texto);
    } catch (...) {
        // The message itself failed (no screen left): nothing more can be shown.
    }
}
