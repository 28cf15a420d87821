#pragma once

#include <QSize>

class QWidget;
class QScreen;

// Phone- or tablet-shaped windows on desktop systems.
namespace WindowFormat {

inline constexpr QSize PHONE{402, 860};
inline constexpr QSize TABLET{800, 1000};

bool desktop();
// False on the platforms that draw off screen, where there is no screen to fit.
bool displayed();
// The format's own window size, unfitted.
inline QSize size_of(int format) { return format == 1 ? TABLET : PHONE; }
QSize fitted_size(int format, QSize available);
// True when the layout is made at TABLET and drawn scaled into a smaller window.
bool scaled(int format, QSize target);
void apply(QWidget *window, int format);
void center_after_resize(QWidget *window, QScreen *screen);

} // namespace WindowFormat
