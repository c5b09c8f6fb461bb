/*
 * Provides the two modal importer dialogs, plus AbreImportador, which picks one of them. In
 * TfrmImportaDados the user chooses a folder. carregaPasta saves it, lists the table files after
 * checking the company's CNPJ, and fills the tree. Importar then runs an Importador whose
 * SaidaTLog is wired by ligaJanela to the log box and the two bars. TfrmImpDadosD starts an
 * ImportadorPacotes run whenever it is activated, using callbacks for the caption, warnings and
 * aborting. Both dialogs process events during the run, so controls are locked and m_rodando
 * blocks a second run from starting. Each dialog keeps its last summary.
 */
#include "frmimportadados.h"

#include "cursorespera.h"

#include "cli_importacao.h"
#include "dm_cupom.h"
#include "funcoes.h"
#include "funcoesjanela.h"
#include "mensagens.h"
#include "pacote.h"
#include "saidalog.h"
#include "sistema.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "log.h"

using namespace importacao;

namespace {

// Used by both dialogs as the prompt when asking for a folder.
const QString kPergunta = QStringLiteral("Selecione a pasta com os arquivos para importação");

// Lets the window repaint and "Abortar" be pressed during long loads.
void processaEventos() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

// A progress bar that reads as one before the first import (an empty bar
// without a value looks like a text box).
QProgressBar* novaBarra(QWidget* pai)
{
    auto* b = new QProgressBar(pai);
    // Qt draws a busy indicator when minimum equals maximum. A range of 0 to 1 at value 0 shows an
    // empty 0% bar instead.
    b->setRange(0, 1);
    b->setValue(0);
    return b;
}

// The import's progress shown on a window's bars, its ordinary text in the
// box's own colour.
void ligaJanela(SaidaTLog& saida, QTextEdit* caixa, QProgressBar* tabelas, QProgressBar* linhas)
{
    // Each bar is held through a QPointer, so a progress call that arrives after the bar is gone
    // does nothing. qMax(1, maximo) keeps the range from collapsing: a table with 0 rows gives a
    // range of 0 to 1 with value 0, not a busy bar.
    auto mostra = [](QPointer<QProgressBar> barra) {
        return [barra](int posicao, int maximo) {
            if (!barra) return;
            barra->setMaximum(qMax(1, maximo));
            barra->setValue(posicao);
        };
    };
    saida.setCorComum(caixa->palette().color(QPalette::Text));
    saida.setProgresso(mostra(tabelas), mostra(linhas));
    // Events are processed for up to 50 ms after each step. This lets repaints and clicks on
    // Abortar happen, and it is also why the dialogs lock their controls while importing.
    saida.setAposPasso(processaEventos);
}

// The two bars, each with its caption: tables, then rows of the current table.
QFormLayout* barrasRotuladas(QProgressBar* tabelas, QProgressBar* linhas)
{
    // The layout has no margins, so the bars line up with the dialog's other rows.
    auto* f = new QFormLayout;
    f->setContentsMargins(0, 0, 0, 0);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->addRow(QStringLiteral("Tabelas"), tabelas);
    f->addRow(QStringLiteral("Registros"), linhas);
    return f;
}

} // namespace

// ------------------------------------------------------------------ normal

