/*
 * Implements the city register window on top of TfrmModelo, and the modal picker around it. The
 * window owns its own CAD_CIDADES table and shows city, UF and country in a filterable list. Its
 * record page has UF and country combos that write their codes into the row through the cidades
 * rules. Saving goes through GravarCidade, which checks the required fields before the template's
 * Gravar. In picking mode, Selecionar copies the current row into fCidade, fUF and fPais and emits
 * selecionada. TfrmEscolheCidade turns that signal into accept, and EscolheCidadeCadastro then
 * hands the values to its caller.
 */
#include "frmcidades.h"

#include "camposjanela.h"
#include "cidades.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "funcoesjanela.h"
#include "mensagens.h"
#include "navegacao.h"
#include "vinculador.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// Modo_Selecao decides whether Selecionar picks the row or only opens the record page.
TfrmCidades::TfrmCidades(TDM_Cupom& dm, QWidget* parent, bool modoSelecao)
    : TfrmModelo(&dm, parent), Modo_Selecao(modoSelecao)
{
    setObjectName(QStringLiteral("frmCidades"));
    setTitulo(QStringLiteral("Cidades"));
    setProperty("maximizada", !modoSelecao);

    // The window's own table object: a picking window opened from a dialog never
    // disturbs a cities register open in the main window.
    m_tabela = new DataSet(this);
    m_tabela->setObjectName(QStringLiteral("CAD_CIDADES"));
    m_tabela->setTable(&dm.Conexao(), QStringLiteral("CAD_CIDADES"));
    m_tabela->learnStructure();
    // Every field starts hidden; only the three listed below become visible, labelled columns.
    for (int i = 0; i < m_tabela->fieldCount(); ++i)
        m_tabela->fieldDef(m_tabela->field(i).nome).visivel = false;
    const struct { const char* campo; const char* titulo; } colunas[] = {
        {"CIDADE", "Cidade"}, {"UF", "UF"}, {"PAIS", "País"}};
    for (const auto& c : colunas) {
        Campo& campo = m_tabela->fieldDef(QLatin1String(c.campo));
        campo.visivel = true;
        campo.rotulo = QString::fromUtf8(c.titulo);
    }
    // Rows are ordered by city, then state.
    m_tabela->setIndexFieldNames(QStringLiteral("CIDADE;UF"));
    defineCadastro(m_tabela);

    actLocalizar->setVisible(false);
    actSelecionar = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Selecionar"), this);
    actSelecionar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    // The shortcut works only while focus is inside this window, so several open registers do not
    // compete for Alt+S.
    actSelecionar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actSelecionar->setToolTip(QStringLiteral("Selecionar (Alt+S)"));
    addAction(actSelecionar);
    // Placed just before the Ficha action in the toolbar.
    barraAcoes()->insertAction(actFicha, actSelecionar);
    connect(actSelecionar, &QAction::triggered, this, &TfrmCidades::Selecionar);

    // The list: read-only, a filter row over it, "Selecionar" in its menu, a double
    // click or Enter picks.
    grade()->setItemDelegate(new TDelegadoMaiusculas(grade()));
    grade()->horizontalHeader()->setStretchLastSection(true);
    grade()->setContextMenuPolicy(Qt::ActionsContextMenu);
    grade()->addAction(actSelecionar);
    connect(grade(), &QAbstractItemView::doubleClicked, this, &TfrmCidades::Selecionar);
    m_filtro = new QLineEdit(cxtsLista());
    m_filtro->setObjectName(QStringLiteral("edFiltro"));
    m_filtro->setClearButtonEnabled(true);
    m_filtro->setPlaceholderText(QStringLiteral("digite para filtrar"));
    connect(m_filtro, &QLineEdit::textChanged, this, &TfrmCidades::filtra);
    // The filter row is inserted only when the list container's layout is a QVBoxLayout. Index 0
    // puts it above the grid.
    if (auto* l = qobject_cast<QVBoxLayout*>(cxtsLista()->layout())) {
        auto* linha = new QHBoxLayout;
        auto* rotulo = new QLabel(QStringLiteral("Filtro:"), cxtsLista());
        rotulo->setBuddy(m_filtro);
        linha->setContentsMargins(4, 4, 4, 4);
        linha->addWidget(rotulo);
        linha->addWidget(m_filtro, 1);
        l->insertLayout(0, linha);
    }

    // "Gravar" checks the city first; "Alterar" also shows the record page.
    disconnect(actGravar, &QAction::triggered, this, nullptr);
    connect(actGravar, &QAction::triggered, this, [this] { GravarCidade(); });
    connect(actAlterar, &QAction::triggered, this, [this] {
        // Switches to the record page and focuses the code only when the action actually left the
        // register editing.
        if (Editando()) {
            MostraFicha();
            focaCodigo();
        }
    });

    // The record page is built before the lists are loaded, because carregaListas fills its combos
    // and refreshes the bound editors.
    montaFicha();
    carregaListas();

    // Enter on the list picks (before the Enter-moves-on rule of the register).
    InstalaNavegacao(this, [this](QWidget* foco, QKeyEvent* tecla) {
        // Enter on the grid with no modifier other than keypad picks the row. Returning false
        // everywhere else leaves Enter to the register's navigation.
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (enter && foco == grade() && !(tecla->modifiers() & ~Qt::KeypadModifier)) {
            Selecionar();
            return true;
        }
        return false;
    });
    // Called once here so the actions and the filter start in the state that matches the register.
    aoMudarEstado();
    resize(720, 460);
}

