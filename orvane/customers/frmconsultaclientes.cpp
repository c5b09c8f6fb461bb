/*
 * Looks up one customer by code and shows its credit position read-only across tabs, with the data
 * loaded by TPosicaoCliente. The constructor builds each caption box through caixa, which files it
 * in m_caixas under its caption, and each list page through criaLista, which files a grid, footer
 * and summed column in m_listas under its page caption. Ir completes the typed code, calls Carrega
 * and then mostra, which refills every box and list from the position's datasets and totals.
 * mostra looks widgets up by those same caption strings, so the constructor's captions and
 * mostra's tables must match exactly. The name combo is filled on the first show only, and closing
 * the window releases the position.
 */
#include "frmconsultaclientes.h"

#include "clientes.h"
#include "cursorespera.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "frmpedidog.h"
#include "gradevazia.h"
#include "mensagens.h"
#include "posicaocliente.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Amounts as the lists show them: negatives in brackets.
QString valor(double v)
{
    // The sign is taken off before formatting and shown as brackets instead, so -12.5 comes out as
    // the formatted 12.5 wrapped in "(" and ")".
    const QString t = formataNumero(std::abs(v), QStringLiteral("#,##0.00"));
    return v < 0 ? QLatin1Char('(') + t + QLatin1Char(')') : t;
}

QString textoData(const QVariant& v)
{
    // A null or invalid date gives an empty string, so a missing date shows a blank box rather
    // than a placeholder.
    return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Each caption is both a tab title and the key of its list in m_listas; mostraLista, grade and
// rodape look lists up by this exact text.
const char* const kPedidos = "Pedidos em Aberto";
const char* const kVencidos = "Títulos Vencidos";
const char* const kAVencer = "Títulos a Vencer";
const char* const kACompensar = "A Compensar";
const char* const kSemFundo = "Sem Fundo";
const char* const kCompensados = "Compensados";

} // namespace

