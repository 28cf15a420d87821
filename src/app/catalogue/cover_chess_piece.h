#pragma once

#include <QImage>

// The image of one chess piece for the chess cover: a square picture of the
// signed piece code (positive white, negative black; 1 pawn … 6 king), at least
// `size` device pixels wide. The chess piece art supplies it; a null image
// means no piece art is linked in, and the cover then shows the bare board.
QImage chess_piece_image(int code, int size);
