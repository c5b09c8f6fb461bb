/*
 * Shows the application's messages as a frameless modal dialog, TfrmMensagem, in one of two looks
 * chosen by Variante. Orvane is larger, with a pale blue band titled with the type and two beeps;
 * Nidral has a band coloured by the type, the icon inside it and one beep. ApresentadorJanela is
 * the presenter that InstalaJanelaMensagens hands to TMensagens, and each of its calls builds a
 * dialog through CreateMSG, configures it and runs it. configura (configuraLista ends in it)
 * stores the message, rebuilds the buttons, then sizes the window with ajustaTamanho and lays it
 * out with posiciona. executa centres the dialog, runs the modal loop and returns the result that
 * fecha stored.
 */
#include "janelamensagem.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kLarguraBotao = 75;
constexpr int kAlturaBotao = 25;
constexpr int kEspaco = 4;
// Height of the bottom band that holds the buttons; posiciona centres the 25-pixel buttons in it.
constexpr int kFaixaBotoes = 41;
// criaBotoes tries every kind value from 0 up to BtDesbloqueio.
constexpr int kNumKinds = BtDesbloqueio + 1;

constexpr int kLarguraDesbloqueio = 105;

// Fixed width of a button of the row (the unlock button is wider).
int larguraBotao(const QPushButton* b)
{
    // Buttons are told apart by object name, which criaBotoes sets from InfoBotao.
    return b->objectName() == InfoBotao(BtDesbloqueio).nome ? kLarguraDesbloqueio : kLarguraBotao;
}

QColor corFaixa(TTipoMensagem t, const QPalette& pal)
{
    switch (t) {
    case MsAtencao: return QColor(255, 128, 64);
    case MsErro: return QColor(210, 0, 0);
    case MsInformacao: return QColor(0, 128, 0);
    case MsConfirmacao: return pal.color(QPalette::Highlight);
    case MsSimples:
    case MsListaOpcoes: break;
    }
    // MsSimples, MsListaOpcoes and any other value get grey.
    return QColor(105, 105, 105);
}

QStyle::StandardPixmap iconeTipo(TTipoMensagem t)
{
    switch (t) {
    case MsAtencao: return QStyle::SP_MessageBoxWarning;
    case MsErro: return QStyle::SP_MessageBoxCritical;
    case MsInformacao: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxQuestion;
    }
}

QStyle::StandardPixmap glifoBotao(TBotoesMensagem b, bool* tem)
{
    *tem = true;
    switch (b) {
    case BtSim: return QStyle::SP_DialogYesButton;
    case BtNao: return QStyle::SP_DialogNoButton;
    case BtOk: return QStyle::SP_DialogOkButton;
    case BtCancelar: return QStyle::SP_DialogCancelButton;
    case BtAborte: return QStyle::SP_DialogAbortButton;
    case BtRepetir: return QStyle::SP_BrowserReload;
    case BtIgnorar: return QStyle::SP_DialogIgnoreButton;
    case BtAjuda: return QStyle::SP_DialogHelpButton;
    case BtDesbloqueio: return QStyle::SP_DialogApplyButton;
    // Kinds without a standard glyph set *tem to false, and the returned value is then not used.
    default: *tem = false; return QStyle::SP_CustomBase;
    }
}

