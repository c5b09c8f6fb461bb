#pragma once

#include <QString>
#include <QStringList>

class FbConexao;

// Work the main window does without any widget: leftover clean-up, the head office's
// acknowledgement files and which commands a user sees.
namespace ativacao {

// Deletes "_QSQ<n>.DB" and "_QSQ<n>.MB" (n = 1..10000) in pasta; files that cannot be
// deleted are left. Returns how many were deleted.
int LimpaTemporarios(const QString& pasta);

struct ResultadoConfirmacoes {
    QStringList arquivos;          // LOG*.txt files found
    int pedidosMarcados = 0;       // orders found and set to "IMPORTADO"
    QStringList naoEncontrados;    // numbers without an order (skipped)
    QStringList mantidos;          // files that could not be read or hold something else than order numbers
    QString erro;                  // database failure; the files are then kept
};

// Reads every "LOG*.txt" of pasta (one order number a line: six digits), sets
// SITUACAO_DO_PEDIDO of those VEN_PEDIDOC rows to "IMPORTADO" and deletes the files
// applied. A file that cannot be read or holds a line that is not an order number is
// not applied and stays (mantidos). All files are written in one transaction; when it
// fails every file stays for the next activation.
ResultadoConfirmacoes ProcessaConfirmacoes(FbConexao& conexao, const QString& pasta);
// What the user is told of the files kept unapplied ("" when none): they wait in
// the folder for someone to look at them.
QString AvisoConfirmacoesMantidas(const ResultadoConfirmacoes& r);

// A head-office package ("PCTSN*.arj") waits in pasta.
bool ExistemPacotes(const QString& pasta);

// What one activation of the main window has to do.
struct PlanoAtivacao {
    bool perguntaSincronia = false;    // FORMA_DE_SINCRONIA neither "D" nor "N"
    bool leConfirmacoes = false;       // "D" with an exchange folder set
};
PlanoAtivacao PlanejaAtivacao(const QString& formaSincronia, const QString& pastaTroca);

struct Visibilidade {
    bool parametros = false;   // "Parâmetros"
    bool email = false;        // "Email"
    bool historico = false;    // "Histórico"
};
Visibilidade VisibilidadeComandos(const QString& nivelAcesso, const QString& codigoCliente);

} // namespace ativacao
