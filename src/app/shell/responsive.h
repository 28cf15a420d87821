#pragma once

#include <QString>

// The arithmetic of the frame's layout for a window size and page, kept apart
// from the widgets so it can be checked as a table.
namespace Responsive {

struct Frame {
    bool compact = false;
    int limit = 0;        // widest a page may be
    int side_margin = 0;
    int top_margin = 0;
    int inner_width = 0;  // window width inside the side margins
};

// `safe_top` is the display's safe-area top in window units on phones, else 0.
Frame frame(int width, const QString &page, bool mobile = false, int safe_top = 0);
int grid_columns(const Frame &f);
int card_width(const Frame &f, int columns);
int tic_cell(const Frame &f, int window_height, bool online);

} // namespace Responsive