QWidget* donoPadrao()
{
    // An open modal dialog comes first so the message sits over it. With neither a modal dialog
    // nor an active window the owner is null, and executa centres on the primary screen.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

class ApresentadorJanela : public TApresentadorMensagens {
public:
    // Only a QApplication, which has widgets, can show the dialog; a bare QCoreApplication reports
    // unavailable.
    bool disponivel() const override { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

    int dialogo(const QString& texto, TTipoMensagem tipo, TMsgBotoes botoes, int ajuda, bool confirmaSup) override
    {
        // Each call builds a fresh dialog, destroyed when the unique_ptr leaves scope after
        // executa returns.
        auto dlg = TMensagens::CreateMSG(donoPadrao());
        dlg->defineConfirmarSupervisor(confirmaSup);
        dlg->configura(texto, tipo, botoes, ajuda);
        return dlg->executa();
    }

    int dialogoPadraoNao(const QString& texto, TTipoMensagem tipo, TMsgBotoes botoes) override
    {
        auto dlg = TMensagens::CreateMSG(donoPadrao());
        dlg->configura(texto, tipo, botoes, 0);
        // Must follow configura, whose criaBotoes makes Ok, Sim or Repetir the default; this moves
        // the default and the focus to Não.
        dlg->definePadrao(BtNao);
        return dlg->executa();
    }

    QString lista(const QStringList& linhas, int indice) override
    {
        auto dlg = TMensagens::CreateMSG(donoPadrao());
        dlg->configuraLista(linhas, indice);
        // The returned code is ignored; the answer is the chosen option's value.
        dlg->executa();
        return dlg->opcaoEscolhida();
    }
};

} // namespace

void InstalaJanelaMensagens()
{
    // Static, so the pointer given to TMensagens stays valid until the program ends.
    static ApresentadorJanela apresentador;
    TMensagens::defineApresentador(&apresentador);
}

std::unique_ptr<TfrmMensagem> TMensagens::CreateMSG(QWidget* owner)
{
    return std::make_unique<TfrmMensagem>(owner, variante());
}

// ---------------------------------------------------------------------------

TfrmMensagem::TfrmMensagem(QWidget* owner, Variante variante)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_variante(variante)
{
    setObjectName(QStringLiteral("frmMensagem"));
    setWindowTitle(QStringLiteral("Mensagens"));
    setModal(true);
    m_rotulo = new QLabel(this);
    m_rotulo->setObjectName(QStringLiteral("lblMensagem"));
    m_rotulo->setAlignment(Qt::AlignCenter);
    m_icone = new QLabel(this);
    m_icone->setObjectName(QStringLiteral("imgTipo"));
    // These are only starting sizes; ajustaTamanho sets the fixed size once the dialog is
    // configured.
    if (m_variante == Variante::Orvane)
        resize(365, 179);
    else
        resize(297, 145);
}

TfrmMensagem::~TfrmMensagem() = default;

int TfrmMensagem::alturaFaixa() const
{
    // Band height drives painting, dragging and layout: 22 pixels for Orvane, 40 for Nidral.
    return m_variante == Variante::Orvane ? 22 : 40;
}

QPushButton* TfrmMensagem::botao(TBotoesMensagem b) const
{
    // Searches only direct children by object name. criaBotoes deletes the old buttons at once, so
    // only the current set can be found.
    return findChild<QPushButton*>(InfoBotao(b).nome, Qt::FindDirectChildrenOnly);
}

void TfrmMensagem::configura(const QString& texto, TTipoMensagem tipo, TMsgBotoes botoes, int ajuda)
{
    if (m_variante == Variante::Nidral) {
        // The importer's copy has neither the supervisor button nor the option list.
        botoes = botoes - TMsgBotoes(BtDesbloqueio);
        if (tipo == MsListaOpcoes) tipo = MsConfirmacao;
    }
    m_texto = texto;
    m_tipo = tipo;
    m_botoes = botoes;
    m_ajuda = ajuda;
    m_rotulo->setText(NormalizaQuebras(texto));
    if (m_variante == Variante::Orvane)
        setWindowTitle(LegendaTipo(tipo));
    // A simple message has no icon, so posiciona keeps no left margin for it in Orvane.
    if (tipo == MsSimples) {
        m_icone->clear();
        m_icone->hide();
    } else {
        m_icone->setPixmap(style()->standardIcon(iconeTipo(tipo), nullptr, this).pixmap(32, 32));
        m_icone->resize(32, 32);
        m_icone->show();
    }
    // The buttons must exist before ajustaTamanho, which measures their row.
    criaBotoes();
    ajustaTamanho();
}

void TfrmMensagem::configuraLista(const QStringList& linhas, int indice)
{
    m_lista = true;
    // Deleting the old panel also deletes its button group and radio buttons, which are its
    // children.
    delete m_painelLista;
    m_painelLista = new QWidget(this);
    m_painelLista->setObjectName(QStringLiteral("pnlOpcoes"));
    auto* lay = new QVBoxLayout(m_painelLista);
    lay->setContentsMargins(8, 4, 8, 4);
    m_grupo = new QButtonGroup(m_painelLista);
    m_grupo->setObjectName(QStringLiteral("rgOpcoes"));
    m_valores.clear();
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& l = linhas.at(i);
        // Each line is name=value: "Boleto=B" shows Boleto and stores B. A line without = stores
        // an empty value.
        const int igual = l.indexOf(QLatin1Char('='));
        const QString nome = igual < 0 ? l : l.left(igual);
        m_valores.append(igual < 0 ? QString() : l.mid(igual + 1));
        auto* r = new QRadioButton(nome, m_painelLista);
        lay->addWidget(r);
        m_grupo->addButton(r, i);
        // An indice outside the lines leaves no option checked.
        if (i == indice) r->setChecked(true);
    }
    // Runs after the panel exists so that ajustaTamanho can include the panel's height.
    configura(QStringLiteral("Opções para Seleção !"), MsListaOpcoes, BtOk, 0);
    // Focus moves to the checked option after configura, whose criaBotoes had given it to the
    // default Ok button.
    if (QAbstractButton* marcado = m_grupo->checkedButton())
        marcado->setFocus();
}

