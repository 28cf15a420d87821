/*
 * Scans the arguments once, left to right, and fills a CommandLine whose optional fields stay
 * empty when their option is absent or refused. Unknown arguments are skipped without an error.
 */
#include "app/shell/command_line.h"

CommandLine CommandLine::parse(const QStringList &args, const std::function<bool(const QString &)> &game_ok,
                               bool debug_build)
{
    CommandLine c;
    auto valueOf = [](const QString &arg, const char *prefix) -> std::optional<QString> {
        if (arg.startsWith(QLatin1String(prefix)))
            return arg.mid(int(qstrlen(prefix)));
        return std::nullopt;
    };
    for (const QString &arg : args) {
        if (arg == QLatin1String("--test")) {
            c.test = true;
        } else if (auto v = valueOf(arg, "--capture=")) {
            // A later capture path is ignored, unlike the other repeated options, where the last
            // accepted value wins.
            if (!c.capture)
                c.capture = *v;
        } else if (auto v = valueOf(arg, "--window-format=")) {
            c.window_format = *v == QLatin1String("tablet") ? 1 : 0;
        } else if (auto v = valueOf(arg, "--page=")) {
            c.page = *v;
        } else if (auto v = valueOf(arg, "--game=")) {
            // An empty game_ok refuses every id; a refused id leaves an earlier accepted one in
            // place.
            if (game_ok && game_ok(*v))
                c.game = *v;
        } else if (arg == QLatin1String("--light")) {
            c.theme = 1;
        } else if (arg == QLatin1String("--dark")) {
            c.theme = 2;
        } else if (auto v = valueOf(arg, "--network=")) {
            if (debug_build)
                c.network = *v;
        } else if (auto v = valueOf(arg, "--survival-profile=")) {
            bool ok = false;
            const int n = v->toInt(&ok);
            // Comparing with the number printed back admits only the plain spelling: "3" passes,
            // while "03" and "+3" parse as 3 but are refused.
            if (debug_build && ok && n >= 1 && n <= 4 && *v == QString::number(n))
                c.survival_profile = n;
        }
    }
    return c;
}
