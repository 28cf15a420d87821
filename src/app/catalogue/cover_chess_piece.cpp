#include "app/catalogue/cover_chess_piece.h"

#include "table/chess_pieces.h"

QImage chess_piece_image(int code, int size)
{
    (void)size; // the cover scales the cached texture to the square it draws
    return ChessPieces::texture(code);
}
