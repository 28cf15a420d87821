/*
 * Loads, saves and resets the preferences held in settings, and applies them to the window.
 * Loading fills the dictionary first and then the clamped host members; a reset builds a new
 * dictionary, saves it and rebuilds. _apply_theme_colours() reads the dictionary to set the
 * palette, style sheet, frame cap and sound, so settings must be up to date before it runs.
 */
#include "app/shell/main_window.h"

#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/audio_bus.h"
#include "app/shell/fonts.h"
#include "app/shell/frame_driver.h"
#include "app/ui/modal.h"
#include "app/ui/shell_widgets.h"
#include "app/shell/system_theme.h"
#include "app/shell/theme_style.h"
#include "app/shell/window_format.h"

#include <algorithm>

namespace {

// What the reset does with one key, as the game that owns the key says.
struct ResetRule {
    bool dropped = false;
    bool kept = false;
    int Main::*from_host = nullptr;
};

// Finds the first game that names the key; within one game dropped goes before kept, and kept
// before from_host. A key no game names gets an empty rule, which makes the reset use its default.
ResetRule reset_rule(const std::string &key)
{
    const auto named = [&key](const std::vector<const char *> &keys) {
        return std::any_of(keys.begin(), keys.end(), [&key](const char *k) { return key == k; });
    };
    for (const GameEntry &game : GAMES()) {
        if (named(game.reset.dropped))
            return {.dropped = true};
        if (named(game.reset.kept))
            return {.kept = true};
        for (const auto &[name, field] : game.reset.from_host)
            if (key == name)
                return {.from_host = field};
    }
    return {};
}

} // namespace

void Main::_load_settings()
{
    settings["window_format"] = 0;
    Preferences::Dict stored;
    if (Preferences::readFile(settings_path, stored))
        Preferences::merge(settings, stored);
    Preferences::clamp(settings);
    // The host copies are clamped; the keys keep what was read.
    chess_time_control = std::clamp(Preferences::intValue(settings, "chess_time_control"), 0, 4);
    nuts_mode = std::clamp(Preferences::intValue(settings, "nuts_mode"), 0, 2);
    nuts_difficulty = std::clamp(Preferences::intValue(settings, "nuts_difficulty"), 0, 2);
    nuts_bolts = std::clamp(Preferences::intValue(settings, "nuts_bolts"), 4, 12);
}

bool Main::_save_settings()
{
    // A failed write is not shown: the preferences stay in memory for this run.
    return Preferences::writeFile(settings_path, settings);
}

void Main::_set_window_format(int value)
{
    settings["window_format"] = std::clamp(value, 0, 1);
    _save_settings();
    // Reads the stored value back so that the clamped number is applied: a call with 5 applies 1.
    WindowFormat::apply(this, settings["window_format"].get<int>());
    _responsive();
    if (current_page == QLatin1String("settings_appearance"))
        _show_page(current_page);
}

void Main::_confirm_reset()
{
    auto *dialog = new Modal(this);
    dialog->title = QStringLiteral("Сброс настроек");
    dialog->dialog_text = QStringLiteral("Вернуть исходную тему, звук и частоту кадров?");
    dialog->set_ok_button_text(QStringLiteral("Сбросить"));
    dialog->set_cancel_button_text(QStringLiteral("Отмена"));
    // The handler may outlive the window, so it checks this guarded pointer before calling the
    // reset.
    QPointer<Main> self(this);
    connect(dialog, &Modal::confirmed, dialog, [self, dialog] {
        // The rebuild frees it too; freeing it here as well keeps a hidden dialog
        // from lingering in the group should the rebuild ever be refused.
        dialog->dispose();
        if (self)
            self->_reset_settings();
    });
    connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
}

void Main::_reset_settings()
{
    using Preferences::defaultOf;
    const Preferences::Dict old = settings;
    // Looks in the copy of the old settings and falls back to the key's default when the key was
    // never stored.
    auto kept = [&old](const char *key) {
        auto it = old.find(key);
        return it != old.end() ? nlohmann::json(*it) : defaultOf(key);
    };
    const Preferences::Dict defaults = Preferences::defaults();
    Preferences::Dict fresh;
    // The order of the defaults table is kept so the file reads the same way.
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        const std::string &key = it.key();
        const ResetRule rule = reset_rule(key);
        if (rule.dropped)
            continue;
        if (rule.kept)
            fresh[key] = kept(key.c_str());
        else if (rule.from_host)
            fresh[key] = this->*rule.from_host;
        else
            fresh[key] = *it;
    }
    // Set after the loop, so the window format survives a reset whatever the loop gave it.
    fresh["window_format"] = kept("window_format");
    // Replaces the dictionary whole: apart from the window format, a key that is not in the
    // defaults table disappears here.
    settings = fresh;
    _save_settings();
    _rebuild();
}

bool Main::dark_theme_chosen() const
{
    const int theme = Preferences::intValue(settings, "theme");
    if (theme == 2)
        return true;
    if (theme == 1)
        return false;
    // Any value but 1 or 2 follows the system, and every system mode other than Light counts as
    // dark.
    return system_theme->mode() != SystemTheme::Mode::Light;
}

void Main::_apply_theme()
{
    _apply_theme_colours();
    setFont(Fonts::FONT(14));
}

void Main::_apply_theme_colours()
{
    // Must come first, since the style sheet and the widget palette below are both made from this
    // member.
    palette = dark_theme_chosen() ? Palette::dark() : Palette::light();
    GameArt::drop_cache();
    BoxWidget::drop_kept_fills();
    setStyleSheet(ThemeStyle::sheet(palette) + detail_sheet_rules(palette) + nav_sheet_rules());
    // The class name is needed because the member called palette hides the inherited function.
    QPalette pal = QWidget::palette();
    pal.setColor(QPalette::Window, palette.bg);
    pal.setColor(QPalette::WindowText, palette.text);
    pal.setColor(QPalette::Text, palette.text);
    pal.setColor(QPalette::ButtonText, palette.text);
    pal.setColor(QPalette::Base, palette.surface);
    pal.setColor(QPalette::PlaceholderText, palette.muted);
    pal.setColor(QPalette::Highlight, palette.accent);
    pal.setColor(QPalette::HighlightedText, palette.on_accent);
    setPalette(pal);

    apply_frame_cap();
    // Low-processor mode: a frame only when something changed (the capture keeps drawing).
    frames->setContinuous(capturing_);

    AudioBus &bus = AudioBus::main();
    bus.setMuted(!Preferences::boolValue(settings, "sound"));
    // Volume 0 is not silence: the floor in decibelsFor() gives -60 dB, a gain of 0.001. Only
    // muting brings the gain to 0, and it leaves the volume as set.
    bus.setVolumeDb(AudioBus::decibelsFor(Preferences::realValue(settings, "volume")));
}
