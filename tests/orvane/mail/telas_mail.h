#pragma once

#include <QString>
#include <functional>

class QWidget;

// Pictures of the mail settings screen and of the mail window (handed over by the
// order-sending screen, and after a send with its stage log). salva shows and saves
// one window under a name; returns the number of pictures that failed.
int CapturaTelasMail(const std::function<bool(QWidget*, const QString&)>& salva);