TfrmImportaDados::TfrmImportaDados(TDM_Cupom& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmImportaDados"));
    setWindowTitle(QStringLiteral("Importador de dados"));
    setModal(true);
    resize(760, 560);

    m_lista = new QTreeWidget(this);
    m_lista->setRootIsDecorated(false);
    m_lista->setHeaderLabels({QStringLiteral("Seq."), QStringLiteral("Tabela"), QStringLiteral("Arquivo"),
                              QStringLiteral("Nº de Registros")});
    // Sequence, table and count take what their texts need; the path gets the
    // rest and, when still too long, loses its middle rather than the file name.
    m_lista->header()->setStretchLastSection(false);
    // Columns 0, 1 and 3 fit their contents, and column 2, the path, takes the remaining width.
    for (int c : {0, 1, 3}) m_lista->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_lista->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_lista->setTextElideMode(Qt::ElideMiddle);
    m_lista->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    // With ActionsContextMenu, right-clicking the list offers its actions. "Carregar Arquivos"
    // therefore reaches CarregarArquivos from the menu as well as from the button.
    m_lista->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* acaoCarregar = new QAction(QStringLiteral("Carregar Arquivos"), m_lista);
    m_lista->addAction(acaoCarregar);
    connect(acaoCarregar, &QAction::triggered, this, &TfrmImportaDados::CarregarArquivos);

    m_carregar = new QPushButton(QStringLiteral("Carregar Arquivos"), this);
    m_importar = new QPushButton(QStringLiteral("Importar"), this);
    m_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    // Importar stays disabled until a listing yields at least one file (see preencheLista).
    m_importar->setEnabled(false);
    connect(m_carregar, &QPushButton::clicked, this, &TfrmImportaDados::CarregarArquivos);
    connect(m_importar, &QPushButton::clicked, this, &TfrmImportaDados::Importar);
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);

    m_barraTabelas = novaBarra(this);
    m_barraLinhas = novaBarra(this);
    m_mensagens = new QTextEdit(this);
    m_mensagens->setObjectName(QStringLiteral("Mensagens"));
    // Because the TLog is a member, it is destroyed before QDialog's destructor deletes the text
    // box it writes to.
    m_log = std::make_unique<TLog>(m_mensagens, Variante::Orvane);

    auto* grupo = new QGroupBox(QStringLiteral("Mensagens"), this);
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(m_mensagens);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_carregar);
    botoes->addWidget(m_importar);
    botoes->addStretch();
    botoes->addWidget(m_fechar);

    auto* l = new QVBoxLayout(this);
    // The stretch factors 3 and 2 share spare height between the list and the message box.
    l->addWidget(m_lista, 3);
    l->addLayout(barrasRotuladas(m_barraTabelas, m_barraLinhas));
    l->addWidget(grupo, 2);
    l->addLayout(botoes);
}

// The destructor is defined here rather than in the header, which only forward-declares TLog. This
// way the unique_ptr destroys a complete type.
TfrmImportaDados::~TfrmImportaDados() = default;

void TfrmImportaDados::CarregarArquivos()
{
    const QString pasta = SelecionaPasta(kPergunta);
    // Cancelling the folder dialog leaves both the list and the ini file unchanged.
    if (pasta.isEmpty()) return;
    carregaPasta(pasta);
}

void TfrmImportaDados::carregaPasta(const QString& pasta)
{
    // The folder is saved before it is listed, so a folder that is then refused is still
    // remembered. Clearing m_arquivos first means a refusal leaves an empty list with Importar
    // disabled.
    GravaIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), pasta);
    m_arquivos.clear();
    const Listagem l = listaArquivos(pasta, cnpjParaConferencia(m_dm));
    const QString aviso = avisoDaListagem(l);
    // A read error is shown as an error, and any other refusal as a warning. Only a listing with
    // no warning text fills m_arquivos.
    if (!aviso.isEmpty()) {
        if (l.situacao == SituacaoListagem::ErroLeitura)
            TMensagens::MSG_Erro(aviso);
        else
            TMensagens::MSG_Atencao(aviso);
    } else {
        m_arquivos = l.arquivos;
    }
    // This runs on every path, so the tree always matches m_arquivos.
    preencheLista();
}

