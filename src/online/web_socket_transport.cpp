/*
 * Wraps a QWebSocket as a transport that is polled: arriving texts are queued in inbox_ until
 * take_messages collects them, and state translates the socket's phases. Receiving depends on Qt's
 * event loop running between polls.
 */
#include "online/web_socket_transport.h"

#include "online/network_protocol.h"

#include <QUrl>

WebSocketTransport::WebSocketTransport()
{
    // A larger message is refused by the socket before it is assembled in memory.
    socket_.setMaxAllowedIncomingMessageSize(NetworkProtocol::MAX_INBOUND);
    socket_.setMaxAllowedIncomingFrameSize(NetworkProtocol::MAX_INBOUND);
    socket_.setReadBufferSize(NetworkProtocol::MAX_INBOUND);
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, &socket_,
                     [this](const QString &text) { inbox_.push_back(text.toStdString()); });
}

WebSocketTransport::~WebSocketTransport()
{
    // Signals are cut before the abort, so nothing it emits can reach a handler that uses this
    // object while it is being destroyed.
    socket_.disconnect();
    socket_.abort();
}

void WebSocketTransport::open(const std::string &url)
{
    // Tells a socket not yet opened from one that has ended: both are unconnected, but the first
    // reads as Connecting and the second as Closed.
    opened_ = true;
    socket_.open(QUrl(QString::fromStdString(url)));
}

NetworkTransport::State WebSocketTransport::state() const
{
    switch (socket_.state()) {
    case QAbstractSocket::ConnectedState:
        return State::Open;
    case QAbstractSocket::ClosingState:
        return State::Closing;
    case QAbstractSocket::UnconnectedState:
        return opened_ ? State::Closed : State::Connecting;
    // Host lookup and the connection attempt both land here.
    default:
        return State::Connecting;
    }
}

int WebSocketTransport::close_code() const
{
    return static_cast<int>(socket_.closeCode());
}

bool WebSocketTransport::send(const std::string &text)
{
    // The outbound buffer: a message that would not fit is not queued at all.
    if (text.size() > NetworkProtocol::MAX_OUTBOUND ||
        socket_.bytesToWrite() + static_cast<qint64>(text.size()) > qint64(NetworkProtocol::MAX_OUTBOUND))
        return false;
    // An empty text may report 0 bytes sent, which would look like a failure without the second
    // test.
    return socket_.sendTextMessage(QString::fromStdString(text)) > 0 || text.empty();
}

// Hands over the messages in order of arrival and empties the queue, so each is delivered once.
std::vector<std::string> WebSocketTransport::take_messages()
{
    std::vector<std::string> out(inbox_.begin(), inbox_.end());
    inbox_.clear();
    return out;
}

void WebSocketTransport::close()
{
    // Starts the closing handshake and lets it finish later, unlike the abort in the destructor,
    // which drops the connection at once.
    socket_.close();
}
