/*
 * Shows database progress in the program's wait window: criaEsperaJanela returns a factory, and
 * each EsperaJanela it builds opens the window with the message and passes maximum, position and
 * errors on to it.
 */
#include "esperajanela.h"

#include "frmaguarde.h"

#include <QCoreApplication>

namespace {

class EsperaJanela : public EsperaBanco {
public:
    explicit EsperaJanela(const QString& mensagem)
    {
        m_janela.setMensagem(mensagem);
        m_janela.show();
        QCoreApplication::processEvents();
    }
    void defineMaximo(int maximo) override { m_janela.setMaximo(maximo); }
    void definePosicao(int posicao) override
    {
        m_janela.setPosicao(posicao);
        // Handles pending events so the new position is drawn before the caller's next step.
        QCoreApplication::processEvents();
    }
    void adicionaErro(const QString& texto) override { m_janela.adicionaErro(texto); }

private:
    TfrmAguarde m_janela;
};

} // namespace

CriaEsperaBanco criaEsperaJanela()
{
    return [](const QString& mensagem) -> std::unique_ptr<EsperaBanco> { return std::make_unique<EsperaJanela>(mensagem); };
}
