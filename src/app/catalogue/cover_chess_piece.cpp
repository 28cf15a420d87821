#include "app/catalogue/cover_chess_piece.h"

// Weak, so that the chess piece art can define the real one in its own file
// without touching the cover code; the linker then prefers that definition.
__attribute__((weak)) QImage chess_piece_image(int code, int size)
{
    (void)code;
    (void)size;
    return {};
}