TfrmCidades::~TfrmCidades() = default;

void TfrmCidades::montaFicha()
{
    QWidget* ficha = cxtsDados();
    m_codigo = new QLineEdit(ficha);
    m_codigo->setObjectName(QStringLiteral("edCodigoCidade"));
    m_cidade = new QLineEdit(ficha);
    m_cidade->setObjectName(QStringLiteral("edCidade"));
    CampoMaiusculo(m_codigo);
    CampoMaiusculo(m_cidade);
    m_uf = new QComboBox(ficha);
    m_uf->setObjectName(QStringLiteral("cbUF"));
    m_pais = new QComboBox(ficha);
    m_pais->setObjectName(QStringLiteral("cbPais"));
    m_codigoUf = new QLineEdit(ficha);
    m_codigoPais = new QLineEdit(ficha);
    // The code displays are read-only and take no focus; they change only through a state or
    // country choice.
    for (QLineEdit* mostra : {m_codigoUf, m_codigoPais}) {
        mostra->setReadOnly(true);
        mostra->setFocusPolicy(Qt::NoFocus);
        mostra->setProperty("habilitaEdicao", false);
        mostra->setMaximumWidth(90);
        MostraSomenteLeitura(mostra, true);
    }
    m_codigo->setMaximumWidth(120);
    m_uf->setMinimumWidth(90);
    m_pais->setMinimumWidth(220);

    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Código da Cidade"), m_codigo);
    formulario->addRow(QStringLiteral("Nome da Cidade"), m_cidade);
    auto* linhaUf = new QHBoxLayout;
    linhaUf->addWidget(m_uf);
    linhaUf->addSpacing(16);
    linhaUf->addWidget(new QLabel(QStringLiteral("Cód UF"), ficha));
    linhaUf->addWidget(m_codigoUf);
    linhaUf->addStretch();
    formulario->addRow(QStringLiteral("Sigla UF"), linhaUf);
    auto* linhaPais = new QHBoxLayout;
    linhaPais->addWidget(m_pais);
    linhaPais->addSpacing(16);
    linhaPais->addWidget(new QLabel(QStringLiteral("Cód Páis"), ficha));
    linhaPais->addWidget(m_codigoPais);
    linhaPais->addStretch();
    formulario->addRow(QStringLiteral("Nome do Pais"), linhaPais);
    auto* l = new QVBoxLayout(ficha);
    l->setContentsMargins(16, 16, 16, 16);
    l->addLayout(formulario);
    l->addStretch();

    // Binds each editor to its column. The combos bind the UF and PAIS text, and the read-only
    // edits bind their codes.
    vincula(m_codigo, QStringLiteral("CODIGO_CIDADE"));
    vincula(m_cidade, QStringLiteral("CIDADE"));
    vincula(m_uf, QStringLiteral("UF"));
    vincula(m_codigoUf, QStringLiteral("CODIGO_UF"));
    vincula(m_pais, QStringLiteral("PAIS"));
    vincula(m_codigoPais, QStringLiteral("CODIGO_PAIS"));

    // A state or country chosen while editing brings its code along.
    connect(m_uf, &QComboBox::activated, this, [this](int i) {
        CidadeEscolheEstado(*m_tabela, m_uf->model()->index(i, 2).data().toString());
    });
    connect(m_pais, &QComboBox::activated, this, [this](int i) {
        // Column 1 of the country model holds the code.
        CidadeEscolhePais(*m_tabela, m_pais->model()->index(i, 1).data().toString());
    });
}

void TfrmCidades::carregaListas()
{
    try {
        QList<QStringList> estados;
        // Both lists load inside one try, so a failure reading the states leaves the country list
        // unloaded too.
        for (const EstadoLista& e : ListaEstados(dm()->Conexao()))
            estados.append({e.uf, e.descricao, e.codigoUf});
        PreencheListaColunas(m_uf, {QStringLiteral("UF"), QStringLiteral("Descrição"), QStringLiteral("Código")},
                             estados, true);
        QList<QStringList> paises;
        for (const PaisLista& p : ListaPaises(dm()->Conexao()))
            paises.append({p.pais, p.codigoPais});
        PreencheListaColunas(m_pais, {QStringLiteral("PAIS"), QStringLiteral("Código")}, paises, true);
    } catch (const ErroDataSet& e) {
        TMensagens::MSG_Erro(e.texto());
    }
    // After refilling, the editors are refreshed so the combos show the current row's values.
    if (vinculador())
        vinculador()->atualizaEditores();
}

