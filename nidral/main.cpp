#include "fbconexao.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nidral"));
    QApplication::setApplicationVersion(QStringLiteral(QUOR_VERSAO));
    QMessageBox::information(nullptr, QStringLiteral("Nidral"),
                             QStringLiteral("Nidral em construção."));
    return 0;
}
