// The account form's checks, the code a person types and the Yandex address, as tables.
#include "online/account_form_rules.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

const QString kNone;
const QString kFields = "Введите почту и пароль.";
const QString kLength = "Пароль должен содержать от 6 до 128 символов.";
const QString kMismatch = "Пароли не совпадают.";
const QString kConsent = "Для регистрации прочитайте согласие и отметьте галочку.";

TEST(AccountFormRules, ChecksInTheOrderTheUserMeetsThem)
{
    // Lengths on both sides of the two limits: 5 and 129 must fail where a new password is chosen,
    // 6 and 128 must pass.
    const QString p5(5, 'a'), p6(6, 'a'), p128(128, 'a'), p129(129, 'a');
    // An absent repeat or consent counts as a failure where the action needs it: a reset without a
    // repeat is a mismatch and a registration without consent asks for it, while a login is
    // content without either. The expected text is empty when the form may be sent.
    struct Case {
        QString email, password;
        std::optional<QString> repeat;
        std::optional<bool> consent;
        QString action, expected;
    } cases[] = {
        {"   ", "secret", std::nullopt, std::nullopt, "login", kFields},
        {"a@b.ru", "", std::nullopt, std::nullopt, "login", kFields},
        // A sign-in measures nothing: the account may be older than the rule.
        {" a@b.ru ", p5, std::nullopt, std::nullopt, "login", kNone},
        {"a@b.ru", p129, std::nullopt, std::nullopt, "login", kNone},
        {"a@b.ru", p5, p5, false, "register", kLength},
        {"a@b.ru", p6, p6, true, "register", kNone},
        {"a@b.ru", p128, p128, true, "register", kNone},
        {"a@b.ru", p129, p129, true, "register", kLength},
        {"a@b.ru", p5, p5, std::nullopt, "reset", kLength},
        {"a@b.ru", p6, p6, std::nullopt, "reset", kNone},
        {"a@b.ru", p128, p128, std::nullopt, "reset", kNone},
        {"a@b.ru", p129, p129, std::nullopt, "reset", kLength},
        // Length before the repeat, the repeat before the consent.
        {"a@b.ru", p5, "other", false, "register", kLength},
        {"a@b.ru", p6, "aaaaab", false, "register", kMismatch},
        {"a@b.ru", p6, std::nullopt, std::nullopt, "reset", kMismatch},
        {"a@b.ru", p6, p6, false, "register", kConsent},
        {"a@b.ru", p6, p6, std::nullopt, "register", kConsent},
        // Passwords are taken as typed, spaces and all; only the address is trimmed.
        {"a@b.ru", "  pass  ", "  pass  ", true, "register", kNone},
        {"a@b.ru", "  pass  ", "pass", true, "register", kMismatch},
    };
    // The failure message gives the action and the password's length, enough to find the row
    // without printing 129 letters.
    for (const Case &c : cases)
        EXPECT_EQ(AccountFormRules::check(c.email, c.password, c.repeat, c.consent, c.action), c.expected)
            << c.action.toStdString() << " password of " << c.password.size();
}

TEST(AccountFormRules, ACodeIsExactlySixAsciiDigits)
{
    // The signed rows are six characters long and would pass a check that merely parses a number,
    // and the non-Latin rows are digits to Unicode-aware tests such as QChar::isDigit. The rows
    // with leading zeros show that the code has to be treated as text.
    const struct {
        QString code;
        bool valid;
    } cases[] = {
        {"123456", true},  {"012345", true},  {"000000", true},
        {"12345", false},  {"1234567", false}, {"+12345", false}, {"-12345", false},
        {" 12345", false}, {"12345 ", false}, {"12a456", false},
        {QString::fromUtf8("١٢٣٤٥٦"), false},   // Arabic-Indic digits
        {QString::fromUtf8("１２３４５６"), false}, // full-width digits
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccountFormRules::code_valid(c.code), c.valid) << c.code.toStdString();
}

TEST(AccountFormRules, OnlyYandexsAuthorizationPageWithItsQueryMayOpen)
{
    // The address must match up to and including the question mark, though the query after it may
    // be empty. The look-alike rows continue the host name, carry the real address inside their
    // query, or place it before an @, where it is merely user information. The number and the null
    // must give false and not throw, since the value arrives as untyped JSON.
    const struct {
        nlohmann::json url;
        bool valid;
    } cases[] = {
        {"https://oauth.yandex.ru/authorize?response_type=code&client_id=x", true},
        {"https://oauth.yandex.ru/authorize?", true},
        {"https://oauth.yandex.ru/authorize", false},
        {"https://oauth.yandex.ru/authorize/?x=1", false},
        {"https://oauth.yandex.ru/authorizex?x=1", false},
        {"http://oauth.yandex.ru/authorize?x=1", false},
        {"https://oauth.yandex.ru.evil.example/authorize?x=1", false},
        {"https://evil.example/authorize?https://oauth.yandex.ru/authorize?", false},
        {"https://oauth.yandex.ru@evil.example/authorize?x", false},
        {"javascript:alert(1)", false},
        {42, false},
        {nullptr, false},
    };
    // dump also prints the rows that are not strings.
    for (const auto &c : cases)
        EXPECT_EQ(AccountFormRules::yandex_url_valid(c.url), c.valid) << c.url.dump();
}

TEST(AccountFormRules, EveryFailureHasItsSentenceAndUnknownOnesTheDefault)
{
    // An answer without status or code yields the default sentence, which the checks below use as
    // their reference.
    const QString fallback = AccountFormRules::failure_text(nlohmann::json::object());
    EXPECT_TRUE(fallback.startsWith("Не удалось подтвердить результат операции."));
    EXPECT_EQ(AccountFormRules::failure_text({{"status", 503}}), fallback);
    EXPECT_EQ(AccountFormRules::failure_text({{"status", 400}, {"code", "SOMETHING-NEW"}}), fallback);
    // A code of the wrong type has to count as unknown and must not throw.
    EXPECT_EQ(AccountFormRules::failure_text({{"status", 400}, {"code", 7}}), fallback);
    // An array has no keys at all, so even the lookup has to cope with it.
    EXPECT_EQ(AccountFormRules::failure_text(nlohmann::json::array()), fallback);
    const char *codes[] = {"AUTH-OAUTH", "AUTH-YANDEX-LINKED", "AUTH-EXISTS", "CONSENT-REQUIRED", "AUTH-RESET",
                           "INPUT-INVALID", "AUTH-INVALID", "AUTH-CODE", "AUTH-RATE", "AUTH-MAIL", "AUTH-MIGRATION",
                           "ID-UNAVAILABLE", "AUTH-SESSION", "AUTH-REAUTH"};
    // Collects the sentences to show that they differ: two codes sharing one would leave the set
    // smaller than the list.
    QSet<QString> seen;
    for (const char *code : codes) {
        const QString text = AccountFormRules::failure_text({{"status", 400}, {"code", code}});
        EXPECT_NE(text, fallback) << code;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), int(std::size(codes)));
    // No status is given here, so the code alone must select the sentence.
    EXPECT_EQ(AccountFormRules::failure_text({{"code", "AUTH-INVALID"}}), "Неверная почта или пароль.");
    EXPECT_TRUE(AccountFormRules::failure_text({{"code", "ID-UNAVAILABLE"}}).endsWith("Код ошибки: ID-UNAVAILABLE."));
}

} // namespace
