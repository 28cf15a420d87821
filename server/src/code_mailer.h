#pragma once
// Sends the letters with codes through a sendmail-style command: the recipient as
// the last argument, the whole message on standard input, exit status 0 for success.
// With the test interface on, every letter is also kept in memory for tests to read.
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class CodeMailer : public QObject {
    Q_OBJECT
public:
    struct Letter {
        QString email, purpose, code, challenge_id;
    };
    CodeMailer(const QString &command, const QString &from, bool keep_letters, QObject *parent = nullptr);

    // `done(true)` once the letter is handed over. Without a command a letter counts as
    // sent only when it is kept for the test interface. The letter is kept at once; the
    // command starts on the next turn of the event loop, after the caller's answer went out.
    void send(const Letter &letter, std::function<void(bool)> done);
    // Whether a letter can go anywhere at all.
    bool can_send() const { return !command_.isEmpty() || keep_; }
    // The newest kept letter to `email`, or nullptr.
    const Letter *last_to(const QString &email) const;

private:
    void run(const Letter &letter, std::function<void(bool)> done);
    QByteArray message(const Letter &letter) const;
    QString command_, from_;
    bool keep_;
    QList<Letter> kept_;
};
