/*
 * Pins down how MinesWorld lays out, counts, opens, flags, chords, regenerates and caches tiles.
 * Most tests build a world from a fixed seed, then either compare generated tiles with known lists
 * and an independent count, or edit a tile by hand and play a move through act(). A tile from
 * tile() is shared with the world, so edits and moves show through the same pointer; changed()
 * must follow an edit that has to outlive eviction. Tests that need their layout untouched set
 * "started" or use lay() first, because the opening move of a game clears mines around it.
 */
#include "mines_fixture.h"

#include "games/mines/mines_seed_generator.h"

#include <gtest/gtest.h>

#include <deque>

using nlohmann::json;

namespace {

// Indices run row by row and come out ascending, the order in which the golden lists are written.
std::vector<int> mine_list(const MinesTile &t)
{
    std::vector<int> out;
    for (int i = 0; i < t.size(); ++i)
        if (t.mines[size_t(i)])
            out.push_back(i);
    return out;
}

// Counts the mines around a cell by looking at every neighbour's tile afresh.
int brute_number(MinesWorld &w, Cell c)
{
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy)
                continue;
            const Cell m{c.x + dx, c.y + dy};
            // Past the edge of a classic field there is nothing to count; an endless world has no
            // such edge.
            if (!w.valid(m))
                continue;
            // generate() works from the seed, so this count agrees with number() only while no
            // move or edit has changed the tiles involved.
            const MinesTilePtr t = w.generate(w.chunk_at(m));
            n += t->mines[size_t(w.index(m))];
        }
    return n;
}

} // namespace

// These lists must never be edited: saved endless games are continued from
// their seed, so a change here means every stored world would change under
// its player.
TEST(MinesGolden, GeneratorAndTilesStayTheSameForever)
{
    MinesSeedGenerator g(0);
    EXPECT_EQ(g.next(), 16294208416658607535ull);
    EXPECT_EQ(g.next(), 7960286522194355700ull);
    EXPECT_EQ(g.next(), 487617019471545679ull);
    // below(7) yields values from 0 to 6. Its sequence is pinned apart from next(), since a
    // different way of reducing the raw value would also change every layout.
    MinesSeedGenerator b(7);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 12; ++i)
        draws.push_back(b.below(7));
    EXPECT_EQ(draws, (std::vector<uint32_t>{2, 3, 0, 3, 5, 6, 5, 0, 6, 0, 6, 1}));

    // x and y are tile coordinates, not cells, and mines holds ascending cell indices within that
    // tile.
    struct Golden {
        const char *variant, *level;
        int64_t seed;
        int x, y;
        std::vector<int> mines;
    };
    // The seeds include both ends of the range, 0 and 4294967295, and the tiles include negative
    // positions. In a 9-wide tile, index 28 is column 1, row 3, the only interior mine in the list
    // for seed 10315.
    const Golden cases[] = {
        {"infinite", "easy", 0, 0, 0, {2, 12, 27, 37, 41, 43, 52, 57, 61, 79}},
        {"infinite", "easy", 1, 0, 0, {3, 35, 36, 41, 55, 57, 58, 59, 69, 72}},
        {"infinite", "easy", 42, -1, 0, {2, 5, 14, 25, 27, 32, 49, 55, 63, 73}},
        {"infinite", "easy", 42, 3, -7, {3, 10, 11, 14, 22, 24, 25, 50, 63, 79}},
        {"infinite", "easy", 4294967295, -5, -5, {1, 7, 12, 15, 20, 48, 53, 67, 71, 78}},
        {"infinite", "easy", 123456789, -1000, 250, {9, 13, 29, 30, 33, 43, 54, 71, 77, 80}},
        // The shuffle put every mine on the border; one moved inside (to 28).
        {"infinite", "easy", 10315, 0, 0, {0, 3, 6, 9, 28, 44, 54, 73, 74, 78}},
        {"classic", "easy", 2024, 0, 0, {7, 17, 30, 43, 51, 52, 56, 59, 66, 73}},
        {"classic", "normal", 77, 0, 0, {0,   2,   7,   14,  18,  39,  41,  45,  55,  62,  66,  71,  75,  86,
                                         91,  97,  99,  102, 107, 130, 146, 147, 159, 166, 172, 175, 186, 191,
                                         192, 204, 210, 211, 224, 230, 231, 232, 235, 246, 247, 255}},
        {"classic", "hard", 4294967295, 0, 0,
         {1,   5,   8,   10,  11,  13,  15,  38,  45,  50,  56,  59,  60,  64,  65,  68,  74,  76,  78,  81,
          102, 103, 112, 113, 115, 131, 132, 139, 140, 149, 156, 159, 169, 172, 173, 183, 191, 200, 205, 213,
          216, 220, 223, 231, 232, 241, 243, 247, 253, 255, 272, 283, 284, 299, 303, 306, 308, 311, 314, 316,
          317, 319, 324, 325, 333, 343, 348, 360, 365, 368, 369, 373, 390, 394, 404, 409, 418, 423, 426, 428,
          430, 432, 433, 435, 436, 440, 447, 450, 451, 459, 460, 462, 463, 467, 468, 469, 471, 472, 479}},
    };
    for (const Golden &c : cases) {
        SCOPED_TRACE(std::string(c.variant) + " " + c.level + " seed " + std::to_string(c.seed) + " at "
                     + std::to_string(c.x) + ":" + std::to_string(c.y));
        MinesWorld w = seeded_world(c.variant, c.level, c.seed);
        EXPECT_EQ(mine_list(*w.generate({c.x, c.y})), c.mines);
    }
}

