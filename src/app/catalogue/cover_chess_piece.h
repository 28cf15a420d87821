#pragma once

#include <QImage>

// The image of one chess piece for the chess cover: a square picture of the
// signed piece code (positive white, negative black; 1 pawn … 6 king), at least
// `size` device pixels wide; a null image for an unknown code, which the cover skips.
QImage chess_piece_image(int code, int size);