QString TfrmMensagem::opcaoEscolhida() const
{
    if (!m_grupo) return QString();
    const int i = m_grupo->checkedId();
    if (i < 0 || i >= m_valores.size()) return QString();
    // Only the first character of the value is returned, "B" for "Boleto=B". No checked option, or
    // an empty value, gives an empty string.
    return m_valores.at(i).left(1);
}

void TfrmMensagem::criaBotoes()
{
    // The buttons of an earlier configura are deleted so a second call does not stack two rows.
    qDeleteAll(m_criados);
    m_criados.clear();
    const bool temOk = m_botoes.contem(BtOk);
    QPushButton* padrao = nullptr;
    for (int k = 0; k < kNumKinds; ++k) {
        const auto kind = TBotoesMensagem(k);
        if (!m_botoes.contem(kind)) continue;
        const TInfoBotao& info = InfoBotao(kind);
        auto* b = new QPushButton(info.legenda, this);
        b->setObjectName(info.nome);
        b->setProperty("resultado", info.resultado);
        bool temGlifo = false;
        const auto glifo = glifoBotao(kind, &temGlifo);
        if (temGlifo) {
            // The widths are fixed; where the desktop font leaves no room for
            // the glyph beside the caption, the caption wins.
            const int texto = b->fontMetrics().horizontalAdvance(QString(info.legenda).remove(QLatin1Char('&')));
            const int folga = 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            // Example: a 40-pixel caption, a 16-pixel icon, 4 pixels and margins of 2 × 4 need 68
            // ≤ 75, so the glyph is added; a wider caption loses it. Help always gets its glyph.
            if (kind == BtAjuda || texto + b->iconSize().width() + 4 + folga <= larguraBotao(b))
                b->setIcon(style()->standardIcon(glifo, nullptr, b));
        }
        if (kind == BtAjuda) {
            b->setToolTip(QStringLiteral("Ajuda"));
            // Help is enabled only when TMensagens reports help defined, and the click passes the
            // stored m_ajuda.
            b->setEnabled(TMensagens::ajudaDefinida());
            connect(b, &QPushButton::clicked, this, [this] { TMensagens::mostraAjuda(m_ajuda); });
        } else if (kind == BtDesbloqueio) {
            // Unlock closes the dialog only when the supervisor check succeeds; see desbloqueia.
            connect(b, &QPushButton::clicked, this, &TfrmMensagem::desbloqueia);
        } else if (kind == BtOk) {
            connect(b, &QPushButton::clicked, this, [this] { fecha(MrCancelar); });
        } else {
            const int r = info.resultado;
            // The result is copied into the lambda, so each button closes with its own code.
            connect(b, &QPushButton::clicked, this, [this, r] { fecha(r); });
        }
        m_criados.append(b);
    }
    // Default and focus go to Ok, else Sim, else Repetir; with none of them no button is the
    // default.
    if (temOk) padrao = botao(BtOk);
    else if (m_botoes.contem(BtSim)) padrao = botao(BtSim);
    else if (m_botoes.contem(BtRepetir)) padrao = botao(BtRepetir);
    if (padrao) {
        padrao->setDefault(true);
        padrao->setFocus();
    }
}

