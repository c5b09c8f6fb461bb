#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

// The main window's bar with one button per open child window. A click brings the
// window forward; the right button remembers the button and opens the window menu
// ("Restaurar", "Minimizar", "Maximizar", "Fechar"), which acts on
// FomularioSelecionadoPopup().
class TBarraBotoes : public QObject {
    Q_OBJECT
public:
    TBarraBotoes(QToolBar* barra, QMenu* popup, QList<QIcon> imagens, QObject* parent = nullptr);
    ~TBarraBotoes() override;

    // Adds the window's button at the end of the bar. The button follows the window's
    // caption and goes away by itself when the window is destroyed.
    QToolButton* AddButton(QWidget* janela, int imagem);
    // Removes the window's button; nothing happens for a window without one.
    void DelButton(QWidget* janela);
    QWidget* GetForm(const QAbstractButton* botao) const;
    QWidget* FomularioSelecionadoPopup() const;

    QIcon Imagem(int indice) const { return indice >= 0 && indice < FImageList.size() ? FImageList.at(indice) : QIcon(); }
    int Quantidade() const { return int(FLtFormularios.size()); }
    QToolButton* Botao(const QWidget* janela) const;
    const QList<QPointer<QWidget>>& Formularios() const { return FLtFormularios; }

    // How a click brings a window forward (default: show, raise and activate it; for
    // a child window the frame's area activates it).
    void defineMostrar(std::function<void(QWidget*)> mostrar) { m_mostrar = std::move(mostrar); }

Q_SIGNALS:
    void quantidadeMudou(int quantidade);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void removeIndice(int i);
    int indiceDe(const QObject* janela) const;

    QPointer<QToolBar> FBar;
    QPointer<QMenu> FPopupMenu;
    QList<QIcon> FImageList;
    QList<QToolButton*> FLtBotoes;
    QList<QAction*> m_itens;               // the bar's item holding each button
    QList<QAction*> m_separadores;         // separator before each button (none for the first)
    QList<QPointer<QWidget>> FLtFormularios;
    QList<const QObject*> m_chaves;         // same windows, still comparable after destruction
    QPointer<QToolButton> FObjeto;
    std::function<void(QWidget*)> m_mostrar;
};
