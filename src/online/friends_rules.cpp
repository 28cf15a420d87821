/*
 * Holds the text rules of the friends feature as functions that keep no session state: filtering a
 * typed code, judging a nickname, and turning a count or an error code into the text shown.
 */
#include "online/friends_rules.h"

#include "online/name_moderation_rules.h"

#include <QHash>

QString FriendsRules::code_filter(const QString &typed)
{
    // Upper-casing comes first, so typed lowercase letters survive; everything but A-Z and 2-9
    // then falls out, 0 and 1 included: `ab-10 2z` gives `AB2Z`.
    QString out;
    for (QChar c : typed.toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'2' && c <= u'9'))
            out.append(c);
    return out;
}

QString FriendsRules::name_problem(const QString &typed, const NameModeration &moderation)
{
    // An empty result means the name is acceptable. Only the trimmed copy is judged, and size()
    // counts UTF-16 units, so one emoji may count as two.
    const QString name = typed.trimmed();
    if (name.size() < NICK_MIN || name.size() > NICK_MAX)
        return failure_text(QStringLiteral("INVALID-NAME"));
    if (moderation.forbidden(name))
        return failure_text(QStringLiteral("FORBIDDEN-NAME"));
    return QString();
}

QString FriendsRules::badge_text(int count)
{
    // 99 gives `99`, 100 gives `99+`, and zero or less gives no text.
    if (count > 99)
        return QStringLiteral("99+");
    return count > 0 ? QString::number(count) : QString();
}

bool FriendsRules::about_name(const QString &code)
{
    return code == QLatin1String("INVALID-NAME") || code == QLatin1String("FORBIDDEN-NAME");
}

QString FriendsRules::failure_text(const QString &code)
{
    // The INVALID-NAME sentence spells out 2 and 24, so it has to change together with NICK_MIN
    // and NICK_MAX. Codes not listed get the general sentence below.
    static const QHash<QString, QString> texts = {
        {"AUTH-REQUIRED", "Войдите в аккаунт заново."},
        {"FRIEND-NOT-FOUND", "Проверьте код друга. Пользователь должен открыть раздел «Друзья» в приложении."},
        {"NOT-FRIENDS", "Сначала подтвердите дружбу."},
        {"REQUEST-NOT-FOUND", "Эта заявка уже недоступна."},
        {"INVITE-EXPIRED", "Приглашение истекло или комната уже занята."},
        {"ROOM-NOT-AVAILABLE", "В этой комнате уже нет свободного места."},
        {"INVALID-NAME", "Ник должен содержать от 2 до 24 символов."},
        {"FORBIDDEN-NAME", "Выберите другой ник: это слово использовать нельзя."},
        {"RATE-LIMIT", "Слишком много действий. Попробуйте чуть позже."},
        {"FRIEND-LIMIT", "Достигнут лимит друзей и заявок: 200."},
        {"INVITE-LIMIT", "Слишком много активных приглашений."},
    };
    return texts.value(code, QStringLiteral("Не удалось выполнить действие. Попробуйте ещё раз."));
}