TEST(MinesWorldCoordinates, FloorDivisionKeysAndIndices)
{
    MinesWorld w = seeded_world("infinite", "easy", 5);
    struct Case {
        Cell cell, tile, local;
        int index;
    };
    // Division must round down, not towards zero. Cell x = -10 lies in tile -2, and -10 + 2 * 9
    // gives local 8; with y = 17 in tile 1, also local 8, the index is 8 * 9 + 8 = 80. Plain C++
    // division would put cell -1 in tile 0 with a negative local position.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, 0},       {{8, 8}, {0, 0}, {8, 8}, 80},     {{9, 0}, {1, 0}, {0, 0}, 0},
        {{-1, 0}, {-1, 0}, {8, 0}, 8},     {{-9, -9}, {-1, -1}, {0, 0}, 0},  {{-10, 17}, {-2, 1}, {8, 8}, 80},
        {{-81, 4}, {-9, 0}, {0, 4}, 36},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(w.chunk_at(c.cell), c.tile) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(w.local_at(c.cell), c.local) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(w.index(c.cell), c.index);
        EXPECT_TRUE(w.valid(c.cell));
    }
    EXPECT_EQ(MinesWorld::key({-1, 0}), "-1:0");
    EXPECT_EQ(MinesWorld::key({12, -30}), "12:-30");

    MinesWorld hard = seeded_world("classic", "hard", 5);
    EXPECT_EQ(hard.w(), 30);
    EXPECT_EQ(hard.h(), 16);
    EXPECT_EQ(hard.mines_per_tile(), 99);
    // The index uses the field's own width: 15 * 30 + 29 = 479, the last of 480 cells. A classic
    // field is a single tile, so its chunk is (0, 0) throughout.
    EXPECT_EQ(hard.index({29, 15}), 479);
    EXPECT_EQ(hard.chunk_at({29, 15}), (Cell{0, 0}));
    for (Cell bad : {Cell{-1, 0}, Cell{30, 0}, Cell{0, 16}, Cell{0, -1}})
        EXPECT_FALSE(hard.valid(bad));
    // Asking for a mine outside the field answers false, so callers may probe neighbours past the
    // edge.
    EXPECT_FALSE(hard.mine({-1, -1}));
}