TfrmConsultaClientes::TfrmConsultaClientes(TDM_Cupom& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmConsultaClientes"));
    setWindowTitle(QStringLiteral("Consulta Crédito"));
    setProperty("maximizada", true);
    // Parented to the window so Qt deletes it with the window; it must exist before the
    // constructor's final call to mostra, which dereferences it.
    m_posicao = new TPosicaoCliente(dm.Conexao(), this);

    // The search bar.
    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("edCodigo"));
    // Codes are at most four characters; Ir passes shorter entries through CompletaCodigoCliente
    // before loading.
    m_codigo->setMaxLength(4);
    m_codigo->setMaximumWidth(70);
    // The filter lets Enter in this field run Ir (see eventFilter).
    m_codigo->installEventFilter(this);
    m_razao = new QComboBox(this);
    m_razao->setObjectName(QStringLiteral("cbRazaoSocial"));
    m_razao->setMinimumWidth(320);
    m_ir = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Ir (F2)"), this);
    m_venda = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Venda"), this);
    m_fechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Fechar"), this);
    m_venda->setObjectName(QStringLiteral("btVenda"));
    connect(m_ir, &QPushButton::clicked, this, &TfrmConsultaClientes::Ir);
    connect(m_venda, &QPushButton::clicked, this, &TfrmConsultaClientes::Venda);
    // When embedded in an MDI subwindow the frame is closed, so no empty subwindow is left behind;
    // otherwise the widget closes itself.
    connect(m_fechar, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // With this context F2 fires only while focus is inside this window, so other open windows
    // with their own F2 do not clash.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, &TfrmConsultaClientes::Ir);
    // A name chosen puts its code in "Código".
    connect(m_razao, &QComboBox::activated, this, [this](int i) { m_codigo->setText(m_razao->itemData(i).toString()); });

    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Código"), this));
    barra->addWidget(m_codigo);
    barra->addSpacing(8);
    barra->addWidget(new QLabel(QStringLiteral("Razão Social"), this));
    barra->addWidget(m_razao, 1);
    barra->addWidget(m_ir);
    barra->addWidget(m_venda);
    barra->addWidget(m_fechar);

    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("pcPaginas"));

    // "Cliente": the record, read-only.
    auto* cliente = new QWidget;
    auto* fc = new QGridLayout(cliente);
    // Captions are laid out two per row, with labels in columns 0 and 2 and boxes in columns 1 and
    // 3; each caption also keys its box for mostra.
    const char* camposCliente[][2] = {{"Código", "Razão Social"}, {"CPF/CNPJ", "IE"}, {"Endereço", "Bairro"},
                                      {"CEP", "Cidade"},          {"UF", "Fone"},   {"Contato", "Representante"}};
    int linha = 0;
    for (const auto& par : camposCliente) {
        for (int c = 0; c < 2; ++c) {
            fc->addWidget(new QLabel(QString::fromUtf8(par[c])), linha, c * 2);
            fc->addWidget(caixa(QString::fromUtf8(par[c])), linha, c * 2 + 1);
        }
        ++linha;
    }
    // Observação spans columns 1 to 3, and the stretch on the row below keeps the other rows
    // packed at the top.
    fc->addWidget(new QLabel(QStringLiteral("Observação")), linha, 0, Qt::AlignTop);
    QLabel* obs = caixa(QStringLiteral("Observação"));
    obs->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    obs->setWordWrap(true);
    obs->setMinimumHeight(90);
    fc->addWidget(obs, linha, 1, 1, 3);
    fc->setRowStretch(linha + 1, 1);
    fc->setColumnStretch(1, 1);
    fc->setColumnStretch(3, 1);
    m_paginas->addTab(cliente, QStringLiteral("Cliente"));

    // "Posição": purchases, delays and the summary.
    auto* posicao = new QWidget;
    auto* gp = new QGridLayout(posicao);
    auto* compras = new QGridLayout;
    int lc = 0;
    // Each purchase row gets two boxes keyed by the caption plus " (data)" or " (valor)", e.g.
    // "Primeira (data)"; mostra builds the same keys.
    for (const char* t : {"Primeira", "Última", "Maior"}) {
        compras->addWidget(new QLabel(QString::fromUtf8(t)), lc, 0);
        compras->addWidget(caixa(QString::fromUtf8(t) + QStringLiteral(" (data)")), lc, 1);
        compras->addWidget(caixa(QString::fromUtf8(t) + QStringLiteral(" (valor)")), lc, 2);
        ++lc;
    }
    compras->addWidget(new QLabel(QStringLiteral("Cadastro")), lc, 0);
    compras->addWidget(caixa(QStringLiteral("Cadastro")), lc, 1);
    ++lc;
    compras->addWidget(new QLabel(QStringLiteral("Situação")), lc, 0);
    compras->addWidget(caixa(QStringLiteral("Situação")), lc, 1);
    auto* gCompras = new QGroupBox(QStringLiteral("Compras"));
    gCompras->setLayout(compras);

    auto* atrasos = new QGridLayout;
    atrasos->addWidget(new QLabel(QStringLiteral("O maior atraso foi")), 0, 0);
    atrasos->addWidget(caixa(QStringLiteral("Maior atraso")), 0, 1);
    atrasos->addWidget(new QLabel(QStringLiteral("dias")), 0, 2);
    atrasos->addWidget(new QLabel(QStringLiteral("em")), 1, 0);
    atrasos->addWidget(caixa(QStringLiteral("Data do atraso")), 1, 1);
    atrasos->addWidget(new QLabel(QStringLiteral("com")), 2, 0);
    atrasos->addWidget(caixa(QStringLiteral("Valor do atraso")), 2, 1);
    atrasos->addWidget(new QLabel(QStringLiteral("frequência")), 3, 0);
    atrasos->addWidget(caixa(QStringLiteral("Frequência")), 3, 1);
    atrasos->addWidget(new QLabel(QStringLiteral("vezes.")), 3, 2);
    auto* gAtrasos = new QGroupBox(QStringLiteral("Atrasos"));
    gAtrasos->setLayout(atrasos);

    auto* resumo = new QFormLayout;
    // These captions are both row labels and m_caixas keys, and mostra's resumo table must repeat
    // them exactly, including the lowercase "a vencer" that differs from the tab "Títulos a
    // Vencer".
    for (const char* t : {"+ Pedidos em Aberto", "+ Títulos a vencer", "+ Títulos Vencidos", "+ Cheques a Descontar",
                          "+ em Compensação", "= Total", "- Limite de Crédito", "= Disponibilidade"}) {
        QLabel* c = caixa(QString::fromUtf8(t));
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c->setMinimumWidth(140);
        resumo->addRow(QString::fromUtf8(t), c);
    }
    auto* gResumo = new QGroupBox(QStringLiteral("Resumo dos Movimentos"));
    gResumo->setLayout(resumo);
    gp->addWidget(gCompras, 0, 0);
    gp->addWidget(gAtrasos, 1, 0);
    gp->addWidget(gResumo, 0, 1, 2, 1);
    gp->setRowStretch(2, 1);
    m_paginas->addTab(posicao, QStringLiteral("Posição"));

    // The second argument names the column that mostraLista sums into the page footer.
    m_paginas->addTab(criaLista(QString::fromUtf8(kPedidos), QStringLiteral("PRECO_TOTAL")),
                      QString::fromUtf8(kPedidos));
    // The cheque lists sit in a nested tab widget, but their captions are still flat keys in
    // m_listas like the other lists.
    auto* cheques = new QTabWidget;
    cheques->setObjectName(QStringLiteral("pcCheques"));
    for (const char* t : {kACompensar, kSemFundo, kCompensados})
        cheques->addTab(criaLista(QString::fromUtf8(t), QStringLiteral("VALOR")), QString::fromUtf8(t));
    m_paginas->addTab(cheques, QStringLiteral("Cheques a Descontar/Compensar"));
    for (const char* t : {kVencidos, kAVencer})
        m_paginas->addTab(criaLista(QString::fromUtf8(t), QStringLiteral("SALDO_DO_DOCUMENTO")), QString::fromUtf8(t));

    auto* l = new QVBoxLayout(this);
    l->addLayout(barra);
    l->addWidget(m_paginas, 1);
    resize(900, 560);
    // Runs once before any customer is loaded, so the boxes and grids start out showing the
    // unloaded position.
    mostra();
}

