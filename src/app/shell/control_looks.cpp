/*
 * Fills two theme tables and one dialog table of colours, and maps page inks to dialog inks.
 * makeDark() writes most of its colours out, makeLight() draws more of them from its palette, and
 * makeDialog() uses no palette at all. Each table is built on the first call of its accessor and
 * then shared by const reference for the rest of the run. Some fields are copied from others, so
 * the order of assignments inside a table matters.
 */
#include "app/shell/control_looks.h"

namespace {

QColor rgbaF(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

const QColor kNone = Qt::transparent;

ControlLooks makeDark()
{
    // A QColor made from a bare 0xrrggbb number is opaque. The translucent fills below therefore
    // go through rgbaF() or the four-number constructor.
    const QColor ink(0xf4f8fc), disabledInk(0x718693), cyan(0x00d9f5);
    ControlLooks l;
    l.text.normal = {QColor(0x243e4b), kNone, ink};
    l.text.hover = {QColor(0x315967), cyan, ink};
    l.text.pressed = {QColor(0x315967), cyan, ink};
    l.text.disabled = {QColor(0x243e4b), kNone, disabledInk};
    l.text.focus = {kNone, cyan, ink};
    l.text.radius = 8;
    l.icon.normal = {rgbaF(0.09, 0.17, 0.21, 0.16), rgbaF(0.44, 0.62, 0.70, 0.38), ink};
    l.icon.hover = {rgbaF(0.10, 0.35, 0.42, 0.30), rgbaF(0.32, 0.78, 0.87, 0.75), ink};
    l.icon.pressed = {rgbaF(0.03, 0.42, 0.49, 0.38), cyan, ink};
    l.icon.disabled = {kNone, rgbaF(0.44, 0.62, 0.70, 0.15), disabledInk};
    l.icon.focus = {kNone, rgbaF(0.00, 0.85, 0.96, 0.80), ink};
    l.icon.radius = 12;
    const QColor keyFill(0x1d3440), keyBorder(0x345866), keyInk(0xeff7fc);
    l.keypad.normal = {keyFill, keyBorder, keyInk};
    l.keypad.hover = {QColor(0x254b59), keyBorder, keyInk};
    l.keypad.pressed = l.keypad.hover;
    l.keypad.disabled = {keyFill, keyBorder, disabledInk};
    // Focus repeats the normal look, border included, so a dark keypad key shows no accent outline
    // when focused, unlike the text and icon tiles.
    l.keypad.focus = l.keypad.normal;
    l.keypad.radius = 10;
    const Palette p = Palette::dark();
    l.primary = {p.accent, kNone, p.on_accent};
    l.primary_hover = {mixColors(p.accent, Qt::white, 0.13), kNone, p.on_accent};
    l.primary_pressed = {mixColors(p.accent, Qt::black, 0.12), kNone, p.on_accent};
    // The theme's disabled button: a plain card with dimmed text.
    l.primary_disabled = {p.card, kNone, QColor(0x758898)};
    l.segment_active = {p.accent, kNone, QColor(0x071b22)};
    l.soon_badge = {p.card, kNone, p.muted};
    l.status_badge = {QColor(0x153b45), p.accent, p.accent};
    l.count_badge = p.accent;
    l.caption = QColor(0xa9c3cd);
    l.field_border = p.line;
    l.field_frame = kNone;
    l.button_border = kNone;
    l.quiet_ink = QColor(0x9db3bf);
    // Copies the icon's pressed look, which must be filled in by now. The fills of the three
    // toggles differ in opacity: 0.38 here, 90 / 255 or about 0.35 for toggle_lit, and 0.55 for
    // toggle_held.
    l.toggle_on = l.icon.pressed;
    l.toggle_lit = {QColor(0, 205, 230, 90), cyan, ink};
    l.toggle_held = {rgbaF(8 / 255.0, 107 / 255.0, 125 / 255.0, 0.55), cyan, ink};
    l.cover_nought = ink;
    l.cover_clue = QColor(0xb5dce3);
    // on_colour is left invalid on purpose: colour_choice() tests it and then uses the colour as
    // ink with no fill.
    return l;
}

ControlLooks makeLight()
{
    const Palette p = Palette::light();
    // A clear outline (3:1 on the page, like a field's border) tells a live tile
    // from the page; a disabled one keeps only the faint line and a pale ink.
    const QColor outline(0x6b8aa6), disabledInk(0x8ea4bc), pressedFill(0xc4e9f9);
    ControlLooks l;
    l.text.normal = {p.card, outline, p.text};
    l.text.hover = {p.selected, p.accent, p.text};
    l.text.pressed = {pressedFill, p.accent, p.text};
    l.text.disabled = {p.card, kNone, disabledInk};
    l.text.focus = {kNone, p.accent, p.text};
    l.text.radius = 8;
    l.icon.normal = {p.card, outline, p.text};
    l.icon.hover = {p.selected, p.accent, p.text};
    l.icon.pressed = {pressedFill, p.accent, p.text};
    l.icon.disabled = {kNone, p.line, disabledInk};
    l.icon.focus = {kNone, p.accent, p.text};
    l.icon.radius = 12;
    // Takes all five states and the radius from the finished text tiles, then replaces the
    // disabled look and the radius. A change to the light text tiles above therefore reaches the
    // keypad too.
    l.keypad = l.text;
    l.keypad.disabled = {p.card, p.line, disabledInk};
    l.keypad.radius = 10;
    // White words on the accent: hover darkens it, as lightening would wash them out.
    l.primary = {p.accent, kNone, p.on_accent};
    l.primary_hover = {mixColors(p.accent, Qt::black, 0.12), kNone, p.on_accent};
    l.primary_pressed = {mixColors(p.accent, Qt::black, 0.24), kNone, p.on_accent};
    l.primary_disabled = {p.card, p.line, disabledInk};
    l.segment_active = {p.accent, kNone, p.on_accent};
    l.soon_badge = {p.muted, kNone, p.on_accent};
    l.status_badge = {p.selected, p.accent, p.accent};
    l.count_badge = p.accent;
    l.caption = p.muted;
    l.field_border = outline;
    l.field_frame = l.field_border;
    // A plain button on a card of its own colour would vanish without an outline.
    l.button_border = outline;
    l.quiet_ink = p.muted;
    l.toggle_on = {pressedFill, p.accent, p.text};
    l.toggle_lit = l.toggle_on;
    l.toggle_held = l.toggle_on;
    l.cover_nought = p.muted;
    l.cover_clue = p.muted;
    // Setting a valid colour here switches colour_choice() to filling the button with the colour
    // and writing on it in this ink.
    l.on_colour = p.text;
    return l;
}

DialogInks makeDialog()
{
    DialogInks d;
    d.card_fill = QColor(0x22343f);
    d.card_border = QColor(0x526f82);
    d.title = QColor(0xf4f8fc);
    d.message = QColor(0xb8cee0);
    d.muted = QColor(0x9fb9c4);
    d.close = QColor(0xa6bdcf);
    d.accent = QColor(0x00d9f5);
    d.on_accent = QColor(0x102b40);
    d.field = {QColor(0x192c37), QColor(0x6f8ea3), d.title};
    d.field_focus = {QColor(0x192c37), d.accent, d.title};
    // The title and message inks must be set before the lines that reuse them. withAlpha() works
    // on its own copy, so message itself stays opaque.
    d.placeholder = withAlpha(d.message, 0.80);
    d.secondary = {QColor(0x192c37), QColor(0x526f82), d.title};
    d.panel_fill = QColor(0x192e39);
    d.panel_border = QColor(0x345a69);
    d.panel_muted = QColor(0x9fb9c4);
    return d;
}

} // namespace

const ControlLooks &ControlLooks::dark()
{
    static const ControlLooks looks = makeDark();
    return looks;
}

const ControlLooks &ControlLooks::light()
{
    static const ControlLooks looks = makeLight();
    return looks;
}

const DialogInks &DialogInks::fixed()
{
    static const DialogInks inks = makeDialog();
    return inks;
}

QColor DialogInks::adopt(const QColor &page_ink) const
{
    // QColor equality also compares the colour model, so an HSV colour would not match an equal
    // RGB one without this conversion.
    const QColor c = page_ink.toRgb();
    // The dark palette is tried first, and text before muted before accent, so a value shared by
    // several roles takes the first match. Alpha counts as well: a faded palette ink does not
    // match and is returned unchanged.
    for (const Palette &p : {Palette::dark(), Palette::light()}) {
        if (c == p.text)
            return title;
        if (c == p.muted)
            return message;
        if (c == p.accent)
            return accent;
    }
    return page_ink;
}
