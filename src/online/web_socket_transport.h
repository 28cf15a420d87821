#pragma once
// The network client's WebSocket over Qt. Messages are queued as they arrive and
// handed over when the client polls on its frame; nothing of the client runs inside
// the socket's own signals.
#include "online/network_transport.h"

#include <QWebSocket>

#include <deque>

class WebSocketTransport : public NetworkTransport {
public:
    WebSocketTransport();
    ~WebSocketTransport() override;

    void open(const std::string &url) override;
    State state() const override;
    int close_code() const override;
    bool send(const std::string &text) override;
    std::vector<std::string> take_messages() override;
    void close() override;

private:
    QWebSocket socket_;
    std::deque<std::string> inbox_;
    bool opened_ = false;
};
