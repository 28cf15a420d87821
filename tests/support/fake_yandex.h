#pragma once
// A stand-in for Yandex's OAuth token and information endpoints on loopback: just
// enough HTTP for the server's two calls. Codes it knows give a token, the token
// gives the Yandex id and address it was set up with.
#include <QHash>
#include <QPair>
#include <QString>
#include <QTcpServer>

class FakeYandex : public QTcpServer {
public:
    FakeYandex();
    QString url(const QString &path) const;
    // The OAuth code `code` names the Yandex user `id` with the address `email`.
    void accept(const QString &code, const QString &id, const QString &email) { users_[code] = {id, email}; }
    int token_calls = 0;

private:
    void answer(QTcpSocket *socket, const QByteArray &request);
    QHash<QString, QPair<QString, QString>> users_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};
