// The shipped catalogue, read straight from the source tree and checked with a
// solver of its own, apart from the rules code.
#include "nonogram_line_solver.h"

#include "foundation/json_reader.h"
#include "games/nonogram/nonogram_rules.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QString>

#include <array>
#include <set>

using nlohmann::json;

namespace {

json shipped()
{
    QFile file(QStringLiteral(NUFAPLAY_SOURCE_DIR "/assets/nonograms/catalog.json"));
    if (!file.open(QIODevice::ReadOnly))
        return json();
    const QByteArray bytes = file.readAll();
    return JsonReader::parse(std::string_view(bytes.constData(), size_t(bytes.size()))).value_or(json());
}

} // namespace

TEST(NonogramCatalog, ShippedPicturesAreWellFormedAndUniquelySolvable)
{
    const json cat = shipped();
    ASSERT_TRUE(cat.is_object());
    ASSERT_TRUE(cat["packs"].is_array());
    ASSERT_TRUE(cat["puzzles"].is_array());
    EXPECT_GE(cat["packs"].size(), 4u);
    EXPECT_LE(cat["packs"].size(), 6u);
    EXPECT_GE(cat["puzzles"].size(), 150u);
    EXPECT_LE(cat["puzzles"].size(), 300u);

    std::map<std::string, int> per_pack;
    for (const json &pk : cat["packs"]) {
        const std::string id = pk["id"];
        EXPECT_TRUE(per_pack.emplace(id, 0).second) << "pack id twice: " << id;
        EXPECT_TRUE(QColor(QString::fromStdString(pk["color"])).isValid()) << id;
        EXPECT_FALSE(pk["name"].get<std::string>().empty());
        EXPECT_FALSE(pk["description"].get<std::string>().empty());
    }
    std::set<std::string> ids;
    int large = 0;
    for (const json &p : cat["puzzles"]) {
        const std::string id = p["id"];
        SCOPED_TRACE(id);
        EXPECT_TRUE(ids.insert(id).second) << "picture id twice";
        ASSERT_TRUE(per_pack.count(p["pack"]));
        ++per_pack[p["pack"]];
        const int w = p.contains("width") ? p["width"].get<int>() : p["size"].get<int>();
        const int h = p.contains("height") ? p["height"].get<int>() : p["size"].get<int>();
        ASSERT_GE(w, 5);
        ASSERT_GE(h, 5);
        ASSERT_LE(std::max(w, h), 50);
        large += std::max(w, h) >= 40;
        ASSERT_EQ(int(p["rows"].size()), h);
        std::vector<int> answer;
        for (const json &row : p["rows"]) {
            const std::string text = row;
            ASSERT_EQ(int(text.size()), w);
            for (char c : text)
                answer.push_back(c == '1');
        }
        EXPECT_FALSE(p["name"].get<std::string>().empty());
        EXPECT_TRUE(LineSolver::uniquely_solvable(answer, w, h));
    }
    EXPECT_GT(large, 0);
    int biggest = 0;
    for (const json &pk : cat["packs"]) {
        const int n = per_pack[pk["id"]];
        EXPECT_GT(n, 0) << pk["id"];
        EXPECT_EQ(pk["count"], n) << pk["id"];
        biggest = std::max(biggest, n);
    }
    EXPECT_GT(biggest, 60);
}

// A drawing that lost its thin strokes on the way to the grid leaves a few
// stray cells, wide empty margins or an empty band between its pieces; the
// player then uncovers a picture nobody can name. Every shipped picture must
// use its grid like a picture does.
TEST(NonogramCatalog, EveryPictureFillsItsGrid)
{
    const json cat = shipped();
    ASSERT_TRUE(cat["puzzles"].is_array());
    for (const json &p : cat["puzzles"]) {
        SCOPED_TRACE(p["id"].get<std::string>() + " " + p["name"].get<std::string>());
        std::vector<std::string> rows;
        for (const json &row : p["rows"])
            rows.push_back(row);
        ASSERT_FALSE(rows.empty());
        const int h = int(rows.size()), w = int(rows[0].size());
        std::vector<bool> row_empty(h, true), column_empty(w, true);
        int filled = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rows[y][x] == '1') {
                    ++filled;
                    row_empty[y] = false;
                    column_empty[x] = false;
                }
        const double share = double(filled) / (w * h);
        EXPECT_GE(share, 0.12) << "too few filled cells to show anything";
        EXPECT_LE(share, 0.85) << "hardly anything left empty";
        // Empty lines at either edge, and the longest empty band between filled lines.
        auto bands = [](const std::vector<bool> &empty) {
            const int n = int(empty.size());
            int first = 0, last = n - 1;
            while (first < n && empty[first])
                ++first;
            while (last >= 0 && empty[last])
                --last;
            int inner = 0, run = 0;
            for (int i = first; i <= last; ++i) {
                run = empty[i] ? run + 1 : 0;
                inner = std::max(inner, run);
            }
            return std::array<int, 3>{first, n - 1 - last, inner};
        };
        const auto r = bands(row_empty), c = bands(column_empty);
        const int edge_rows = std::max(1, h / 10), edge_columns = std::max(1, w / 10);
        EXPECT_LE(r[0], edge_rows) << "empty rows at the top";
        EXPECT_LE(r[1], edge_rows) << "empty rows at the bottom";
        EXPECT_LE(c[0], edge_columns) << "empty columns at the left";
        EXPECT_LE(c[1], edge_columns) << "empty columns at the right";
        EXPECT_LE(r[2], std::max(2, h / 6)) << "an empty band of rows cuts the picture apart";
        EXPECT_LE(c[2], std::max(2, w / 6)) << "an empty band of columns cuts the picture apart";
    }
}

TEST(NonogramCatalog, TheSolverRefusesAnAmbiguousPicture)
{
    // Two diagonals give the same clues: the solver must not call it unique.
    EXPECT_FALSE(LineSolver::uniquely_solvable({1, 0, 0, 1}, 2, 2));
    EXPECT_TRUE(LineSolver::uniquely_solvable({1, 1, 1, 0}, 2, 2));
    // Shifted rows with the same row clues: the columns tell them apart only together.
    EXPECT_FALSE(LineSolver::uniquely_solvable({0, 1, 1, 1, 1, 0, 1, 1, 0}, 3, 3));
    EXPECT_TRUE(LineSolver::uniquely_solvable({0, 1, 0, 1, 1, 1, 0, 1, 0}, 3, 3));
}

TEST(NonogramCatalog, TheGameReadsTheShippedFile)
{
    NonogramRules::load_catalog_file(QString());
    EXPECT_EQ(NonogramRules::catalog()["puzzles"].size(), shipped()["puzzles"].size());
}