TfrmConsultaClientes::~TfrmConsultaClientes() = default;

QLabel* TfrmConsultaClientes::caixa(const QString& rotulo)
{
    auto* c = new QLabel;
    c->setFrameShape(QFrame::StyledPanel);
    c->setTextInteractionFlags(Qt::TextSelectableByMouse);
    c->setMinimumWidth(90);
    // QHash::insert replaces an existing key, so a repeated caption would leave the earlier box
    // unreachable for mostra.
    m_caixas.insert(rotulo, c);
    return c;
}

QWidget* TfrmConsultaClientes::criaLista(const QString& pagina, const QString& campoValor)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    // Lista is stored by value, but it only holds pointers, so every copy taken from m_listas
    // refers to the same grid and footer.
    Lista lista;
    lista.grade = new TGradeVazia(w);
    lista.grade->setObjectName(QStringLiteral("grade ") + pagina);
    lista.grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista.grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista.grade->setAlternatingRowColors(true);
    lista.grade->verticalHeader()->hide();
    lista.rodape = new QLabel(w);
    lista.rodape->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lista.campoValor = campoValor;
    l->addWidget(lista.grade, 1);
    l->addWidget(lista.rodape);
    m_listas.insert(pagina, lista);
    return w;
}

QString TfrmConsultaClientes::valorMostrado(const QString& rotulo) const
{
    QLabel* c = m_caixas.value(rotulo);
    // An unknown caption yields an empty string instead of a null dereference.
    return c ? c->text() : QString();
}

QTableView* TfrmConsultaClientes::grade(const QString& pagina) const
{
    // An unknown page returns a default Lista, so the result is nullptr.
    return m_listas.value(pagina).grade;
}

QString TfrmConsultaClientes::rodape(const QString& pagina) const
{
    QLabel* r = m_listas.value(pagina).rodape;
    return r ? r->text() : QString();
}