void TfrmMensagem::definePadrao(TBotoesMensagem b)
{
    QPushButton* padrao = botao(b);
    if (!padrao)
        return;
    // Every other button loses its default flag so that Enter presses only this one. A kind not in
    // the set changes nothing.
    for (QPushButton* outro : std::as_const(m_criados))
        outro->setDefault(false);
    padrao->setDefault(true);
    padrao->setFocus();
}

void TfrmMensagem::ajustaTamanho()
{
    const bool orvane = m_variante == Variante::Orvane;
    const int minL = orvane ? 365 : 297;
    const int minA = orvane ? 179 : 145;
    // Room around the label: Orvane 105 wide and 144 high, Nidral 46 and 118.
    const int folgaL = orvane ? 365 - 260 : 297 - 251;
    const int folgaA = orvane ? 179 - 35 : 145 - 27;
    // A label wider or taller than these limits grows the window; a smaller one keeps the minimum
    // size.
    const int limiteL = orvane ? 284 : 261;
    const int limiteA = orvane ? 81 : 30;

    int maxLargura = 1600;
    int maxAltura = 1200;
    // Uses the screen's available area less 20 pixels; the 1600×1200 fallback applies only when
    // there is no screen.
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        maxLargura = tela->availableGeometry().width() - 20;
        maxAltura = tela->availableGeometry().height() - 20;
    }
    const QFontMetrics fm(m_rotulo->font());
    // Measured unwrapped in a huge rectangle first, so the text keeps only its own line breaks.
    QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignCenter, m_rotulo->text());
    if (r.width() + folgaL > maxLargura) {
        // Never wider than the screen: wrap the words instead.
        m_rotulo->setWordWrap(true);
        r = fm.boundingRect(QRect(0, 0, maxLargura - folgaL, 100000), Qt::AlignCenter | Qt::TextWordWrap,
                            m_rotulo->text());
    }
    const int lw = r.width() + 4;
    const int lh = r.height() + 2;
    m_rotulo->resize(lw, lh);

    // Example, Nidral: a 300-pixel label exceeds 261, so the width is 300 + 46 = 346, while a
    // 200-pixel label keeps 297. A label 20 pixels high stays within 30, so the height is 145.
    int largura = lw > limiteL ? lw + folgaL : minL;
    int altura = lh > limiteA ? lh + folgaA : minA;
    if (m_lista && m_painelLista) {
        const int painel = m_painelLista->sizeHint().height();
        m_painelLista->resize(largura - 40, painel);
        // List height is the band, 8, the label, 8, the panel, 8 and the button band, never under
        // the minimum.
        altura = qMax(minA, alturaFaixa() + 8 + lh + 8 + painel + 8 + kFaixaBotoes);
    }
    // never narrower than the button row (with the help button at the left edge)
    int linha = 0;
    int n = 0;
    for (QPushButton* b : m_criados) {
        if (b->objectName() == InfoBotao(BtAjuda).nome) continue;
        linha += larguraBotao(b);
        ++n;
    }
    // Side margins are 38 with a help button, leaving room for its 30 pixels at x = 4, or 8
    // without one. Sim and Não give 75 + 75 + 4 + 16 = 170.
    if (n > 0) linha += (n - 1) * kEspaco + 2 * (m_botoes.contem(BtAjuda) ? 38 : 8);
    largura = qMax(largura, linha);
    // Clamped first up to the minimum, then down to the screen area.
    setFixedSize(qMin(qMax(largura, minL), maxLargura), qMin(qMax(altura, minA), maxAltura));
    posiciona();
}

