/*
 * Shows the freight data of the order header being edited and hands the user's changes to
 * AplicaFrete on Ok. The constructor loads a DadosFrete from the header with CarregaDadosFrete and
 * copies it into the fields with mostra. le copies the fields back into the same m_dados, so every
 * action calls it before it computes. Leaving the rate field recomputes the value from the order
 * total without freight and the minimum. Ok closes the dialog only when AplicaFrete reports
 * neither missing ICMS nor an invalid CFOP; otherwise it marks the field and keeps the dialog
 * open.
 */
#include "frmfrete.h"

#include "aplicacaojanela.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "funcoesjanela.h"
#include "mensagens.h"
#include "valida.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Fixed two decimals, used for every amount and rate that mostra and CalculaValor write back.
QString mostraValor(double v) { return formataNumero(v, QStringLiteral("0.00")); }

// A number typed with a decimal comma or point; empty gives null.
QVariant leValor(const QLineEdit* e)
{
    // Surrounding blanks are dropped first, so a field holding only spaces also gives null.
    QString t = e->text().trimmed();
    if (t.isEmpty())
        return {};
    // With a comma present, points are taken as thousands separators: "1.234,56" becomes
    // "1234,56", then "1234.56", which reads as 1234.56. Without a comma, "12.5" reads as 12.5.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that still fails to parse, such as "1,2,3" turning into "1.2.3", gives null. le turns
    // null into 0 for every field except ICMS.
    return ok ? QVariant(v) : QVariant();
}

} // namespace

TfrmFrete::TfrmFrete(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmFrete"));
    setWindowTitle(QStringLiteral("Calculo do Frete"));
    // Builds a right-aligned numeric field. A read-only field also gets no focus, so Tab and Enter
    // pass over it.
    auto numero = [this](const char* nome, bool editavel) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        if (!editavel) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            MostraSomenteLeitura(e, true);
        }
        return e;
    };
    // Km and minimum are display-only: le never reads them back, so m_dados keeps the loaded
    // values.
    m_km = numero("Km_Frete", false);
    m_soma = new QComboBox(this);
    m_soma->setObjectName(QStringLiteral("Frete_Incluso_na_Nota"));
    // The item data "S"/"N" is what le stores; only the label is shown.
    m_soma->addItem(QStringLiteral("Sim"), QStringLiteral("S"));
    m_soma->addItem(QStringLiteral("Não"), QStringLiteral("N"));
    m_aliquota = numero("Aliquota_BCFrete_Nota", true);
    m_minimo = numero("Valor_Minimo_Frete", false);
    m_valor = numero("Valor_do_Frete", true);
    m_icms = numero("Aliquota_de_ICMS_Frete", true);
    m_reducao = numero("Aliquota_BCICMS_Frete", true);
    m_cfo = new QLineEdit(this);
    m_cfo->setObjectName(QStringLiteral("CFO_Frete"));
    m_cfo->setMaxLength(4);
    m_cfo->setMaximumWidth(80);
    // editingFinished fires on Enter or when focus leaves the field, so the freight value is
    // proposed again as soon as the rate is committed.
    connect(m_aliquota, &QLineEdit::editingFinished, this, &TfrmFrete::CalculaValor);

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Km Cliente"), m_km);
    f->addRow(QStringLiteral("Soma na Nota"), m_soma);
    f->addRow(QStringLiteral("% Aplicar"), m_aliquota);
    f->addRow(QStringLiteral("Vr Mínimo"), m_minimo);
    f->addRow(QStringLiteral("Vr Frete"), m_valor);
    f->addRow(QStringLiteral("% ICMS"), m_icms);
    f->addRow(QStringLiteral("% Red. BCICMS"), m_reducao);
    f->addRow(QStringLiteral("CFOP"), m_cfo);
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Ok"), this);
    auto* cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    for (QPushButton* b : {ok, cancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    connect(ok, &QPushButton::clicked, this, [this] { executaProtegido([this] { Ok(); }); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    setMinimumWidth(320);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addLayout(botoes);
    InstalaNavegaEnterEsc(this, [](QWidget* foco, QKeyEvent* tecla) { return EnterPressionaBotao(foco, tecla); });

    // m_dados must be filled before mostra copies it into the fields.
    m_dados = CarregaDadosFrete(*dm.VEN_PEDIDOC, dm.Conexao());
    mostra();
    m_soma->setFocus();
}

QLineEdit* TfrmFrete::edCampo(const QString& nome) const { return findChild<QLineEdit*>(nome); }

void TfrmFrete::mostra()
{
    m_km->setText(QString::number(m_dados.km));
    // Any value other than "S", including empty, shows "Não".
    m_soma->setCurrentIndex(m_dados.somaNaNota == QLatin1String("S") ? 0 : 1);
    m_aliquota->setText(mostraValor(m_dados.aliquota));
    m_minimo->setText(mostraValor(m_dados.minimo));
    m_valor->setText(mostraValor(m_dados.valor));
    // A null ICMS shows an empty field rather than "0.00", so a missing rate stays distinguishable
    // from zero when le reads it back.
    m_icms->setText(m_dados.icms.isNull() ? QString() : mostraValor(m_dados.icms.toDouble()));
    m_reducao->setText(mostraValor(m_dados.reducao));
    m_cfo->setText(m_dados.cfo);
}

void TfrmFrete::le()
{
    // An empty item data falls back to "N", so somaNaNota is always "S" or "N".
    m_dados.somaNaNota = m_soma->currentData().toString().isEmpty() ? QStringLiteral("N") : m_soma->currentData().toString();
    m_dados.aliquota = leValor(m_aliquota).toDouble();
    m_dados.valor = leValor(m_valor).toDouble();
    // Kept as a QVariant so an empty field stays null instead of becoming 0.
    m_dados.icms = leValor(m_icms);
    m_dados.reducao = leValor(m_reducao).toDouble();
    m_dados.cfo = m_cfo->text().trimmed();
}

void TfrmFrete::CalculaValor()
{
    le();
    // A rate of zero, or an empty or unreadable one (read as 0), keeps whatever value le just took
    // from the value field.
    if (m_dados.aliquota > 0) {
        // The proposed value replaces the typed one and is shown again with two decimals.
        m_dados.valor = CalculaFrete(m_dados.aliquota, TotalSemFrete(*m_dm.VEN_PEDIDOC), m_dados.minimo);
        m_valor->setText(mostraValor(m_dados.valor));
    }
}

void TfrmFrete::Ok()
{
    // The fields are read first so AplicaFrete works on what is on screen.
    le();
    TValida valida;
    switch (AplicaFrete(*m_dm.VEN_PEDIDOC, m_dados, m_dm.Conexao())) {
    // The message is shown, focus goes to the field and the dialog stays open.
    case ResultadoFrete::FaltaIcms:
        valida.ValidaParametos(m_icms, QString::fromUtf8(MsgFaltaIcmsFrete));
        TMensagens::MSG_Erro(QString::fromUtf8(MsgFaltaIcmsFrete));
        m_icms->setFocus();
        return;
    case ResultadoFrete::CfoInvalido:
        valida.ValidaParametos(m_cfo, QString::fromUtf8(MsgCfoFrete));
        TMensagens::MSG_Erro(QString::fromUtf8(MsgCfoFrete));
        m_cfo->setFocus();
        return;
    // Any other result closes the dialog as accepted.
    default:
        accept();
    }
}