void TfrmImportaDados::preencheLista()
{
    m_lista->clear();
    for (const ArquivoEncontrado& a : m_arquivos) {
        auto* item = new QTreeWidgetItem(m_lista);
        item->setText(0, QString::number(a.id));
        item->setText(1, a.tabela);
        item->setText(2, a.arquivo);
        item->setText(3, QString::number(a.registros));
        // The sequence number is also stored as data, so it can be read back without parsing the
        // text.
        item->setData(0, Qt::UserRole, a.id);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_importar->setEnabled(!m_arquivos.empty());
}

void TfrmImportaDados::habilita(bool sim)
{
    m_carregar->setEnabled(sim);
    // Unlocking does not enable Importar unless there is something to import.
    m_importar->setEnabled(sim && !m_arquivos.empty());
    m_fechar->setEnabled(sim);
    m_lista->setEnabled(sim);
}

void TfrmImportaDados::Importar()
{
    if (m_arquivos.empty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Nenhum arquivo foi selecionado !"));
        return;
    }
    // If the user declines, nothing changes.
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Importar registros ?"))) return;
    habilita(false);
    {
        CursorEspera espera;
        SaidaTLog saida(*m_log);
        ligaJanela(saida, m_mensagens, m_barraTabelas, m_barraLinhas);
        Importador imp(m_dm.Conexao());
        imp.setSaida(&saida);
        imp.setAtualizarTabelas([this] { atualizaTabelasAbertas(m_dm); });
        m_resumo = imp.importa(m_arquivos, QStringLiteral("Importação"), QStringLiteral("Importação concluída"));
    }
    habilita(true);
}

// ------------------------------------------------------------------ shared folder

TfrmImpDadosD::TfrmImpDadosD(TDM_Cupom& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmImpDadosD"));
    setWindowTitle(QStringLiteral("Importador de dados"));
    setModal(true);

    m_rotulo = new QLabel(this);
    m_abortar = new QPushButton(QStringLiteral("Abortar"), this);
    // Wide enough for either caption, so the row does not jump when it changes.
    m_detalhes = new QPushButton(QStringLiteral("Ocultar Detalhes"), this);
    // The button is sized for the longer caption first and then given the shorter one.
    m_detalhes->setMinimumWidth(m_detalhes->sizeHint().width());
    m_detalhes->setText(QStringLiteral("Ver Detalhes"));
    m_barraTabelas = novaBarra(this);
    m_barraLinhas = novaBarra(this);
    m_caixa = new QTextEdit(this);
    m_caixa->setObjectName(QStringLiteral("Detalhes"));
    // The box starts hidden while the dialog is fixed at 130 pixels high. AlternaDetalhes grows it
    // to 540.
    m_caixa->setVisible(false);
    m_log = std::make_unique<TLog>(m_caixa, Variante::Orvane);
    connect(m_abortar, &QPushButton::clicked, this, &TfrmImpDadosD::Abortar);
    connect(m_detalhes, &QPushButton::clicked, this, &TfrmImpDadosD::AlternaDetalhes);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_rotulo, 1);
    botoes->addWidget(m_abortar);
    botoes->addWidget(m_detalhes);
    auto* l = new QVBoxLayout(this);
    l->addLayout(botoes);
    l->addLayout(barrasRotuladas(m_barraTabelas, m_barraLinhas));
    l->addWidget(m_caixa, 1);
    setFixedSize(620, 130);
}

TfrmImpDadosD::~TfrmImpDadosD() = default;

// isHidden reads the box's own flag, so the answer is correct even before the dialog is shown,
// when isVisible would be false.
bool TfrmImpDadosD::detalhesVisiveis() const { return !m_caixa->isHidden(); }

void TfrmImpDadosD::AlternaDetalhes()
{
    const bool mostrar = !detalhesVisiveis();
    m_caixa->setVisible(mostrar);
    m_detalhes->setText(mostrar ? QStringLiteral("Ocultar Detalhes") : QStringLiteral("Ver Detalhes"));
    // Only the height changes. The size is set with setFixedSize because the dialog's size is
    // fixed.
    setFixedSize(width(), mostrar ? 540 : 130);
}

void TfrmImpDadosD::Abortar()
{
    // This only raises the flag. The run reads it through pacotes.abortar, and declining leaves
    // the run going.
    if (TMensagens::MSG_Conf_Geral(QStringLiteral("Deseja Abotar a Importação dos Dados ?"))) m_abortado = true;
}