TEST(MinesWorldProperties, EveryTileHasItsMinesAndEveryInteriorOne)
{
    for (int64_t seed = 0; seed < 300; ++seed) {
        MinesWorld endless = seeded_world("infinite", "easy", seed * 7919);
        for (int ty = -2; ty <= 2; ++ty)
            for (int tx = -2; tx <= 2; ++tx) {
                const MinesTilePtr t = endless.generate({tx, ty});
                ASSERT_EQ(mine_count(*t), 10) << seed << " " << tx << ":" << ty;
                bool inside = false;
                // Interior means columns 1 to 7 and rows 1 to 7 of the 9 by 9 tile, so at least
                // one mine must lie off the outer ring.
                for (int i : mine_list(*t))
                    inside = inside || (i % 9 >= 1 && i % 9 <= 7 && i / 9 >= 1 && i / 9 <= 7);
                ASSERT_TRUE(inside) << seed << " " << tx << ":" << ty;
                // Play starts in tile (0, 0); the others are generated inactive and wait for a
                // neighbour to reach them.
                EXPECT_EQ(t->active, tx == 0 && ty == 0);
            }
        for (const char *level : {"easy", "normal", "hard"}) {
            MinesWorld classic = seeded_world("classic", level, seed);
            EXPECT_EQ(mine_count(*classic.generate({0, 0})), classic.mines_per_tile());
        }
    }
}

TEST(MinesWorldProperties, TwoWorldsFromOneMetaAreIdentical)
{
    for (int64_t seed : {0LL, 99LL, 4294967295LL}) {
        MinesWorld a = seeded_world("infinite", "easy", seed);
        MinesWorld b;
        // The record in a.meta overrides the classic hard arguments, so b must become the same
        // endless world as a.
        b.begin(nullptr, "classic", "hard", a.meta);
        EXPECT_FALSE(b.classic());
        for (int ty = -3; ty <= 3; ++ty)
            for (int tx = -3; tx <= 3; ++tx)
                EXPECT_EQ(a.tile({tx, ty})->mines, b.tile({tx, ty})->mines);
        // Negative coordinates enter the seed with their sign.
        EXPECT_NE(a.generate({-1, 0})->mines, a.generate({1, 0})->mines);
    }
}

TEST(MinesWorldProperties, NumberCountsAcrossTileBorders)
{
    for (int64_t seed = 0; seed < 40; ++seed) {
        MinesWorld w = seeded_world("infinite", "easy", seed);
        // This range runs from tile -2 to tile 1 on both axes and crosses the borders at -9, 0 and
        // 9, where a count needs mines from up to four tiles.
        for (int y = -10; y <= 10; ++y)
            for (int x = -10; x <= 10; ++x)
                ASSERT_EQ(w.number({x, y}), brute_number(w, {x, y})) << seed << " " << x << "," << y;
        MinesWorld c = seeded_world("classic", "normal", seed);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(c.number({x, y}), brute_number(c, {x, y}));
    }
}

TEST(MinesWorldProperties, FloodIsTheZeroClosureInsideTheTile)
{
    int floods = 0;
    for (int64_t seed = 0; seed < 200; ++seed) {
        MinesWorld w = seeded_world("infinite", "easy", seed);
        // Without this the first act() would clear mines around its cell, and the closure worked
        // out beforehand would no longer fit the tile.
        w.meta["started"] = true;
        const MinesTilePtr t = w.tile({0, 0});
        // The first safe cell with no mine around it, so a flood happens.
        int start = -1;
        for (int i = 0; i < 81 && start < 0; ++i)
            if (!t->mines[size_t(i)] && w.number({i % 9, i / 9}) == 0)
                start = i;
        if (start < 0)
            continue;
        // A breadth-first search builds the expected result independently of act(). A cell enters
        // the set before its number is checked, so the numbered rim of a zero area belongs to it.
        std::set<int> closure{start};
        std::deque<int> queue{start};
        while (!queue.empty()) {
            const int c = queue.front();
            queue.pop_front();
            // A numbered cell is opened but does not spread further.
            if (w.number({c % 9, c / 9}) != 0)
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = c % 9 + dx, y = c / 9 + dy;
                    // The failed insert doubles as the visited check, so no cell is queued twice.
                    // Positions beyond 0 to 8 are dropped, although the numbers themselves count
                    // mines across the border.
                    if (x < 0 || x > 8 || y < 0 || y > 8 || !closure.insert(y * 9 + x).second)
                        continue;
                    queue.push_back(y * 9 + x);
                }
        }
        ASSERT_TRUE(w.act({start % 9, start / 9}));
        std::set<int> opened;
        for (int i = 0; i < 81; ++i)
            if (t->opened[size_t(i)])
                opened.insert(i);
        ASSERT_EQ(opened, closure) << seed;
        ++floods;
        // Nothing outside the tile opened, however far the zeros reached.
        for (Cell n : {Cell{-1, 0}, Cell{1, 0}, Cell{0, 1}, Cell{1, 1}, Cell{-1, -1}})
            for (uint8_t o : w.tile(n)->opened)
                ASSERT_FALSE(o);
    }
    // Seeds without a zero cell are skipped above, so this makes sure that more than half of the
    // 200 really tested a flood.
    EXPECT_GT(floods, 100);
}

