#pragma once

#include "variante.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;

// Message type of a dialog, in this order.
enum TTipoMensagem { MsAtencao, MsErro, MsInformacao, MsConfirmacao, MsSimples, MsListaOpcoes };

// Button kinds; the number of each kind is its bit in TMsgBotoes.
enum TBotoesMensagem {
    BtSim, BtNao, BtOk, BtCancelar, BtAborte, BtRepetir, BtIgnorar,
    BtTudo, BtTudoNao, BtTudoSim, BtAjuda, BtDesbloqueio
};

// Result codes of the dialogs (the usual modal-result numbers).
enum TResultadoMsg : int {
    MrNenhum = 0, MrCancelar = 2, MrAbortar = 3, MrRepetir = 4, MrIgnorar = 5,
    MrSim = 6, MrNao = 7, MrTodos = 8, MrTudoNao = 9, MrTudoSim = 10, MrDesbloqueio = 20
};

// A set of button kinds, 16 bits wide (bit n = kind n).
class TMsgBotoes {
public:
    constexpr TMsgBotoes() = default;
    constexpr TMsgBotoes(TBotoesMensagem b) : m_bits(quint16(1u << b)) {}
    constexpr TMsgBotoes(std::initializer_list<TBotoesMensagem> lista)
    {
        for (auto b : lista) m_bits = quint16(m_bits | (1u << b));
    }
    static constexpr TMsgBotoes deBits(quint16 bits) { TMsgBotoes s; s.m_bits = bits; return s; }

    constexpr bool contem(TBotoesMensagem b) const { return (m_bits >> b) & 1u; }
    constexpr bool vazio() const { return m_bits == 0; }
    constexpr quint16 bits() const { return m_bits; }
    constexpr TMsgBotoes operator|(TMsgBotoes o) const { return deBits(quint16(m_bits | o.m_bits)); }
    constexpr TMsgBotoes operator-(TMsgBotoes o) const { return deBits(quint16(m_bits & ~o.m_bits)); }
    constexpr bool operator==(const TMsgBotoes&) const = default;

private:
    quint16 m_bits = 0;
};

constexpr TMsgBotoes operator|(TBotoesMensagem a, TBotoesMensagem b) { return TMsgBotoes(a) | TMsgBotoes(b); }

// Fixed data of one button kind.
struct TInfoBotao {
    QString legenda;   // caption with its mnemonic
    QString nome;      // object name of the button
    int resultado = 0; // result code (0 = none: the button closes with 2 or does its own work)
    int imagem = 0;    // index of the glyph
};
const TInfoBotao& InfoBotao(TBotoesMensagem b);

// A message's line breaks ("\r\n" and "\r") as "\n".
QString NormalizaQuebras(QString texto);

// Caption of the window for a type ("Atenção !", ...).
QString LegendaTipo(TTipoMensagem t);

class TfrmMensagem;

// Shows the dialogs of TMensagens in window mode; installed by the window
// library (janelamensagem.h). Without one every call behaves as in batch mode.
class TApresentadorMensagens {
public:
    virtual ~TApresentadorMensagens() = default;
    // false when there is nothing to show a window on (no widget application).
    virtual bool disponivel() const = 0;
    virtual int dialogo(const QString& texto, TTipoMensagem tipo, TMsgBotoes botoes, int ajuda, bool confirmaSup) = 0;
    // A question whose default button (Enter) is "Não".
    virtual int dialogoPadraoNao(const QString& texto, TTipoMensagem tipo, TMsgBotoes botoes)
    {
        return dialogo(texto, tipo, botoes, 0, false);
    }
    virtual QString lista(const QStringList& linhas, int indice) = 0;
};

// One call recorded while answers are scripted.
struct TChamadaMensagem {
    TTipoMensagem tipo = MsSimples;
    QString texto;
    TMsgBotoes botoes;
    int ajuda = 0;
    QStringList opcoes;   // lines of an option list
    int resultado = 0;    // result code returned
    QString opcao;        // letter returned by an option list
};

// Every message and question of the programs goes through here.
class TMensagens {
public:
    // Janela: the real dialog. Roteiro: no window; each call takes the next
    // queued answer and is recorded. Lote: as Roteiro, and the message is also
    // written to the terminal (unattended runs).
    enum class Modo { Janela, Roteiro, Lote };

    static int MSG_DLG(const QString& Texto_Mensagem, TTipoMensagem Tipo_Mensagem, TMsgBotoes Botoes,
                       int Ajuda = 0);
    static bool MSG_Confirma();
    static bool MSG_Conf_Geral(const QString& Texto_Mensagem, int Ajuda = 0);
    // A question where "Não" keeps the data safe: the default button, and the
    // answer in Roteiro/Lote mode when none is queued.
    static bool MSG_Conf_Nao(const QString& Texto_Mensagem);
    static bool MSG_Conf_Supervisor(const QString& Texto_Mensagem, bool ConfirmSup, int Ajuda = 0);
    static void MSG_Atencao(const QString& Texto_Mensagem);
    static void MSG_Erro(const QString& Texto_Mensagem);
    static void MSG_Informacao(const QString& Texto_Mensagem);
    // Lines "caption=value"; returns the first character of the chosen value,
    // "Z" for an empty list (after an error message).
    static QString MSG_ListaOpcoes(const QStringList& aLista, int aItemIndex);
    // The dialog window itself (defined with it, janelamensagem.cpp).
    static std::unique_ptr<TfrmMensagem> CreateMSG(QWidget* owner);
    static void defineApresentador(TApresentadorMensagens* apresentador);
    static TApresentadorMensagens* apresentador();

    // Look, sizes and beeps of one program or the other (process-wide).
    static void defineVariante(Variante v);
    static Variante variante();
    // Supervisor unlock window: returns true when a supervisor unlocked.
    // Without it the unlock does nothing.
    static void defineDesbloqueio(std::function<bool()> desbloqueio);
    static bool desbloqueioDefinido();
    static bool executaDesbloqueio();
    // Help viewer for a help context; without it the help button is disabled.
    static void defineAjuda(std::function<void(int)> ajuda);
    static bool ajudaDefinida();
    static void mostraAjuda(int contexto);

    static void defineModo(Modo m);
    static Modo modo();
    // Queue of answers for Roteiro/Lote mode. With the queue empty a call
    // takes the default button's result (option list: the preselected line).
    static void enfileiraResposta(int codigo);
    static void enfileiraOpcao(const QString& letra);
    static int respostasPendentes();
    static const QList<TChamadaMensagem>& chamadas();
    // Empties the queue and the record of calls.
    static void limpaRoteiro();
};

// Scripted answers for the length of a scope (tests): sets the mode and
// restores window mode, clearing queue and record, at the end.
class TRoteiroMensagens {
public:
    explicit TRoteiroMensagens(TMensagens::Modo modo = TMensagens::Modo::Roteiro);
    ~TRoteiroMensagens();
    TRoteiroMensagens(const TRoteiroMensagens&) = delete;
    TRoteiroMensagens& operator=(const TRoteiroMensagens&) = delete;

private:
    TMensagens::Modo m_anterior;
};
