#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Main;

// The tic-tac-toe companion: a service node of the main window that lives as
// long as it does and survives every rebuild. Its `confirm` is the app-wide
// yes/no dialog that screens and detail pages ask through.
class TicExperience : public QObject {
    Q_OBJECT
public:
    explicit TicExperience(QObject *parent = nullptr);

    Main *host = nullptr;

    // Asks `title` / `message` with the accept button `action` and "Отмена". Only
    // one such question exists at a time: a request while one is open, or still
    // being freed, is dropped and its callback never runs.
    void confirm(const QString &title, const QString &message, const QString &action,
                 std::function<void()> callback);
};
