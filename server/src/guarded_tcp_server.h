#pragma once
// The listening sockets of the HTTP front. Qt's HTTP server reads a whole request into
// memory before anyone sees it, so a client could stream gigabytes into one body;
// every connection gets a budget of bytes between two answers, and one that goes over
// it is dropped while the data is still arriving. Bodies between the request limit
// and the budget reach the front, which refuses them with a JSON error.
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

namespace ConnectionBudget {
constexpr qint64 BYTES = 1 << 20;
void watch(QTcpSocket *socket);
}

template <class Base>
class GuardedServer : public Base {
public:
    using Base::Base;
    QTcpSocket *nextPendingConnection() override
    {
        QTcpSocket *socket = Base::nextPendingConnection();
        // Connected before the HTTP server connects its own reader, so ours runs first.
        if (socket)
            ConnectionBudget::watch(socket);
        return socket;
    }
};
