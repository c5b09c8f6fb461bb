#include "inicio.h"

#include "aplicacao.h"
#include "checausuario.h"
#include "dm_cupom.h"
#include "frminicio.h"
#include "frmlogin.h"
#include "frmprincipal.h"
#include "funcoes.h"
#include "importacao.h"
#include "mensagens.h"
#include "pacote.h"
#include "sistema.h"

#include <QApplication>
#include <QThread>

QString MensagemInstanciaAberta()
{
    return QStringLiteral("Uma instância do Quor Pedidos já se encontra aberta!");
}

void ImportaDadosMatriz(TDM_Cupom& dm, const QString& formaSincronia)
{
    importacao::Importador importador(dm.Conexao());
    if (formaSincronia == QLatin1String("D")) {
        // Shared folder: every waiting package, unpacked and loaded in turn.
        const QString pasta = LeIni(QStringLiteral("DADOS"), QStringLiteral("DropBox"));
        if (pasta.isEmpty()) {
            TMensagens::MSG_Atencao(QStringLiteral("Pasta de sincronização não configurada em ") + ArquivoIni());
            return;
        }
        importacao::ImportadorPacotes pacotes(importador, nullptr);
        pacotes.aoAviso = [](const QString& aviso) { TMensagens::MSG_Atencao(aviso); };
        pacotes.executa(pasta, TDM_Cupom::ProgramaExtrator(), QString());
        return;
    }
    const QString pasta = SelecionaPasta(QStringLiteral("Importador de dados"), DiretorioAplicacao());
    if (pasta.isEmpty())
        return;
    ImportaPasta(dm, pasta);
}

bool ImportaPasta(TDM_Cupom& dm, const QString& pasta)
{
    const importacao::Listagem lista = importacao::listaArquivos(pasta, QString());
    const QString aviso = importacao::avisoDaListagem(lista);
    if (!aviso.isEmpty()) {
        TMensagens::MSG_Atencao(aviso);
        return false;
    }
    importacao::Importador importador(dm.Conexao());
    const importacao::ResumoImportacao r =
        importador.importa(lista.arquivos, QStringLiteral("Importação de dados"), QStringLiteral("Fim da importação"));
    if (r.falhas > 0)
        TMensagens::MSG_Erro(QStringLiteral("Tabelas com erro: ") + r.tabelasComErro.join(QStringLiteral(", ")));
    return r.falhas == 0 && !r.abortada;
}

int ExecutaJanelas(TDM_Cupom& dm)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Quor Pedidos"));
    {
        TfrmLogin login(dm);
        login.defineImportador([&dm](const QString& forma) { ImportaDadosMatriz(dm, forma); });
        if (login.exec() != QDialog::Accepted)
            return 0;
    }

    TfrmInicio progresso;
    progresso.show();
    progresso.Avanca(5);
    QApplication::setApplicationDisplayName(QStringLiteral("Quor Pedidos"));
    TfrmPrincipal principal(dm);
    principal.defineImportador([&dm](const QString& forma) { ImportaDadosMatriz(dm, forma); });
    progresso.Avanca(15);
    progresso.Avanca(20);
    RestringeListaClientes(dm);
    progresso.Avanca(30);
    for (int p : {40, 45, 55, 70, 85, 100})
        progresso.Avanca(p);
    if (!qEnvironmentVariableIsSet("ORVANE_SEM_ESPERA"))
        QThread::msleep(1000);
    progresso.close();
    principal.show();
    return QApplication::exec();
}