void TfrmCidades::filtra(const QString& texto)
{
    // The filter is left as it was while the table is inactive or editing, so a row being typed is
    // never filtered away.
    if (!m_tabela->active() || m_tabela->isEditing())
        return;
    const QString procura = texto.trimmed();
    if (procura.isEmpty()) {
        m_tabela->setFiltered(false);
        return;
    }
    // Case-insensitive substring match over city, state and country. For example, "sp" matches UF
    // "SP" and any city containing "sp".
    m_tabela->setFilter([procura](const DataSet& ds) {
        for (const char* c : {"CIDADE", "UF", "PAIS"})
            if (ds.value(QLatin1String(c)).toString().contains(procura, Qt::CaseInsensitive))
                return true;
        return false;
    });
    m_tabela->setFiltered(true);
}

void TfrmCidades::focaCodigo()
{
    if (m_codigo->isVisible() && m_codigo->isEnabled() && !m_codigo->isReadOnly())
        m_codigo->setFocus();
}

void TfrmCidades::Novo()
{
    // A new city is never hidden by the list's filter.
    if (!m_filtro->text().isEmpty())
        m_filtro->clear();
    TfrmModelo::Novo();
    focaCodigo();
}

bool TfrmCidades::GravarCidade()
{
    if (!Editando())
        return false;
    // The value being typed reaches its field first.
    focusNextChild();
    // Copies the editor values into the row before the check reads them.
    vinculador()->atualizaRegistro();
    QString campo;
    const QString falta = ConfereCidade(*m_tabela, &campo);
    if (!falta.isEmpty()) {
        TMensagens::MSG_Atencao(falta);
        MostraFicha();
        // The field named by ConfereCidade gets focus; PAIS is the remaining case.
        QWidget* alvo = campo == QLatin1String("CIDADE") ? static_cast<QWidget*>(m_cidade)
                        : campo == QLatin1String("UF")   ? static_cast<QWidget*>(m_uf)
                                                         : static_cast<QWidget*>(m_pais);
        alvo->setFocus();
        return false;
    }
    // Only a city that passes the check reaches the template's save.
    return Gravar();
}

void TfrmCidades::Selecionar()
{
    // Picking is ignored while editing or with no open table.
    if (Editando() || !m_tabela->active())
        return;
    // Outside picking mode, a double click or Enter only opens the record page.
    if (!Modo_Selecao) {
        MostraFicha();
        return;
    }
    if (m_tabela->isEmpty())
        return;
    // The values are stored before the signal, because its receiver accepts the dialog and the
    // caller then reads them.
    fCidade = m_tabela->asString(QStringLiteral("CIDADE"));
    fUF = m_tabela->asString(QStringLiteral("UF"));
    fPais = m_tabela->asString(QStringLiteral("PAIS"));
    Q_EMIT selecionada();
}

void TfrmCidades::aoMudarEstado()
{
    TfrmModelo::aoMudarEstado();
    // Picking and filtering are both disabled while a row is being edited.
    if (actSelecionar)
        actSelecionar->setEnabled(!Editando());
    if (m_filtro)
        m_filtro->setEnabled(!Editando());
}

void TfrmCidades::closeEvent(QCloseEvent* e)
{
    TfrmModelo::closeEvent(e);
    // fechada is emitted only when the template accepted the close.
    if (e->isAccepted())
        Q_EMIT fechada();
}

namespace {

// The modal window around the register opened for picking.
class TfrmEscolheCidade : public QDialog {
public:
    TfrmEscolheCidade(TDM_Cupom& dm, QWidget* pai) : QDialog(pai)
    {
        setObjectName(QStringLiteral("frmEscolheCidade"));
        setWindowTitle(QStringLiteral("Cidades"));
        cidades = new TfrmCidades(dm, this, true);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(cidades);
        // A pick accepts the dialog.
        connect(cidades, &TfrmCidades::selecionada, this, &QDialog::accept);
        connect(cidades, &TfrmCidades::fechada, this, [this] {
            // A register that closes by itself rejects the dialog. While reject is closing it,
            // m_fechando keeps this from running reject a second time.
            if (!m_fechando)
                QDialog::reject();
        });
        resize(720, 480);
    }
    void reject() override
    {
        // Closing asks the register first: it refuses while a city is being edited.
        m_fechando = true;
        // close() returns whether the register accepted; a refusal keeps the dialog open.
        const bool fechou = cidades->close();
        m_fechando = false;
        if (fechou)
            QDialog::reject();
    }
    // Public so EscolheCidadeCadastro can read the picked values after exec.
    TfrmCidades* cidades = nullptr;

private:
    bool m_fechando = false;
};

} // namespace

bool EscolheCidadeCadastro(QWidget* pai, TDM_Cupom& dm, QString* cidade, QString* uf, QString* pais)
{
    try {
        TfrmEscolheCidade janela(dm, pai);
        // Values are copied only after an accepted pick, and each null output pointer is skipped.
        if (janela.exec() != QDialog::Accepted)
            return false;
        if (cidade)
            *cidade = janela.cidades->fCidade;
        if (uf)
            *uf = janela.cidades->fUF;
        if (pais)
            *pais = janela.cidades->fPais;
        return true;
    } catch (const std::exception& e) {
        // A std::exception thrown while building or running the picker becomes a message and
        // false.
        TMensagens::MSG_Erro(QString::fromUtf8(e.what()));
        return false;
    }
}