TEST(MinesWorldProperties, FirstMoveClearsItsBlockAndKeepsEveryTilesCount)
{
    for (int64_t seed = 0; seed < 150; ++seed) {
        // Corners and edges of tile (0, 0) reach into one to three neighbours.
        for (Cell first : {Cell{0, 0}, Cell{8, 8}, Cell{4, 0}, Cell{4, 4}, Cell{8, 3}}) {
            // Each opening move needs a new world, since only the first move of a game clears its
            // block.
            MinesWorld w = seeded_world("infinite", "easy", seed);
            ASSERT_TRUE(w.act(first));
            EXPECT_TRUE(w.meta["started"].get<bool>());
            EXPECT_EQ(w.meta["errors"], 0);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    ASSERT_FALSE(w.mine({first.x + dx, first.y + dy})) << seed;
            // Clearing the block must not cost a tile its mines. Opening at (0, 0) touches tiles
            // (-1, -1), (0, -1) and (-1, 0) as well, and each must still hold ten.
            for (int ty = -1; ty <= 1; ++ty)
                for (int tx = -1; tx <= 1; ++tx)
                    ASSERT_EQ(mine_count(*w.tile({tx, ty})), 10);
            // The block opens at least inside its own tile.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Cell c{first.x + dx, first.y + dy};
                    // Cells of the block that lie in a neighbouring tile are free of mines but
                    // need not be open, as a flood stops at the tile border.
                    if (w.chunk_at(c) == Cell{0, 0}) {
                        ASSERT_TRUE(w.tile({0, 0})->opened[size_t(w.index(c))]) << seed;
                    }
                }
        }
        MinesWorld hard = seeded_world("classic", "hard", seed);
        ASSERT_TRUE(hard.act({0, 15}));
        EXPECT_EQ(mine_count(*hard.tile({0, 0})), 99);
        EXPECT_TRUE(hard.outcome().empty());
    }
}

TEST(MinesWorldEdges, CornerActivatesThreeTilesAndOpensNothingInThem)
{
    MinesWorld w = seeded_world("infinite", "easy", 3);
    w.meta["started"] = true;
    // A tile whose corner cell (8, 8) is safe and not a zero, so only it opens.
    MinesTilePtr home = w.tile({0, 0});
    // The mine at index 70, cell (7, 7), touches (8, 8), so that number is at least 1 whatever the
    // neighbouring tiles hold, and the move opens a single cell.
    std::fill(home->mines.begin(), home->mines.end(), 0);
    home->mines[0] = home->mines[1] = home->mines[2] = 1;
    home->mines[7 * 9 + 7] = 1;
    w.changed(home);
    ASSERT_TRUE(w.act({8, 8}));
    EXPECT_TRUE(home->opened[80]);
    EXPECT_EQ(std::count(home->opened.begin(), home->opened.end(), 1), 1);
    // Cell (8, 8) borders the tiles to the right, below and diagonally. They become active and
    // also dirty, because an activation that was not saved would be lost on continuing.
    for (Cell n : {Cell{1, 0}, Cell{0, 1}, Cell{1, 1}}) {
        EXPECT_TRUE(w.tile(n)->active);
        EXPECT_EQ(std::count(w.tile(n)->opened.begin(), w.tile(n)->opened.end(), 1), 0);
        EXPECT_TRUE(w.dirty().count(MinesWorld::key(n)));
    }
    for (Cell n : {Cell{-1, 0}, Cell{0, -1}, Cell{-1, -1}})
        EXPECT_FALSE(w.tile(n)->active);
    // An inactive tile refuses moves until a neighbour's opened border reaches it.
    EXPECT_FALSE(w.act({-1, 4}));
    EXPECT_FALSE(w.act({-1, 4}, true));
}

