/*
 * Checks the word-guessing rules: the built-in word list, the marks a guess earns, which guesses
 * are accepted, and how a game ends. Words are compared in the form that word_form gives them, so
 * the list, the stored answer and the player's input must all agree on it. Guesses go through
 * submit_word, whose result tells a refused guess from one that uses up a try.
 */
#include "collection_fixtures.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

using namespace collection_test;
using R = CollectionRules;

TEST(WordRules, TheWordList)
{
    EXPECT_EQ(R::WORDS.size(), 104);
    EXPECT_EQ(R::LETTERS.size(), 32);
    QSet<QString> seen;
    int with_yo = 0;
    for (const QString &word : R::WORDS) {
        EXPECT_EQ(word.size(), 5) << word.toStdString();
        with_yo += word.contains(QChar(0x0401));
        // Duplicates are looked for among the forms, since two words differing only in Ё and Е
        // would be the same answer in play.
        const QString form = R::word_form(word);
        for (const QChar c : form)
            EXPECT_TRUE(R::LETTERS.contains(c)) << word.toStdString();
        EXPECT_FALSE(seen.contains(form)) << word.toStdString();
        seen.insert(form);
    }
    EXPECT_EQ(with_yo, 1);
}

TEST(WordRules, Marks)
{
    struct Case {
        const char *answer, *guess;
        std::array<int, 5> marks;
    };
    // 2 is the right place, 1 a letter found elsewhere, 0 no match. Each answer letter serves one
    // mark, and exact matches claim theirs first: for ПАРТА and АППАА the last А takes one А, the
    // first А the other, and the fourth letter gets 0.
    const Case cases[] = {
        {"БВГДЖ", "ВББЗИ", {1, 1, 0, 0, 0}},
        {"БВБГД", "БББЖБ", {2, 0, 2, 0, 0}},
        {"КНИГА", "КНИГА", {2, 2, 2, 2, 2}},
        {"КНИГА", "АКНИГ", {1, 1, 1, 1, 1}},
        {"ПАРТА", "ААААА", {0, 2, 0, 0, 2}},
        {"ПАРТА", "АППАА", {1, 1, 0, 0, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(R::word_marks(c.answer, c.guess), c.marks) << c.answer << " " << c.guess;
}

TEST(WordRules, Guesses)
{
    QRandomGenerator rng(4);
    json s = with(R::initial("word", 1, 1, &rng), {{"answer", "ЩЕТКА"}});
    EXPECT_EQ(R::submit_word(s, "ЩЕТК"), R::Guess::Short);
    EXPECT_EQ(R::submit_word(s, "ЩЕТКАМ"), R::Guess::Short);
    // Five characters, but none of them is in LETTERS, so this is refused like a wrong length.
    EXPECT_EQ(R::submit_word(s, "ABCDE"), R::Guess::Short);
    EXPECT_EQ(s["actions"], 0);
    EXPECT_EQ(R::submit_word(s, "книга"), R::Guess::Accepted);
    // The guess is stored in upper case, which is why the same word in capitals counts as a repeat
    // below.
    EXPECT_EQ(s["guesses"], json({"КНИГА"}));
    EXPECT_EQ(R::submit_word(s, "КНИГА"), R::Guess::Repeated);
    EXPECT_EQ(s["actions"], 1) << "a refused guess uses no try";
    // Ё is played as Е.
    EXPECT_EQ(R::submit_word(s, "щётка"), R::Guess::Accepted);
    EXPECT_EQ(s["outcome"], "X");
    // A new five-letter word, refused because the game is already won.
    EXPECT_EQ(R::submit_word(s, "ПАРТА"), R::Guess::Over);
}

TEST(WordRules, SixTries)
{
    // A right sixth guess still wins; a wrong one loses.
    for (const bool last_right : {false, true}) {
        json s = with(R::initial("word"), {{"answer", "ВОЛНА"}});
        for (const char *word : {"КНИГА", "ГОРОД", "ЛАМПА", "ПОЕЗД", "ДИВАН"})
            ASSERT_EQ(R::submit_word(s, word), R::Guess::Accepted);
        EXPECT_EQ(s["outcome"], "");
        ASSERT_EQ(R::submit_word(s, last_right ? "ВОЛНА" : "ОКЕАН"), R::Guess::Accepted);
        EXPECT_EQ(s["outcome"], last_right ? "X" : "O");
        EXPECT_EQ(s["actions"], 6);
    }
}

TEST(WordRules, TheAnswerIsAListedWord)
{
    for (quint32 seed = 0; seed < 50; ++seed) {
        QRandomGenerator rng(seed);
        const json s = R::initial("word", 1, 1, &rng);
        const QString answer = QString::fromStdString(s["answer"]);
        EXPECT_EQ(answer.size(), 5);
        EXPECT_FALSE(answer.contains(QChar(0x0401)));
        // The stored answer is already in its played form, so the listed words are converted
        // before comparing.
        bool listed = false;
        for (const QString &w : R::WORDS)
            listed = listed || R::word_form(w) == answer;
        EXPECT_TRUE(listed) << s["answer"];
        EXPECT_EQ(s["guesses"], json::array());
    }
}
