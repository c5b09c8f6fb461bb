#pragma once

// The three bulk-replace dialogs of the items' codes ("Alterar CST",
// "Alterar CSOSN", "Alterar CFOP"): the current code and the new one, each
// filled through the standard lookup. The dialog only edits the two codes;
// substituiCodigo (codigos_fiscais.h) changes the items.

#include "catalogo.h"

#include <QDialog>
#include <QHash>
#include <QVariant>
#include <functional>

class QLineEdit;
class QPushButton;

namespace nidral {

class TfrmAlteraCodigo : public QDialog {
    Q_OBJECT
public:
    using Linha = QHash<QString, QVariant>;
    // Opens the lookup of a kind; calls back with the chosen row (not on cancel).
    using Busca = std::function<void(TTipoInformacao, const std::function<void(const Linha&)>&)>;

    const QString& origem() const { return m_origem; }
    const QString& alterado() const { return m_alterado; }
    void defineOrigem(const QString& codigo);
    void defineAlterado(const QString& codigo);

    QLineEdit* caixaOrigem() const { return m_caixaOrigem; }
    QLineEdit* caixaAlterado() const { return m_caixaAlterado; }
    QPushButton* botaoOrigem() const { return m_btOrigem; }
    QPushButton* botaoAlterado() const { return m_btAlterado; }
    QPushButton* botaoOk() const { return m_ok; }

    // "Ok": both codes filled, else the error "<nome> está em branco!" and the
    // dialog closes as cancelled.
    void confirma();

protected:
    TfrmAlteraCodigo(const QString& titulo, const QString& nome, Busca busca, QWidget* parent);
    virtual void buscaOrigem() = 0;
    virtual void buscaAlterado() = 0;
    Busca m_busca;

private:
    QString m_nome;
    QString m_origem, m_alterado;
    QLineEdit* m_caixaOrigem = nullptr;
    QLineEdit* m_caixaAlterado = nullptr;
    QPushButton* m_btOrigem = nullptr;
    QPushButton* m_btAlterado = nullptr;
    QPushButton* m_ok = nullptr;
};

// Origin digit, then the CST: the value is origin + CST.
class TfrmAlteraCST : public TfrmAlteraCodigo {
    Q_OBJECT
public:
    explicit TfrmAlteraCST(Busca busca, QWidget* parent = nullptr);
    const QString& CST_Origem() const { return origem(); }
    const QString& CST_Alterado() const { return alterado(); }

protected:
    void buscaOrigem() override;
    void buscaAlterado() override;

private:
    void buscaCST(bool paraOrigem);
};

class TfrmAlteraCSOSN : public TfrmAlteraCodigo {
    Q_OBJECT
public:
    explicit TfrmAlteraCSOSN(Busca busca, QWidget* parent = nullptr);
    const QString& CSOSN_Origem() const { return origem(); }
    const QString& CSOSN_Alterado() const { return alterado(); }

protected:
    void buscaOrigem() override;
    void buscaAlterado() override;
};

// The current code among the exit CFOPs, the new one among the entry CFOPs
// (these need the note's company).
class TfrmAlteraCFOP : public TfrmAlteraCodigo {
    Q_OBJECT
public:
    TfrmAlteraCFOP(Busca busca, std::function<bool()> temEmpresa, QWidget* parent = nullptr);
    const QString& CFOP_Origem() const { return origem(); }
    const QString& CFOP_Alterado() const { return alterado(); }

protected:
    void buscaOrigem() override;
    void buscaAlterado() override;

private:
    std::function<bool()> m_temEmpresa;
};

} // namespace nidral
