#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One game of the catalogue.
struct GameEntry {
    QString id;
    QString title;
    bool ready = false;   // the table offers a card once the game's screen exists (Main::game_ready)
    bool beta = false;
    QStringList modes;    // "solo", "local", "online"; empty in the table means only "solo"

    QStringList effective_modes() const { return modes.isEmpty() ? QStringList{QStringLiteral("solo")} : modes; }
};

// The catalogue table in its order.
const std::vector<GameEntry> &GAMES();

// The entry with that id, or nullptr.
const GameEntry *find_game(const QString &id);

// The six kinds played on the shared card-and-word screen.
const QStringList &collection_ids();
