#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One game of the catalogue.
struct GameEntry {
    QString id;
    QString title;
    bool ready = false;   // the catalogue shows a card (and the game's screen exists)
    bool beta = false;
    QStringList modes;    // "solo", "local", "online"; empty in the table means only "solo"

    QStringList effective_modes() const { return modes.isEmpty() ? QStringList{QStringLiteral("solo")} : modes; }
};

// The catalogue table in its order.
const std::vector<GameEntry> &GAMES();

// The entry with that id, or nullptr.
const GameEntry *find_game(const QString &id);

// Whether "--game=" may select `id`: a ready entry, or the hidden survival game.
bool game_selectable(const QString &id);

// The six kinds played on the shared card-and-word screen.
const QStringList &collection_ids();
