/*
 * Shows orders placed between two dates and returns the one picked. The constructor defines the
 * DataSet's fields by hand and seeds the dates, from the CONSULTA_VENDA section when
 * MantemUltimaConsulta is "S" and otherwise today. It then builds the grid and searches
 * immediately. Pesquisa builds the SQL with SqlConsultaVenda from the dates and the session
 * values, then reopens m_vendas; atualizaStatus follows the cursor and enables Ok and Copiar only
 * when there are rows. Escolhe sets FNum_Pedido and FNumNotaGerada and accepts, Copia duplicates
 * an order and reloads the current month, and done writes both dates back on every close.
 */
#include "frmconsultavenda.h"

#include "consultavenda.h"
#include "cursorespera.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dm_cupom.h"
#include "mensagens.h"
#include "sistema.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// A missing key or a stored text that does not parse as dd/MM/yyyy gives an invalid date, so
// padrao is returned in its place.
QDate dataGuardada(const char* chave, const QDate& padrao)
{
    const QDate d = QDate::fromString(TDM_Cupom::LeIni(QStringLiteral("CONSULTA_VENDA"), QLatin1String(chave), QString()), kFormatoData);
    return d.isValid() ? d : padrao;
}

} // namespace

TFConsultaVenda::TFConsultaVenda(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_vendas(new DataSet(this))
{
    setObjectName(QStringLiteral("FConsultaVenda"));
    setWindowTitle(QStringLiteral("Consulta de Vendas"));
    resize(940, 480);

    // Fields are declared before any query, with type, display format and visibility. Nota is
    // hidden but still read by Escolhe.
    struct Coluna { const char* nome; const char* titulo; TipoCampo tipo; const char* formato; bool visivel; };
    const Coluna colunas[] = {
        {"CODIGO_DA_EMPRESA", "Emp.", TipoCampo::Texto, "", true},
        {"NUMERO_DO_PEDIDO", "Nº Pedido", TipoCampo::Texto, "", true},
        {"NOME_FANTASIA_REPRESENT", "Vendedor", TipoCampo::Texto, "", true},
        {"RAZAO_SOCIAL", "Cliente", TipoCampo::Texto, "", true},
        {"DESCRICAO_DA_DESTINACAO", "Destinação", TipoCampo::Texto, "", true},
        {"DATA_INCLUSAO", "Data", TipoCampo::Data, "dd/MM/yyyy", true},
        {"HORA_INCLUSAO", "Hora", TipoCampo::Texto, "", true},
        {"VALOR_NOTA_FISCAL", "Valor", TipoCampo::Flutuante, "#,##0.00", true},
        {"SITUACAO_DO_PEDIDO", "Status", TipoCampo::Texto, "", true},
        {"NUMERO_NOTA_GERADA_ULTIMA", "Nota", TipoCampo::Texto, "", false},
    };
    for (const Coluna& c : colunas) {
        Campo campo;
        campo.nome = QLatin1String(c.nome);
        campo.tipo = c.tipo;
        campo.rotulo = QString::fromUtf8(c.titulo);
        campo.formato = QLatin1String(c.formato);
        campo.visivel = c.visivel;
        m_vendas->addField(campo);
    }

    // Saved dates are used only when this parameter is "S"; done saves them whatever its value.
    const bool mantem = ParametrosPedido().MantemUltimaConsulta == QLatin1String("S");
    const QDate hoje = QDate::currentDate();
    m_inicio = new QDateEdit(mantem ? dataGuardada("DTINI", hoje) : hoje, this);
    m_fim = new QDateEdit(mantem ? dataGuardada("DTFIM", hoje) : hoje, this);
    for (QDateEdit* d : {m_inicio, m_fim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kFormatoData);
        // Filtered so that Enter in either date runs the search.
        d->installEventFilter(this);
    }
    m_inicio->setObjectName(QStringLiteral("edDataInicial"));
    m_fim->setObjectName(QStringLiteral("edDataFinal"));

    m_ir = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Ir (F2)"), this);
    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Ok (Alt+O)"), this);
    m_copiar = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Copiar"), this);
    m_fechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Fechar (Alt+F4)"), this);
    m_ir->setObjectName(QStringLiteral("btnIr"));
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_copiar->setObjectName(QStringLiteral("btnCopiar"));
    m_fechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton* b : {m_ir, m_ok, m_copiar, m_fechar})
        b->setAutoDefault(false);
    connect(m_ir, &QPushButton::clicked, this, &TFConsultaVenda::Pesquisa);
    connect(m_ok, &QPushButton::clicked, this, &TFConsultaVenda::Escolhe);
    connect(m_copiar, &QPushButton::clicked, this, &TFConsultaVenda::Copia);
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &TFConsultaVenda::Pesquisa);

    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("gradeVendas"));
    m_grade->setModel(new DataSetModel(m_vendas, m_grade));
    m_grade->setAlternatingRowColors(true);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->setDefaultSectionSize(22);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->installEventFilter(this);
    // The model is the DataSetModel set just above, which makes the static_cast valid.
    static_cast<DataSetModel*>(m_grade->model())->sincronizaCursor(m_grade);
    connect(m_grade, &QTableView::doubleClicked, this, &TFConsultaVenda::Escolhe);
    // Keeps the counter and the Ok and Copiar enabled state on the current record whenever the
    // cursor moves.
    connect(m_vendas, &DataSet::scrolled, this, &TFConsultaVenda::atualizaStatus);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("barraStatus"));
    m_status->setFrameShape(QFrame::StyledPanel);

    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Data Inicial"), this));
    barra->addWidget(m_inicio);
    barra->addWidget(new QLabel(QStringLiteral("Data Final  "), this));
    barra->addWidget(m_fim);
    barra->addWidget(m_ir);
    barra->addStretch();
    barra->addWidget(m_ok);
    barra->addWidget(m_copiar);
    barra->addWidget(m_fechar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(barra);
    l->addWidget(m_grade, 1);
    l->addWidget(m_status);

    // Searching here means the dialog opens already filled for the seeded dates.
    Pesquisa();
}

