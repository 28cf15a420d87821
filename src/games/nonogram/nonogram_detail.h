#pragma once

#include <string>

class Main;
class QWidget;

// The nonogram detail page: the list of packs, or one pack's pictures with a
// size filter and pages of 60.
class NonogramDetail {
public:
    static constexpr int PAGE_SIZE = 60;
    static void build(Main *h);

private:
    static void pack_list(Main *h);
    static void pack_page(Main *h, const std::string &pack_id);
};
