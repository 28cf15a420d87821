#include "app/catalogue/catalogue.h"

namespace {

struct Row {
    const char *id;
    const char *title;
    bool ready;
    bool beta;
    QStringList modes;
};

std::vector<GameEntry> makeGames()
{
    const QStringList solo{"solo"};
    const QStringList soloOnline{"solo", "online"};
    const QStringList all{"solo", "local", "online"};
    const Row rows[] = {
        {"survival", "Выживание", false, true, soloOnline},
        {"traffic", "Перестроение", true, false, soloOnline},
        {"nufets", "Тише, нюфята!", true, false, solo},
        {"maze", "Лабиринт", true, false, solo},
        {"tower", "Башня", true, false, solo},
        {"hockey", "Аэрохоккей", true, false, all},
        {"domino", "Домино", true, false, soloOnline},
        {"uno", "Цветные нюфушки", true, false, soloOnline},
        {"durak", "Дурак", true, false, soloOnline},
        {"solitaire", "Косынка", true, false, solo},
        {"nonogram", "Японские кроссворды", true, true, solo},
        {"kakuro", "Какуро", true, false, solo},
        {"word", "Угадай слово", true, false, solo},
        {"chess", "Шахматы", true, false, all},
        {"tic", "Крестики-нолики", true, false, all},
        {"sudoku", "Судоку", true, false, soloOnline},
        {"checkers", "Шашки", true, false, all},
        {"battleship", "Морской бой", true, false, soloOnline},
        {"nuts", "Гайки и болты", true, false, solo},
        {"merge", "Слияние чисел", true, false, solo},
        {"nuf_snake", "Нюфа-змейка", true, false, solo},
        {"nuf_flight", "Летящая нюфа", true, false, solo},
        {"numbers", "Совпадения чисел", true, false, soloOnline},
        {"mines", "Сапёр", true, false, solo},
        {"runner", "Маленькие гонки", false, false, {}},
    };
    std::vector<GameEntry> games;
    for (const Row &r : rows) {
        const QString id = QString::fromUtf8(r.id);
        games.push_back({id, QString::fromUtf8(r.title), r.ready, r.beta, r.modes});
    }
    return games;
}

} // namespace

const std::vector<GameEntry> &GAMES()
{
    static const std::vector<GameEntry> games = makeGames();
    return games;
}

const GameEntry *find_game(const QString &id)
{
    for (const GameEntry &g : GAMES())
        if (g.id == id)
            return &g;
    return nullptr;
}

const QStringList &collection_ids()
{
    static const QStringList ids{"domino", "uno", "durak", "solitaire", "kakuro", "word"};
    return ids;
}
