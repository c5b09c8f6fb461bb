/*
 * Checks that the main window's Email command opens the mail settings as a modal dialog and that
 * confirming it stores TLS as on. apoio::quandoModal registers a handler before the command fires;
 * the handler reads the dialog, then confirms or closes it, so trigger returns instead of waiting
 * for a user.
 */
#include "frmconfmail.h"
#include "frmprincipal.h"
#include "funcoes.h"
#include "janelasteste.h"
#include "programa.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace {

class PrincipalMail : public ProgramaOrvane {};

TEST_F(PrincipalMail, EmailAbreAsConfiguracoesDeEmailModais)
{
    // Not shown: showing it would run its activation (synchronisation question).
    TfrmPrincipal principal(*dm);
    QAction* email = principal.Comando(QStringLiteral("Email"));
    ASSERT_NE(email, nullptr);
    EXPECT_TRUE(email->isEnabled());

    QString titulo;
    bool tls = false;
    apoio::quandoModal([&](QWidget* m) {
        titulo = m->windowTitle();
        if (auto* conf = qobject_cast<TfrmConfMail*>(m)) {
            tls = conf->findChild<QCheckBox*>(QStringLiteral("chkTLS"))->isChecked();
            conf->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        } else {
            // Any other modal is closed so the test cannot hang; its title then fails the check
            // below.
            m->close();
        }
    });
    email->trigger();
    EXPECT_EQ(titulo, QStringLiteral("ConfMail - Pedidos"));
    EXPECT_TRUE(tls);
    // The stored TLS flag is "-1" for true.
    EXPECT_EQ(LeIni(QStringLiteral("EMAIL"), QStringLiteral("TLS")), QStringLiteral("-1"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
