/*
 * Supplies the settings icons, as pixmaps and as ready labels. texture looks an id up in a table
 * of SVG shapes, wraps a hit in a common frame, rasterizes it and keeps it in the window's icon
 * cache; an unknown id goes to the host's icons. icon scales that picture for the screen and
 * passes it on for tinting. The cached copy stays large and white, so it can serve any size and
 * colour.
 */
#include "app/settings/settings_ui.h"

#include "app/shell/main_window.h"
#include "app/ui/icon_art.h"

#include <QLabel>

namespace {

// The pages' own line drawings on the 24-unit grid; every other id comes from the
// host's icon set.
struct Path {
    const char *id;
    // SVG elements without the outer tag. They inherit a white 1.5 stroke and no fill from the
    // group that texture adds, so solid dots set their own fill and switch the stroke off.
    const char *shapes;
};

// An id listed here wins over the host's icon of the same name. Neighbouring literals join with
// nothing between them, which lets the "palette" outline run on from one line to the next.
constexpr Path kPaths[] = {
    {"person", R"(<circle cx="12" cy="8" r="4"/><path d="M4.5 20.5a7.5 7.5 0 0 1 15 0"/>)"},
    {"search", R"(<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5.5 5.5"/>)"},
    {"shield", R"(<path d="M12 3l7.5 3v5.5c0 4.6-3.2 8.3-7.5 9.5-4.3-1.2-7.5-4.9-7.5-9.5V6z"/>)"
               R"(<path d="M8.7 12.2l2.3 2.3 4.5-4.8"/>)"},
    {"palette", R"(<path d="M12 3a9 9 0 1 0 0 18c1.4 0 2-1 2-2s-.8-1.6-.8-2.6c0-1.2 1-2 2.2-2H18a3 3 0 0 0 3-3)"
                R"(c0-4.6-4-8.4-9-8.4z"/>)"
                R"(<circle cx="7.5" cy="11.5" r="1.1" fill="#ffffff" stroke="none"/>)"
                R"(<circle cx="9" cy="7.5" r="1.1" fill="#ffffff" stroke="none"/>)"
                R"(<circle cx="13.2" cy="6.6" r="1.1" fill="#ffffff" stroke="none"/>)"
                R"(<circle cx="16.6" cy="9" r="1.1" fill="#ffffff" stroke="none"/>)"},
    {"sound", R"(<path d="M4 9.5h3.5L12 5.5v13l-4.5-4H4z"/><path d="M15.5 9a4 4 0 0 1 0 6"/>)"
              R"(<path d="M18 6.5a7.5 7.5 0 0 1 0 11"/>)"},
    {"speed", R"(<path d="M4.2 17.5a9 9 0 1 1 15.6 0"/><path d="M12 14l4-5"/><circle cx="12" cy="14.5" r="1.3"/>)"},
    {"info", R"(<circle cx="12" cy="12" r="9"/><path d="M12 11v5.5"/>)"
             R"(<circle cx="12" cy="7.8" r="0.9" fill="#ffffff" stroke="none"/>)"},
    {"sun", R"(<circle cx="12" cy="12" r="4"/><path d="M12 2.5v2"/><path d="M12 19.5v2"/><path d="M2.5 12h2"/>)"
            R"(<path d="M19.5 12h2"/><path d="M5.3 5.3l1.4 1.4"/><path d="M17.3 17.3l1.4 1.4"/>)"
            R"(<path d="M5.3 18.7l1.4-1.4"/><path d="M17.3 6.7l1.4-1.4"/>)"},
    {"moon", R"(<path d="M19.5 14.5A8 8 0 0 1 9.5 4.5a8 8 0 1 0 10 10z"/>)"},
    {"monitor", R"(<rect x="3" y="4" width="18" height="12" rx="2"/><path d="M12 16v4"/><path d="M8 20h8"/>)"},
    {"down", R"(<path d="M6 9.5l6 6 6-6"/>)"},
    {"check", R"(<path d="M5 12.5l4.5 4.5L19 7.5"/>)"},
    {"chevron", R"(<path d="M9.5 5.5L16 12l-6.5 6.5"/>)"},
    {"external", R"(<path d="M14 4h6v6"/><path d="M20 4l-9 9"/>)"
                 R"(<path d="M18 14v4.5a1.5 1.5 0 0 1-1.5 1.5h-11A1.5 1.5 0 0 1 4 18.5v-11A1.5 1.5 0 0 1 5.5 6H10"/>)"},
};

// A null result is no error; it tells texture to ask the host.
const Path *own(const QString &id)
{
    for (const Path &p : kPaths)
        if (id == QLatin1String(p.id))
            return &p;
    return nullptr;
}

} // namespace

namespace SettingsUI {

QPixmap texture(Main *h, const QString &id)
{
    const Path *path = own(id);
    if (!path)
        return h->_icon(id, 22);
    // The prefix keeps "settings_person" apart from anything cached as plain "person".
    const QString key = QStringLiteral("settings_") + id;
    if (const auto it = h->icon_cache.constFind(key); it != h->icon_cache.constEnd())
        return *it;
    // Drawn once per run at 88 pixels, four times the usual size, and scaled down
    // smoothly where it is shown: thin strokes stay even at every size.
    const QByteArray svg = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"88\" height=\"88\" "
                                             "viewBox=\"0 0 24 24\"><g fill=\"none\" stroke=\"#ffffff\" "
                                             "stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\">")
                           + QByteArray(path->shapes) + QByteArrayLiteral("</g></svg>");
    // The 24-unit grid grows to 88 pixels, so a 1.5 stroke is 5.5 pixels wide here and about 1.4
    // once shown at 22.
    const QPixmap pixmap = QPixmap::fromImage(IconArt::rasterize(svg, QSize(88, 88)));
    h->icon_cache.insert(key, pixmap);
    return pixmap;
}

// The label is made without a parent, so the caller must place it in a layout or otherwise own it.
QLabel *icon(Main *h, const QString &id, int pixels)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("SettingsIcon"));
    label->setProperty("icon_id", id);
    label->setFixedSize(pixels, pixels);
    label->setAlignment(Qt::AlignCenter);
    // Clicks and hover pass through to the widget that holds the icon.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const qreal ratio = h->devicePixelRatioF();
    // Scaled in device pixels: 22 at a ratio of 1.5 makes a 33-pixel picture. The ratio set on it
    // next brings it back to 22 logical pixels; without that it would be too big for the fixed
    // label.
    QPixmap picture = texture(h, id).scaled(QSize(pixels, pixels) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    // The colour is taken now, so a label built before a palette change keeps the old one until it
    // is rebuilt.
    label->setPixmap(IconArt::tinted(picture, h->palette.muted));
    return label;
}

} // namespace SettingsUI
