#include "games/kit/resume_saved.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Rows as a store hands them out, newest first.
struct Rows {
    json rows = json::array();
    json saved_games() const { return rows; }
};

const Rows kRows{json::array({json{{"id", "a"}, {"n", 1}}, json{{"id", "b"}, {"n", -1}}, json{{"id", "b"}, {"n", 2}},
                              json("not a row"), json{{"id", 7}, {"n", 3}}})};

bool positive(const json &row) { return row.value("n", 0) > 0; }

} // namespace

TEST(ResumeSaved, AnswersTheRowOfTheIdOnlyWhenItHolds)
{
    const struct {
        const Rows *store;
        QString id;
        std::optional<int> n;
    } cases[] = {
        {&kRows, "a", 1},
        // A damaged row of the id means a new game, not the next row of that id.
        {&kRows, "b", std::nullopt},
        {&kRows, "7", std::nullopt},   // an id that is no text matches nothing
        {&kRows, "c", std::nullopt},
        {&kRows, "", std::nullopt},
        {nullptr, "a", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<json> row = kit::resume_saved(c.store, c.id, positive);
        ASSERT_EQ(row.has_value(), c.n.has_value()) << c.id.toStdString();
        if (row) {
            EXPECT_EQ(row->at("n"), *c.n);
        }
    }
}

TEST(ResumeSaved, AnswersWhatTheCheckRestored)
{
    const auto doubled = [](const json &row) -> std::optional<int> {
        if (!positive(row))
            return std::nullopt;
        return row.at("n").get<int>() * 2;
    };
    EXPECT_EQ(kit::resume_saved(&kRows, "a", doubled), std::optional<int>(2));
    EXPECT_EQ(kit::resume_saved(&kRows, "b", doubled), std::nullopt);
}
