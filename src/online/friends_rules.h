#pragma once
// What the friends page decides without a window: the friend code as it is typed, the
// nickname's local checks, the badge's count and the sentence for every refusal.
#include <QString>

class NameModeration;

class FriendsRules {
public:
    static constexpr int CODE_LENGTH = 8;
    static constexpr int NICK_MIN = 2;
    static constexpr int NICK_MAX = 24;

    // Capitals, with everything outside A to Z and 2 to 9 removed (0 and 1 never stay).
    static QString code_filter(const QString &typed);
    // The message under the nickname field for `typed`, "" when it may be sent.
    static QString name_problem(const QString &typed, const NameModeration &moderation);
    // "99+" above 99, the number above 0, else "".
    static QString badge_text(int count);
    // The sentence for a refusal's code, or the default one.
    static QString failure_text(const QString &code);
    // The refusals that belong under the nickname instead of the connection line.
    static bool about_name(const QString &code);
};
