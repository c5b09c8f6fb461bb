#pragma once

#include "envio.h"
#include "valida.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class DataSet;
class DataSetModel;
class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTableView;
class TComboBoxQuor;
class TDM_Cupom;

// "Enviar Pedido": the orders to send to the head office (by inclusion date,
// status and customer, all ticked after a search), "&Gerar Arquivo" with the
// send file, the summary PDF, the archive (normal mode) and the offer to mail
// it; "Enviar Email" with the first selected order's sheet; and on the page
// "Enviar", one order's PDF handed to the desktop mail client with the
// attachments of the list.
class TfrmEnviaPedido : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEnviaPedido(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmEnviaPedido() override;

    // Program that opens a new message in the desktop mail client.
    static void defineProgramaEmail(const QString& programa);
    static QString programaEmail();

    DataSet* Lista() const { return m_lista.get(); }
    QTableView* grade() const { return m_grade; }
    QTabWidget* paginas() const { return m_paginas; }
    QComboBox* cbStatus() const { return m_status; }
    QDateEdit* edInicio() const { return m_inicio; }
    QDateEdit* edFim() const { return m_fim; }
    QLineEdit* edCliente() const { return m_cliente; }
    QComboBox* cbCliente() const { return m_nomeCliente; }
    QLineEdit* edPara() const { return m_para; }
    QLineEdit* edCC() const { return m_cc; }
    QLineEdit* edAssunto() const { return m_assunto; }
    QPlainTextEdit* edMensagem() const { return m_mensagem; }
    QListWidget* listaAnexos() const { return m_anexos; }
    QAction* acao(const QString& texto) const;
    const envio::TEnvioPedidos& envio() const { return *m_envio; }
    QStringList Anexos() const;
    void adicionaAnexo(const QString& caminho);

public Q_SLOTS:
    void Pesquisar();
    void GerarArquivo();
    void EnviarEmail();
    void EnviarPedidoCliente();
    void Anexar();
    void ProcuraCliente();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QWidget* paginaArquivo();
    QWidget* paginaEnviar();
    void novaLista(std::unique_ptr<DataSet> lista);
    void atualizaAcoes();
    bool preparaDestino();
    bool arquivaEnvio();
    QString valorAtual(const QString& campo) const;
    QString pedidoAtual() const;
    QString emailAtual() const;
    // Opens the mail window on the file; mantemAnexo keeps the file after the mail.
    void entregaEmail(const QString& anexo, bool mantemAnexo);
    // A copy of the file in Enviar/ (the file itself when it cannot be copied).
    QString copiaParaEnviar(const QString& arquivo) const;
    void fecha();

    TDM_Cupom& m_dm;
    std::unique_ptr<envio::TEnvioPedidos> m_envio;
    std::unique_ptr<DataSet> m_lista;
    DataSetModel* m_modelo = nullptr;
    TValida m_valida;
    QTabWidget* m_paginas = nullptr;
    QTableView* m_grade = nullptr;
    QComboBox* m_status = nullptr;
    QDateEdit* m_inicio = nullptr;
    QDateEdit* m_fim = nullptr;
    QLineEdit* m_cliente = nullptr;
    QComboBox* m_nomeCliente = nullptr;
    std::unique_ptr<TComboBoxQuor> m_clientes;
    QLineEdit* m_para = nullptr;
    QLineEdit* m_cc = nullptr;
    QLineEdit* m_assunto = nullptr;
    QPlainTextEdit* m_mensagem = nullptr;
    QListWidget* m_anexos = nullptr;
    QProgressBar* m_progresso = nullptr;
    QList<QAction*> m_acoes;
    bool m_centralizada = false;
};
