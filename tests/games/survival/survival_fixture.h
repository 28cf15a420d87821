#pragma once

#include "games/survival/survival_rules.h"

#include <gtest/gtest.h>

// Every rules test runs on the shipped balance table, with the keys a case
// needs changed through `tune`; the table is put back afterwards.
class SurvivalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SurvivalWorld::ok()) << SurvivalWorld::error().toStdString();
        shipped = SurvivalWorld::table();
    }
    void TearDown() override { SurvivalWorld::use(shipped); }

    void tune(const nlohmann::json &changes)
    {
        nlohmann::json t = SurvivalWorld::table();
        t.update(changes);
        ASSERT_TRUE(SurvivalWorld::use(t));
    }

    // A running run of the given seats, no spawning for a while unless asked.
    static nlohmann::json run(int heroes = 1)
    {
        nlohmann::json s = SurvivalRules::initial();
        for (int seat = 1; seat <= heroes; ++seat)
            SurvivalRules::add_player(s, seat);
        SurvivalRules::start(s);
        s["spawn"] = 1000.0;
        return s;
    }

    static nlohmann::json enemy(int id, int kind, double x, double y, double hp = 30)
    {
        return {{"id", id}, {"kind", kind}, {"x", x}, {"y", y}, {"hp", hp}, {"health", hp},
                {"speed", 0.0}, {"damage", 5.0}, {"radius", kind == 2 ? 24.0 : 16.0}, {"cooldown", 1.0}};
    }

    static double n(const nlohmann::json &e, const char *key) { return e[key].get<double>(); }

    nlohmann::json shipped;
};
