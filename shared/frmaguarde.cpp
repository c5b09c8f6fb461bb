/*
 * Builds the progress window in code: a titled frame holding a 0-100 bar, then a labelled
 * read-only log box. Each setter changes one widget and then calls atualiza, so a caller working
 * on the GUI thread sees the change at once without returning to the event loop.
 */
#include "frmaguarde.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmAguarde::TfrmAguarde(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAguarde"));
    setWindowTitle(QStringLiteral("Aguarde"));
    auto* lay = new QVBoxLayout(this);
    m_quadro = new QGroupBox(this);
    m_quadro->setObjectName(QStringLiteral("gbMensagem"));
    auto* layQuadro = new QVBoxLayout(m_quadro);
    m_barra = new QProgressBar(m_quadro);
    m_barra->setObjectName(QStringLiteral("pbProgresso"));
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    layQuadro->addWidget(m_barra);
    lay->addWidget(m_quadro);
    auto* rotulo = new QLabel(QStringLiteral("Log de Erros:"), this);
    lay->addWidget(rotulo);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("mmLogErro"));
    m_log->setReadOnly(true);
    rotulo->setBuddy(m_log);
    lay->addWidget(m_log);
    resize(460, 260);
}

TfrmAguarde::~TfrmAguarde() = default;

void TfrmAguarde::atualiza()
{
    // the window is shown during long work on the GUI thread: let it paint
    if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TfrmAguarde::Mensagem() const { return m_quadro->title(); }
void TfrmAguarde::setMensagem(const QString& texto)
{
    m_quadro->setTitle(texto);
    atualiza();
}

int TfrmAguarde::Maximo() const { return m_barra->maximum(); }
void TfrmAguarde::setMaximo(int valor)
{
    // A negative maximum is taken as 0, so the range never ends below its start.
    m_barra->setRange(0, qMax(0, valor));
    atualiza();
}

int TfrmAguarde::Posicao() const { return m_barra->value(); }
void TfrmAguarde::setPosicao(int valor)
{
    // Out-of-range positions are clamped: with maximum 50, a call with 80 shows 50 and one with -3
    // shows 0.
    m_barra->setValue(qBound(m_barra->minimum(), valor, m_barra->maximum()));
    atualiza();
}

QStringList TfrmAguarde::LogErro() const
{
    const QString t = m_log->toPlainText();
    // An empty log gives an empty list rather than one empty line. setLogErro joins with the same
    // separator, so the two round-trip.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

void TfrmAguarde::setLogErro(const QStringList& linhas)
{
    m_log->setPlainText(linhas.join(QLatin1Char('\n')));
    atualiza();
}

void TfrmAguarde::adicionaErro(const QString& linha)
{
    m_log->appendPlainText(linha);
    atualiza();
}
