#pragma once
// The friends page "friends" and its service node: the nickname and own friend code,
// adding friends by code, the lists of invitations, requests, friends and sent items,
// the invitation toast over other pages, the count on the navigation button, and the
// two flows that turn an invitation into a room (inviting a friend into a new private
// room; joining a friend's room from an invitation). It lives as long as the window.
#include "online/name_moderation_rules.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class Main;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class FriendsPage : public QObject {
    Q_OBJECT
public:
    using json = nlohmann::json;
    explicit FriendsPage(QObject *parent = nullptr);

    Main *host = nullptr;
    QString notice, name_notice, code_draft;
    // The code of the last friend request sent: its "sent" notice lasts until the
    // friendship comes.
    QString requested_code;
    json pending_create = json::object();   // {code, game, phase: "closing" | "creating"}
    QString pending_join, expected_join;
    QSet<QString> seen_invites;
    bool page_signed_in = false;
    // The word lists behind the nickname check, read the first time a name is checked:
    // start-up does not need them.
    const NameModeration &name_moderation();
    // How long the "saved" and "copied" confirmations stay; tests shorten it.
    int confirm_ms = 1800;
    int toast_ms = 10000;

    // The page's controls, remade by every build.
    QPointer<QLineEdit> identity, code_input;
    QPointer<QPushButton> name_button, code_button, request_button;
    QPointer<QLabel> name_status, code_value, connection;
    QPointer<QWidget> list;

    void build();
    bool available() const;
    void send(const QString &action, const json &payload = json::object());
    // Handlers of the network client's signals.
    void progress();
    void changed();
    void completed(const QString &action, const json &result);
    void failure(const QString &code);
    void badge();
    void notify_invite(const json &invitation);
    // Ends every flow: a failed client, a sign-out, a game started at the device.
    void clear_flows();

    void submit_name();
    void update_name_button();
    void update_name_status();
    void copy_code();
    void refresh();
    void friend_card(QWidget *parent, const json &entry, const QString &section);
    QPushButton *action_button(const QString &text, std::function<void()> action, bool primary = false);
    static QString game_title(const std::string &id);
    void choose_game(const json &entry);
    void begin_invite(const QString &code, const QString &game);
    void accept_invite(const json &invitation);

private:
    bool on_friends_page() const;
    bool signed_in() const;
    // Shows a connection-line message, and as the app-wide notice when the page is not on screen.
    void tell(const QString &message);
    void start_invite(const QString &code, const QString &game);
    void start_join(const QString &id);

    std::optional<NameModeration> name_moderation_;
};
