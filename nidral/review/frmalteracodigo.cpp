/*
 * A base dialog holds two codes, the current one and the new one, each shown in a read-only box;
 * only defineOrigem and defineAlterado set them. Each subclass chooses which lookup kinds feed
 * each side by calling the injected Busca with a callback, so a side changes only when a row is
 * chosen. confirma accepts only when both sides are filled, and the caller reads the codes after
 * the dialog ends.
 */
#include "frmalteracodigo.h"

#include "mensagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nidral {

namespace {

QString codigoDe(const TfrmAlteraCodigo::Linha& l, const char* coluna)
{
    // Trimmed, so that padded catalogue values match the boxes and the blank check in confirma.
    return l.value(QString::fromLatin1(coluna)).toString().trimmed();
}

} // namespace

TfrmAlteraCodigo::TfrmAlteraCodigo(const QString& titulo, const QString& nome, Busca busca, QWidget* parent)
    : QDialog(parent)
    , m_busca(std::move(busca))
    , m_nome(nome)
{
    setWindowTitle(titulo);
    // Names derive from nome, for example "frmAlteraCST", "CST_Origem" and "CST_Alterado".
    setObjectName(QStringLiteral("frmAltera") + nome);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // Values reach the boxes only through the lookup buttons. The boxes take four characters at
    // most and are as wide as five zeros plus 16 pixels.
    auto caixa = [this](const QString& nomeObjeto) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nomeObjeto);
        e->setReadOnly(true);
        e->setMaxLength(4);
        e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        e->setAlignment(Qt::AlignCenter);
        return e;
    };
    m_caixaOrigem = caixa(nome + QStringLiteral("_Origem"));
    m_caixaAlterado = caixa(nome + QStringLiteral("_Alterado"));
    m_btOrigem = new QPushButton(QStringLiteral("..."), this);
    m_btAlterado = new QPushButton(QStringLiteral("..."), this);
    for (QPushButton* b : {m_btOrigem, m_btAlterado})
        b->setFixedWidth(32);
    m_btOrigem->setToolTip(QStringLiteral("Busca ") + nome + QStringLiteral(" atual"));
    m_btAlterado->setToolTip(QStringLiteral("Busca novo ") + nome);
    g->addWidget(new QLabel(nome + QStringLiteral(" Atual"), this), 0, 0, 1, 2, Qt::AlignCenter);
    g->addWidget(new QLabel(nome, this), 0, 3, 1, 2, Qt::AlignCenter);
    g->addWidget(m_caixaOrigem, 1, 0);
    g->addWidget(m_btOrigem, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Alterar para ->"), this), 1, 2);
    g->addWidget(m_caixaAlterado, 1, 3);
    g->addWidget(m_btAlterado, 1, 4);
    v->addLayout(g);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botoes->addWidget(m_ok);
    botoes->addWidget(cancelar);
    v->addLayout(botoes);
    connect(m_btOrigem, &QPushButton::clicked, this, [this] { buscaOrigem(); });
    connect(m_btAlterado, &QPushButton::clicked, this, [this] { buscaAlterado(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { confirma(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAlteraCodigo::defineOrigem(const QString& codigo)
{
    // Trimming here keeps the member and the box equal, and a code made only of spaces counts as
    // blank.
    m_origem = codigo.trimmed();
    m_caixaOrigem->setText(m_origem);
}

void TfrmAlteraCodigo::defineAlterado(const QString& codigo)
{
    m_alterado = codigo.trimmed();
    m_caixaAlterado->setText(m_alterado);
}

void TfrmAlteraCodigo::confirma()
{
    // A blank side closes the dialog as cancelled instead of leaving it open, so the caller sees a
    // rejection after the error.
    if (m_origem.isEmpty() || m_alterado.isEmpty()) {
        TMensagens::MSG_Erro(m_nome + QStringLiteral(" está em branco!"));
        reject();
        return;
    }
    accept();
}

TfrmAlteraCST::TfrmAlteraCST(Busca busca, QWidget* parent)
    : TfrmAlteraCodigo(QStringLiteral("Alterar CST"), QStringLiteral("CST"), std::move(busca), parent)
{
}

void TfrmAlteraCST::buscaCST(bool paraOrigem)
{
    // The origin digit first, then the CST of the tax situation.
    m_busca(tpiOrigem, [this, paraOrigem](const Linha& origem) {
        const QString digito = codigoDe(origem, "Codigo");
        m_busca(tpiCST_ICMSTN, [this, paraOrigem, digito](const Linha& cst) {
            const QString valor = digito + codigoDe(cst, "Codigo");
            paraOrigem ? defineOrigem(valor) : defineAlterado(valor);
        });
    });
}

void TfrmAlteraCST::buscaOrigem() { buscaCST(true); }
void TfrmAlteraCST::buscaAlterado() { buscaCST(false); }

TfrmAlteraCSOSN::TfrmAlteraCSOSN(Busca busca, QWidget* parent)
    : TfrmAlteraCodigo(QStringLiteral("Alterar CSOSN"), QStringLiteral("CSOSN"), std::move(busca), parent)
{
}

void TfrmAlteraCSOSN::buscaOrigem()
{
    m_busca(tpiCSOSNTN, [this](const Linha& l) { defineOrigem(codigoDe(l, "Codigo")); });
}

void TfrmAlteraCSOSN::buscaAlterado()
{
    // The new CSOSN can be picked only once the current one is set.
    if (origem().isEmpty()) {
        TMensagens::MSG_Erro(QStringLiteral("CSOSN Origem está em branco!"));
        return;
    }
    m_busca(tpiCSOSNTN, [this](const Linha& l) { defineAlterado(codigoDe(l, "Codigo")); });
}

TfrmAlteraCFOP::TfrmAlteraCFOP(Busca busca, std::function<bool()> temEmpresa, QWidget* parent)
    : TfrmAlteraCodigo(QStringLiteral("Alterar CFOP"), QStringLiteral("CFOP"), std::move(busca), parent)
    , m_temEmpresa(std::move(temEmpresa))
{
}

void TfrmAlteraCFOP::buscaOrigem()
{
    m_busca(tpiCFOPS, [this](const Linha& l) { defineOrigem(codigoDe(l, "Codigo_Fiscal_de_Operacao")); });
}

void TfrmAlteraCFOP::buscaAlterado()
{
    // With no callback the check is skipped; otherwise the entry-CFOP lookup waits for a company.
    if (m_temEmpresa && !m_temEmpresa()) {
        TMensagens::MSG_Erro(QStringLiteral("Informe a Empresa!"));
        return;
    }
    m_busca(tpiCFOPE, [this](const Linha& l) { defineAlterado(codigoDe(l, "Codigo_Fiscal_de_Operacao")); });
}

} // namespace nidral