void TfrmMensagem::posiciona()
{
    const int W = width();
    const int H = height();
    const int topo = alturaFaixa();
    const bool orvane = m_variante == Variante::Orvane;

    // Icon: at the left of the text area (Orvane) or inside the band (Nidral).
    if (orvane)
        m_icone->move(14, topo + 12);
    else
        m_icone->move(8, (topo - 32) / 2);

    const int areaTopo = topo;
    const int areaBase = H - kFaixaBotoes;
    if (m_lista && m_painelLista) {
        m_rotulo->move((W - m_rotulo->width()) / 2, areaTopo + 8);
        m_painelLista->move(20, m_rotulo->y() + m_rotulo->height() + 8);
        m_painelLista->resize(W - 40, m_painelLista->height());
    } else {
        // In Orvane with a visible icon, 50 pixels at the left are kept for it. A label too wide
        // for the rest is centred on the whole width, at least 4 pixels in.
        const int esquerda = orvane && m_icone->isVisible() ? 50 : 0;
        const int larguraArea = W - esquerda;
        int x = esquerda + (larguraArea - m_rotulo->width()) / 2;
        if (x < esquerda) x = qMax(4, (W - m_rotulo->width()) / 2);
        // Centred vertically between the top band and the button band.
        m_rotulo->move(x, areaTopo + (areaBase - areaTopo - m_rotulo->height()) / 2);
    }

    // Button row: every kind but help, centred in the band.
    int total = 0;
    int n = 0;
    for (QPushButton* b : m_criados) {
        if (b->objectName() == InfoBotao(BtAjuda).nome) continue;
        total += larguraBotao(b);
        ++n;
    }
    if (n > 0) total += (n - 1) * kEspaco;
    int x = (W - total) / 2;
    // (41 - 25) / 2 puts the buttons 8 pixels below the top of the button band.
    const int y = areaBase + (kFaixaBotoes - kAlturaBotao) / 2;
    for (QPushButton* b : m_criados) {
        if (b->objectName() == InfoBotao(BtAjuda).nome) {
            // Help sits at the left edge, 30 pixels wide, outside the centred row.
            b->setGeometry(4, y, 30, kAlturaBotao);
            continue;
        }
        const int w = larguraBotao(b);
        b->setGeometry(x, y, w, kAlturaBotao);
        x += w + kEspaco;
    }
}

void TfrmMensagem::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Keeps the label, icon and buttons in place whenever the size changes.
    posiciona();
}

int TfrmMensagem::executa()
{
    if (m_variante == Variante::Orvane) {
        QApplication::beep();
        QApplication::beep();
    } else {
        QApplication::beep();
    }
    // Centred on the owner's top-level frame even when the owner is a child widget; without an
    // owner, on the primary screen.
    if (QWidget* dono = parentWidget()) {
        const QRect g = dono->window()->frameGeometry();
        move(g.center() - rect().center());
    } else if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        move(tela->availableGeometry().center() - rect().center());
    }
    // Reset before exec, so a close that bypasses fecha still returns cancel.
    m_resultado = MrCancelar;
    exec();
    // The buttons go as soon as the loop ends; botao finds none until configura runs again.
    qDeleteAll(m_criados);
    m_criados.clear();
    return m_resultado;
}

