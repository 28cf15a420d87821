/*
 * Runs a word guessing game on a json state that holds the answer and the guesses so far. deal
 * picks the answer, submit takes a typed word, stores it and settles the outcome, and marks rates
 * a guess letter by letter. Answers and guesses both go through form first, so plain string
 * comparison is enough to find a hit or a repeat.
 */
#include "games/collection/collection_kind_rules.h"

#include "games/collection/collection_fields_rules.h"

using nlohmann::json;
using namespace collection_fields;

namespace {

constexpr int kTries = 6;

bool five_letters(const QString &word)
{
    if (word.size() != 5)
        return false;
    for (const QChar c : word)
        if (!WordRules::LETTERS.contains(c))
            return false;
    return true;
}

bool checked(const json &s)
{
    if (!running(s, "word"))
        return false;
    const auto answer = s.find("answer");
    const json *guesses = array(s, "guesses");
    auto word = [](const json &w) { return w.is_string() && five_letters(QString::fromStdString(w)); };
    // The count must be strictly below kTries: a state with six guesses has no try left, and
    // submit reports it as Over.
    return answer != s.end() && word(*answer) && guesses && guesses->size() < kTries && all_of(*guesses, word);
}

} // namespace

// Ё is missing on purpose of the rules: form has already turned it into Е by the time letters are
// tested.
const QString WordRules::LETTERS = QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");

// Everyday nouns only; the one with Ё is played as its Е form.
const QStringList WordRules::WORDS = {
    "КНИГА", "ВОЛНА", "ГОРОД", "ЛАМПА", "ПОЕЗД", "ДИВАН", "ОКЕАН", "ЗАВОД", "КОШКА", "ЗАМОК", "ПЕСОК",
    "САХАР", "МАСЛО", "ЧАШКА", "ЛОЖКА", "ВИЛКА", "ПЛИТА", "ДОСКА", "ПАРТА", "РУЧКА", "ОЗЕРО", "РЕЧКА",
    "БЕРЕГ", "ЗЕМЛЯ", "ВЕТЕР", "ГРОЗА", "МОРОЗ", "ЩЁТКА", "ТРАВА", "ВИШНЯ", "ГРУША", "СЛИВА", "АРБУЗ",
    "ЛИМОН", "ТЫКВА", "БУЛКА", "ПИРОГ", "ПТИЦА", "СОКОЛ", "ЧАЙКА", "ОКУНЬ", "ЖИРАФ", "ЗЕБРА", "БАРАН",
    "ХОМЯК", "БЕЛКА", "ПЧЕЛА", "КОМАР", "КРЫША", "СТЕНА", "ДВЕРЬ", "КУХНЯ", "ПОЛКА", "ШАПКА", "САПОГ",
    "НОСОК", "СУМКА", "ПОЧТА", "МАРКА", "БИЛЕТ", "ВАГОН", "ЛОДКА", "ПАРУС", "ЯКОРЬ", "ДОЖДЬ", "ТУМАН",
    "ВЬЮГА", "ОСЕНЬ", "ВЕСНА", "МЕСЯЦ", "ВЕЧЕР", "КУКЛА", "ПЕСНЯ", "ТРУБА", "КАРТА", "ПЕНАЛ", "КЛАСС",
    "ШКОЛА", "ОТВЕТ", "СЛОВО", "БУКВА", "ЦИФРА", "ЧИСЛО", "ПОВАР", "ПИЛОТ", "ГЕРОЙ", "СОСЕД", "ГОСТЬ",
    "ПАЛЕЦ", "ПЛЕЧО", "СПИНА", "БРОВЬ", "ГОЛОС", "РОМАН", "СЮЖЕТ", "ТЕАТР", "КЛОУН", "УЛИЦА", "БАШНЯ",
    "ЗАБОР", "ТРОПА", "СКАЛА", "РЫНОК", "БАНАН",
};

json WordRules::deal(QRandomGenerator &random)
{
    QStringList five;
    // Words of another length are passed over, since checked would refuse them as an answer.
    for (const QString &w : WORDS)
        if (w.size() == 5)
            five.push_back(form(w));
    const QString answer = five[static_cast<int>(random.bounded(static_cast<quint32>(five.size())))];
    return {{"answer", answer.toStdString()}, {"guesses", json::array()}};
}

QString WordRules::form(const QString &text)
{
    // Upper case comes first, so that a small ё also becomes the code point replaced below.
    QString upper = text.toUpper();
    upper.replace(QChar(0x0401), QChar(0x0415)); // Ё → Е
    return upper;
}

WordRules::Guess WordRules::submit(json &s, const QString &typed)
{
    // Over also stands for a state that checked cannot accept, not just for a finished game.
    if (!checked(s))
        return Guess::Over;
    const QString word = form(typed);
    if (!five_letters(word))
        return Guess::Short;
    const std::string text = word.toStdString();
    json &guesses = s["guesses"];
    // A repeat returns before anything is written, so it costs no try.
    for (const json &g : guesses)
        if (g == text)
            return Guess::Repeated;
    guesses.push_back(text);
    count_action(s);
    // The answer is tested before the number of tries, so a right word on the sixth try still
    // wins.
    if (s["answer"] == text)
        s["outcome"] = "X";
    else if (guesses.size() >= kTries)
        s["outcome"] = "O";
    return Guess::Accepted;
}

std::array<int, 5> WordRules::marks(const QString &answer, const QString &guess)
{
    std::array<int, 5> marks{};
    // Places beyond the shorter word keep the mark 0.
    const int n = std::min<int>(5, std::min(answer.size(), guess.size()));
    // Exact hits are settled first, and only the answer's other letters are collected here, so a
    // letter that is already matched cannot be counted again.
    QString remaining;
    for (int i = 0; i < n; ++i) {
        if (guess[i] == answer[i])
            marks[i] = 2;
        else
            remaining.append(answer[i]);
    }
    for (int i = 0; i < n; ++i) {
        if (marks[i] == 2)
            continue;
        // Each misplaced letter uses up one of the remaining ones. For the answer КОШКА and the
        // guess КАКАО, remaining starts as ОШКА: the first А takes its only А, the second finds
        // none, and the marks are 2, 1, 1, 0, 1.
        const int at = remaining.indexOf(guess[i]);
        if (at >= 0) {
            marks[i] = 1;
            remaining.remove(at, 1);
        }
    }
    return marks;
}