void TfrmConsultaClientes::carregaNomes()
{
    m_razao->clear();
    try {
        // If the dataset throws, the error is shown and the combo keeps whatever names were added
        // before the failure.
        for (const ClienteEscolha& c : ListaClientesEscolha(m_dm))
            m_razao->addItem(c.razaoSocial + QStringLiteral("  (") + c.codigo + QLatin1Char(')'), c.codigo);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    // No name is preselected; Ir selects one once a customer is found.
    m_razao->setCurrentIndex(-1);
}

void TfrmConsultaClientes::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Guards the one-time setup so showing again, e.g. after a restore, neither reloads the names
    // nor resets the tab and focus.
    if (m_mostrado)
        return;
    m_mostrado = true;
    carregaNomes();
    m_paginas->setCurrentIndex(0);
    m_codigo->setFocus();
}

void TfrmConsultaClientes::closeEvent(QCloseEvent* e)
{
    // Releases what the position holds for the customer, and the close is accepted
    // unconditionally.
    m_posicao->Libera();
    e->accept();
}

bool TfrmConsultaClientes::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == m_codigo && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Enter on a blank code falls through to the default handling; otherwise the key is
        // consumed so it goes no further.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !m_codigo->text().trimmed().isEmpty()) {
            Ir();
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void TfrmConsultaClientes::Ir()
{
    const QString codigo = CompletaCodigoCliente(m_codigo->text().trimmed());
    // An empty completed code returns silently and leaves the screen as it was.
    if (codigo.isEmpty())
        return;
    // The completed code is written back so the user sees exactly which code was searched.
    m_codigo->setText(codigo);
    bool achou = false;
    try {
        // The wait cursor lives only inside the try block, so it is gone before any message box
        // appears.
        CursorEspera espera;
        achou = m_posicao->Carrega(codigo);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        // On a dataset error mostra is skipped, so the screen is not refreshed.
        return;
    }
    // mostra runs before the not-found check, so the display is refreshed from the position
    // whether or not the customer was found.
    mostra();
    if (!achou) {
        TMensagens::MSG_Informacao(QStringLiteral("Cliente não Localizado !"));
        return;
    }
    // findData returns -1 when the code is not in the name list, which clears the combo's
    // selection.
    const int i = m_razao->findData(codigo);
    m_razao->setCurrentIndex(i);
}

void TfrmConsultaClientes::mostraLista(const QString& pagina, DataSet* ds,
                                       const QList<QPair<const char*, const char*>>& colunas)
{
    Lista lista = m_listas.value(pagina);
    // The old model is deleted only after the new one is installed, so the view never points at a
    // deleted model; deleting a null model is a no-op.
    QAbstractItemModel* antigo = lista.grade->model();
    int linhas = 0;
    double soma = 0;
    if (ds) {
        // Every field is hidden first and only the listed ones are shown again, so dataset columns
        // not named in colunas never appear; listed names the dataset lacks are skipped.
        for (int i = 0; i < ds->fieldCount(); ++i)
            ds->fieldDef(ds->field(i).nome).visivel = false;
        for (const auto& [campo, titulo] : colunas) {
            if (!ds->hasField(QLatin1String(campo)))
                continue;
            Campo& c = ds->fieldDef(QLatin1String(campo));
            c.visivel = true;
            c.rotulo = QString::fromUtf8(titulo);
            if (c.tipo == TipoCampo::Data)
                c.formato = QStringLiteral("dd/MM/yyyy");
            else if (c.tipo == TipoCampo::Flutuante || c.tipo == TipoCampo::Moeda)
                c.formato = QStringLiteral("#,##0.00");
        }
        auto* modelo = new DataSetModel(ds, lista.grade);
        modelo->setEditable(false);
        lista.grade->setModel(modelo);
        // The columns in the order given.
        QHeaderView* cabecalho = lista.grade->horizontalHeader();
        int posicao = 0;
        // Each listed column moves to the next visual slot in the given order, and posicao
        // advances only for columns that exist. For example, if NDD were absent, Dt.Emissão would
        // take slot 1.
        for (const auto& par : colunas) {
            const int coluna = modelo->columnOfField(QLatin1String(par.first));
            if (coluna >= 0)
                cabecalho->moveSection(cabecalho->visualIndex(coluna), posicao++);
        }
        lista.grade->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
        lista.grade->horizontalHeader()->setStretchLastSection(true);
        linhas = ds->recordCount();
        // The footer total sums campoValor over every record, e.g. rows of 100 and -30 give Total
        // 70.00 shown through valor; if the field is missing (v is -1), the total stays 0.
        const int v = ds->fieldIndex(lista.campoValor);
        for (int i = 0; i < linhas && v >= 0; ++i)
            soma += ds->valueAt(i, v).toDouble();
    } else {
        // With no dataset the grid is emptied and the footer shows zero records and a zero total.
        lista.grade->setModel(nullptr);
    }
    delete antigo;
    lista.rodape->setText(QStringLiteral("Registros: %1    Total: %2").arg(linhas).arg(valor(soma)));
}

