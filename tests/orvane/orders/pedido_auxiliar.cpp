// A copy of the order-entry program for the numbering test: on the program folder of
// ORVANE_HOME (its database on a Firebird server) it waits for a line on stdin, then
// starts the number of orders given, each with one item by barcode, storing each one,
// and says "pedido <number>" for every order and "erro <text>" for every message.
//
// Arguments: <orders> <customer> <barcode>.
#include "aplicacao.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "mensagens.h"
#include "pedido.h"
#include "sistema.h"
#include "transacao.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::cerr << "uso: orvane_pedido_auxiliar <pedidos> <cliente> <codigo de barras>" << std::endl;
        return 2;
    }
    definePastaPrograma("ORVANE_HOME");
    TRoteiroMensagens roteiro;
    auto diz = [](const QString& t) { std::cout << t.toStdString() << std::endl; };
    auto mensagens = [&] {
        for (const TChamadaMensagem& m : TMensagens::chamadas())
            diz(QStringLiteral("erro ") + QString(m.texto).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        TMensagens::limpaRoteiro();
    };
    try {
        TDM_Cupom dm;
        if (!dm.Inicia()) {
            mensagens();
            return 1;
        }
        Sys().Empresa = QStringLiteral("0001");
        Sys().Cod_Representante = QStringLiteral("0001");
        if (!dm.CarregaParametros()) {
            mensagens();
            return 1;
        }
        TPedido pedido(dm);
        const QString cliente = args[2];
        TPedido::Interacao i;
        i.escolheCliente = [&] {
            QSqlQuery q = executaSql(dm.Conexao(), QStringLiteral("SELECT CODIGO, RAZAO_SOCIAL, CIDADE, UF FROM CAD_DESTINAT WHERE CODIGO = ?"),
                                     {cliente});
            if (!q.next()) return false;
            for (int c = 0; c < 4; ++c)
                pedido.Cabecalho().setValue(q.record().fieldName(c), q.value(c));
            return true;
        };
        pedido.defineInteracao(i);
        TMensagens::limpaRoteiro();

        std::string linha;
        if (!std::getline(std::cin, linha)) return 1;
        const int n = args[1].toInt();
        for (int k = 0; k < n; ++k) {
            if (!pedido.NovaVenda()) {
                mensagens();
                return 1;
            }
            const QString numero = pedido.Numero();
            const bool item = pedido.AdicionaCodigoBarras(QStringLiteral("2*") + args[3]);
            const bool gravado = dm.LockRecordII(pedido.Cabecalho(), tnSalvar);
            pedido.TotalizacaoConcluida();
            mensagens();
            if (!item || !gravado) return 1;
            diz(QStringLiteral("pedido ") + numero);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
