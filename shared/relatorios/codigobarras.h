#pragma once

// Barcodes for report templates, drawn by libzint. A template asks for one as
// an image: <img src="codigo128:{{CHAVE}}" width="…" height="…">.

#include <QImage>
#include <QString>

namespace relatorios {

// The Code 128 symbol of the text (a run of digits goes in pairs, in set C),
// with quiet zones of ten modules, black bars on white, each module
// pixelsPorModulo wide and the image altura pixels high. ErroRelatorio when
// the library refuses the text (empty, too long).
QImage imagemCodigo128(const QString& dados, int pixelsPorModulo = 3, int altura = 40);

} // namespace relatorios
