/*
 * Holds the two fixed colour sets and finds a colour by its role name; mixColors works on two
 * given colours and needs no palette.
 */
#include "app/shell/palette.h"

Palette Palette::dark()
{
    // The values fill the struct by position, so their order must follow the field declaration,
    // from bg to selected. Reordering the fields would swap colours here and in light() without a
    // compile error.
    return {QColor(0x141c23), QColor(0x1a232b), QColor(0x243440), QColor(0xf4f8fc), QColor(0xb8cee0),
            QColor(0x00d9f5), QColor(0x102b40), QColor(0x344653), QColor(0x173c49)};
}

Palette Palette::light()
{
    return {QColor(0xeff8fd), QColor(0xffffff), QColor(0xe2f3fc), QColor(0x0b2854), QColor(0x405f87),
            QColor(0x0075a8), QColor(0xffffff), QColor(0xd2e6f1), QColor(0xdef5fe)};
}

QColor Palette::role(const QString &name) const
{
    // Member pointers let one table serve whichever palette the call is made on; a new role needs
    // a row here to be found by name.
    static const struct { const char *name; QColor Palette::*field; } roles[] = {
        {"bg", &Palette::bg},         {"surface", &Palette::surface},     {"card", &Palette::card},
        {"text", &Palette::text},     {"muted", &Palette::muted},         {"accent", &Palette::accent},
        {"on_accent", &Palette::on_accent}, {"line", &Palette::line},     {"selected", &Palette::selected},
    };
    for (const auto &r : roles)
        if (name == QLatin1String(r.name))
            return this->*r.field;
    return {};
}

QColor mixColors(const QColor &a, const QColor &b, double t)
{
    // Linear per channel: from 0.2 to 0.6 at t = 0.25 gives 0.3.
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                            float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}