void TfrmConsultaClientes::mostra()
{
    const TPosicaoCliente& p = *m_posicao;
    DataSet* c = p.Cliente();
    // Returns a null QVariant for a missing or empty dataset, so boxes go blank instead of reading
    // a nonexistent row.
    auto campo = [](DataSet* ds, const char* nome) {
        return ds && !ds->isEmpty() ? ds->value(QLatin1String(nome)) : QVariant();
    };
    const struct { const char* rotulo; const char* campo; } cliente[] = {
        {"Código", "CODIGO"}, {"Razão Social", "RAZAO_SOCIAL"}, {"CPF/CNPJ", "CGC"}, {"IE", "IE"},
        {"Endereço", "ENDERECO"}, {"Bairro", "BAIRRO"}, {"CEP", "CEP"}, {"Cidade", "CIDADE"}, {"UF", "UF"},
        {"Contato", "CONTATO"}, {"Representante", "NOME_FANTASIA_REPRESENT"}, {"Situação", "SITUACAO_DO_CLIENTE"}};
    // Each caption here must already have been registered by caixa in the constructor, since the
    // looked-up box is dereferenced directly; Situação sits on the Posição page but is read from
    // the client dataset.
    for (const auto& x : cliente)
        m_caixas.value(QString::fromUtf8(x.rotulo))->setText(campo(c, x.campo).toString());
    // "(999)9999-9999" when the phone has its ten digits.
    QString fone = campo(c, "TELEFONE").toString();
    QString digitos;
    for (const QChar ch : fone)
        if (ch.isDigit())
            digitos += ch;
    // Only exactly ten digits are reformatted: "11 3333-4444" becomes "(11)3333-4444"; any other
    // count is shown as stored.
    if (digitos.size() == 10)
        fone = QStringLiteral("(%1)%2-%3").arg(digitos.left(2), digitos.mid(2, 4), digitos.mid(6));
    m_caixas.value(QStringLiteral("Fone"))->setText(fone);
    m_caixas.value(QStringLiteral("Cadastro"))->setText(textoData(campo(c, "DATA_CADASTRO")));
    // The observation text comes from its own dataset, not from the client row.
    m_caixas.value(QStringLiteral("Observação"))->setText(campo(p.Observacoes(), "OBSERVACOES").toString());

    DataSet* f = p.Ficha();
    // Without a financial record the amount and count boxes stay blank rather than showing zero;
    // the date boxes blank themselves through textoData.
    const bool temFicha = f && !f->isEmpty();
    auto dinheiro = [&](const char* nome) { return temFicha ? valor(campo(f, nome).toDouble()) : QString(); };
    const struct { const char* rotulo; const char* data; const char* valor; } compras[] = {
        {"Primeira", "DATA_DA_PRIMEIRA_COMPRA", "VALOR_DA_PRIMEIRA_COMPRA"},
        {"Última", "DATA_DA_ULTIMA_COMPRA", "VALOR_DA_ULTIMA_COMPRA"},
        {"Maior", "DATA_DA_MAIOR_FATURA", "MAIOR_FATURA"}};
    for (const auto& x : compras) {
        m_caixas.value(QString::fromUtf8(x.rotulo) + QStringLiteral(" (data)"))->setText(textoData(campo(f, x.data)));
        m_caixas.value(QString::fromUtf8(x.rotulo) + QStringLiteral(" (valor)"))->setText(dinheiro(x.valor));
    }
    m_caixas.value(QStringLiteral("Maior atraso"))->setText(temFicha ? campo(f, "MAIOR_ATRASO").toString() : QString());
    m_caixas.value(QStringLiteral("Data do atraso"))->setText(textoData(campo(f, "DATA_DO_MAIOR_ATRASO")));
    m_caixas.value(QStringLiteral("Valor do atraso"))->setText(dinheiro("VALOR_DO_MAIOR_ATRASO"));
    m_caixas.value(QStringLiteral("Frequência"))->setText(temFicha ? campo(f, "NUMERO_DE_ATRASOS").toString() : QString());

    // The summary figures are plain members of the position and go through formataNumero directly,
    // so negatives are not bracketed here as they are by valor in the lists.
    const struct { const char* rotulo; double valor; } resumo[] = {
        {"+ Pedidos em Aberto", p.PedidosEmAberto}, {"+ Títulos a vencer", p.TitulosAVencer},
        {"+ Títulos Vencidos", p.TitulosVencidos},   {"+ Cheques a Descontar", p.ChequesADescontar},
        {"+ em Compensação", p.ChequesACompensar},   {"= Total", p.Totalizar},
        {"- Limite de Crédito", p.LimiteCredito},   {"= Disponibilidade", p.Disponibilidade}};
    for (const auto& x : resumo)
        m_caixas.value(QString::fromUtf8(x.rotulo))->setText(formataNumero(x.valor, QStringLiteral("#,##0.00")));

    // The last column of each list is the one named as campoValor in criaLista, which the footer
    // totals.
    mostraLista(QString::fromUtf8(kPedidos), p.PedidosAbertos(),
                {{"DATA_DE_ENTREGA", "Data de Entrega"}, {"DATA_DE_EMISSAO", "Data de Emissão"},
                 {"NUMERO_DO_PEDIDO", "Núm. do Pedido"}, {"DESCRICAO_CONDPAGTO", "Condição de Pagamento"},
                 {"PRECO_TOTAL", "Preço Total"}});
    const QList<QPair<const char*, const char*>> cheque = {
        {"DATA_VENCIMENTO", "Dt.Vencto"}, {"CODIGO_BANCO", "Banco"}, {"NUMERO_CHEQUE", "Cheque"},
        {"TITULAR_CHEQUE", "Titular"}, {"VALOR", "Valor"}, {"SITUACAO", "Situação"}};
    mostraLista(QString::fromUtf8(kACompensar), p.ChequesACompensarLista(), cheque);
    mostraLista(QString::fromUtf8(kSemFundo), p.ChequesSemFundo(), cheque);
    mostraLista(QString::fromUtf8(kCompensados), p.ChequesCompensados(), cheque);
    const QList<QPair<const char*, const char*>> titulo = {
        {"DATA_DE_VENCIMENTO", "Dt.Vencto"}, {"NDD", "NDD"}, {"DATA_DE_EMISSAO", "Dt.Emissão"},
        {"TIPO_DO_DOCUMENTO", "Tp.Docto"}, {"NUMERO_DO_DOCUMENTO", "Num.Docto"}, {"TIPO_DO_PAGAMENTO", "Tp.Pagto"},
        {"DESCRICAO_DO_LANCAMENTO", "Tp.Carteira"}, {"SALDO_DO_DOCUMENTO", "Valor"}};
    mostraLista(QString::fromUtf8(kVencidos), p.TitulosVencidosLista(), titulo);
    mostraLista(QString::fromUtf8(kAVencer), p.TitulosAVencerLista(), titulo);
}

void TfrmConsultaClientes::Venda()
{
    // Without a callback from defineAbreVenda the button does nothing.
    if (!m_abreVenda)
        return;
    // The order window is opened or brought forward before the checks below, so it appears even
    // when no sale can be proposed.
    QWidget* janela = m_abreVenda();
    auto* pedido = qobject_cast<TfrmPedidoG*>(janela);
    // A sale is proposed only when the window is a TfrmPedidoG and a customer is actually loaded.
    if (!pedido || m_posicao->FCodigo().isEmpty())
        return;
    QAction* nova = pedido->Comando(ComandoPedido::NovaVenda);
    // A sale is offered only when the order window could start one right now.
    if (!nova || !nova->isEnabled() || !nova->isVisible())
        return;
    if (TMensagens::MSG_Conf_Geral(QStringLiteral("Abrir venda com o Cliente Selecionado ?")))
        pedido->setAgend_Cliente(m_posicao->FCodigo());
}
