/*
 * Decides what the account pages accept and say, as functions without state of their own. check()
 * tests a form before it is sent; text_of() and status_of() read a JSON result without throwing on
 * a missing key or a wrong type, and failure_text() builds on text_of() to choose the notice.
 */
#include "online/account_form_rules.h"

#include <QHash>

const QString AccountFormRules::YANDEX_AUTHORIZE = QStringLiteral("https://oauth.yandex.ru/authorize?");

QString AccountFormRules::check(const QString &email, const QString &password, const std::optional<QString> &repeat,
                                std::optional<bool> consent, const QString &action)
{
    // The address is trimmed for this test but the password is not, as spaces may be part of it.
    if (email.trimmed().isEmpty() || password.isEmpty())
        return QStringLiteral("Введите почту и пароль.");
    // A sign-in takes whatever password the account was made with; only new ones are measured.
    if (action == QLatin1String("register") || action == QLatin1String("reset")) {
        // size() counts UTF-16 units, so a character such as an emoji counts as two or more.
        if (password.size() < PASSWORD_MIN || password.size() > PASSWORD_MAX)
            return QStringLiteral("Пароль должен содержать от 6 до 128 символов.");
        // A missing `repeat` compares as empty and so fails here, the password having at least 6
        // units by now.
        if (password != repeat.value_or(QString()))
            return QStringLiteral("Пароли не совпадают.");
    }
    // Consent that is absent counts as not given; a reset does not ask for it.
    if (action == QLatin1String("register") && !consent.value_or(false))
        return QStringLiteral("Для регистрации прочитайте согласие и отметьте галочку.");
    return QString();
}

bool AccountFormRules::code_valid(const QString &code)
{
    if (code.size() != 6)
        return false;
    for (QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool AccountFormRules::yandex_url_valid(const nlohmann::json &url)
{
    if (!url.is_string())
        return false;
    const QString text = QString::fromStdString(url.get<std::string>());
    // The prefix runs through the "?", which fixes scheme, host and path together; a longer host
    // name that merely begins the same way fails at the slash.
    return text.startsWith(YANDEX_AUTHORIZE);
}

QString AccountFormRules::text_of(const nlohmann::json &result, const char *key)
{
    if (!result.is_object())
        return QString();
    const auto it = result.find(key);
    return it != result.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

int AccountFormRules::status_of(const nlohmann::json &result)
{
    if (!result.is_object())
        return 0;
    const auto it = result.find("status");
    // A status sent as text or as a real number, such as 404.0, gives 0 as well.
    return it != result.end() && it->is_number_integer() ? it->get<int>() : 0;
}

QString AccountFormRules::failure_text(const nlohmann::json &result)
{
    static const QHash<QString, QString> texts = {
        {"AUTH-OAUTH", "Код Яндекса не принят или истёк. Начните вход через Яндекс заново."},
        {"AUTH-YANDEX-LINKED", "Этот Яндекс ID уже связан с другим аккаунтом NuFa."},
        {"AUTH-EXISTS", "Аккаунт уже существует. Перейдите ко входу."},
        {"CONSENT-REQUIRED", "Документ согласия обновился. Обновите приложение."},
        {"AUTH-RESET", "Не удалось сменить пароль. Проверьте почту и код."},
        {"INPUT-INVALID", "Проверьте введённые данные."},
        {"AUTH-INVALID", "Неверная почта или пароль."},
        {"AUTH-CODE", "Код неверен или истёк. Повторите вход."},
        {"AUTH-RATE", "Слишком много попыток. Попробуйте позже."},
        {"AUTH-MAIL", "Не удалось отправить письмо. Попробуйте позже."},
        {"AUTH-MIGRATION", "Для входа нужна помощь администратора NuFa."},
        {"ID-UNAVAILABLE", "Сервер входа не смог завершить запрос. Попробуйте начать вход заново чуть позже. "
                           "Код ошибки: ID-UNAVAILABLE."},
        {"AUTH-SESSION", "Сессия не подтверждена сервером. Начните вход заново. Код ошибки: AUTH-SESSION."},
        {"AUTH-REAUTH", "Для продолжения требуется повторный вход в аккаунт."},
    };
    // A missing or unlisted code ends in the default sentence, which claims neither success nor
    // failure, since the outcome is unknown.
    const auto it = texts.constFind(text_of(result, "code"));
    if (it != texts.constEnd())
        return *it;
    return QStringLiteral("Не удалось подтвердить результат операции. Автоматического повтора нет. Попробуйте "
                          "войти с указанным паролем; если не получится — запросите новый код позже.");
}
