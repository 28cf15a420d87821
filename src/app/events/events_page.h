#pragma once
// The events page "events": the mini-tournaments that the game server announces, with
// the user's result and the leaders, and the achievements, local ones from this
// device and online ones (places in finished tournaments) while signed in. It only
// shows data; nothing on it sends anything. The node lives as long as the window and
// keeps only the tab that was chosen.
#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

class Main;
class QWidget;

class EventsPage : public QObject {
    Q_OBJECT
public:
    using json = nlohmann::json;
    explicit EventsPage(QObject *parent = nullptr);

    Main *host = nullptr;
    QString view = QStringLiteral("tournaments");

    void build();
    // The tournaments of the events data, or the placeholder alone when there are none.
    static json tournaments(const json &events);
    static json placeholder();

private:
    bool authenticated() const;
    void tournaments_view();
    void achievements_view();
    void tournament_card(const json &t);
    void grid(const json &achievements);
    void badge(QWidget *cell, const json &a);
};
