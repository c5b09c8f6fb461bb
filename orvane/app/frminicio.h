#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// Start-up progress window: a bar from 0 to 100 and the program's version.
class TfrmInicio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInicio(QWidget* parent = nullptr);
    void Avanca(int posicao);
    int Posicao() const;
    QString TextoVersao() const;

private:
    QProgressBar* m_barra = nullptr;
    QLabel* m_versao = nullptr;
};