TFConsultaVenda::~TFConsultaVenda() = default;

void TFConsultaVenda::Pesquisa()
{
    CursorEspera cursor;
    FiltroConsultaVenda f;
    f.inicio = m_inicio->date();
    f.fim = m_fim->date();
    // Company, access level and representative come from the session (Sys), and the representative
    // rule comes from the order parameters; SqlConsultaVenda turns the filter into SQL text and
    // bound parameters.
    f.empresa = Sys().Empresa;
    f.nivelAcesso = Sys().Nivel_Acesso;
    f.representante = Sys().Cod_Representante;
    f.maisDeUmRepresentante = ParametrosPedido().MaisDeUmRepresentante;
    const ComandoSql c = SqlConsultaVenda(f);
    try {
        // The DataSet is closed before its query is replaced. On error the message is shown and
        // the sizing and status below still run.
        m_vendas->close();
        m_vendas->setQuery(&m_dm.Conexao(), c.sql, c.parametros);
        m_vendas->open();
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    m_grade->resizeColumnsToContents();
    const int valor = static_cast<DataSetModel*>(m_grade->model())->columnOfField(QStringLiteral("VALOR_NOTA_FISCAL"));
    // Columns are fitted to their contents, with the value column kept at least 90 px wide.
    m_grade->setColumnWidth(valor, std::max(m_grade->columnWidth(valor), 90));
    if (!m_vendas->isEmpty())
        m_grade->selectRow(0);
    atualizaStatus();
}

// The count is read only while the DataSet is active, giving text such as "Registro 3 de 40", or
// "Registro 0 de 0" before any successful query.
void TFConsultaVenda::atualizaStatus()
{
    const bool temLinhas = m_vendas->active() && !m_vendas->isEmpty();
    m_ok->setEnabled(temLinhas);
    m_copiar->setEnabled(temLinhas);
    m_status->setText(QStringLiteral("Registro ") + QString::number(temLinhas ? m_vendas->recNo() : 0) + QStringLiteral(" de ")
                      + QString::number(m_vendas->active() ? m_vendas->recordCount() : 0));
}

// Ignored when there is no record; otherwise it reads the current record's order number and last
// generated invoice.
void TFConsultaVenda::Escolhe()
{
    if (!m_vendas->active() || m_vendas->isEmpty())
        return;
    FNum_Pedido = m_vendas->asString(QStringLiteral("NUMERO_DO_PEDIDO"));
    FNumNotaGerada = m_vendas->asString(QStringLiteral("NUMERO_NOTA_GERADA_ULTIMA"));
    accept();
}

// Asks for confirmation first. If the copy fails, the error is shown and nothing is reloaded. On
// success the dates become the first and last day of the current month (1 to 30 in a 30-day
// month), the list is searched again, and the cursor and selection move to the last row.
void TFConsultaVenda::Copia()
{
    if (!m_vendas->active() || m_vendas->isEmpty())
        return;
    const QString numero = m_vendas->asString(QStringLiteral("NUMERO_DO_PEDIDO"));
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Confirma copiar pedido ") + numero + QStringLiteral(" ?")))
        return;
    try {
        CursorEspera cursor;
        CopiaPedido(m_dm.Conexao(), numero);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
        return;
    }
    const QDate hoje = QDate::currentDate();
    m_inicio->setDate(QDate(hoje.year(), hoje.month(), 1));
    m_fim->setDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    Pesquisa();
    if (!m_vendas->isEmpty()) {
        m_vendas->last();
        m_grade->selectRow(m_vendas->recordCount() - 1);
    }
}

// Both dates are written on every close, through Ok or Fechar, whether or not MantemUltimaConsulta
// later reads them back.
void TFConsultaVenda::done(int r)
{
    TDM_Cupom::GravaIni(QStringLiteral("CONSULTA_VENDA"), QStringLiteral("DTINI"), m_inicio->date().toString(kFormatoData));
    TDM_Cupom::GravaIni(QStringLiteral("CONSULTA_VENDA"), QStringLiteral("DTFIM"), m_fim->date().toString(kFormatoData));
    QDialog::done(r);
}

// Enter in either date searches and Enter in the grid chooses the current record; both key presses
// are consumed.
bool TFConsultaVenda::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(ev)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if ((obj == m_inicio || obj == m_fim) && enter) {
            Pesquisa();
            return true;
        }
        if (obj == m_grade && enter) {
            Escolhe();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}
