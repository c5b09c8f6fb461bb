/*
 * Dialog editing one due-date row of VEN_PEDIDOV: payment form, days, date and value, plus either
 * cheque data or a free observation depending on the form. A Vinculador binds most editors to the
 * row's fields. Handlers write through preenche or setValue only while the row is being edited,
 * then call atualizaEditores to refresh the editors and mostraCidade to select the city entry that
 * matches both city and state. exec prepares the row and groups, runs the dialog, and hides the
 * groups afterwards. Ok flushes the editors and registers the emitter; Cancelar puts back
 * FEstado_Inicial.
 */
#include "frmcomplemento.h"

#include "aplicacaojanela.h"
#include "campodata.h"
#include "cheques.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "documentos.h"
#include "fbconexao.h"
#include "funcoesjanela.h"
#include "janelastotais.h"
#include "mensagens.h"
#include "pesquisas.h"
#include "sistema.h"
#include "transacao.h"
#include "vencimentos.h"
#include "vinculador.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Person document mask: eleven digit positions shown as 000.000.000-00, with "_" as the blank
// character.
const QString kMascaraPessoa = QStringLiteral("000.000.000-00;_");
// A company's first twelve positions take letters as well (typed in capitals).
const QString kMascaraEmpresa = QStringLiteral(">NN.NNN.NNN/NNNN-00;_");

// City and state of the logged-in company, both empty when its row is not found.
struct Empresa {
    QString cidade;
    QString uf;
};

Empresa empresaAtual(TDM_Cupom& dm)
{
    QSqlQuery q = executaSql(dm.Conexao(), QStringLiteral("SELECT CIDADE_EMPRESA, UF_EMPRESA FROM CAD_EMPRESAS WHERE CODIGO_DA_EMPRESA = ?"),
                             {Sys().Empresa});
    // With no company row, Empresa{} passes empty strings to PreparaFormaVencimento.
    return q.next() ? Empresa{q.value(0).toString(), q.value(1).toString()} : Empresa{};
}

} // namespace

