/*
 * Builds a frameless splash dialog with a bold title, a progress bar from 0 to 100 and a version
 * label, and lets start-up code move the bar through Avanca. Avanca calls processEvents so the bar
 * repaints even while the caller keeps the event loop busy with its own work. Posicao and
 * TextoVersao read the bar and the label back.
 */
#include "frminicio.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmInicio::TfrmInicio(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmInicio"));
    setWindowTitle(QStringLiteral("Quor Pedidos"));
    auto* moldura = new QFrame(this);
    moldura->setFrameShape(QFrame::StyledPanel);
    moldura->setStyleSheet(QStringLiteral("QFrame { background: #eef4fb; }"));
    auto* titulo = new QLabel(QStringLiteral("Quor Pedidos"), moldura);
    QFont f = titulo->font();
    // The title uses twice the default point size: a 9-point font becomes 18 points.
    f.setPointSizeF(f.pointSizeF() * 2.0);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    m_barra = new QProgressBar(moldura);
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    // The version text is fixed at build time from QUOR_VERSAO and is never changed afterwards.
    m_versao = new QLabel(QStringLiteral("Versão: ") + QStringLiteral(QUOR_VERSAO), moldura);
    m_versao->setAlignment(Qt::AlignRight);
    auto* lm = new QVBoxLayout(moldura);
    lm->setContentsMargins(24, 24, 24, 12);
    lm->addWidget(titulo);
    lm->addSpacing(12);
    lm->addWidget(m_barra);
    lm->addWidget(m_versao);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(moldura);
    // The size is fixed, so the layout cannot grow the window past 420 by 170.
    setFixedSize(420, 170);
}

void TfrmInicio::Avanca(int posicao)
{
    m_barra->setValue(posicao);
    QApplication::processEvents();
}

int TfrmInicio::Posicao() const { return m_barra->value(); }
QString TfrmInicio::TextoVersao() const { return m_versao->text(); }
