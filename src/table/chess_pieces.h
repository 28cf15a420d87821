#pragma once

#include <QImage>

// The six chess pieces in two colour sets, drawn from vector shapes of our
// own on a 64 x 64 design grid. Each image is rasterised once per run.
class ChessPieces {
public:
    static constexpr int kTextureSide = 256;

    // The 256 x 256 image of a signed piece code (positive white, negative
    // black, 1 pawn .. 6 king); a null image for any other code. The same
    // code always answers the same image (equal cacheKey()).
    // A piece still being rasterised ahead is waited for.
    static QImage texture(int piece);
    // Starts rasterising all twelve on worker threads, for a board that is
    // likely to open soon; later calls do nothing.
    static void prepare_ahead();

    // The image shrunk to `side` pixels with area filtering, kept per size:
    // what mipmaps give a texture, since scaling 256 pixels down to 40 in one
    // bilinear step would drop most of the outline.
    static QImage scaled(int piece, int side);
    // Makes the twelve images of `side` pixels that `scaled` has not kept yet,
    // side by side on Qt's pool threads, and waits for them. One after the other
    // on the painting thread, every smooth step would hand its rows out to the
    // pool and wait for them: some 7 ms before a board's first frame.
    static void prepare(int side);

    // The SVG document of a piece; empty for an unknown code.
    static QByteArray svg(int piece);
};
