// The snake game's cover: a chain of three birds holding wings, heading right
// toward the golden bird they are after, drawn with the game's own bird art.
#include "app/catalogue/game_art.h"

#include "games/nuf_snake/nuf_snake_art.h"

#include <algorithm>

void GameArt::_draw_snake_preview(QPainter &p, const CoverSpace &s)
{
    const double unit = std::min(0.21 * s.W, 0.62 * s.H);
    if (unit <= 0)
        return;
    const double y = 0.57 * s.H, head = 0.59 * s.W;
    NufSnakeArt::flock(p, {QPointF(head, y), QPointF(head - 0.89 * unit, y), QPointF(head - 1.78 * unit, y)}, unit, 0,
                       false);
    NufSnakeArt::body(p, QPointF(0.85 * s.W, 0.4 * s.H), 0.85 * unit, NufSnakeArt::GOLDEN, 0, false);
}
