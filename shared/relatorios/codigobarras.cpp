/*
 * Turns a text into a Code 128 bitmap. libzint encodes the UTF-8 bytes and returns the bars as
 * vector rectangles in its own units. These are rescaled so the narrowest bar becomes
 * pixelsPorModulo pixels, then painted into a one-bit image with a margin on each side. Library
 * failures surface as ErroRelatorio.
 */
#include "codigobarras.h"

#include "motorrelatorio.h"


#include <algorithm>
#include <cmath>
#include <memory>
#include <zint.h>

namespace relatorios {

QImage imagemCodigo128(const QString& dados, int pixelsPorModulo, int altura)
{
    const QByteArray bytes = dados.toUtf8();
    if (bytes.isEmpty())
        throw ErroRelatorio(QStringLiteral("Código de barras sem conteúdo"));
    // The symbol is released by ZBarcode_Delete on every exit from here on, the throws included.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
    if (!simbolo)
        throw ErroRelatorio(QStringLiteral("Código de barras não criado"));
    simbolo->symbology = BARCODE_CODE128;
    simbolo->show_hrt = 0;
    // DATA_MODE hands the UTF-8 bytes to the encoder as they are.
    simbolo->input_mode = DATA_MODE;
    const int r = ZBarcode_Encode(simbolo.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  static_cast<int>(bytes.size()));
    // The unrotated vector output is what gives the bar positions and widths read below.
    if (r >= ZINT_ERROR || ZBarcode_Buffer_Vector(simbolo.get(), 0) >= ZINT_ERROR || !simbolo->vector)
        throw ErroRelatorio(QStringLiteral("Código de barras não gerado: %1").arg(QString::fromUtf8(simbolo->errtxt)));

    // The bars come as rectangles in the library's units; the narrowest is one module.
    float modulo = 0;
    for (const zint_vector_rect* b = simbolo->vector->rectangles; b; b = b->next)
        if (b->width > 0 && (modulo == 0 || b->width < modulo))
            modulo = b->width;
    if (modulo <= 0)
        throw ErroRelatorio(QStringLiteral("Código de barras não gerado"));
    const int margem = 10 * pixelsPorModulo;
    // Example: a vector width of 134 with a module of 2 gives 67 modules; at 3 pixels per module
    // and a 30-pixel margin the image is 67*3+60 = 261 pixels wide.
    const int modulos = static_cast<int>(std::lround(simbolo->vector->width / modulo));
    QImage imagem(modulos * pixelsPorModulo + 2 * margem, std::max(1, altura), QImage::Format_Mono);
    imagem.setColor(0, qRgb(255, 255, 255));
    imagem.setColor(1, qRgb(0, 0, 0));
    // Index 0 is white, so the image starts blank and only the bars are set to 1.
    imagem.fill(0);
    for (const zint_vector_rect* b = simbolo->vector->rectangles; b; b = b->next) {
        // Positions and widths are rounded to whole modules, so every bar edge lands on a multiple
        // of pixelsPorModulo past the left margin.
        const int x = static_cast<int>(std::lround(b->x / modulo)) * pixelsPorModulo + margem;
        const int w = static_cast<int>(std::lround(b->width / modulo)) * pixelsPorModulo;
        for (int linha = 0; linha < imagem.height(); ++linha)
            for (int c = x; c < x + w && c < imagem.width(); ++c)
                imagem.setPixel(c, linha, 1);
    }
    return imagem;
}

} // namespace relatorios
