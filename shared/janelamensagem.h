#pragma once

#include "mensagens.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QPushButton;
class QWidget;

// The dialog window. Made by TMensagens (or CreateMSG) for one call and freed
// afterwards; the static operations of TMensagens are the normal way in.
class TfrmMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMensagem(QWidget* owner = nullptr, Variante variante = varianteAtual());
    ~TfrmMensagem() override;

    // Puts text, type and buttons in place and sizes the window.
    void configura(const QString& texto, TTipoMensagem tipo, TMsgBotoes botoes, int ajuda = 0);
    // The button Enter presses (configura makes it Ok, else Sim).
    void definePadrao(TBotoesMensagem b);
    // Option list: one radio item per line "caption=value".
    void configuraLista(const QStringList& linhas, int indice);
    void defineConfirmarSupervisor(bool sim) { m_confirmarSupervisor = sim; }

    // Beeps, shows modally and returns the result code.
    int executa();
    int resultado() const { return m_resultado; }
    // First character of the value of the chosen line (option list), or "".
    QString opcaoEscolhida() const;

    TTipoMensagem tipo() const { return m_tipo; }
    int HelpContext() const { return m_ajuda; }
    QString TextoMensagem() const { return m_texto; }
    bool ConfirmarSupervisor() const { return m_confirmarSupervisor; }
    QLabel* rotulo() const { return m_rotulo; }
    QPushButton* botao(TBotoesMensagem b) const;
    QButtonGroup* grupoOpcoes() const { return m_grupo; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

public Q_SLOTS:
    void reject() override;

private:
    void fecha(int resultado);
    void desbloqueia();
    void criaBotoes();
    void posiciona();
    void ajustaTamanho();
    int alturaFaixa() const;

    Variante m_variante;
    TTipoMensagem m_tipo = MsSimples;
    TMsgBotoes m_botoes;
    QString m_texto;
    int m_ajuda = 0;
    bool m_confirmarSupervisor = false;
    bool m_lista = false;
    int m_resultado = MrCancelar;
    QLabel* m_rotulo = nullptr;
    QLabel* m_icone = nullptr;
    QWidget* m_painelLista = nullptr;
    QButtonGroup* m_grupo = nullptr;
    QStringList m_valores;
    QList<QPushButton*> m_criados;
    QPoint m_arrasto;
};

// Installs the dialog window as the presenter of TMensagens (once per
// process; the programs and the tests with windows call it at start).
void InstalaJanelaMensagens();