TEST(MinesWorldClassic, WinAndLoss)
{
    // With mines only in two opposite corners, one flood from the middle opens all 79 safe cells
    // and wins at once.
    MinesWorld won = seeded_world("classic", "easy", 1);
    lay(won, {"*........", ".........", ".........", ".........", ".........", ".........", ".........",
              ".........", "........*"});
    ASSERT_TRUE(won.act({4, 4}));
    EXPECT_EQ(won.outcome(), "won");
    EXPECT_EQ(won.meta["completed"], 1);
    EXPECT_TRUE(won.tile({0, 0})->done);
    EXPECT_FALSE(won.act({0, 0}));
    EXPECT_FALSE(won.act({8, 8}, true));

    MinesWorld lost = seeded_world("classic", "easy", 1);
    lay(lost, {"*"});
    // The mine is hit on the very first move, so a field set by lay() is not cleared around that
    // move.
    ASSERT_TRUE(lost.act({0, 0}));
    EXPECT_EQ(lost.outcome(), "lost");
    EXPECT_EQ(lost.meta["errors"], 1);
    EXPECT_EQ(lost.hit, (Cell{0, 0}));
    EXPECT_FALSE(lost.act({5, 5}));
    // The refused move after the loss is not counted, and "last" still names the losing cell.
    EXPECT_EQ(lost.meta["actions"], 1);
    EXPECT_EQ(lost.meta["last"], json::array({0, 0}));
}

TEST(MinesWorldClassic, FlagsProtectAndToggle)
{
    MinesWorld w = seeded_world("classic", "easy", 1);
    EXPECT_TRUE(w.act({2, 2}, true));
    EXPECT_FALSE(w.meta["started"].get<bool>()) << "a flag does not start the game";
    EXPECT_FALSE(w.act({2, 2})) << "a flagged cell does not open";
    EXPECT_TRUE(w.act({2, 2}, true));
    EXPECT_FALSE(w.tile({0, 0})->flags[20]);
    // Placing and removing the flag are the two actions; the refused opening between them adds
    // none.
    EXPECT_EQ(w.meta["actions"], 2);
    EXPECT_FALSE(w.act({9, 0}, true)) << "outside the field";
}