TFComplemento::TFComplemento(TDM_Cupom& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FComplemento"));
    setWindowTitle(QStringLiteral("Complemento"));
    DataSet& v = *dm.VEN_PEDIDOV;
    m_vinculador = new Vinculador(&v, this);
    m_vinculador->setControlaSomenteLeitura(false);
    // Each editor made here is named "ed" plus its field and bound to that field; edCampo finds
    // editors by that name.
    auto linha = [this](const char* campo, int largura = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ed") + QLatin1String(campo));
        if (largura) e->setMaximumWidth(largura);
        m_vinculador->vincula(e, QLatin1String(campo));
        return e;
    };

    // Due date.
    auto* venc = new QGroupBox(QStringLiteral("Vencimento"), this);
    auto* fv = new QGridLayout(venc);
    // The sequence is shown only: read-only and outside the focus chain.
    QLineEdit* seq = linha("SEQUENCIA", 50);
    seq->setReadOnly(true);
    seq->setFocusPolicy(Qt::NoFocus);
    MostraSomenteLeitura(seq, true);
    m_forma = new QComboBox(this);
    m_forma->setObjectName(QStringLiteral("cbForma"));
    CarregaEscolha(m_forma, dm.Conexao(),
                   QStringLiteral("SELECT TIPO_DO_PAGAMENTO, COALESCE(DESCRICAO_TIPO_PAGAMENTO, '') || ' (' || TIPO_DO_PAGAMENTO || ')' "
                                  "FROM CAD_TPPAGTO ORDER BY DESCRICAO_TIPO_PAGAMENTO"));
    m_vinculador->vincula(m_forma, QStringLiteral("FORMA_DE_PAGAMENTO"));
    // activated fires only on a user choice, so refreshing the editors from the row does not rerun
    // MudaForma.
    connect(m_forma, qOverload<int>(&QComboBox::activated), this, [this] { executaProtegido([this] { MudaForma(); }); });
    m_dias = linha("NUMERO_DE_DIAS", 70);
    connect(m_dias, &QLineEdit::editingFinished, this, [this] {
        executaProtegido([this] {
            DataSet& d = *m_dm.VEN_PEDIDOV;
            // A typed number of days sets DATA to the header's DATA_DE_EMISSAO plus that many
            // days, so 30 days gives thirty days after the emission date. Nothing is written when
            // the row is not being edited or the days are null.
            if (d.isEditing() && !d.isNull(QStringLiteral("NUMERO_DE_DIAS")))
                d.setValue(QStringLiteral("DATA"),
                           m_dm.VEN_PEDIDOC->asDate(QStringLiteral("DATA_DE_EMISSAO")).addDays(d.asInteger(QStringLiteral("NUMERO_DE_DIAS"))));
        });
    });
    m_data = new CampoData(this);
    m_data->setObjectName(QStringLiteral("edDATA"));
    m_vinculador->vincula(m_data, QStringLiteral("DATA"));
    m_valor = linha("VALOR", 110);
    m_valor->setAlignment(Qt::AlignRight);
    fv->addWidget(new QLabel(QStringLiteral("Seq"), this), 0, 0);
    fv->addWidget(seq, 0, 1);
    fv->addWidget(new QLabel(QStringLiteral("Forma Pagto"), this), 0, 2);
    fv->addWidget(m_forma, 0, 3, 1, 3);
    fv->addWidget(new QLabel(QStringLiteral("Nº Dias"), this), 1, 0);
    fv->addWidget(m_dias, 1, 1);
    fv->addWidget(new QLabel(QStringLiteral("Data"), this), 1, 2);
    fv->addWidget(m_data, 1, 3);
    fv->addWidget(new QLabel(QStringLiteral("Valor"), this), 1, 4);
    fv->addWidget(m_valor, 1, 5);

    // Cheque.
    m_cheque = new QGroupBox(QStringLiteral("Dados do Cheque"), this);
    auto* gc = new QGridLayout(m_cheque);
    m_banco = linha("CODIGO_BANCO", 60);
    // Enter in the bank code is handled by eventFilter.
    m_banco->installEventFilter(this);
    m_bancos = new QComboBox(this);
    m_bancos->setObjectName(QStringLiteral("cbBanco"));
    CarregaEscolha(m_bancos, dm.Conexao(), QStringLiteral("SELECT CODIGO_BANCO, NOME_BANCO FROM CHE_BANCO ORDER BY NOME_BANCO"), true);
    m_vinculador->vincula(m_bancos, QStringLiteral("CODIGO_BANCO"));
    connect(m_bancos, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        executaProtegido([&] {
            // Choosing a bank from the list writes both its code and its name.
            preenche(QStringLiteral("CODIGO_BANCO"), m_bancos->itemData(i));
            preenche(QStringLiteral("NOME_BANCO"), m_bancos->itemText(i));
        });
    });
    m_tipoEmitente = new QComboBox(this);
    m_tipoEmitente->setObjectName(QStringLiteral("cbTipoEmitente"));
    // The first, empty entry stands for no emitter type.
    m_tipoEmitente->addItem(QString(), QString());
    m_tipoEmitente->addItem(QStringLiteral("PROPRIO"), QStringLiteral("PROPRIO"));
    m_tipoEmitente->addItem(QStringLiteral("TERCEIRO"), QStringLiteral("TERCEIRO"));
    m_vinculador->vincula(m_tipoEmitente, QStringLiteral("TIPO_EMITENTE"));
    connect(m_tipoEmitente, qOverload<int>(&QComboBox::activated), this, [this] { executaProtegido([this] { MudaTipoEmitente(); }); });
    // The document box is read before the binder would write it: the row keeps the
    // document without its mask, and the box is shown again from the row.
    m_documento = new QLineEdit(this);
    m_documento->setObjectName(QStringLiteral("edCPF"));
    m_documento->setMaximumWidth(170);
    connect(m_documento, &QLineEdit::editingFinished, this, [this] {
        // Leaving the document box for Cancelar skips validation and only shows the row's value
        // again, so an invalid document cannot block cancelling.
        if (focusWidget() != m_cancelar)
            executaProtegido([this] { LeDocumento(); });
        else
            m_vinculador->atualizaEditores();
    });
    m_vinculador->vincula(m_documento, QStringLiteral("CPF"));
    m_cidade = new QComboBox(this);
    m_cidade->setObjectName(QStringLiteral("cbCidade"));
    m_cidade->setEditable(true);
    carregaCidades();
    m_vinculador->vincula(m_cidade, QStringLiteral("CIDADE"));
    // A city of the same name may exist in several states: the entry picked brings its own.
    connect(m_cidade, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        executaProtegido([&] {
            // The state comes from column 1 of the picked row; the blank first row leaves UF
            // unchanged.
            const QString uf = m_cidade->model()->index(i, 1).data().toString();
            if (!m_cidade->itemText(i).isEmpty())
                preenche(QStringLiteral("UF"), uf);
            mostraCidade();
        });
    });
    // Any change to CIDADE or UF, from any editor or handler, reselects the matching entry.
    connect(&v, &DataSet::fieldChanged, this, [this, &v](int indice) {
        if (indice == v.fieldIndex(QStringLiteral("CIDADE")) || indice == v.fieldIndex(QStringLiteral("UF")))
            mostraCidade();
    });
    auto* pesquisa = new QToolButton(this);
    pesquisa->setObjectName(QStringLiteral("btPesquisaCidade"));
    pesquisa->setText(QStringLiteral("..."));
    pesquisa->setToolTip(QStringLiteral("Pesquisa de Cidades"));
    connect(pesquisa, &QToolButton::clicked, this, [this] {
        executaProtegido([this] {
            QString cidade, uf;
            // CIDADE and UF are written only when the search returns a choice.
            if (PesquisaCidade(this, m_dm, &cidade, &uf)) {
                preenche(QStringLiteral("CIDADE"), cidade);
                preenche(QStringLiteral("UF"), uf);
            }
        });
    });
    QLineEdit* uf = linha("UF", 40);
    uf->setReadOnly(true);
    uf->setFocusPolicy(Qt::NoFocus);
    MostraSomenteLeitura(uf, true);
    m_cmc7 = new QLineEdit(this);
    m_cmc7->setObjectName(QStringLiteral("edCMC7"));
    m_cmc7->setMaxLength(40);
    connect(m_cmc7, &QLineEdit::editingFinished, this, [this] {
        // Like the document box, the CMC7 line is not read when focus goes to Cancelar.
        if (focusWidget() != m_cancelar) executaProtegido([this] { LeCmc7(); });
    });
    int r = 0;
    // Puts the label at column col and the widget at col + 1 on the current row r; r is captured
    // by reference, so each ++r moves later calls down.
    auto par = [&](const QString& rotulo, QWidget* w, int col, int span = 1) {
        gc->addWidget(new QLabel(rotulo, this), r, col);
        gc->addWidget(w, r, col + 1, 1, span);
    };
    par(QStringLiteral("Nº Banco"), m_banco, 0);
    gc->addWidget(m_bancos, r, 2, 1, 4);
    ++r;
    par(QStringLiteral("Agência"), linha("AGENCIA", 80), 0);
    par(QStringLiteral("C/C"), linha("NUMERO_CONTA", 120), 2);
    par(QStringLiteral("Nº Cheque"), linha("NUMERO_CHEQUE", 100), 4);
    ++r;
    par(QStringLiteral("Tipo Emitente"), m_tipoEmitente, 0);
    par(QStringLiteral("CPF / CNPJ"), m_documento, 2, 3);
    ++r;
    par(QStringLiteral("Titular"), linha("TITULAR_CHEQUE"), 0, 5);
    ++r;
    par(QStringLiteral("Cidade"), m_cidade, 0, 2);
    gc->addWidget(pesquisa, r, 3);
    par(QStringLiteral("UF"), uf, 4);
    ++r;
    par(QStringLiteral("Observação"), linha("OBSERVACAO"), 0, 5);
    ++r;
    gc->addWidget(new QLabel(QStringLiteral("Código de Barras do Cheque (Cód. CMC7)"), this), r, 0, 1, 3);
    ++r;
    gc->addWidget(m_cmc7, r, 0, 1, 6);

    // Other forms.
    m_outros = new QGroupBox(QStringLiteral("Outros Dados"), this);
    auto* fo = new QFormLayout(m_outros);
    // OBSERVACAO is bound here and in the cheque group; the two editors show the same field, and
    // only one group is visible at a time.
    fo->addRow(QStringLiteral("Observação"), linha("OBSERVACAO"));

    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setToolTip(QStringLiteral("Confirmar"));
    m_cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("btCancelar"));
    m_cancelar->setToolTip(QStringLiteral("Cancelar"));
    for (QPushButton* b : {ok, m_cancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    // Both buttons run through executaProtegido, which handles errors thrown by Ok or Cancelar.
    connect(ok, &QPushButton::clicked, this, [this] { executaProtegido([this] { Ok(); }); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { executaProtegido([this] { Cancelar(); }); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(m_cancelar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(venc);
    l->addWidget(m_cheque);
    l->addWidget(m_outros);
    l->addStretch();
    l->addLayout(botoes);
    // The height is only a starting value; aplicaGrupos calls adjustSize to fit the visible group.
    resize(620, 100);

    InstalaNavegaEnterEsc(this, [this](QWidget* foco, QKeyEvent* tecla) {
        // Escape from the bank code returns to the payment form; other keys get the default Enter
        // handling.
        if (tecla->key() == Qt::Key_Escape && foco == m_banco) {
            m_forma->setFocus();
            return true;
        }
        return EnterPressionaBotao(foco, tecla);
    });
}

TFComplemento::~TFComplemento() = default;

// For example edCampo("VALOR") finds "edVALOR"; it returns null when no QLineEdit has that name.
QLineEdit* TFComplemento::edCampo(const QString& nome) const { return findChild<QLineEdit*>(QStringLiteral("ed") + nome); }

void TFComplemento::carregaCidades()
{
    // Two columns, city and state; the box shows the city.
    auto* modelo = new QStandardItemModel(0, 2, m_cidade);
    // The blank first row lets the box show no city at all.
    modelo->appendRow({new QStandardItem(), new QStandardItem()});
    QSqlQuery q = executaSql(m_dm.Conexao(), QStringLiteral("SELECT CIDADE, UF FROM CAD_CIDADES ORDER BY CIDADE, UF"));
    while (q.next()) {
        auto* cidade = new QStandardItem(q.value(0).toString());
        cidade->setData(q.value(0).toString(), Qt::UserRole);
        modelo->appendRow({cidade, new QStandardItem(q.value(1).toString())});
    }
    // A header-less tree view as the popup shows the state column beside each city.
    auto* vista = new QTreeView(m_cidade);
    vista->setHeaderHidden(true);
    vista->setRootIsDecorated(false);
    vista->setItemsExpandable(false);
    vista->setAllColumnsShowFocus(true);
    m_cidade->setModel(modelo);
    m_cidade->setView(vista);
    // The box's text and its entries come from column 0, the city.
    m_cidade->setModelColumn(0);
    vista->resizeColumnToContents(0);
}

void TFComplemento::mostraCidade()
{
    // The entry of the row's city in the row's state (the binder finds the first of the name).
    const DataSet& v = *m_dm.VEN_PEDIDOV;
    // There is nothing to match when the dataset is inactive, or empty and not being edited.
    if (!v.active() || (!v.isEditing() && v.recordCount() == 0))
        return;
    const QString cidade = v.asString(QStringLiteral("CIDADE"));
    const QString uf = v.asString(QStringLiteral("UF"));
    const QAbstractItemModel* m = m_cidade->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        // Both columns must match, so among cities of the same name only the one in the row's
        // state is picked; with no match the selection is left as it was.
        if (m->index(i, 0).data().toString() == cidade && m->index(i, 1).data().toString() == uf) {
            if (m_cidade->currentIndex() != i) {
                // Signals are blocked so no handler of the box reacts to this selection made in
                // code.
                const QSignalBlocker bloqueio(m_cidade);
                m_cidade->setCurrentIndex(i);
            }
            return;
        }
    }
}

void TFComplemento::preenche(const QString& campo, const QVariant& valor)
{
    DataSet& v = *m_dm.VEN_PEDIDOV;
    // Writes are dropped when the row is not being edited.
    if (v.isEditing())
        v.setValue(campo, valor);
}

int TFComplemento::exec()
{
    DataSet& v = *m_dm.VEN_PEDIDOV;
    const bool ok = executaProtegido([&] {
        // Only a row being inserted gets its defaults, from the company's city and state; a stored
        // row is left as it is.
        if (v.state() == EstadoDataSet::Insercao) {
            const Empresa e = empresaAtual(m_dm);
            PreparaFormaVencimento(v, e.cidade, e.uf);
        }
        aplicaGrupos();
        // More than 11 digits picks the company mask (18 characters once formatted), otherwise the
        // person mask (14); an 11-digit document gets the person mask.
        mascaraDocumento(LimpaDocumento(v.asString(QStringLiteral("CPF"))).size() > 11 ? 18 : 14);
        m_vinculador->atualizaEditores();
        mostraCidade();
    });
    // An exception during preparation returns Rejected without showing the dialog.
    if (!ok)
        return QDialog::Rejected;
    // Editing a stored cheque row starts at the bank; otherwise the focus goes to the days when
    // they are enabled, or else to the form.
    if (v.state() == EstadoDataSet::Edicao && FormaCheque(v.asString(QStringLiteral("FORMA_DE_PAGAMENTO"))))
        m_banco->setFocus();
    else if (m_dias->isEnabled())
        m_dias->setFocus();
    else
        m_forma->setFocus();
    const int r = QDialog::exec();
    // Both groups are hidden after closing; aplicaGrupos shows the right one on the next exec.
    m_cheque->hide();
    m_outros->hide();
    return r;
}

void TFComplemento::aplicaGrupos()
{
    // Only shows and enables: the row's data are cleared when its form changes, never
    // when a stored due date is opened again.
    const QString forma = m_dm.VEN_PEDIDOV->asString(QStringLiteral("FORMA_DE_PAGAMENTO"));
    const bool cheque = FormaCheque(forma);
    m_cheque->setVisible(cheque);
    m_cheque->setEnabled(cheque);
    m_outros->setVisible(!cheque);
    m_outros->setEnabled(!cheque);
    // Days and date can be edited only for cheque and card forms and for "NP" and "NO"; for every
    // other form both are disabled.
    const bool livre = cheque || FormaCartao(forma) || forma == QLatin1String("NP") || forma == QLatin1String("NO");
    m_dias->setEnabled(livre);
    m_data->setEnabled(livre);
    // Resizes the dialog to the group now shown.
    adjustSize();
}

void TFComplemento::MudaForma()
{
    DataSet& v = *m_dm.VEN_PEDIDOV;
    // Has no effect when the row is not being edited.
    if (!v.isEditing())
        return;
    const Empresa e = empresaAtual(m_dm);
    // Fills the row for the new form; aplicaGrupos then shows the matching group.
    PreparaFormaVencimento(v, e.cidade, e.uf);
    aplicaGrupos();
    m_vinculador->atualizaEditores();
    mostraCidade();
}

void TFComplemento::mascaraDocumento(int tamanho)
{
    const QString texto = m_documento->text();
    // 18 selects the company mask, 14 the person mask, and any other size removes the mask.
    m_documento->setInputMask(tamanho == 18 ? kMascaraEmpresa : tamanho == 14 ? kMascaraPessoa : QString());
    // With the mask removed, the text from before the change is put back.
    if (tamanho == 0)
        m_documento->setText(texto);
}

bool TFComplemento::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == m_banco && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Enter with an empty code goes on to the normal navigation. Otherwise the key is
        // consumed, and focus moves to the bank list only when LeBanco succeeds.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !m_banco->text().trimmed().isEmpty()) {
            executaProtegido([this] {
                if (LeBanco())
                    m_bancos->setFocus();
            });
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

bool TFComplemento::LeBanco()
{
    QString codigo;
    QString nome;
    // An invalid code and an unknown bank each get their own message, then share the path below
    // that clears CODIGO_BANCO and returns focus to the code.
    if (!CompletaCodigoBanco(m_banco->text(), &codigo)) {
        TMensagens::MSG_Erro(QStringLiteral("Valor digitado inválido!"));
    } else if (!BuscaBanco(m_dm.Conexao(), codigo, &nome)) {
        TMensagens::MSG_Erro(QStringLiteral("Banco não encontrado!"));
    } else {
        preenche(QStringLiteral("CODIGO_BANCO"), codigo);
        preenche(QStringLiteral("NOME_BANCO"), nome);
        // The list follows the code; findData returning -1 clears the selection.
        m_bancos->setCurrentIndex(m_bancos->findData(codigo));
        m_vinculador->atualizaEditores();
        mostraCidade();
        return true;
    }
    preenche(QStringLiteral("CODIGO_BANCO"), QVariant());
    m_vinculador->atualizaEditores();
    mostraCidade();
    m_banco->setFocus();
    return false;
}

void TFComplemento::MudaTipoEmitente()
{
    DataSet& v = *m_dm.VEN_PEDIDOV;
    // Acts only while the row is being edited and the cheque group is visible.
    if (!v.isEditing() || !m_cheque->isVisible())
        return;
    const DataSet& c = *m_dm.VEN_PEDIDOC;
    v.setValue(QStringLiteral("TIPO_EMITENTE"), m_tipoEmitente->currentData());
    // PROPRIO copies the header's document, company name, city and state; any other type clears
    // those four fields.
    if (m_tipoEmitente->currentData().toString() == QLatin1String("PROPRIO")) {
        // Stored without its mask; the box shows it.
        const QString cgc = LimpaDocumento(c.asString(QStringLiteral("CGC"))).trimmed();
        // A header document with 14 digits gets the company mask, one with 11 the person mask.
        mascaraDocumento(cgc.size() > 11 ? 18 : 14);
        v.setValue(QStringLiteral("CPF"), cgc);
        v.setValue(QStringLiteral("TITULAR_CHEQUE"), c.value(QStringLiteral("RAZAO_SOCIAL")));
        v.setValue(QStringLiteral("CIDADE"), c.value(QStringLiteral("CIDADE")));
        v.setValue(QStringLiteral("UF"), c.value(QStringLiteral("UF")));
    } else {
        mascaraDocumento(0);
        for (const char* campo : {"CPF", "TITULAR_CHEQUE", "CIDADE", "UF"})
            v.setValue(QLatin1String(campo), QVariant());
    }
    m_vinculador->atualizaEditores();
    mostraCidade();
}

bool TFComplemento::LeDocumento()
{
    DataSet& v = *m_dm.VEN_PEDIDOV;
    // Removes the mask's characters and "_"; an empty result means nothing was typed.
    const QString digitos = LimpaDocumento(m_documento->text()).remove(QLatin1Char('_')).trimmed();
    if (!v.isEditing() || digitos.isEmpty()) {
        // Nothing typed: no document, and no mask characters in the row.
        if (v.isEditing() && !v.isNull(QStringLiteral("CPF")))
            v.setValue(QStringLiteral("CPF"), QVariant());
        mascaraDocumento(0);
        m_vinculador->atualizaEditores();
        return true;
    }
    QString formatado;
    // An invalid document clears CPF, removes the mask and keeps the focus in the box; false is
    // returned.
    if (!ValidaCPFCGC(digitos, &formatado)) {
        v.setValue(QStringLiteral("CPF"), QVariant());
        mascaraDocumento(0);
        m_vinculador->atualizaEditores();
        mostraCidade();
        m_documento->setFocus();
        return false;
    }
    // The row keeps the document's characters only (the send file has room for 14); the
    // box shows it with its mask.
    v.setValue(QStringLiteral("CPF"), LimpaDocumento(formatado));
    const Emitente e = EmitentePorDocumento(m_dm.Conexao(), formatado);
    // A known emitter also fills the type, worked out against the header's CGC, the holder, the
    // city and the state.
    if (e.achado) {
        v.setValue(QStringLiteral("TIPO_EMITENTE"), TipoEmitente(formatado, m_dm.VEN_PEDIDOC->asString(QStringLiteral("CGC"))));
        v.setValue(QStringLiteral("TITULAR_CHEQUE"), e.titular);
        v.setValue(QStringLiteral("CIDADE"), e.cidade);
        v.setValue(QStringLiteral("UF"), e.uf);
    }
    // A formatted length of 18 picks the company mask; any other length picks the person mask.
    mascaraDocumento(formatado.size() == 18 ? 18 : 14);
    m_vinculador->atualizaEditores();
    mostraCidade();
    return true;
}

bool TFComplemento::LeCmc7()
{
    const QString linha = m_cmc7->text();
    // An empty line is accepted and leaves the row unchanged.
    if (linha.isEmpty())
        return true;
    Cmc7 dados;
    if (!::LeCmc7(linha, &dados)) {
        TMensagens::MSG_Atencao(QStringLiteral("Código de Barras do Cheque (Cód. CMC7) inválido!"));
        m_cmc7->setFocus();
        return false;
    }
    DataSet& v = *m_dm.VEN_PEDIDOV;
    QString nome;
    // The bank read from the line must exist; otherwise CODIGO_BANCO is cleared and the focus goes
    // to the bank code.
    if (!BuscaBanco(m_dm.Conexao(), dados.banco, &nome)) {
        TMensagens::MSG_Erro(QStringLiteral("Banco não encontrado!"));
        preenche(QStringLiteral("CODIGO_BANCO"), QVariant());
        m_vinculador->atualizaEditores();
        mostraCidade();
        m_banco->setFocus();
        return false;
    }
    // A valid line is not written when the row is not being edited, and false is returned.
    if (!v.isEditing())
        return false;
    v.setValue(QStringLiteral("CODIGO_BANCO"), dados.banco);
    v.setValue(QStringLiteral("NOME_BANCO"), nome);
    v.setValue(QStringLiteral("NUMERO_CHEQUE"), dados.cheque);
    v.setValue(QStringLiteral("AGENCIA"), dados.agencia);
    v.setValue(QStringLiteral("NUMERO_CONTA"), dados.conta);
    m_bancos->setCurrentIndex(m_bancos->findData(dados.banco));
    // An account already known fills the emitter type, document, holder, city and state.
    const Emitente e = EmitentePorConta(m_dm.Conexao(), dados.banco, dados.agencia, dados.conta);
    if (e.achado) {
        v.setValue(QStringLiteral("TIPO_EMITENTE"), TipoEmitente(e.cpf, m_dm.VEN_PEDIDOC->asString(QStringLiteral("CGC"))));
        const QString documento = LimpaDocumento(e.cpf).trimmed();
        mascaraDocumento(documento.size() > 11 ? 18 : 14);
        v.setValue(QStringLiteral("CPF"), documento);
        v.setValue(QStringLiteral("TITULAR_CHEQUE"), e.titular);
        v.setValue(QStringLiteral("CIDADE"), e.cidade);
        v.setValue(QStringLiteral("UF"), e.uf);
    }
    m_vinculador->atualizaEditores();
    mostraCidade();
    return true;
}

void TFComplemento::Ok()
{
    // The editors are flushed into the row first, so the emitter is registered with what is on
    // screen.
    m_vinculador->atualizaRegistro();
    try {
        // An error in registering is shown, but the dialog still accepts.
        RegistraEmitente(m_dm.Conexao(), *m_dm.VEN_PEDIDOV);
    } catch (const ErroDataSet& e) {
        // The due date is stored by the caller either way.
        TMensagens::MSG_Erro(e.texto());
    }
    accept();
}

void TFComplemento::Cancelar()
{
    DataSet& v = *m_dm.VEN_PEDIDOV;
    // Puts back FEstado_Inicial only when it is non-empty and differs from the current form, then
    // shows its group again.
    if (v.isEditing() && v.asString(QStringLiteral("FORMA_DE_PAGAMENTO")) != FEstado_Inicial && !FEstado_Inicial.isEmpty()) {
        v.setValue(QStringLiteral("FORMA_DE_PAGAMENTO"), FEstado_Inicial);
        aplicaGrupos();
    }
    // An empty CPF leaves the box without a mask.
    if (v.asString(QStringLiteral("CPF")).isEmpty())
        mascaraDocumento(0);
    reject();
}
