/*
 * Turns a window width and page name into margins and an inner width, from which the column count,
 * card width and cell size are derived. frame() comes first, since the other functions take its
 * result. Nothing is stored between calls.
 */
#include "app/shell/responsive.h"

#include <algorithm>

namespace Responsive {

Frame frame(int width, const QString &page, bool mobile, int safe_top)
{
    Frame f;
    f.compact = width < 600;
    const bool catalogue = page == QLatin1String("games") || page == QLatin1String("home");
    if (f.compact)
        f.limit = 402;
    else if (catalogue)
        f.limit = 1080;
    else if (page == QLatin1String("play"))
        f.limit = 960;
    else
        f.limit = 720;
    // Integer division in C++ truncates toward zero, as the layout wants for narrow windows.
    f.side_margin = std::max(f.compact ? 14 : 24, (width - f.limit) / 2 + 14);
    f.top_margin = page == QLatin1String("games") ? 24 : 16;
    // With safe_top 47 the top margin becomes 63; with no inset it is 40.
    if (mobile)
        f.top_margin = std::max({f.top_margin, safe_top + 16, 40});
    // A "games" page 1200 wide has limit 1080, so the side margin is 60 + 14 = 74 and the inner
    // width 1052.
    f.inner_width = width - 2 * f.side_margin;
    return f;
}

int grid_columns(const Frame &f)
{
    if (f.compact)
        return 2;
    return f.inner_width >= 900 ? 4 : 3;
}

int card_width(const Frame &f, int columns)
{
    if (columns <= 0)
        return 0;
    // Gaps of 10 lie between cards only: 1052 in 4 columns leaves 1022, so a card is 255 wide.
    const int w = f.inner_width - 10 * (columns - 1);
    // Floor, also for a (degenerate) negative width.
    return w >= 0 ? w / columns : -((-w + columns - 1) / columns);
}

int tic_cell(const Frame &f, int window_height, bool online)
{
    const int by_width = (f.inner_width - 48) / 3;
    const int by_height = (window_height - (online ? 420 : 300) - (f.top_margin - 16)) / 3;
    return std::min({f.compact ? 108 : 156, by_width, by_height});
}

} // namespace Responsive