void TfrmMensagem::fecha(int resultado)
{
    // executa returns m_resultado rather than exec's value, so this store is what callers see.
    m_resultado = resultado;
    QDialog::done(resultado);
}

void TfrmMensagem::reject()
{
    // Closing the window by any means without a button: "cancel".
    fecha(MrCancelar);
}

void TfrmMensagem::desbloqueia()
{
    // Closes with MrSim only when the unlock succeeds; otherwise the dialog stays open.
    if (TMensagens::executaDesbloqueio())
        fecha(MrSim);
}

void TfrmMensagem::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    // F2 is always consumed, but it unlocks only when defineConfirmarSupervisor asked for
    // supervisor confirmation.
    if (k == Qt::Key_F2) {
        if (m_confirmarSupervisor) desbloqueia();
        e->accept();
        return;
    }
    if (k == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        if (m_lista) return; // the option list closes with Enter only
        // Esc clicks Cancelar, else Não, so their own handlers give the result; with neither, the
        // dialog closes with cancel.
        if (QPushButton* c = botao(BtCancelar)) c->click();
        else if (QPushButton* n = botao(BtNao)) n->click();
        else fecha(MrCancelar);
        return;
    }
    if (k == Qt::Key_O && (e->modifiers() & Qt::AltModifier)) {
        // Alt+O closes like the hidden close button (through Ok when present)
        e->accept();
        if (QPushButton* ok = botao(BtOk)) ok->click();
        else fecha(MrCancelar);
        return;
    }
    // The list's answer comes from opcaoEscolhida, so the close code here does not carry it.
    if (m_lista && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        e->accept();
        fecha(MrCancelar);
        return;
    }
    // Other keys, plain Enter among them outside the list, go to QDialog, which presses the
    // default button on Enter.
    QDialog::keyPressEvent(e);
}

void TfrmMensagem::mousePressEvent(QMouseEvent* e)
{
    // A drag starts only inside the top band. A press elsewhere clears the offset, so later moves
    // do not drag.
    if (e->button() == Qt::LeftButton && e->position().y() < alturaFaixa())
        m_arrasto = e->globalPosition().toPoint() - frameGeometry().topLeft();
    else
        m_arrasto = QPoint();
    QDialog::mousePressEvent(e);
}

void TfrmMensagem::mouseMoveEvent(QMouseEvent* e)
{
    // Frameless: the band at the top moves the window.
    if ((e->buttons() & Qt::LeftButton) && !m_arrasto.isNull())
        move(e->globalPosition().toPoint() - m_arrasto);
    QDialog::mouseMoveEvent(e);
}

void TfrmMensagem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect faixa(0, 0, width(), alturaFaixa());
    QColor cor;
    // Orvane paints a flat pale blue band; Nidral paints a gradient from the type's colour to a
    // lighter shade.
    if (m_variante == Variante::Orvane) {
        cor = QColor(166, 202, 240);
        p.fillRect(faixa, cor);
    } else {
        cor = corFaixa(m_tipo, palette());
        QLinearGradient g(faixa.topLeft(), faixa.topRight());
        g.setColorAt(0, cor);
        g.setColorAt(1, cor.lighter(170));
        p.fillRect(faixa, g);
    }
    const QRect base(0, height() - kFaixaBotoes, width(), kFaixaBotoes);
    p.fillRect(base, m_variante == Variante::Orvane ? QColor(230, 240, 250) : cor.lighter(185));
    if (m_variante == Variante::Orvane) {
        p.setPen(Qt::black);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        // The title is painted inside the band, since the frameless window has no title bar.
        p.drawText(faixa.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
    }
    p.setPen(QPen(m_variante == Variante::Orvane ? QColor(70, 110, 160) : cor.darker(130), 1));
    // A 1-pixel border inside the widget, plus a line along the top of the button band.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawLine(0, height() - kFaixaBotoes, width(), height() - kFaixaBotoes);
}

