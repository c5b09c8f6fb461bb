// A second copy of the order-entry data module for the record-lock tests: it starts
// on the program folder of ORVANE_HOME (its database on a Firebird server), tries to
// edit one CAD_CIDADES row and says on stdout what happened ("travado"/"recusado"
// and the number of errors shown). A line on stdin makes it try again, and then, when
// the row is its own, write the value given to the column given and say "gravado".
//
// Arguments: <ID> <column> <value>.
#include "aplicacao.h"
#include "dataset.h"
#include "dm_cupom.h"
#include "fbconexao.h"
#include "mensagens.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void diz(const QString& texto)
{
    std::cout << texto.toStdString() << std::endl;
}

bool tenta(TDM_Cupom& dm, DataSet& tabela)
{
    TMensagens::limpaRoteiro();
    const bool ok = dm.LockRecordII(tabela, tnEditar);
    int erros = 0;
    for (const TChamadaMensagem& m : TMensagens::chamadas()) erros += m.tipo == MsErro;
    diz(QStringLiteral("%1 %2").arg(ok ? QStringLiteral("travado") : QStringLiteral("recusado")).arg(erros));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::cerr << "uso: orvane_trava_auxiliar <ID> <coluna> <valor>" << std::endl;
        return 2;
    }
    definePastaPrograma("ORVANE_HOME");
    TRoteiroMensagens roteiro;
    try {
        TDM_Cupom dm;
        if (!dm.Inicia()) {
            for (const TChamadaMensagem& m : TMensagens::chamadas()) std::cerr << m.texto.toStdString() << std::endl;
            return 1;
        }
        DataSet& cidades = *dm.CAD_CIDADES;
        cidades.open();
        if (!cidades.locate(QStringLiteral("ID"), args[1].toInt())) {
            std::cerr << "linha não encontrada" << std::endl;
            return 1;
        }
        if (tenta(dm, cidades)) return 0;

        std::string linha;
        if (!std::getline(std::cin, linha)) return 1;
        cidades.refresh();
        if (!cidades.locate(QStringLiteral("ID"), args[1].toInt()) || !tenta(dm, cidades)) return 1;
        cidades.setValue(args[2], args[3]);
        TMensagens::limpaRoteiro();
        const bool gravado = dm.LockRecordII(cidades, tnSalvar);
        diz(gravado ? QStringLiteral("gravado") : QStringLiteral("não gravado"));
        return gravado ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