TEST(MinesWorldChord, NeedsFlagsEqualToTheNumberAndStopsAtTheFirstMine)
{
    struct Case {
        const char *what;
        std::vector<std::string> field;
        Cell opened, chord;
        bool result;
        std::string outcome;
    };
    // In the field strings * is a mine, # a flagged mine and F a flag on a safe cell. In the third
    // case (1, 1) touches two mines but one flag, so nothing opens. In the last the single flag
    // matches the number 1 but sits on the wrong cell, so the chord reaches the mine at (0, 1).
    const Case cases[] = {
        {"no flag, even around a zero", {".........", ".........", "........*"}, {1, 1}, {1, 1}, false, ""},
        {"right flag opens the rest, down to the win", {"#........", ".........", "........*"}, {1, 1}, {1, 1},
         true, "won"},
        {"flags differ from the number", {"F*.......", "..*......", "........."}, {1, 1}, {1, 1}, false, ""},
        {"a wrong flag reveals a mine and stops", {"F..*.....", "*........", "........."}, {1, 1}, {1, 1}, true,
         "lost"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MinesWorld w = seeded_world("classic", "easy", 2);
        std::vector<std::string> field = c.field;
        field.resize(9, ".........");
        lay(w, field);
        // Open the chord's cell alone.
        MinesTilePtr t = w.tile({0, 0});
        // Setting the cell directly avoids the flood that act() could start. The act() that
        // follows meets an open cell and so becomes a chord.
        t->opened[size_t(c.opened.y * 9 + c.opened.x)] = 1;
        EXPECT_EQ(w.act(c.chord), c.result);
        EXPECT_EQ(w.outcome(), c.outcome);
    }

    // The chord reveals in row order and stops at the first reveal that hit.
    MinesWorld w = seeded_world("classic", "easy", 2);
    // Cell (1, 1) touches the mines at (2, 0) and (0, 2); the one at (3, 1) is too far away.
    // Opening (0, 0) floods only as far as numbered cells, so it cannot reach index 19, cell (1,
    // 2), which is checked at the end.
    lay(w, {"F.*......", "...*.....", "*........", ".........", ".........", ".........", ".........", ".........",
            "........."});
    w.tile({0, 0})->opened[10] = 1;   // (1, 1): number 2 (the flagged cell is safe)
    ASSERT_EQ(w.number({1, 1}), 2);
    // The flag drawn at (0, 0) is taken off so that this safe cell becomes the first candidate.
    // The two flags set next equal the number 2 and let the chord run.
    w.tile({0, 0})->flags[0] = 0;
    w.tile({0, 0})->flags[1] = 1;     // one flag
    w.tile({0, 0})->flags[11] = 1;    // two flags: (1, 0) and (2, 1)
    ASSERT_TRUE(w.act({1, 1}));
    EXPECT_EQ(w.outcome(), "lost");
    EXPECT_EQ(w.hit, (Cell{2, 0})) << "the first mine among the candidates in row order";
    EXPECT_TRUE(w.tile({0, 0})->opened[0]) << "the candidate before it opened";
    EXPECT_FALSE(w.tile({0, 0})->opened[19]) << "the chord stopped at the mine";
}

TEST(MinesWorldChord, DoneTileMinesAreNoFlagsForAChord)
{
    // A done endless tile's mines are drawn as flags but do not count for a chord.
    MinesWorld w = seeded_world("infinite", "easy", 4);
    w.meta["started"] = true;
    MinesTilePtr right = w.tile({1, 0});
    std::fill(right->mines.begin(), right->mines.end(), 0);
    right->mines[9] = 1;                // (9, 1) in world cells
    right->done = right->active = true;
    w.changed(right);
    MinesTilePtr home = w.tile({0, 0});
    std::fill(home->mines.begin(), home->mines.end(), 0);
    // Index 40 is cell (4, 4), too far from (8, 1) to add to its number, so the 1 comes from the
    // done tile alone.
    home->mines[40] = 1;
    w.changed(home);
    home->opened[1 * 9 + 8] = 1;   // (8, 1), next to the done tile's mine
    ASSERT_EQ(w.number({8, 1}), 1);
    // No flag is set around the cell, so zero flags meet the number 1 and the chord is refused.
    // Had the done tile's mine counted as a flag, the two would match.
    EXPECT_FALSE(w.chord({8, 1}));
}

TEST(MinesWorldRegeneration, KeepsTenMinesAndTheFixedCells)
{
    for (int64_t seed = 0; seed < 120; ++seed) {
        MinesWorld w = seeded_world("infinite", "easy", seed);
        // A started game skips the first-move clearing, so the move below really hits the mine.
        w.meta["started"] = true;
        // Open the left tile's whole right column so tile (0, 0)'s left border is fixed.
        MinesTilePtr left = w.tile({-1, 0});
        left->active = true;
        for (int y = 0; y < 9; ++y)
            left->opened[size_t(y * 9 + 8)] = 1;
        w.changed(left);
        MinesTilePtr t = w.tile({0, 0});
        // This has to be a copy, because the hit rewrites the mines of the same tile that t points
        // to.
        const std::vector<uint8_t> before = t->mines;
        int mine = -1;
        for (int i = 0; i < 81 && mine < 0; ++i)
            if (t->mines[size_t(i)])
                mine = i;
        std::vector<int> safe;
        for (int i = 0; i < 81; ++i)
            if (!t->mines[size_t(i)])
                safe.push_back(i);
        // One opened cell and one flag are planted on safe cells to show that regeneration wipes
        // both.
        t->opened[size_t(safe[0])] = 1;
        t->flags[size_t(safe[1])] = 1;
        // In an endless game a hit does not end play: it adds an error and lays the tile out again
        // under the next generation.
        ASSERT_TRUE(w.act({mine % 9, mine / 9}));
        EXPECT_EQ(w.hit, (Cell{mine % 9, mine / 9}));
        EXPECT_EQ(w.meta["errors"], 1);
        EXPECT_TRUE(w.outcome().empty());
        EXPECT_EQ(t->generation, 1);
        EXPECT_EQ(mine_count(*t), 10);
        EXPECT_NE(t->mines, before) << seed;
        // The open cells at x = -1 already show numbers that count column 0, so those nine cells
        // must keep their mines or the shown numbers would become false.
        for (int y = 0; y < 9; ++y)
            EXPECT_EQ(t->mines[size_t(y * 9)], before[size_t(y * 9)]) << "fixed cell " << y;
        EXPECT_EQ(std::count(t->opened.begin(), t->opened.end(), 1), 0);
        EXPECT_EQ(std::count(t->flags.begin(), t->flags.end(), 1), 0);
        EXPECT_TRUE(t->active);
        EXPECT_TRUE(w.dirty().count("0:0"));
    }
}

TEST(MinesWorldRegeneration, ALayoutWithOneWayToChangeStillChanges)
{
    // Every border cell fixed and the interior full but for one cell: random
    // reshuffles can hardly differ, and the forced move must.
    MinesWorld w = seeded_world("infinite", "easy", 8);
    w.meta["started"] = true;
    // With all eight neighbours open, every one of the tile's 32 border cells is fixed and only
    // the 49 interior cells may change.
    for (Cell n : {Cell{-1, -1}, Cell{0, -1}, Cell{1, -1}, Cell{-1, 0}, Cell{1, 0}, Cell{-1, 1}, Cell{0, 1},
                   Cell{1, 1}}) {
        MinesTilePtr t = w.tile(n);
        std::fill(t->opened.begin(), t->opened.end(), 1);
        w.changed(t);
    }
    MinesTilePtr t = w.tile({0, 0});
    std::fill(t->mines.begin(), t->mines.end(), 0);
    // Indices 10 to 16 fill row 1 from column 1 to 7, and 19 to 21 begin row 2. All ten mines are
    // thus interior, and the move at (1, 1) hits index 10.
    for (int i : {10, 11, 12, 13, 14, 15, 16, 19, 20, 21})
        t->mines[size_t(i)] = 1;
    const std::vector<uint8_t> before = t->mines;
    ASSERT_TRUE(w.act({1, 1}));
    EXPECT_NE(t->mines, before);
    EXPECT_EQ(mine_count(*t), 10);
}

TEST(MinesWorldCache, KeepsSixtyFourCleanTilesAndEveryDirtyOne)
{
    MinesWorld w = seeded_world("infinite", "easy", 11);
    for (int i = 0; i < 100; ++i)
        w.tile({i, 0});
    EXPECT_EQ(w.cached_keys().size(), 64u);
    // The list runs from least to most recently used. After 100 lookups, tiles 0 to 35 are gone
    // and 36 is the oldest left; looking up 50 again moves it to the back.
    EXPECT_EQ(w.cached_keys().front(), "36:0");
    w.tile({50, 0});
    EXPECT_EQ(w.cached_keys().back(), "50:0");

    for (int i = 0; i < 100; ++i) {
        MinesTilePtr t = w.tile({i, 5});
        t->flags[0] = 1;
        w.changed(t);
    }
    // These clean lookups put pressure on the cache while 100 dirty tiles already exceed its
    // limit. No store is passed here, so an evicted tile would come back from the seed without its
    // flag.
    for (int i = 0; i < 50; ++i)
        w.tile({i, 9});
    EXPECT_EQ(w.dirty().size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(w.tile({i, 5})->flags[0]) << i;
}

TEST(MinesWorldCache, AHeldTileStaysValidAfterEviction)
{
    MinesWorld w = seeded_world("infinite", "easy", 12);
    MinesTilePtr held = w.tile({0, 0});
    // The 199 other tiles push (0, 0) out of the cache, yet the held pointer keeps its data alive.
    for (int i = 1; i < 200; ++i)
        w.tile({i, i});
    EXPECT_EQ(held->x, 0);
    EXPECT_EQ(held->mines.size(), 81u);
    // Changing the held copy makes it the one every later lookup sees.
    held->flags[3] = 1;
    w.changed(held);
    // This compares pointers, not contents: changed() must put the held tile itself back, or later
    // edits through it would miss the world.
    EXPECT_EQ(w.tile({0, 0}), held);
}
