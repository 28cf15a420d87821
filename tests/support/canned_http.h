#pragma once
// A loopback HTTP peer that answers every request with one canned raw response (or,
// when it is empty, never answers), and remembers what it was sent. For the answers
// a real server should never give: proxies' HTML pages, redirects, huge or late bodies.
#include <QByteArray>
#include <QTcpServer>

class CannedHttp : public QTcpServer {
public:
    explicit CannedHttp(QByteArray response);
    QString base() const;
    QByteArray last_request;
    QByteArray response;
};
