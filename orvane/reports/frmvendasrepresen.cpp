/*
 * Builds the sales-by-representative window: a date range, a choice of Analítico, Sintético or
 * Destinação, and Ok/Sair. Ok asks vendas::consultaVendas for the statement, its parameters and
 * the template, given the chosen type, the dates and the representative of the current scope. It
 * runs the statement into one table, and when rows come back it prepares the report with both
 * dates as variables and shows its preview. Everything Ok does runs inside ExecutaMostrandoFalhas.
 */
#include "frmvendasrepresen.h"

#include "cursorespera.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "funcoesjanela.h"
#include "janelasrelatorio.h"
#include "mensagens.h"
#include "motorrelatorio.h"
#include "relatorio.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmVendasRepresen::TfrmVendasRepresen(TDM_Cupom& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Vendas por Representante"));
    setObjectName(QStringLiteral("frmVendasRepresen"));
    auto* raiz = new QVBoxLayout(this);
    auto* datas = new QFormLayout;
    // Both date boxes start on today, so the default range is a single day.
    auto criaData = [this](const char* nome) {
        auto* d = new QDateEdit(QDate::currentDate(), this);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setObjectName(QLatin1String(nome));
        return d;
    };
    m_inicio = criaData("edDataInicial");
    m_fim = criaData("edDataFinal");
    datas->addRow(QStringLiteral("Data inicial"), m_inicio);
    datas->addRow(QStringLiteral("Data Final"), m_fim);
    raiz->addLayout(datas);

    auto* grupo = new QGroupBox(QStringLiteral("Informe o tipo"), this);
    auto* g = new QVBoxLayout(grupo);
    m_analitico = new QRadioButton(QStringLiteral("Analítico"), grupo);
    m_sintetico = new QRadioButton(QStringLiteral("Sintético"), grupo);
    m_destinacao = new QRadioButton(QStringLiteral("Destinação"), grupo);
    for (QRadioButton* r : {m_analitico, m_sintetico, m_destinacao}) g->addWidget(r);
    // Analítico starts checked; tipo() also falls back to it.
    m_analitico->setChecked(true);
    raiz->addWidget(grupo);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Ok"), this);
    auto* sair = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Sair"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    sair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(ok);
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    raiz->addStretch();
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    // Inside an MDI area the sub window that holds this widget is closed; standing alone, the
    // widget closes itself.
    connect(sair, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow")) parentWidget()->close();
        else close();
    });
    // Enter and Esc move between the controls, and EnterPressionaBotao sees each key first as the
    // hook.
    InstalaNavegaEnterEsc(this, &EnterPressionaBotao);
    resize(360, 260);
}

// Any value other than Analitico and Sintetico checks Destinação.
void TfrmVendasRepresen::escolheTipo(vendas::TipoVendas tipo)
{
    (tipo == vendas::TipoVendas::Analitico ? m_analitico
     : tipo == vendas::TipoVendas::Sintetico ? m_sintetico : m_destinacao)->setChecked(true);
}

// Returns Analitico when neither of the other two is checked.
vendas::TipoVendas TfrmVendasRepresen::tipo() const
{
    if (m_sintetico->isChecked()) return vendas::TipoVendas::Sintetico;
    if (m_destinacao->isChecked()) return vendas::TipoVendas::Destinacao;
    return vendas::TipoVendas::Analitico;
}

// Returns true only when a preview was shown. No rows, or a failure stopped inside
// ExecutaMostrandoFalhas, leave it false.
bool TfrmVendasRepresen::Ok()
{
    bool mostrou = false;
    ExecutaMostrandoFalhas([&] {
        const QDate inicio = m_inicio->date(), fim = m_fim->date();
        const vendas::ConsultaVendas c = vendas::consultaVendas(tipo(), inicio, fim, vendas::representanteDoEscopo());
        TabelaRelatorio tabela;
        {
            // CursorEspera is scoped to the query alone, so it is gone before the message or the
            // preview appears.
            CursorEspera espera;
            tabela = tabelaDoSql(QString(), m_dm.Conexao(), c.sql, c.parametros);
        }
        // An empty result shows a message and returns before any report object is made.
        if (tabela.linhas.isEmpty()) {
            TMensagens::MSG_Informacao(QStringLiteral("Sem registros !"));
            return;
        }
        TRelatorio relatorio(&m_dm.Conexao());
        relatorio.adicionaTabela(std::move(tabela));
        // The dates reach the template as dd.MM.yyyy text, quoted by QuotedToFR, in the Parametros
        // category.
        relatorio.SetFRVariable(QStringLiteral("pDATA_INICIO"),
                                TRelatorio::QuotedToFR(inicio.toString(QStringLiteral("dd.MM.yyyy"))), QStringLiteral("Parametros"));
        relatorio.SetFRVariable(QStringLiteral("pDATA_FIM"),
                                TRelatorio::QuotedToFR(fim.toString(QStringLiteral("dd.MM.yyyy"))), QStringLiteral("Parametros"));
        RelatorioPreparado r = relatorio.prepara(c.modelo);
        // The variables are removed as soon as prepara has used them.
        relatorio.DelFRVariable(QStringLiteral("pDATA_INICIO"));
        relatorio.DelFRVariable(QStringLiteral("pDATA_FIM"));
        r.titulo = QStringLiteral("Vendas por Representante");
        // The preview gets window(), the top-level window that contains this widget.
        MostraPrevia(r, window());
        mostrou = true;
    });
    return mostrou;
}
