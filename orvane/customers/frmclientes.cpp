/*
 * A customer register window built on TfrmModelo: a list grid of customers plus a four-page
 * record, with the data held by a TCadastroCliente that owns the customer data set and its detail
 * sets. Helper methods create the editors and bind each one to a field through liga. Plain field
 * names go to the base window's binder; "TABLE.FIELD" names go to one extra Vinculador per detail
 * set. The standard change, delete, save and undo actions are rewired to the customer's own
 * methods, which edit the details with the customer, check the record with ConfereCliente before
 * saving and redirect to a duplicate. Leaving the type, CPF/CNPJ or state-registration box while
 * editing runs its check at once, and m_conferindo keeps the focus moves made by these checks from
 * running them again.
 */
#include "frmclientes.h"

#include "cadastrocliente.h"
#include "campodata.h"
#include "camposjanela.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "documentos.h"
#include "funcoesjanela.h"
#include "inscricaoestadual.h"
#include "mensagens.h"
#include "pesquisas.h"
#include "sistema.h"
#include "transacao.h"
#include "vinculador.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>

namespace {

// Key field used to locate a customer in the list data set, both after a search and when a
// duplicate is opened.
const QString kCodigo = QStringLiteral("CODIGO");

// A CNPJ or CPF typed bare (a CNPJ's letters in any case) shown with its mask.
QString mascaraDocumento(const QString& texto)
{
    // Callers compare the result with the input, so the field is written only when masking
    // actually changes the text.
    return FormataDocumento(texto);
}

// The constructor with the page as parent installs the grid as the page's layout; every side gets
// a 12-pixel margin.
QGridLayout* gradePagina(QWidget* pagina)
{
    auto* g = new QGridLayout(pagina);
    g->setContentsMargins(12, 12, 12, 12);
    return g;
}

// The group box takes ownership of the layout it is given, so callers pass a fresh layout each
// time.
QGroupBox* grupo(const QString& titulo, QLayout* conteudo)
{
    auto* g = new QGroupBox(titulo);
    g->setLayout(conteudo);
    return g;
}

// A field name and its column title as plain C strings; titles are read as UTF-8 so accented
// titles keep their letters.
struct Coluna {
    const char* campo;
    const char* titulo;
};

// The grid of a data set shows these columns only, with these titles; dates as dd/MM/yyyy.
void mostraColunas(DataSet* ds, std::initializer_list<Coluna> colunas)
{
    // Every field is hidden first, so the grid shows only the listed columns, whatever else the
    // query returned.
    for (int i = 0; i < ds->fieldCount(); ++i)
        ds->fieldDef(ds->field(i).nome).visivel = false;
    for (const Coluna& c : colunas) {
        // A listed field the data set lacks is skipped rather than created, so a list may name
        // columns that a data set does not have.
        if (!ds->hasField(QLatin1String(c.campo)))
            continue;
        Campo& campo = ds->fieldDef(QLatin1String(c.campo));
        campo.visivel = true;
        campo.rotulo = QString::fromUtf8(c.titulo);
        // Only fields typed as Data get the day/month/year display; other types keep their own
        // format.
        if (campo.tipo == TipoCampo::Data)
            campo.formato = QStringLiteral("dd/MM/yyyy");
    }
}

// A database failure of a step is shown; the window carries on.
void mostraFalhaBanco(const std::function<void()>& passo)
{
    // Only ErroDataSet is caught here; any other exception still reaches the caller.
    try {
        passo();
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
}

} // namespace

TfrmClientes::TfrmClientes(TDM_Cupom& dm, QWidget* parent) : TfrmModelo(&dm, parent)
{
    setObjectName(QStringLiteral("frmClientes"));
    setTitulo(QStringLiteral("Cadastro de Clientes"));
    setProperty("maximizada", true);

    // The register object uses the data module's connection and is parented to this window, which
    // therefore owns it.
    m_cad = new TCadastroCliente(dm.Conexao(), this);
    // Navigation and locking go through the data module; the lambda holds dm by reference, so the
    // data module must outlive this window.
    m_cad->defineOperacao([&dm](DataSet& d, TTipoNaveg t) { return dm.LockRecordII(d, t); });
    // With a single representative only that representative's customers.
    m_cad->defineRepresentante(ParametrosPedido().MaisDeUmRepresentante ? QString() : Sys().Cod_Representante);

    DataSet* c = m_cad->Cliente();
    mostraColunas(c, {{"CODIGO", "Código"}, {"RAZAO_SOCIAL", "Razão Social"}, {"NOME_FANTASIA_EMITDEST", "Nome Fantasia"},
                      {"CGC", "CNPJ / CPF"}, {"CIDADE", "Cidade"}, {"UF", "UF"}, {"INATIVO", "Inativo"}});
    // The customer set becomes the base window's list set, and the grid shows only the columns
    // chosen above.
    defineCadastro(c);
    grade()->setItemDelegate(new TDelegadoMaiusculas(grade(), QStringLiteral("INATIVO")));
    grade()->horizontalHeader()->setStretchLastSection(true);
    // A double click on a row opens the record page of that row without entering edit mode.
    connect(grade(), &QAbstractItemView::doubleClicked, this, [this] { MostraFicha(); });

    // The detail rows' fields are known once they have been read.
    mostraFalhaBanco([this] { m_cad->CarregaDetalhes(); });
    // Only float fields of the Ficha detail get the thousands-and-two-decimals display; the other
    // detail sets keep their defaults.
    for (DataSet* d : {m_cad->Ficha()})
        for (const Campo& campo : d->fields())
            if (campo.tipo == TipoCampo::Flutuante)
                d->fieldDef(campo.nome).formato = QStringLiteral("#,##0.00");

    // Pages are added in this order because mostraFalha and abreFicha select tabs by index, with
    // index 3 being Complementos 3.
    m_paginas = new QTabWidget(cxtsDados());
    m_paginas->setObjectName(QStringLiteral("pcDados"));
    m_paginas->addTab(paginaDadosPessoais(), QStringLiteral("Dados &Pessoais"));
    m_paginas->addTab(paginaComplementos1(), QStringLiteral("Complementos &1"));
    m_paginas->addTab(paginaComplementos2(), QStringLiteral("Complementos &2"));
    m_paginas->addTab(paginaComplementos3(), QStringLiteral("Complementos &3"));
    auto* l = new QVBoxLayout(cxtsDados());
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(m_paginas);

    // The customer's own behaviour for the standard actions.
    for (QAction* a : {actAlterar, actExcluir, actGravar, actDesfazer})
        disconnect(a, &QAction::triggered, this, nullptr);
    // With the base window's triggered handlers disconnected above, each of these actions now runs
    // only the customer's method.
    connect(actAlterar, &QAction::triggered, this, &TfrmClientes::AlterarCliente);
    connect(actExcluir, &QAction::triggered, this, &TfrmClientes::ExcluirCliente);
    // The result of the save is dropped here; GravarCliente shows its own messages.
    connect(actGravar, &QAction::triggered, this, [this] { GravarCliente(); });
    connect(actDesfazer, &QAction::triggered, this, &TfrmClientes::DesfazerCliente);
    // Moving through the list refreshes the detail editors and the enabled state; atualizaDetalhes
    // ignores this while editing.
    connect(c, &DataSet::scrolled, this, &TfrmClientes::atualizaDetalhes);
    // Every focus change in the application reaches saiuDe, which keeps only moves between this
    // window's own widgets.
    connect(qApp, &QApplication::focusChanged, this, &TfrmClientes::saiuDe);

    // Look-ups are loaded after all four pages exist, because the page builders are what fill
    // m_consultas.
    carregaConsultas();
    aoMudarEstado();
    resize(900, 620);
}

TfrmClientes::~TfrmClientes() = default;

// ---------------------------------------------------------------- editors

void TfrmClientes::liga(QWidget* editor, const QString& campo)
{
    // Splits "TABLE.FIELD": "CAD_FICHACLI.MAIOR_ATRASO" gives ponto 12, nome "MAIOR_ATRASO" and
    // object name "edCAD_FICHACLI_MAIOR_ATRASO", while a plain "CGC" keeps ponto -1 and becomes
    // "edCGC".
    const int ponto = int(campo.indexOf(QLatin1Char('.')));
    const QString nome = ponto < 0 ? campo : campo.mid(ponto + 1);
    editor->setObjectName(QStringLiteral("ed") + QString(campo).replace(QLatin1Char('.'), QLatin1Char('_')));
    if (ponto < 0) {
        vincula(editor, campo);
    } else {
        const QString tabela = campo.left(ponto);
        DataSet* ds = nullptr;
        // The detail set is the one whose object name equals the prefix; if several matched, the
        // last would win.
        for (DataSet* d : {m_cad->Obs(), m_cad->Ficha(), m_cad->Msg(), m_cad->EndCob(), m_cad->Info()})
            if (d->objectName() == tabela)
                ds = d;
        Vinculador* v = nullptr;
        // One binder per detail table, found again by its "tabela" property, so later editors of
        // the same table join it.
        for (Vinculador* existente : std::as_const(m_vinculadoresDetalhe))
            if (existente->property("tabela").toString() == tabela)
                v = existente;
        if (!v) {
            v = new Vinculador(ds, this);
            v->setControlaSomenteLeitura(false);
            v->setProperty("tabela", tabela);
            m_vinculadoresDetalhe << v;
        }
        v->vincula(editor, nome);
    }
    // Each editor is kept under its full name, and also under the bare name only when that name is
    // free. "CAD_DESTMSG.OBSERVACOES" is bound first and takes "OBSERVACOES";
    // "CAD_DESTOBS.OBSERVACOES" is then found only by its full name.
    m_editores.insert(campo, editor);
    if (!m_editores.contains(nome))
        m_editores.insert(nome, editor);
}

QLineEdit* TfrmClientes::texto(const QString& campo, int largura, bool maiusculo)
{
    auto* e = new QLineEdit;
    if (maiusculo)
        CampoMaiusculo(e);
    // A width of zero or less leaves the edit free to stretch with its layout.
    if (largura > 0)
        e->setMaximumWidth(largura);
    liga(e, campo);
    return e;
}

QComboBox* TfrmClientes::lista(const QString& campo, const QStringList& valores)
{
    auto* cb = new QComboBox;
    // Each item's text is also its data, so the stored value is exactly the text shown.
    for (const QString& v : valores)
        cb->addItem(v, v);
    liga(cb, campo);
    return cb;
}

CampoData* TfrmClientes::data(const QString& campo)
{
    auto* d = new CampoData;
    // Date boxes keep a narrow band of 125 to 140 pixels, whatever the layout offers.
    d->setMinimumWidth(125);
    d->setMaximumWidth(140);
    liga(d, campo);
    return d;
}

// A code chosen from a look-up list; its description goes with it.
QComboBox* TfrmClientes::consulta(const QString& campoCodigo, const QString& campoDescricao, const QString& sql)
{
    auto* cb = new QComboBox;
    cb->setMinimumWidth(220);
    // Only the query is recorded here; carregaConsultas runs it later and fills the box.
    m_consultas.insert(cb, sql);
    liga(cb, campoCodigo);
    // activated fires only on a user's choice. Items read "code - description", so the description
    // starts after the code plus three characters: "07 - CENTRO" with code "07" gives mid(5) =
    // "CENTRO". The empty first item clears the description. Nothing is written unless the record
    // is being edited.
    connect(cb, &QComboBox::activated, this, [this, cb, campoDescricao](int i) {
        DataSet* c = m_cad->Cliente();
        const QString codigo = cb->itemData(i).toString();
        if (c->isEditing())
            c->setValue(campoDescricao, codigo.isEmpty() ? QString() : cb->itemText(i).mid(codigo.size() + 3));
    });
    return cb;
}

void TfrmClientes::carregaConsultas()
{
    for (auto it = m_consultas.cbegin(); it != m_consultas.cend(); ++it) {
        QList<QStringList> linhas;
        mostraFalhaBanco([this, &it, &linhas] {
            // The query runs on the customer set's own connection when it has one, otherwise on
            // the data module's; its columns 0 and 1 are the code and the description.
            QSqlQuery q = executaSql(m_cad->Cliente()->conexao() ? *m_cad->Cliente()->conexao() : dm()->Conexao(),
                                     it.value());
            while (q.next())
                linhas.append({q.value(0).toString(), q.value(1).toString()});
        });
        // The box shows code and description; the code is the value.
        QComboBox* cb = it.key();
        // A failed query shows its error and leaves the box holding only the empty item.
        cb->clear();
        // The empty first item with empty data stands for "no code".
        cb->addItem(QString(), QString());
        for (const QStringList& l : std::as_const(linhas))
            cb->addItem(l[0] + QStringLiteral(" - ") + l[1], l[0]);
    }
    // After refilling, the editors re-read their fields so that each box selects the item of the
    // stored code.
    if (vinculador())
        vinculador()->atualizaEditores();
}

QWidget* TfrmClientes::paginaDadosPessoais()
{
    auto* p = new QWidget;
    QGridLayout* g = gradePagina(p);
    g->setHorizontalSpacing(10);

    QLineEdit* codigo = texto(QStringLiteral("CODIGO"), 70);
    // The code is never typed: it is read-only, left out of the tab order and marked with
    // habilitaEdicao false, the same mark the financial boxes carry.
    codigo->setReadOnly(true);
    codigo->setFocusPolicy(Qt::NoFocus);
    codigo->setProperty("habilitaEdicao", false);
    codigo->setToolTip(QStringLiteral("Campo código (Aceita somente letras e números (Ex. X876))"));
    MostraSomenteLeitura(codigo, true);
    QComboBox* tipo = lista(QStringLiteral("TIPO_PESSOA"), {QStringLiteral("FISICA"), QStringLiteral("JURIDICA")});
    QLineEdit* cgc = texto(QStringLiteral("CGC"), 170);
    cgc->setPlaceholderText(QStringLiteral("99.999.999/9999-99"));
    QLineEdit* ie = texto(QStringLiteral("IE"), 170);
    QLineEdit* cidade = texto(QStringLiteral("CIDADE"), 220);
    // Choice 0 is the customer's own city; escolheCidade then calls DefineCidade.
    m_btCidade = botaoCidade(QStringLiteral("btCidade"), 0);
    // The placeholder follows the data set's TIPO_PESSOA, not the box text; any value but FISICA
    // shows the CNPJ mask, and aoMudarEstado then enables or disables IE.
    connect(tipo, &QComboBox::currentIndexChanged, this, [this, cgc] {
        const bool juridica = m_cad->Cliente()->asString(QStringLiteral("TIPO_PESSOA")) != QLatin1String("FISICA");
        cgc->setPlaceholderText(juridica ? QStringLiteral("99.999.999/9999-99") : QStringLiteral("999.999.999-99"));
        aoMudarEstado();
    });

    auto rotulo = [](const char* t) { return new QLabel(QString::fromUtf8(t)); };
    int linha = 0;
    // Label at the given column and the editor in the next one, spanning vao columns. Pairs sit at
    // columns 0, 2 and 4, so a span of 3 from column 1 fills columns 1 to 3.
    auto par = [&](int coluna, const char* titulo, QWidget* w, int vao = 1) {
        g->addWidget(rotulo(titulo), linha, coluna);
        g->addWidget(w, linha, coluna + 1, 1, vao);
    };
    par(0, "Código", codigo);
    par(2, "Tipo Pessoa", tipo);
    par(4, "Data Cadastro", data(QStringLiteral("DATA_CADASTRO")));
    ++linha;
    par(0, "CPF/CNPJ", cgc);
    par(2, "Insc. Estadual", ie);
    par(4, "RG", texto(QStringLiteral("RG"), 150));
    ++linha;
    par(0, "Razão Social", texto(QStringLiteral("RAZAO_SOCIAL")), 3);
    par(4, "Nome Fantasia", texto(QStringLiteral("NOME_FANTASIA_EMITDEST")));
    ++linha;
    par(0, "Endereço", texto(QStringLiteral("ENDERECO")), 3);
    par(4, "Bairro", texto(QStringLiteral("BAIRRO")));
    ++linha;
    auto* linhaCidade = new QHBoxLayout;
    linhaCidade->setContentsMargins(0, 0, 0, 0);
    linhaCidade->addWidget(cidade);
    linhaCidade->addWidget(m_btCidade);
    auto* caixaCidade = new QWidget;
    caixaCidade->setLayout(linhaCidade);
    par(0, "Cidade", caixaCidade);
    par(2, "UF", texto(QStringLiteral("UF"), 50));
    par(4, "País", texto(QStringLiteral("PAIS")));
    ++linha;
    par(0, "CEP", texto(QStringLiteral("CEP"), 110));
    par(2, "Telefone", texto(QStringLiteral("TELEFONE"), 170));
    par(4, "Celular", texto(QStringLiteral("CELULAR"), 170));
    ++linha;
    par(0, "Contato", texto(QStringLiteral("CONTATO")));
    par(2, "Fax", texto(QStringLiteral("FAX"), 170));
    par(4, "Insc. Municipal", texto(QStringLiteral("IM"), 150));
    ++linha;
    par(0, "E-mail", texto(QStringLiteral("ENDERECO_ELETRONICO"), 0, false), 3);
    par(4, "Página Web", texto(QStringLiteral("PAGINA_WEB"), 0, false));
    ++linha;
    par(0, "Tipo Assis.", lista(QStringLiteral("TIPO_ASSISTENCIA"), {QStringLiteral("EVENTUAL"), QStringLiteral("CONTRATUAL")}));
    par(2, "Situação", lista(QStringLiteral("SITUACAO_DO_CLIENTE"), {QStringLiteral("BOM"), QStringLiteral("REGULAR"),
                                                                    QStringLiteral("PESSIMO"), QStringLiteral("RECADASTRO")}));
    par(4, "Reg. Tributário", lista(QStringLiteral("REGIME_TRIBUTARIO"), {QStringLiteral("SIMPLES NACIONAL"),
                                                                          QStringLiteral("SIMPLES NAC. ESRB"),
                                                                          QStringLiteral("OUTROS")}));
    ++linha;
    par(0, "Inativo", lista(QStringLiteral("INATIVO"), {QStringLiteral("S"), QStringLiteral("N")}));
    par(2, "CF", lista(QStringLiteral("CONSUMIDOR_FINAL"), {QStringLiteral("S"), QStringLiteral("N")}));
    ++linha;
    // A stretching empty row keeps the fields at the top, and columns 1, 3 and 5 share the spare
    // width among the editors.
    g->setRowStretch(linha, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    return p;
}

QWidget* TfrmClientes::paginaComplementos1()
{
    auto* p = new QWidget;
    QGridLayout* g = gradePagina(p);

    // The financial record comes from the head office: shown, not typed.
    auto mostra = [this](QWidget* w) {
        // Only a QLineEdit is set read-only; a date box is only taken out of the tab order and
        // marked.
        w->setProperty("habilitaEdicao", false);
        w->setFocusPolicy(Qt::NoFocus);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setReadOnly(true);
            MostraSomenteLeitura(e, true);
        }
        return w;
    };
    auto* financeiro = new QFormLayout;
    // Each row pairs a date with a value from CAD_FICHACLI, shown side by side.
    const struct { const char* titulo; const char* data; const char* valor; } compras[] = {
        {"Primeira compra", "CAD_FICHACLI.DATA_DA_PRIMEIRA_COMPRA", "CAD_FICHACLI.VALOR_DA_PRIMEIRA_COMPRA"},
        {"Última compra", "CAD_FICHACLI.DATA_DA_ULTIMA_COMPRA", "CAD_FICHACLI.VALOR_DA_ULTIMA_COMPRA"},
        {"Maior fatura", "CAD_FICHACLI.DATA_DA_MAIOR_FATURA", "CAD_FICHACLI.MAIOR_FATURA"},
    };
    for (const auto& c : compras) {
        auto* h = new QHBoxLayout;
        h->addWidget(mostra(data(QLatin1String(c.data))));
        h->addWidget(mostra(texto(QLatin1String(c.valor), 120)));
        h->addStretch();
        financeiro->addRow(QString::fromUtf8(c.titulo), h);
    }
    auto* limites = new QFormLayout;
    limites->addRow(QStringLiteral("Limite de Crédito"), mostra(texto(QStringLiteral("CAD_FICHACLI.LIMITE_DE_CREDITO"), 120)));
    // Discount and freight distance are customer fields and stay editable, unlike the credit limit
    // above them.
    limites->addRow(QStringLiteral("Desconto permitido (%)"), texto(QStringLiteral("TAXA_DESCONTO_PERMITIDO"), 80));
    limites->addRow(QStringLiteral("Km Frete"), texto(QStringLiteral("KM_FRETE"), 80));
    auto* atrasos = new QFormLayout;
    atrasos->addRow(QStringLiteral("Maior atraso (dias)"), mostra(texto(QStringLiteral("CAD_FICHACLI.MAIOR_ATRASO"), 80)));
    atrasos->addRow(QStringLiteral("Data do maior atraso"), mostra(data(QStringLiteral("CAD_FICHACLI.DATA_DO_MAIOR_ATRASO"))));
    atrasos->addRow(QStringLiteral("Valor do maior atraso"), mostra(texto(QStringLiteral("CAD_FICHACLI.VALOR_DO_MAIOR_ATRASO"), 120)));
    atrasos->addRow(QStringLiteral("Número de atrasos"), mostra(texto(QStringLiteral("CAD_FICHACLI.NUMERO_DE_ATRASOS"), 80)));

    auto* classificacao = new QFormLayout;
    // Each look-up gives its code field, the description field written on a choice, and its query.
    // Redespacho and Transportadora read the same table but write to different fields.
    const struct { const char* titulo; const char* codigo; const char* descricao; const char* sql; } listas[] = {
        {"Área", "CODIGO_DA_AREA", "DESCRICAO_DA_AREA",
         "SELECT CODIGO_DA_AREA, DESCRICAO_DA_AREA FROM CAD_AREA ORDER BY DESCRICAO_DA_AREA"},
        {"Redespacho", "CODIGO_TRANSP_REDESPACHO", "NOME_FANTASIA_REDESPACHO",
         "SELECT CODIGO_DA_TRANSPORTADORA, NOME_FANTASIA_TRANSPORT FROM VEN_TRANSPOR ORDER BY NOME_FANTASIA_TRANSPORT"},
        {"Rota", "CODIGO_DA_ROTA", "DESCRICAO_DA_ROTA",
         "SELECT CODIGO_DA_ROTA, DESCRICAO_DA_ROTA FROM CAD_ROTA ORDER BY DESCRICAO_DA_ROTA"},
        {"Cobrador", "CODIGO_DO_COBRADOR", "DESCRICAO_DO_COBRADOR",
         "SELECT CODIGO_DO_COBRADOR, DESCRICAO_DO_COBRADOR FROM CAD_COBRADOR ORDER BY DESCRICAO_DO_COBRADOR"},
        {"Representante", "CODIGO_DO_REPRESENTANTE", "NOME_FANTASIA_REPRESENT",
         "SELECT CODIGO_DO_REPRESENTANTE, NOME_FANTASIA_REPRESENT FROM CAD_REPRESEN ORDER BY NOME_FANTASIA_REPRESENT"},
        {"Atividade", "CODIGO_ATIVIDADE", "DESCRICAO_ATIVIDADE",
         "SELECT CODIGO_ATIVIDADE, DESCRICAO_ATIVIDADE FROM CAD_ATIVID ORDER BY DESCRICAO_ATIVIDADE"},
        {"Transportadora", "CODIGO_DA_TRANSPORTADORA", "NOME_FANTASIA_TRANSPORT",
         "SELECT CODIGO_DA_TRANSPORTADORA, NOME_FANTASIA_TRANSPORT FROM VEN_TRANSPOR ORDER BY NOME_FANTASIA_TRANSPORT"},
        {"Centro de Custo", "CODIGO_CCUSTO", "DESCRICAO_CCUSTO",
         "SELECT CODIGO_CCUSTO, DESCRICAO_CCUSTO FROM COR_CCUSTO ORDER BY DESCRICAO_CCUSTO"},
    };
    for (const auto& l : listas)
        classificacao->addRow(QString::fromUtf8(l.titulo),
                              consulta(QLatin1String(l.codigo), QLatin1String(l.descricao), QLatin1String(l.sql)));

    // Both boxes bind a field named OBSERVACOES, in two different detail tables.
    auto* mensagem = new QPlainTextEdit;
    liga(mensagem, QStringLiteral("CAD_DESTMSG.OBSERVACOES"));
    auto* observacao = new QPlainTextEdit;
    liga(observacao, QStringLiteral("CAD_DESTOBS.OBSERVACOES"));
    auto* lm = new QVBoxLayout;
    lm->addWidget(mensagem);
    auto* lo = new QVBoxLayout;
    lo->addWidget(observacao);

    g->addWidget(grupo(QStringLiteral("Financeiro"), financeiro), 0, 0);
    g->addWidget(grupo(QStringLiteral("Limites"), limites), 1, 0);
    g->addWidget(grupo(QStringLiteral("Atrasos"), atrasos), 2, 0);
    // Classificação spans rows 0 to 2 of the second column, and the row of observations takes the
    // extra height.
    g->addWidget(grupo(QStringLiteral("Classificação"), classificacao), 0, 1, 3, 1);
    g->addWidget(grupo(QStringLiteral("Observação para Venda"), lm), 3, 0);
    g->addWidget(grupo(QStringLiteral("Observação"), lo), 3, 1);
    g->setRowStretch(3, 1);
    return p;
}

QWidget* TfrmClientes::paginaComplementos2()
{
    auto* p = new QWidget;
    QGridLayout* g = gradePagina(p);
    // For "ENTREGA" the fields are CAD_END_COB.ENDERECO_DE_ENTREGA and so on. The button is stored
    // through the reference, and qual 1 means delivery and 2 billing, as escolheCidade passes qual
    // == 1 on.
    auto endereco = [this](const char* sufixo, QToolButton*& botao, int qual) {
        auto* f = new QFormLayout;
        const QString s = QLatin1String(sufixo);
        f->addRow(QStringLiteral("Endereço"), texto(QStringLiteral("CAD_END_COB.ENDERECO_DE_") + s));
        f->addRow(QStringLiteral("Bairro"), texto(QStringLiteral("CAD_END_COB.BAIRRO_DE_") + s));
        botao = botaoCidade(QStringLiteral("btCidade_") + s, qual);
        auto* h = new QHBoxLayout;
        h->addWidget(texto(QStringLiteral("CAD_END_COB.CIDADE_DE_") + s, 220));
        h->addWidget(botao);
        h->addSpacing(12);
        h->addWidget(new QLabel(QStringLiteral("UF")));
        h->addWidget(texto(QStringLiteral("CAD_END_COB.UF_DE_") + s, 50));
        h->addStretch();
        f->addRow(QStringLiteral("Cidade"), h);
        f->addRow(QStringLiteral("CEP"), texto(QStringLiteral("CAD_END_COB.CEP_DE_") + s, 110));
        return f;
    };
    g->addWidget(grupo(QStringLiteral("Endereço de Entrega"), endereco("ENTREGA", m_btCidadeEntrega, 1)), 0, 0);
    g->addWidget(grupo(QStringLiteral("Endereço de Cobrança"), endereco("COBRANCA", m_btCidadeCobranca, 2)), 0, 1);

    DataSet* aut = m_cad->Autorizados();
    mostraColunas(aut, {{"SEQUENCIA", "Seq."}, {"NOME", "Nome"}, {"ENDERECO", "Endereço"}, {"CGC_CPF", "CPF/CNPJ"},
                        {"TELEFONE", "Telefone"}, {"DATA_DA_AUTORIZACAO", "Autorizado em"}});
    // The authorised persons grid is a model over the Autorizados set; aoMudarEstado makes it
    // editable only while the customer is being edited.
    m_gradeAut = new QTableView;
    m_gradeAut->setObjectName(QStringLiteral("gradeAutorizados"));
    auto* modelo = new DataSetModel(aut, m_gradeAut);
    modelo->setObjectName(QStringLiteral("modeloAutorizados"));
    m_gradeAut->setModel(modelo);
    modelo->sincronizaCursor(m_gradeAut);
    m_gradeAut->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_gradeAut->horizontalHeader()->setStretchLastSection(true);
    m_gradeAut->verticalHeader()->hide();
    m_gradeAut->setProperty("habilitaEdicao", false);
    m_btNovoAut = new QPushButton(QStringLiteral("Incluir"));
    m_btNovoAut->setObjectName(QStringLiteral("btNovoAutorizado"));
    m_btExcluiAut = new QPushButton(QStringLiteral("Excluir"));
    m_btExcluiAut->setObjectName(QStringLiteral("btExcluiAutorizado"));
    // A new authorised row is added through the register; a database error shows a message and the
    // focus stays put.
    connect(m_btNovoAut, &QPushButton::clicked, this, [this] {
        mostraFalhaBanco([this] {
            m_cad->NovoAutorizado();
            m_gradeAut->setFocus();
        });
    });
    connect(m_btExcluiAut, &QPushButton::clicked, this, &TfrmClientes::ExcluiAutorizado);
    auto* la = new QVBoxLayout;
    la->addWidget(m_gradeAut, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_btNovoAut);
    botoes->addWidget(m_btExcluiAut);
    botoes->addStretch();
    la->addLayout(botoes);
    g->addWidget(grupo(QStringLiteral("Relação de Autorizados"), la), 1, 0, 1, 2);
    g->setRowStretch(1, 1);
    return p;
}

QWidget* TfrmClientes::paginaComplementos3()
{
    auto* p = new QWidget;
    QGridLayout* g = gradePagina(p);
    auto* comercial = new QFormLayout;
    // Builds REFERENCIA_COMERCIAL1 to REFERENCIA_COMERCIAL3, each under a matching "Referência n"
    // label.
    for (int i = 1; i <= 3; ++i)
        comercial->addRow(QStringLiteral("Referência %1").arg(i),
                          texto(QStringLiteral("CAD_DESTINFO.REFERENCIA_COMERCIAL%1").arg(i)));
    auto* bancaria = new QFormLayout;
    bancaria->addRow(QStringLiteral("Referência"), texto(QStringLiteral("CAD_DESTINFO.REFERENCIA_BANCARIA")));
    auto* spc = new QComboBox;
    // The box shows words but stores a letter: "Sim" becomes "S", "Não" becomes "N", and the empty
    // item stores nothing.
    spc->addItem(QString(), QString());
    spc->addItem(QStringLiteral("Sim"), QStringLiteral("S"));
    spc->addItem(QStringLiteral("Não"), QStringLiteral("N"));
    liga(spc, QStringLiteral("CAD_DESTINFO.SPC"));
    auto* h = new QHBoxLayout;
    h->addWidget(spc);
    h->addWidget(new QLabel(QStringLiteral("Consulta")));
    h->addWidget(data(QStringLiteral("CAD_DESTINFO.CONSULTA_SPC")));
    h->addStretch();
    bancaria->addRow(QStringLiteral("SPC"), h);

    auto* socios = new QFormLayout;
    auto pessoa = [this](const char* nome, const char* cpf) {
        auto* l = new QHBoxLayout;
        l->addWidget(texto(QLatin1String(nome)), 1);
        l->addWidget(new QLabel(QStringLiteral("CPF")));
        l->addWidget(texto(QLatin1String(cpf), 150));
        return l;
    };
    socios->addRow(QStringLiteral("Pai / Sócio 1"), pessoa("CAD_DESTINFO.PAI_SOCIO", "CAD_DESTINFO.CGC_CPF_PAI_SOCIO"));
    socios->addRow(QStringLiteral("Mãe / Sócio 2"), pessoa("CAD_DESTINFO.MAE_SOCIO", "CAD_DESTINFO.CGC_CPF_MAE_SOCIO"));
    socios->addRow(QStringLiteral("Renda / Faturamento"), texto(QStringLiteral("CAD_DESTINFO.RENDA_FATURAMENTO"), 140));
    socios->addRow(QStringLiteral("Nascimento"), data(QStringLiteral("CAD_DESTINFO.DATA_DE_NASCIMENTO")));
    socios->addRow(QStringLiteral("Imóvel próprio (valor)"), texto(QStringLiteral("CAD_DESTINFO.IMOVEL_PROPRIO_VALOR")));
    auto* parente = new QFormLayout;
    parente->addRow(QStringLiteral("Nome"), texto(QStringLiteral("CAD_DESTINFO.NOME_PARENTE")));
    parente->addRow(QStringLiteral("Endereço"), texto(QStringLiteral("CAD_DESTINFO.ENDERECO_PARENTE")));
    auto* trabalho = new QFormLayout;
    trabalho->addRow(QStringLiteral("Local"), texto(QStringLiteral("CAD_DESTINFO.LOCAL_TRABALHO")));
    trabalho->addRow(QStringLiteral("Endereço"), texto(QStringLiteral("CAD_DESTINFO.ENDERECO_TRABALHO")));
    trabalho->addRow(QStringLiteral("Tempo"), texto(QStringLiteral("CAD_DESTINFO.TEMPO_TRABALHO")));
    auto* fiador = new QFormLayout;
    fiador->addRow(QStringLiteral("Nome"), texto(QStringLiteral("CAD_DESTINFO.NOME_FIADOR")));
    fiador->addRow(QStringLiteral("Endereço"), texto(QStringLiteral("CAD_DESTINFO.ENDERECO_FIADOR")));
    fiador->addRow(QStringLiteral("CPF/CNPJ"), texto(QStringLiteral("CAD_DESTINFO.CGC_CPF_FIADOR"), 170));
    fiador->addRow(QStringLiteral("Telefone"), texto(QStringLiteral("CAD_DESTINFO.TELEFONE_FIADOR"), 170));

    g->addWidget(grupo(QStringLiteral("Referência Comercial"), comercial), 0, 0);
    g->addWidget(grupo(QStringLiteral("Referência Bancária"), bancaria), 0, 1);
    g->addWidget(grupo(QStringLiteral("Pais/Sócio/Conjugue"), socios), 1, 0);
    g->addWidget(grupo(QStringLiteral("Parente"), parente), 1, 1);
    g->addWidget(grupo(QStringLiteral("Trabalho"), trabalho), 2, 0);
    g->addWidget(grupo(QStringLiteral("Fiador"), fiador), 2, 1);
    g->setRowStretch(3, 1);
    return p;
}

// ---------------------------------------------------------------- state

void TfrmClientes::showEvent(QShowEvent* e)
{
    TfrmModelo::showEvent(e);
    // After the base window is shown, the editors and the enabled state are brought up to the
    // current record.
    atualizaDetalhes();
}

void TfrmClientes::atualizaDetalhes()
{
    // While editing, the refresh is skipped so that scrolling or showing the window does not
    // overwrite values being typed.
    if (m_cad->Cliente()->isEditing())
        return;
    mostraValores();
    aoMudarEstado();
}

void TfrmClientes::aoMudarEstado()
{
    TfrmModelo::aoMudarEstado();
    // Does nothing beyond the base window's work until the register object exists.
    if (!m_cad)
        return;
    const bool editando = Editando();
    actExcluir->setEnabled(m_cad->PodeExcluir());
    // IE is enabled for any person type but FISICA.
    if (QWidget* ie = editor(QStringLiteral("IE")))
        ie->setEnabled(m_cad->Cliente()->asString(QStringLiteral("TIPO_PESSOA")) != QLatin1String("FISICA"));
    // The grid is null until the second page is built; once it exists, its editing and both
    // buttons follow the edit mode.
    if (m_gradeAut) {
        if (auto* modelo = qobject_cast<DataSetModel*>(m_gradeAut->model()))
            modelo->setEditable(editando);
        m_gradeAut->setEditTriggers(editando ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
        m_btNovoAut->setEnabled(editando);
        m_btExcluiAut->setEnabled(editando);
    }
}

void TfrmClientes::mostraValores()
{
    // The base binder and every detail binder are refreshed, so all four pages show the current
    // record.
    vinculador()->atualizaEditores();
    for (Vinculador* v : std::as_const(m_vinculadoresDetalhe))
        v->atualizaEditores();
}

void TfrmClientes::focaTipoPessoa()
{
    // Focus is set only when the box is visible, that is, when the record page is showing.
    if (QWidget* tipo = editor(QStringLiteral("TIPO_PESSOA")); tipo && tipo->isVisible())
        tipo->setFocus();
}

void TfrmClientes::abreFicha()
{
    // The values are loaded before the page is shown, the first tab is selected, and the state is
    // set before the focus moves.
    mostraValores();
    MostraFicha();
    m_paginas->setCurrentIndex(0);
    aoMudarEstado();
    focaTipoPessoa();
}

QToolButton* TfrmClientes::botaoCidade(const QString& nome, int qual)
{
    auto* b = new QToolButton;
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Abre a tela de cadastro de cidades."));
    // The button remembers which address it serves and hands that number to escolheCidade.
    connect(b, &QToolButton::clicked, this, [this, qual] { escolheCidade(qual); });
    return b;
}

// ---------------------------------------------------------------- actions

void TfrmClientes::Novo()
{
    try {
        // The new record gets the user's representative code and user name. A false result ends
        // without a message, an exception ends with one, and only a success opens the record page.
        if (!m_cad->Novo(Sys().Cod_Representante, Sys().Nome_Usuario))
            return;
    } catch (const std::exception&) {
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível inserir novo registro !"));
        return;
    }
    abreFicha();
}

void TfrmClientes::AlterarCliente()
{
    // A second click while already editing does nothing.
    if (Editando())
        return;
    // Locks and edits the customer row first; if the details then fail, the customer edit is
    // undone so no half-open edit remains.
    if (!operacao(tnEditar)) {
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível alterar o registro !"));
        return;
    }
    try {
        m_cad->EditaDetalhes();
    } catch (const std::exception&) {
        m_cad->Desfaz();
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível alterar o registro !"));
        return;
    }
    abreFicha();
}

void TfrmClientes::ExcluirCliente()
{
    // The action is also disabled by aoMudarEstado; this check covers a call made while it is
    // enabled.
    if (!m_cad->PodeExcluir())
        return;
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Deseja excluir o registro?")))
        return;
    try {
        m_cad->Exclui();
    } catch (const std::exception&) {
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível excluir o registro !"));
    }
    // Runs even after a failed delete, so the page always shows what the data set now holds.
    atualizaDetalhes();
}

bool TfrmClientes::GravarCliente()
{
    if (!Editando())
        return false;
    // The value being typed reaches its field first.
    m_conferindo = true;
    // With m_conferindo set, the focus move made here skips the checks in saiuDe, yet the focused
    // editor still writes its value.
    focusNextChild();
    m_conferindo = false;
    // The base binder and then each detail binder push the editor values into their fields before
    // the checks.
    vinculador()->atualizaRegistro();
    for (Vinculador* v : std::as_const(m_vinculadoresDetalhe))
        v->atualizaRegistro();
    // A number typed bare is kept with its mask, as when the box is left.
    DataSet* c = m_cad->Cliente();
    const QString cgc = c->asString(QStringLiteral("CGC"));
    if (mascaraDocumento(cgc) != cgc)
        c->setValue(QStringLiteral("CGC"), mascaraDocumento(cgc));
    // The rules take the system customer code and whether partner data is required, which is when
    // the order parameter is "S".
    const RegrasCadastroCliente regras{Sys().Sys_Cod_Cliente, ParametrosPedido().InformaDadosSocio == QLatin1String("S")};
    const FalhaCliente falha = ConfereCliente(*m_cad->Cliente(), *m_cad->Info(), regras);
    if (!falha.ok()) {
        mostraFalha(falha);
        return false;
    }
    bool gravou = false;
    // Retries as long as the user agrees. The register's status text goes to the record label. A
    // duplicate CPF/CNPJ ends the save and opens the other customer instead.
    for (;;) {
        gravou = m_cad->Grava([this](const QString& aviso) { rotuloRegistro()->setText(aviso); });
        if (gravou)
            break;
        if (!m_cad->ClienteDuplicado().isEmpty()) {
            const QString outro = m_cad->ClienteDuplicado();
            mostraFalhaBanco([this, &outro] { abreDuplicado(outro); });
            return false;
        }
        if (!TMensagens::MSG_Conf_Geral(QStringLiteral("O registro não foi salvo\r\nTentar salva-lo novamente ?"))) {
            TMensagens::MSG_Erro(QStringLiteral("O registro não foi salvo !"));
            break;
        }
    }
    // Reached after a save or after the user gives up; the editors are refreshed either way, and
    // the result tells which.
    mostraValores();
    aoMudarEstado();
    m_paginas->setCurrentIndex(0);
    focaTipoPessoa();
    return gravou;
}

void TfrmClientes::mostraFalha(const FalhaCliente& f)
{
    // An error shows an error dialog, anything else a warning; both carry the check's message.
    if (f.erro)
        TMensagens::MSG_Erro(f.mensagem);
    else
        TMensagens::MSG_Atencao(f.mensagem);
    // A cleared value is shown cleared.
    mostraValores();
    MostraFicha();
    // Page 3 is chosen only for a Complementos3 failure; every other failure goes to the first
    // page.
    m_paginas->setCurrentIndex(f.pagina == PaginaCliente::Complementos3 ? 3 : 0);
    QWidget* alvo = editor(f.campo);
    // The failing field gets the focus only if it is both visible and enabled.
    if (alvo && alvo->isVisible() && alvo->isEnabled())
        alvo->setFocus();
    // A missing or wrong city opens the city picker for the customer's own address.
    if (f.campo == QLatin1String("CIDADE"))
        escolheCidade(0);
}

void TfrmClientes::DesfazerCliente()
{
    try {
        // On success the editors are refreshed and the list returns; a failure leaves the page as
        // it is and shows a message.
        m_cad->Desfaz();
        mostraValores();
        MostraLista();
        aoMudarEstado();
    } catch (const std::exception&) {
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível desfazer alterações o registro !"));
    }
}

void TfrmClientes::Localizar()
{
    // Searching is ignored while editing, and an empty code means the search was cancelled.
    if (Editando())
        return;
    const QString codigo = PesquisaCliente(this, *dm());
    if (codigo.isEmpty())
        return;
    // The record page opens only when the code is found in the list set.
    if (m_cad->Cliente()->locate(kCodigo, codigo))
        MostraFicha();
}

void TfrmClientes::ExcluiAutorizado()
{
    DataSet* aut = m_cad->Autorizados();
    // Nothing is done outside edit mode, on a closed set, or on an empty set with no pending row;
    // a new unsaved row can still be deleted.
    if (!Editando() || !aut->active() || (aut->isEmpty() && !aut->isEditing()))
        return;
    // "Não" keeps the person as it is.
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Confirma Exclusão do Registro ?")))
        return;
    mostraFalhaBanco([this] { m_cad->ExcluiAutorizado(); });
}

void TfrmClientes::escolheCidade(int qual)
{
    // Cities are chosen only while editing; a cancelled search changes nothing.
    if (!Editando())
        return;
    QString cidade, uf;
    if (!PesquisaCidade(this, *dm(), &cidade, &uf))
        return;
    mostraFalhaBanco([&] {
        // Choice 0 sets the customer's own city and state; 1 sets the delivery address, 2 the
        // billing one.
        if (qual == 0)
            m_cad->DefineCidade(cidade, uf);
        else
            m_cad->DefineCidadeEndereco(qual == 1, cidade, uf);
    });
    mostraValores();
}

// ---------------------------------------------------------------- leaving a box

void TfrmClientes::saiuDe(QWidget* antes, QWidget* agora)
{
    // Checks run only on focus leaving this window's own widgets during an edit, and never during
    // a move made by a check.
    if (m_conferindo || !antes || !Editando() || !isAncestorOf(antes))
        return;
    // A dialog taking the focus is no leaving of the box.
    if (!agora || !isAncestorOf(agora))
        return;
    QWidget* tipo = editor(QStringLiteral("TIPO_PESSOA"));
    // Set for the whole check, because the checks themselves move the focus.
    m_conferindo = true;
    if (antes == tipo) {
        vinculador()->atualizaRegistro();
        // A private person's state registration is set to "ISENTO" and shown at once.
        if (m_cad->Cliente()->asString(QStringLiteral("TIPO_PESSOA")) == QLatin1String("FISICA")) {
            m_cad->Cliente()->setValue(QStringLiteral("IE"), QStringLiteral("ISENTO"));
            vinculador()->atualizaEditores();
        }
        aoMudarEstado();
    } else if (antes == editor(QStringLiteral("CGC")) && agora != tipo) {
        confereCgc();
    } else if (antes == editor(QStringLiteral("IE"))) {
        confereIe();
    }
    m_conferindo = false;
}

void TfrmClientes::confereCgc()
{
    DataSet* c = m_cad->Cliente();
    vinculador()->atualizaRegistro();
    const QString cgc = c->asString(QStringLiteral("CGC")).trimmed();
    // An empty number is left for the save's own checks.
    if (cgc.isEmpty())
        return;
    QWidget* caixa = editor(QStringLiteral("CGC"));
    const bool juridica = c->asString(QStringLiteral("TIPO_PESSOA")) == QLatin1String("JURIDICA");
    // JURIDICA is checked as a CNPJ; every other type is checked as a CPF.
    if (juridica ? !ValidaCGC(cgc) : !ValidaCPF(cgc)) {
        TMensagens::MSG_Erro(juridica ? QStringLiteral("CNPJ Inválido !") : QStringLiteral("CPF Inválido !"));
        // An invalid number is cleared and the focus returns to its box, so the user must type it
        // again.
        c->setValue(QStringLiteral("CGC"), QString());
        vinculador()->atualizaEditores();
        caixa->setFocus();
        return;
    }
    // A valid number is stored with its mask before the duplicate search, so the search compares
    // masked numbers.
    c->setValue(QStringLiteral("CGC"), mascaraDocumento(cgc));
    vinculador()->atualizaEditores();
    mostraFalhaBanco([this, c] {
        // The duplicate search runs only when the register says the CPF/CNPJ is used to identify
        // customers.
        if (!m_cad->UtilizaCgcCliente())
            return;
        const QString outro = m_cad->ClienteComMesmoCgc(c->asString(QStringLiteral("CGC")));
        if (!outro.isEmpty())
            abreDuplicado(outro);
    });
}

void TfrmClientes::abreDuplicado(const QString& outro)
{
    // The number is registered already: that customer is opened instead of a second one.
    TMensagens::MSG_Informacao(QStringLiteral("CPF/CNPJ já cadastrado para o cliente ") + outro + QStringLiteral(" !"));
    // The current edit is undone first. The other customer is opened for change when found;
    // otherwise the list is shown.
    m_cad->Desfaz();
    if (m_cad->Cliente()->locate(kCodigo, outro))
        AlterarCliente();
    else
        MostraLista();
}

void TfrmClientes::confereIe()
{
    DataSet* c = m_cad->Cliente();
    vinculador()->atualizaRegistro();
    const QString ie = c->asString(QStringLiteral("IE")).trimmed();
    const QString uf = c->asString(QStringLiteral("UF"));
    // Empty, or the state not known yet: the save checks it.
    if (ie.isEmpty() || uf.isEmpty() || c->asString(QStringLiteral("TIPO_PESSOA")) != QLatin1String("JURIDICA"))
        return;
    // Separators are removed before validation: "123.456/789-0" becomes "1234567890", checked
    // against the record's UF.
    QString limpa = ie;
    for (const QChar ch : QStringLiteral("./-"))
        limpa.remove(ch);
    if (ValidaInscricaoEstadual(limpa, uf))
        return;
    // An invalid registration is cleared, then the error is shown and the focus returns to the IE
    // box.
    c->setValue(QStringLiteral("IE"), QString());
    vinculador()->atualizaEditores();
    TMensagens::MSG_Erro(QStringLiteral("Inscrião Estadual Inválida !"));
    editor(QStringLiteral("IE"))->setFocus();
}
