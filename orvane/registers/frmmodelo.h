#pragma once

#include "dataset.h"
#include "tiponaveg.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class DataSet;
class DataSetModel;
class QAction;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolBar;
class QToolButton;
class TDM_Cupom;
class Vinculador;

// Base of the register windows: one table on a list page and a record page, the
// standard actions and the browsing/editing rules. A descendant builds its record page
// inside cxtsDados(), binds its editors with vincula() and calls defineCadastro().
class TfrmModelo : public QWidget {
    Q_OBJECT
public:
    // dm: record operations go through its LockRecordII; without one (tests, in-memory
    // registers) they are done once, directly.
    explicit TfrmModelo(TDM_Cupom* dm, QWidget* parent = nullptr);
    ~TfrmModelo() override;

    QString Titulo() const { return windowTitle(); }
    void setTitulo(const QString& titulo) { setWindowTitle(titulo); }

    // The register's table (dsCadastro): shown on the list page, opened on show.
    void defineCadastro(DataSet* ds);
    DataSet* dsCadastro() const { return m_cadastro; }
    // Another data set the window owns: opened on show, closed on close, cancelled by
    // "Desfazer".
    void adicionaFonte(DataSet* ds);
    // Binds an editor of the record page to a field of the register's table.
    void vincula(QWidget* editor, const QString& campo);
    void vinculaCheck(QWidget* caixa, const QString& campo, const QString& marcado, const QString& desmarcado);

    QWidget* cxtsLista() const { return m_lista; }
    QWidget* cxtsDados() const { return m_dados; }
    QTableView* grade() const { return m_grade; }
    QToolBar* barraAcoes() const { return m_barra; }
    QLabel* rotuloRegistro() const { return m_rotuloRegistro; }
    Vinculador* vinculador() const { return m_vinculador; }
    bool Editando() const;
    bool MostrandoFicha() const;

    QAction *actNovo = nullptr, *actAlterar = nullptr, *actExcluir = nullptr, *actGravar = nullptr,
            *actDesfazer = nullptr, *actAtualizar = nullptr, *actLocalizar = nullptr, *actFicha = nullptr,
            *actFechar = nullptr;

public Q_SLOTS:
    virtual void Novo();
    void Alterar();
    void Excluir();
    bool Gravar();
    void Desfazer();
    void Atualizar();
    virtual void Localizar() {}
    void Ficha();
    void MostraLista();
    void MostraFicha();

protected:
    // One record operation on the register's table (LockRecordII of the data module).
    bool operacao(TTipoNaveg tipo);
    // Enabling of actions and editors; descendants add their own and call the base.
    virtual void aoMudarEstado();
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    TDM_Cupom* dm() const { return m_dm; }

private:
    void abreFontes();
    void atualizaRotulo();

    TDM_Cupom* m_dm;
    QPointer<DataSet> m_cadastro;
    QList<QPointer<DataSet>> m_fontes;
    Vinculador* m_vinculador = nullptr;
    DataSetModel* m_modelo = nullptr;
    QToolBar* m_barra = nullptr;
    QStackedWidget* m_paginas = nullptr;
    QWidget* m_lista = nullptr;
    QWidget* m_dados = nullptr;
    QTableView* m_grade = nullptr;
    QLabel* m_rotuloRegistro = nullptr;
    QList<QToolButton*> m_navegador;
    bool m_aberto = false;
};
