#pragma once

#include "app/shell/palette.h"

#include <QColor>

// One state of a control: fill, 1-pixel border (transparent = none) and the ink
// of its text and icon.
struct StateLook {
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    QColor ink;
};

// The five states of a toolbar button. Focus adds only its border (and ink) to
// the state the button is in.
struct ButtonLooks {
    StateLook normal, hover, pressed, disabled, focus;
    int radius = 8;
};

// Every colour of the shared controls that is not a bare palette role, for one
// theme. The dark table is the original toolbar look; the light table takes its
// fills, borders and inks from the light palette so that a live control reads as
// live and a disabled one as disabled on a light page.
struct ControlLooks {
    ButtonLooks text;  // opaque tiles: the sudoku digits
    ButtonLooks icon;  // translucent tiles: icon buttons, header text buttons, badges
    ButtonLooks keypad;  // the digit keys under a board (kakuro)
    StateLook primary, primary_hover, primary_pressed;  // accent buttons
    StateLook primary_disabled;  // an accent button that does nothing at the moment
    StateLook segment_active;    // the chosen segment of a selector
    StateLook soon_badge;        // "Скоро" on a mode card
    StateLook status_badge;      // a tournament's status
    QColor count_badge;          // the friends count on the navigation bar
    QColor caption;              // captions drawn on the page beside a board
    QColor field_border;         // text fields, unfocused
    QColor field_frame;          // a box around a bare field (sign-in, search); none on a dark page
    QColor button_border;        // the theme's plain buttons and drop-downs, at rest
    QColor quiet_ink;            // a live choice that is not the chosen one
    // Toolbar toggles that are switched on: the pressed look (sudoku notes), and
    // the stronger fills the card deck and the tower's diagram toggle keep.
    StateLook toggle_on, toggle_lit, toggle_held;
    // Cover art: the tic-tac-toe noughts and the nonogram clues.
    QColor cover_nought, cover_clue;
    // The ink of a choice that a colour fills (the colour cards' suits). Invalid
    // on a dark page, where the name is written in the colour itself.
    QColor on_colour;

    // The look of a button named after a colour: the colour as its ink on a dark
    // page; on a light page the colours are too pale for words, so they fill it.
    StateLook colour_choice(const QColor &colour) const
    {
        if (!on_colour.isValid())
            return {Qt::transparent, Qt::transparent, colour};
        return {colour, button_border, on_colour};
    }

    static const ControlLooks &dark();
    static const ControlLooks &light();
    static const ControlLooks &of(const Palette &p) { return p.isDark() ? dark() : light(); }
    // Covers are handed only the theme's accent.
    static const ControlLooks &of_cover(const QColor &accent)
    {
        return accent == Palette::light().accent ? light() : dark();
    }
};

// The panels and dialogs that stay dark in both themes (the info panel above a
// board, the modal card and its rows, the code and invite dialogs) keep these
// inks whatever the page's palette is.
struct DialogInks {
    QColor card_fill, card_border;
    QColor title, message, muted, close;
    QColor accent, on_accent;
    StateLook field, field_focus;
    QColor placeholder;
    StateLook secondary;  // the dialogs' plain buttons ("Отмена")
    QColor panel_fill, panel_border, panel_muted;  // the info panel

    static const DialogInks &fixed();
    // The dialog's ink for a label drawn in a page ink of either palette
    // (text, muted or accent); any other colour is kept.
    QColor adopt(const QColor &page_ink) const;
};
