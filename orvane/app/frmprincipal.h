#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class QToolButton;
class TBarraBotoes;
class TDM_Cupom;

// The frame after login ("Quor - Pedidos"): the "Menu" page of commands, the child
// windows' area, the window bar and the status bar with who is logged in.
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    using Fabrica = std::function<QWidget*()>;
    using Importador = std::function<void(const QString& formaSincronia)>;

    explicit TfrmPrincipal(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // A command that opens a child window becomes available once its window is known.
    void registraJanela(const QString& comando, Fabrica cria);
    // A command that runs a modal window ("Email").
    void registraModal(const QString& comando, std::function<void()> abre);
    void defineImportador(Importador f);

    QAction* Comando(const QString& legenda) const { return m_comandos.value(legenda); }
    QStringList ComandosVisiveis() const;
    QMdiArea* Area() const { return m_area; }
    TBarraBotoes* Barra() const { return m_barra.get(); }
    QMenu* MenuJanela() const { return m_menuJanela; }
    QWidget* JanelaAberta(const QString& comando) const;
    QStringList PaineisStatus() const;

    // Opens (or brings forward) the child window of a command.
    QWidget* AbreComando(const QString& comando);
    void ImportarDados();
    // One activation: synchronisation question, acknowledgements, waiting packages.
    void AoAtivar();
    // Show-time work: leftover files, status bar, visibility of the commands.
    void Prepara();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QAction* criaComando(const QString& legenda, int imagem, int icone);
    QWidget* criaGrupo(const QString& titulo, const QList<QWidget*>& botoes);
    QToolButton* botaoGrande(QAction* acao);
    void montaFaixa();
    void montaStatus();
    void atualizaJanelas();
    bool importadorAberto();
    void arranja(bool horizontal);

    TDM_Cupom& m_dm;
    QMdiArea* m_area = nullptr;
    QToolBar* m_barraJanelas = nullptr;
    QMenu* m_menuJanela = nullptr;
    std::unique_ptr<TBarraBotoes> m_barra;
    QHash<QString, QAction*> m_comandos;
    QHash<QString, int> m_imagens;
    QHash<QString, Fabrica> m_fabricas;
    QHash<QString, std::function<void()>> m_modais;
    QHash<QString, QPointer<QWidget>> m_abertas;
    Importador m_importar;
    QList<QLabel*> m_paineis;
    bool m_preparado = false;
    bool m_ativando = false;
    bool m_desmontando = false;   // set while the frame is being destroyed
};
