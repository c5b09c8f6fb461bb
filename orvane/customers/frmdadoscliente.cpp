/*
 * Edits the customer columns of the order header, which is the current row of VEN_PEDIDOC, in a
 * modal dialog. A Vinculador writes the plain fields straight into the header. The CEP and phone
 * masks and the city combo write their own columns through setValue. Confirma flushes the binder
 * and the masked fields and closes only when the binder reports no error. reject asks first, then
 * flushes and calls RestauraDadosCliente, and closes only if that succeeds. The status bar follows
 * the focus: "Confirma" plus a button's caption, or "Informe" plus the column named in a control's
 * kColuna property.
 */
#include "frmchecacliente.h"

#include "camposjanela.h"
#include "clientes.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "frmcidades.h"
#include "funcoesjanela.h"
#include "janelascliente.h"
#include "mensagens.h"
#include "transacao.h"
#include "vinculador.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Column each control edits: its hint while it has the focus names it.
const char* const kColuna = "colunaCabecalho";

// An untouched mask leaves only separator characters with no digit, so gravaMascarados treats such
// text as an empty value.
bool temDigito(const QString& t)
{
    for (const QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

TFDados_Cliente::TFDados_Cliente(TDM_Cupom& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FDados_Cliente"));
    setWindowTitle(QStringLiteral("Dados do Cliente"));

    // Each field gets its object name and its header column in kColuna. The binder, the
    // masked-field writes and the status bar all read that column.
    const auto campo = [this](const char* nome, const char* coluna) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setProperty(kColuna, QLatin1String(coluna));
        return e;
    };
    m_fantasia = campo("edNomeFantasia", "NOME_FANTASIA_EMITDEST");
    m_cgc = campo("edCgc", "CGC");
    m_razao = campo("edRazao", "RAZAO_SOCIAL");
    m_endereco = campo("edEndereco", "ENDERECO");
    m_bairro = campo("edBairro", "BAIRRO");
    m_cep = campo("edCep", "CEP");
    m_telefone = campo("edTelefone", "TELEFONE");
    m_uf = campo("edUF", "UF");
    for (QLineEdit* e : {m_razao, m_endereco, m_bairro})
        CampoMaiusculo(e);
    m_cep->setInputMask(QStringLiteral("99.999-999"));
    m_telefone->setInputMask(QStringLiteral("(99)9999-9999"));
    // UF cannot be typed in or focused. Only mostraCidade sets it, from the chosen city.
    m_uf->setReadOnly(true);
    m_uf->setFocusPolicy(Qt::NoFocus);
    m_uf->setMaximumWidth(48);
    MostraSomenteLeitura(m_uf, true);
    m_cep->setMaximumWidth(110);
    m_telefone->setMaximumWidth(140);
    m_cgc->setMaximumWidth(200);

    m_cidade = new QComboBox(this);
    m_cidade->setObjectName(QStringLiteral("cbCidade"));
    m_cidade->setProperty(kColuna, QStringLiteral("CIDADE"));
    m_cidade->setMinimumWidth(240);
    m_botaoCidade = new QToolButton(this);
    m_botaoCidade->setObjectName(QStringLiteral("btCidade"));
    m_botaoCidade->setText(QStringLiteral("..."));
    m_botaoCidade->setToolTip(QStringLiteral("Cadastro de cidades"));
    m_botaoCidade->setFocusPolicy(Qt::StrongFocus);
    connect(m_botaoCidade, &QToolButton::clicked, this, &TFDados_Cliente::EscolheCidade);
    // activated fires only on the user's pick. It writes column 0 (city) and column 1 (UF) of the
    // chosen row into the header.
    connect(m_cidade, &QComboBox::activated, this, [this](int i) {
        const QAbstractItemModel* m = m_cidade->model();
        escreveCidade(m->index(i, 0).data().toString(), m->index(i, 1).data().toString());
    });

    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    m_cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    for (QPushButton* b : {m_ok, m_cancelar}) {
        // Without auto-default, Enter in a field does not press OK. Enter on a button is handled
        // by the InstalaNavegaEnterEsc handler below.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }
    connect(m_ok, &QPushButton::clicked, this, &TFDados_Cliente::Confirma);
    connect(m_cancelar, &QPushButton::clicked, this, &TFDados_Cliente::reject);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("barraStatus"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setMinimumHeight(22);

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Nome Fantasia"), m_fantasia);
    f->addRow(QStringLiteral("CNPJ / CPF"), m_cgc);
    f->addRow(QStringLiteral("Razao Social / Nome"), m_razao);
    f->addRow(QStringLiteral("Endereço"), m_endereco);
    f->addRow(QStringLiteral("Bairro"), m_bairro);
    f->addRow(QStringLiteral("CEP"), m_cep);
    auto* linhaCidade = new QHBoxLayout;
    linhaCidade->addWidget(m_cidade, 1);
    linhaCidade->addWidget(m_botaoCidade);
    linhaCidade->addSpacing(12);
    linhaCidade->addWidget(new QLabel(QStringLiteral("UF"), this));
    linhaCidade->addWidget(m_uf);
    f->addRow(QStringLiteral("Cidade"), linhaCidade);
    f->addRow(QStringLiteral("Telefone"), m_telefone);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(m_cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addSpacing(8);
    l->addLayout(botoes);
    l->addWidget(m_status);
    QWidget* ordem[] = {m_fantasia, m_cgc, m_razao, m_endereco, m_bairro, m_cep, m_cidade, m_botaoCidade,
                        m_telefone, m_ok, m_cancelar};
    // Each widget is chained to the one after it, from the trade name to Cancelar.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // The header is in edit or insert: the binder writes straight into it.
    m_vinculador = new Vinculador(dm.VEN_PEDIDOC, this);
    m_vinculador->setControlaSomenteLeitura(false);
    for (QLineEdit* e : {m_fantasia, m_cgc, m_razao, m_endereco, m_bairro, m_uf})
        m_vinculador->vincula(e, e->property(kColuna).toString());
    // The masked fields write their text only when it holds a digit: an untouched
    // mask is no value.
    for (QLineEdit* e : {m_cep, m_telefone}) {
        // The masked fields take the header's value once, here. After that only gravaMascarados
        // moves their text, on editingFinished, OK or Cancel.
        e->setText(dm.VEN_PEDIDOC->asString(e->property(kColuna).toString()));
        connect(e, &QLineEdit::editingFinished, this, [this] { gravaMascarados(); });
    }

    // This hears focus changes across the whole application; focoMudou ignores those outside this
    // dialog.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) { focoMudou(agora); });
    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* tecla) {
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        // Enter with no modifier besides the keypad flag clicks the focused OK, Cancel or city
        // button. Keypad Enter carries KeypadModifier, which is masked out, so it works too.
        // Returning false leaves every other key to the default handling.
        if (enter && !(tecla->modifiers() & ~Qt::KeypadModifier)
            && (foco == m_ok || foco == m_cancelar || foco == m_botaoCidade)) {
            static_cast<QAbstractButton*>(foco)->click();
            return true;
        }
        return false;
    });
    // The cities are loaded first because mostraCidade searches the combo's model.
    carregaCidades();
    mostraCidade();
}

TFDados_Cliente::~TFDados_Cliente() = default;

void TFDados_Cliente::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The focus goes to CNPJ/CPF only on the first show.
    if (m_mostrado)
        return;
    m_mostrado = true;
    m_cgc->setFocus();
}

void TFDados_Cliente::carregaCidades()
{
    QList<QStringList> linhas;
    // On a DataSet error the message is shown and the combo is filled with the rows read so far,
    // which may be none.
    try {
        QSqlQuery q = executaSql(m_dm.Conexao(), QStringLiteral(
            "SELECT CAD_CIDADES.CIDADE, CAD_CIDADES.UF FROM CAD_CIDADES ORDER BY CAD_CIDADES.CIDADE, CAD_CIDADES.UF"));
        while (q.next())
            linhas.append({q.value(0).toString(), q.value(1).toString()});
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    PreencheListaColunas(m_cidade, {QStringLiteral("Cidade"), QStringLiteral("UF")}, linhas);
}

void TFDados_Cliente::mostraCidade()
{
    const DataSet& c = *m_dm.VEN_PEDIDOC;
    const QString cidade = c.asString(QStringLiteral("CIDADE"));
    const QString uf = c.asString(QStringLiteral("UF"));
    const QAbstractItemModel* m = m_cidade->model();
    int linha = -1;
    // A row must match both the name and the UF, since one city name can appear in several states.
    // The search stops at the first match, and -1 leaves the combo without a selection.
    for (int i = 0; i < m->rowCount() && linha < 0; ++i)
        if (m->index(i, 0).data().toString() == cidade && m->index(i, 1).data().toString() == uf)
            linha = i;
    m_cidade->setCurrentIndex(linha);
    // A city missing from the register is still shown as the header holds it.
    m_cidade->setPlaceholderText(linha < 0 ? cidade : QString());
    m_uf->setText(uf);
}

void TFDados_Cliente::escreveCidade(const QString& cidade, const QString& uf)
{
    // On a refused value the error is shown, and mostraCidade then shows whatever the header
    // really holds.
    try {
        m_dm.VEN_PEDIDOC->setValue(QStringLiteral("CIDADE"), cidade);
        m_dm.VEN_PEDIDOC->setValue(QStringLiteral("UF"), uf);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    mostraCidade();
}

void TFDados_Cliente::gravaMascarados()
{
    for (QLineEdit* e : {m_cep, m_telefone}) {
        // Only what the user typed: the header's value is not rewritten in the mask's form.
        if (!e->isModified())
            continue;
        const QString coluna = e->property(kColuna).toString();
        // A cleared or untouched mask becomes an empty value. A value equal to the header's is not
        // written again.
        const QString valor = temDigito(e->text()) ? e->text() : QString();
        if (valor == m_dm.VEN_PEDIDOC->asString(coluna))
            continue;
        try {
            m_dm.VEN_PEDIDOC->setValue(coluna, valor);
        } catch (const ErroDataSet& erro) {
            TMensagens::MSG_Erro(erro.texto());
        }
    }
}

void TFDados_Cliente::EscolheCidade()
{
    QString cidade, uf;
    // The list is reloaded so that a city added in the register during the pick is found by
    // mostraCidade.
    if (EscolheCidadeCadastro(this, m_dm, &cidade, &uf)) {
        carregaCidades();
        escreveCidade(cidade, uf);
    }
    m_botaoCidade->setFocus();
}

void TFDados_Cliente::Confirma()
{
    // The binder is flushed before the masked fields, and both are flushed before the binder's
    // error is checked.
    m_vinculador->atualizaRegistro();
    gravaMascarados();
    if (!m_vinculador->ultimoErro().isEmpty())
        return;   // the refused value was reported; the window stays for it to be mended
    accept();
}

void TFDados_Cliente::reject()
{
    // QDialog routes Esc through reject, so Esc asks this question too. The binder writes any
    // pending edit before RestauraDadosCliente runs, and a false result from it keeps the dialog
    // open.
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Ignorar as alterações de dados do Cliente ?")))
        return;
    m_vinculador->atualizaRegistro();
    if (!RestauraDadosCliente(m_dm))
        return;
    QDialog::reject();
}

void TFDados_Cliente::focoMudou(QWidget* agora)
{
    // Focus changes are ignored while the dialog is hidden or when the focus lands outside it.
    if (!isVisible() || !agora || !isAncestorOf(agora)) {
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(agora)) {
        // The '&' mnemonic marker is stripped, so "&OK" shows as "  Confirma OK". A control
        // without a kColuna property clears the bar.
        QString legenda = b->text();
        legenda.remove(QLatin1Char('&'));
        m_status->setText(QStringLiteral("  Confirma ") + legenda);
        return;
    }
    const QString coluna = agora->property(kColuna).toString();
    m_status->setText(coluna.isEmpty() ? QString() : QStringLiteral("  Informe ") + coluna);
}

bool EditaDadosCliente(QWidget* pai, TDM_Cupom& dm)
{
    // The result is true only when the dialog is accepted. A std::exception from building or
    // running it is reported and gives false.
    try {
        TFDados_Cliente janela(dm, pai);
        return janela.exec() == QDialog::Accepted;
    } catch (const std::exception& e) {
        TMensagens::MSG_Erro(QString::fromUtf8(e.what()));
        return false;
    }
}
