#pragma once

#include "dataset.h"
#include "regrasvalida.h"
#include "variante.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

// Reports missing values at screen fields: an error mark (icon with the
// message as tooltip) beside the control, and a summary of failed checks.
// A mark stays until the same control is validated again (by this or another
// TValida) or limpa() is called.
class TValida {
public:
    explicit TValida(Variante variante = varianteAtual()) : m_variante(variante) {}

    // Order program: true when the field holds a value; else marks the control.
    bool ValidaErros(QWidget* controle, const CampoRef& campo, const QString& mensagem);
    bool ValidaErros(QWidget* controle, TipoCampo tipo, const QVariant& valor, const QString& mensagem);
    // Marks the control and moves the focus to it.
    void ValidaParametos(QWidget* controle, const QString& mensagem);

    // Importer: as ValidaErros, and the focus moves to a failing control.
    bool Campo(QWidget* controle, const CampoRef& campo, const QString& mensagem);
    bool Campo(QWidget* controle, TipoCampo tipo, const QVariant& valor, const QString& mensagem);
    void Controller(QWidget* controle, const QString& mensagem);

    // Failed checks, in order.
    struct Falha {
        QPointer<QWidget> controle;
        QString mensagem;
    };
    const QList<Falha>& falhas() const { return m_falhas; }
    QStringList resumo() const;
    bool temFalhas() const { return !m_falhas.isEmpty(); }
    // Removes the marks this object made and empties the summary.
    void limpa();

    // The mark shown on a control, or null.
    static QWidget* marcaDe(const QWidget* controle);

private:
    bool verifica(QWidget* controle, bool temValor, const QString& mensagem, bool foco);
    void marca(QWidget* controle, const QString& mensagem, bool foco);
    static void desmarca(QWidget* controle);

    Variante m_variante;
    QList<Falha> m_falhas;
};
