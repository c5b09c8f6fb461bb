#include "fbconexao.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    iniciaLocalidade();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUOR_VERSAO));
    QMessageBox::information(nullptr, QStringLiteral("Orvane"),
                             QStringLiteral("Orvane em construção."));
    return 0;
}
