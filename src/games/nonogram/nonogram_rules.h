#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <vector>

// The nonogram catalogue and the rules of one picture's play state. The
// catalogue is read once and kept; pictures and packs handed out are the
// catalogue's own objects, so callers find a picture in a list by address.
// A play state holds `cells` (-1 unmarked, 1 filled, 0 crossed), `moves`,
// `hints`, an `undo` history of at most 100 strokes and an `outcome`.
class NonogramRules {
public:
    using json = nlohmann::json;
    static constexpr int MAX_UNDO = 100;

    // {"packs", "puzzles"}; both empty when the file is missing or unreadable.
    static const json &catalog();
    // Tests and tools put a catalogue of their own in place of the shipped one;
    // it is checked the same way. An empty path reads the shipped file again.
    static void load_catalog_file(const QString &path);
    static void set_catalog(const json &raw);

    static const json &puzzle(const std::string &id);   // the first picture when none has the id
    static const json &pack(const std::string &id);     // the first pack when none has the id
    static int width(const json &p);
    static int height(const json &p);
    static std::vector<const json *> puzzles(const std::string &pack_id);   // play order
    static std::vector<int> solution(const json &p);
    static std::vector<int> clues(const std::vector<int> &line);
    static std::vector<int> line(const json &cells, int w, int h, int index, bool column = false);
    static json all_clues(const json &p);
    static json initial(const json &p);
    static json restore(const json &p, const json &saved);
    static bool solved(const json &p, const json &state);
    static bool commit(const json &p, json &state, const json &before);
    static bool undo(json &state);
    static int hint(const json &p, json &state);

    // Place of a picture in its pack's play order, from 1; 0 when not listed.
    static int number(const json &p);

private:
    static json checked(const json &raw);
};
