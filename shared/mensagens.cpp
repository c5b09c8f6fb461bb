/*
 * Routes every message through one process-wide Estado. In Janela mode with an available
 * presenter, calls go to the presenter's dialogs. Otherwise a call takes the next scripted answer
 * from a queue, or the default for its buttons, records itself in chamadas and may echo to stderr.
 * Tests queue answers with enfileiraResposta and enfileiraOpcao and read chamadas.
 * TRoteiroMensagens sets a mode for a scope and clears the queue and the record at both ends; the
 * unlock and help callbacks are stored and run on demand.
 */
#include "mensagens.h"

#include <QCoreApplication>
#include <array>
#include <cstdio>
#include <deque>
#include <optional>

namespace {

// Last button kind plus one; sizes the InfoBotao table, which is indexed by the enum value.
constexpr int kNumKinds = BtDesbloqueio + 1;

struct Resposta {
    int codigo = -1;   // -1: none given
    QString opcao;
};

struct Estado {
    Variante variante = Variante::Orvane;
    TMensagens::Modo modo = TMensagens::Modo::Janela;
    std::function<bool()> desbloqueio;
    std::function<void(int)> ajuda;
    TApresentadorMensagens* apresentador = nullptr;
    std::deque<Resposta> fila;
    QList<TChamadaMensagem> chamadas;
};

Estado& estado()
{
    // Function-local static, created on first use and shared by every call.
    static Estado e;
    return e;
}


// The result the dialog gives when Enter is pressed on this set.
int resultadoPadrao(TMsgBotoes b)
{
    // Example: Sim|Nao gives MrSim; Abortar|Repetir|Ignorar gives MrRepetir; a set with none of
    // these gives MrCancelar.
    if (b.contem(BtOk)) return MrCancelar; // Ok closes without a result of its own
    if (b.contem(BtSim)) return MrSim;
    if (b.contem(BtRepetir)) return MrRepetir;
    return MrCancelar;
}

// Lines written to the terminal in batch mode.
void escreveTerminal(const TChamadaMensagem& c)
{
    // Example: MsErro with "a\r\nb" prints "[Erro !] a\nb". The option list adds its lines and the
    // chosen letter; other calls show the numeric result unless only Ok was offered.
    QString texto = QLatin1Char('[') + LegendaTipo(c.tipo) + QStringLiteral("] ") + NormalizaQuebras(c.texto);
    for (const QString& l : c.opcoes)
        texto += QStringLiteral("\n  ") + l;
    if (c.tipo == MsListaOpcoes)
        texto += QStringLiteral("\n  -> ") + c.opcao;
    else if (!(c.botoes == TMsgBotoes(BtOk)))
        texto += QStringLiteral("\n  -> ") + QString::number(c.resultado);
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool semJanela()
{
    // Without the window library's presenter, or without a widget application
    // (a command-line tool), there is nothing to show a window on: the call
    // behaves as in batch mode.
    return estado().modo != TMensagens::Modo::Janela || estado().apresentador == nullptr
        || !estado().apresentador->disponivel();
}

std::optional<Resposta> proximaResposta()
{
    auto& f = estado().fila;
    // An empty queue gives nullopt and the caller keeps its default.
    if (f.empty()) return std::nullopt;
    Resposta r = f.front();
    f.pop_front();
    return r;
}

void registra(TChamadaMensagem c)
{
    // Echoes in Lote and in Janela (reaching here in Janela means no window was available); any
    // other mode only records.
    if (estado().modo == TMensagens::Modo::Lote || estado().modo == TMensagens::Modo::Janela)
        escreveTerminal(c);
    estado().chamadas.append(std::move(c));
}

} // namespace

QString NormalizaQuebras(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

const TInfoBotao& InfoBotao(TBotoesMensagem b)
{
    // Rows must follow the order of TBotoesMensagem, since lookup is by enum value; at() throws
    // std::out_of_range past the end.
    static const std::array<TInfoBotao, kNumKinds> tabela{{
        {QStringLiteral("&Sim"), QStringLiteral("Sim"), MrSim, 0},
        {QStringLiteral("&Não"), QStringLiteral("Nao"), MrNao, 1},
        {QStringLiteral("&Ok"), QStringLiteral("Ok"), MrNenhum, 2},
        {QStringLiteral("&Cancelar"), QStringLiteral("Cancelar"), MrCancelar, 3},
        {QStringLiteral("&Abortar"), QStringLiteral("Abortar"), MrAbortar, 4},
        {QStringLiteral("&Repetir"), QStringLiteral("Repetir"), MrRepetir, 5},
        {QStringLiteral("&Ignorar"), QStringLiteral("Ignorar"), MrIgnorar, 6},
        {QStringLiteral("&Todos"), QStringLiteral("Todos"), MrTodos, 7},
        {QStringLiteral("T&udo Não"), QStringLiteral("Tudo_Nao"), MrTudoNao, 8},
        {QStringLiteral("Tu&do Sim"), QStringLiteral("Tudo_Sim"), MrTudoSim, 9},
        {QString(), QStringLiteral("Ajuda"), MrNenhum, 10},
        {QStringLiteral("Desbloquear[F2]"), QStringLiteral("Desbloquear"), MrDesbloqueio, 12},
    }};
    return tabela.at(size_t(b));
}

QString LegendaTipo(TTipoMensagem t)
{
    switch (t) {
    case MsAtencao: return QStringLiteral("Atenção !");
    case MsErro: return QStringLiteral("Erro !");
    case MsInformacao: return QStringLiteral("Informação !");
    case MsConfirmacao:
    case MsListaOpcoes: return QStringLiteral("Confirma !");
    case MsSimples: break;
    }
    return QStringLiteral("Mensagens");
}

void TMensagens::defineVariante(Variante v)
{
    estado().variante = v;
    defineVarianteProcesso(v);
}

Variante TMensagens::variante() { return estado().variante; }

void TMensagens::defineDesbloqueio(std::function<bool()> d) { estado().desbloqueio = std::move(d); }
bool TMensagens::desbloqueioDefinido() { return bool(estado().desbloqueio); }
bool TMensagens::executaDesbloqueio()
{
    // Copies the callback before calling it; with none set, the unlock counts as failed.
    auto f = estado().desbloqueio;
    return f ? f() : false;
}

void TMensagens::defineAjuda(std::function<void(int)> a) { estado().ajuda = std::move(a); }
bool TMensagens::ajudaDefinida() { return bool(estado().ajuda); }
void TMensagens::mostraAjuda(int contexto)
{
    if (auto f = estado().ajuda) f(contexto);
}

void TMensagens::defineApresentador(TApresentadorMensagens* a) { estado().apresentador = a; }
TApresentadorMensagens* TMensagens::apresentador() { return estado().apresentador; }

void TMensagens::defineModo(Modo m) { estado().modo = m; }
TMensagens::Modo TMensagens::modo() { return estado().modo; }

// Code entries answer dialogs; letter entries carry code -1 and answer option lists.
void TMensagens::enfileiraResposta(int codigo) { estado().fila.push_back({codigo, QString()}); }
void TMensagens::enfileiraOpcao(const QString& letra) { estado().fila.push_back({-1, letra}); }
int TMensagens::respostasPendentes() { return int(estado().fila.size()); }
const QList<TChamadaMensagem>& TMensagens::chamadas() { return estado().chamadas; }
void TMensagens::limpaRoteiro()
{
    estado().fila.clear();
    estado().chamadas.clear();
}

namespace {

int mostra(const QString& texto, TTipoMensagem tipo, TMsgBotoes botoes, int ajuda, bool confirmaSup,
           bool padraoNao = false)
{
    // Nidral removes the unlock button from every set, on both paths.
    if (estado().variante == Variante::Nidral)
        botoes = botoes - TMsgBotoes(BtDesbloqueio);
    if (semJanela()) {
        TChamadaMensagem c{tipo, texto, botoes, ajuda, {}, padraoNao ? int(MrNao) : resultadoPadrao(botoes), {}};
        // A queued letter entry (code -1) is consumed here but leaves the default result.
        if (auto r = proximaResposta(); r && r->codigo >= 0) {
            c.resultado = r->codigo;
            // The supervisor button runs the unlock, which says whether the
            // question counts as answered yes.
            if (c.resultado == MrDesbloqueio && botoes.contem(BtDesbloqueio))
                c.resultado = TMensagens::executaDesbloqueio() ? MrSim : MrCancelar;
        }
        const int resultado = c.resultado;
        registra(std::move(c));
        return resultado;
    }
    // The window path neither takes from the queue nor records the call.
    if (padraoNao)
        return estado().apresentador->dialogoPadraoNao(texto, tipo, botoes);
    return estado().apresentador->dialogo(texto, tipo, botoes, ajuda, confirmaSup);
}

} // namespace

int TMensagens::MSG_DLG(const QString& Texto_Mensagem, TTipoMensagem Tipo_Mensagem, TMsgBotoes Botoes, int Ajuda)
{
    return mostra(Texto_Mensagem, Tipo_Mensagem, Botoes, Ajuda, false);
}

bool TMensagens::MSG_Confirma()
{
    return MSG_DLG(QStringLiteral("Confirma ?"), MsConfirmacao, BtSim | BtNao) == MrSim;
}

bool TMensagens::MSG_Conf_Geral(const QString& Texto_Mensagem, int Ajuda)
{
    return MSG_DLG(Texto_Mensagem, MsConfirmacao, BtSim | BtNao, Ajuda) == MrSim;
}

bool TMensagens::MSG_Conf_Nao(const QString& Texto_Mensagem)
{
    return mostra(Texto_Mensagem, MsConfirmacao, BtSim | BtNao, 0, false, true) == MrSim;
}

bool TMensagens::MSG_Conf_Supervisor(const QString& Texto_Mensagem, bool ConfirmSup, int Ajuda)
{
    // Without a window, Ok|Desbloqueio defaults to MrCancelar. It returns true only when the queue
    // supplies MrSim, or MrDesbloqueio and the unlock succeeds.
    return mostra(Texto_Mensagem, MsInformacao, BtOk | BtDesbloqueio, Ajuda, ConfirmSup) == MrSim;
}

void TMensagens::MSG_Atencao(const QString& Texto_Mensagem)
{
    MSG_DLG(Texto_Mensagem, MsAtencao, BtOk);
}

void TMensagens::MSG_Erro(const QString& Texto_Mensagem)
{
    MSG_DLG(Texto_Mensagem, MsErro, BtOk);
}

void TMensagens::MSG_Informacao(const QString& Texto_Mensagem)
{
    MSG_DLG(Texto_Mensagem, MsInformacao, BtOk);
}

QString TMensagens::MSG_ListaOpcoes(const QStringList& aLista, int aItemIndex)
{
    if (aLista.isEmpty()) {
        MSG_Erro(QStringLiteral("Lista de Opções sem Itens !"));
        return QStringLiteral("Z");
    }
    // Example: "Cliente=C1" gives "C"; a line without '=' or an index out of range gives "".
    auto valorDe = [&](int i) {
        if (i < 0 || i >= aLista.size()) return QString();
        const QString& l = aLista.at(i);
        const int igual = l.indexOf(QLatin1Char('='));
        return igual < 0 ? QString() : l.mid(igual + 1).left(1);
    };
    if (semJanela()) {
        TChamadaMensagem c{MsListaOpcoes, QStringLiteral("Opções para Seleção !"), BtOk, 0, aLista, MrCancelar,
                           valorDe(aItemIndex)};
        // Any queued entry is consumed; only a non-empty letter replaces the default, cut to its
        // first character.
        if (auto r = proximaResposta()) {
            if (!r->opcao.isEmpty()) c.opcao = r->opcao.left(1);
        }
        const QString opcao = c.opcao;
        registra(std::move(c));
        return opcao;
    }
    return estado().apresentador->lista(aLista, aItemIndex);
}

// ---------------------------------------------------------------------------

TRoteiroMensagens::TRoteiroMensagens(TMensagens::Modo modo) : m_anterior(TMensagens::modo())
{
    // Saves the previous mode, then clears the queue and the record; the destructor restores the
    // mode and clears again, so scripted answers don't reach later code.
    TMensagens::limpaRoteiro();
    TMensagens::defineModo(modo);
}

TRoteiroMensagens::~TRoteiroMensagens()
{
    TMensagens::defineModo(m_anterior);
    TMensagens::limpaRoteiro();
}
