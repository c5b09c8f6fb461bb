#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QGroupBox;
class QPlainTextEdit;
class QProgressBar;

// Progress window ("Aguarde"): the current message as the caption of a framed
// area with a progress bar, and a read-only "Log de Erros:" box.
class TfrmAguarde : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAguarde(QWidget* parent = nullptr);
    ~TfrmAguarde() override;

    QString Mensagem() const;
    void setMensagem(const QString& texto);
    int Maximo() const;
    void setMaximo(int valor);
    int Posicao() const;
    void setPosicao(int valor);
    QStringList LogErro() const;
    void setLogErro(const QStringList& linhas);
    void adicionaErro(const QString& linha);

    QProgressBar* barra() const { return m_barra; }

private:
    void atualiza();
    QGroupBox* m_quadro = nullptr;
    QProgressBar* m_barra = nullptr;
    QPlainTextEdit* m_log = nullptr;
};
