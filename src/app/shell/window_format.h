#pragma once

#include <QSize>

class QWidget;
class QScreen;

// Phone- or tablet-shaped windows on desktop systems.
namespace WindowFormat {

inline constexpr QSize PHONE{402, 860};
inline constexpr QSize TABLET{800, 1000};

bool desktop();
QSize fitted_size(int format, QSize available);
// True when the layout is made at TABLET and drawn scaled into a smaller window.
bool scaled(int format, QSize target);
void apply(QWidget *window, int format);
void center_after_resize(QWidget *window, QScreen *screen);

} // namespace WindowFormat
