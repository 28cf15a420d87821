#pragma once
// The real server binary, started by a test on an ephemeral loopback port with its
// own data folder, the test interface on and cheap password hashes. Calls made
// through it wait in a local event loop, so a test reads like a conversation.
#include <nlohmann/json.hpp>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ServerProcess {
public:
    explicit ServerProcess(const QStringList &extra_arguments = {}, const QString &data_dir = {});
    ~ServerProcess();

    bool running() const { return port_ != 0; }
    quint16 port() const { return port_; }
    qint64 pid() const { return process_.processId(); }
    QString base() const;
    QString data_dir() const { return data_; }
    QString database() const;
    // Everything the server wrote so far.
    QByteArray output();
    // Ends the process (as a crash would) and waits for it.
    void stop();

    struct Answer {
        int status = 0;   // 0: no HTTP answer at all
        nlohmann::json body;
    };
    Answer post(const QString &path, const nlohmann::json &body, const QString &bearer = {});
    // The newest code sent to `email`, and its challenge id ("" when none).
    std::pair<QString, QString> letter(const QString &email);
    void advance_clock(qint64 seconds);
    // Steps the realtime and clocked rooms `seconds` ahead at once.
    void advance_rooms(double seconds);
    // The rooms' clock runs `speed` times as fast from now on.
    void set_room_speed(double speed);

    static QString binary();

private:
    QTemporaryDir temp_;
    QString data_;
    QProcess process_;
    QByteArray output_;
    quint16 port_ = 0;
};