void TfrmImpDadosD::changeEvent(QEvent* e)
{
    // Message boxes shown during a run reactivate the window when they close. Checking m_rodando
    // here and again in ImportaPacotes stops those activations from starting a second run.
    QDialog::changeEvent(e);
    // Every activation looks for packages again (the import runs outside the
    // event handler, once the window is on screen).
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_rodando)
        QTimer::singleShot(0, this, &TfrmImpDadosD::ImportaPacotes);
}

void TfrmImpDadosD::ImportaPacotes()
{
    if (m_rodando) return;
    // If the ini file has no folder, the user is asked and the answer is saved. Cancelling closes
    // the dialog.
    QString pasta = LeIni(QStringLiteral("DADOS"), QStringLiteral("DropBox")).trimmed();
    if (pasta.isEmpty()) {
        pasta = SelecionaPasta(kPergunta);
        if (pasta.isEmpty()) {
            reject();
            return;
        }
        GravaIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"), pasta);
    }
    // When there are no packages, the user is warned and the dialog closes. The same happens on
    // any later activation that finds none.
    if (pacotesPendentes(pasta).isEmpty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Não existem Pacotes para importar !"));
        reject();
        return;
    }
    // The flags are reset for each run, so an abort or a warning from an earlier run does not
    // carry over.
    m_rodando = true;
    m_abortado = false;
    m_fecharAoTerminar = false;
    m_abortar->setEnabled(true);
    {
        CursorEspera espera;
        SaidaTLog saida(*m_log);
        ligaJanela(saida, m_caixa, m_barraTabelas, m_barraLinhas);
        Importador imp(m_dm.Conexao());
        imp.setAtualizarTabelas([this] { atualizaTabelasAbertas(m_dm); });
        ImportadorPacotes pacotes(imp, &saida);
        // Events are processed after the caption changes, so the new text is painted straight
        // away.
        pacotes.aoRotulo = [this](const QString& t) {
            m_rotulo->setText(t);
            processaEventos();
        };
        pacotes.aoAviso = [this](const QString& t) {
            TMensagens::MSG_Atencao(t);
            m_fecharAoTerminar = true;
        };
        // Events are processed before the flag is read, so a pending click on Abortar and its
        // confirmation are handled first.
        pacotes.abortar = [this] {
            processaEventos();
            return m_abortado;
        };
        m_resumo = pacotes.executa(pasta, TDM_Cupom::ProgramaExtrator(), cnpjParaConferencia(m_dm));
    }
    m_abortar->setEnabled(false);
    m_rodando = false;
    // An abort takes priority: only the caption changes, and the details are not opened.
    if (m_resumo.abortada) {
        m_rotulo->setText(QStringLiteral("Importação Cancelada !"));
    } else if ((m_resumo.falhasExtracao > 0 || m_resumo.tabelasComErro > 0) && !detalhesVisiveis()) {
        AlternaDetalhes();   // the reason must be seen
    }
    // Example: a package is refused with a warning, nothing is imported and nothing failed to
    // extract, so the dialog closes. If even one package was imported, the dialog stays open
    // showing the results.
    if (m_fecharAoTerminar && m_resumo.importados == 0 && m_resumo.falhasExtracao == 0) reject();
}

void AbreImportador(TDM_Cupom& dm, const QString& formaDeSincronia, QWidget* parent)
{
    // Only an exact, case-sensitive "D" selects the shared-folder dialog. Any other text,
    // including an empty one, opens the normal dialog.
    if (formaDeSincronia == QLatin1String("D")) {
        TfrmImpDadosD janela(dm, parent);
        // The dialog lives on the stack. exec blocks until it closes, and the dialog is destroyed
        // on return.
        janela.exec();
    } else {
        TfrmImportaDados janela(dm, parent);
        janela.exec();
    }
}
