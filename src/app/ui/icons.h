#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

// The toolbar icon set of the game screens: eleven white vector icons, loaded
// once and shared by every screen.
class Icons {
public:
    // The icon for one of the set's ids, a null pixmap for any other id.
    // Waits for the set when it is still being drawn.
    static QPixmap texture(const QString &id);
    // Starts drawing the set on worker threads, for a game screen that may open
    // soon; later calls do nothing. `first` runs on one of those threads before its
    // share of the set: other work a screen's first opening would otherwise wait for.
    static void prepare_ahead(std::function<void()> first = {});

    // The set's ids, in the order of the toolbar table.
    static QStringList ids();

    // Side of the preloaded pixmaps: large enough for the 22-pixel toolbar icons
    // on high-density screens, scaled down smoothly by the controls.
    static constexpr int kPixels = 96;
};
