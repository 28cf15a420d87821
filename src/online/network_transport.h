#pragma once
// The one WebSocket of the network client, seen as something to poll once a frame.
// The program uses WebSocketTransport; tests put a scripted one in its place.
#include <string>
#include <vector>

class NetworkTransport {
public:
    enum class State { Connecting, Open, Closing, Closed };

    virtual ~NetworkTransport() = default;
    // Starts connecting; a connection that cannot start reads as Closed afterwards.
    virtual void open(const std::string &url) = 0;
    virtual State state() const = 0;
    // The close code of a closed connection (1006 when it just dropped).
    virtual int close_code() const = 0;
    // One text message; false when it could not be queued.
    virtual bool send(const std::string &text) = 0;
    // Every message received since the last call, in order of arrival.
    virtual std::vector<std::string> take_messages() = 0;
    virtual void close() = 0;
};
