#pragma once

#include <nlohmann/json.hpp>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Main;
class QLabel;
class QPushButton;
class QWidget;

// The tic-tac-toe companion: a service node of the main window that lives as
// long as it does and survives every rebuild. Its `confirm` asks the app-wide
// yes/no question of ConfirmDialog with the main window as host.
class TicExperience : public QObject {
    Q_OBJECT
public:
    explicit TicExperience(QObject *parent = nullptr);

    Main *host = nullptr;

    QString online_id;     // room id ":" round of the last online round seen
    QString recorded_id;   // the round id that reached the series store
    bool help_open = false;
    QPointer<QLabel> turn_label, detail_label;

    // The selected game is tic-tac-toe, on the play page, with a board.
    bool active() const;
    void new_round();
    // For the network routing, before it copies a room's state to the board.
    void sync_online(const nlohmann::json &room);
    // Saves or settles the running round; false after a failed write.
    bool save();
    // Continues a saved game from the unfinished games. False when the stored
    // object is not a game this build can continue; nothing changes then.
    bool resume(const nlohmann::json &data);
    void refresh();
    void build_status(QWidget *column);
    QPushButton *action_button(const QString &icon, std::function<void()> action, const QString &label);
    void build_controls(QWidget *column);
    void new_confirm();
    void reset_confirm();
    void show_help();
    // Unfinished games and statistics on the detail page of "tic", "chess" or "checkers".
    void show_saved_and_stats(QWidget *parent, const QString &game = QStringLiteral("tic"));
    static QString level_name(const QString &level);
    // The toolbar's "NextRound" while the board is shown.
    QPushButton *next_button() const;

    // ConfirmDialog::ask with the host; see there.
    void confirm(const QString &title, const QString &message, const QString &action,
                 std::function<void()> callback);

private:
    QPointer<QPushButton> reset_button_;
    QPointer<QPushButton> next_button_;
    QPointer<QObject> help_dialog_;
    bool save_failure_shown_ = false;
};
