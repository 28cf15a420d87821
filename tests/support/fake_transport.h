#pragma once
// A scripted socket and a hand-moved clock for the network client. The test opens,
// closes and feeds the "server" side through the shared Wire; every socket the client
// makes is recorded there.
#include "foundation/json_reader.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "online/network_transport.h"

#include <memory>
#include <string>
#include <vector>

struct Wire {
    NetworkTransport::State state = NetworkTransport::State::Connecting;
    int close_code = 1006;
    int opened = 0;
    std::vector<std::string> inbox;   // server → client, not yet polled
    std::vector<std::string> sent;    // client → server, every message ever
    bool send_ok = true;

    std::vector<nlohmann::json> sent_of(const std::string &type) const
    {
        std::vector<nlohmann::json> out;
        for (const std::string &s : sent) {
            nlohmann::json m = nlohmann::json::parse(s);
            if (m.value("type", "") == type)
                out.push_back(m);
        }
        return out;
    }
    void push(const nlohmann::json &m) { inbox.push_back(m.dump()); }
};

class FakeTransport : public NetworkTransport {
public:
    explicit FakeTransport(std::shared_ptr<Wire> wire) : wire_(std::move(wire)) {}
    void open(const std::string &) override
    {
        ++wire_->opened;
        wire_->state = State::Connecting;
        wire_->close_code = 1006;
        wire_->inbox.clear();
    }
    State state() const override { return wire_->state; }
    int close_code() const override { return wire_->close_code; }
    bool send(const std::string &text) override
    {
        if (!wire_->send_ok)
            return false;
        wire_->sent.push_back(text);
        return true;
    }
    std::vector<std::string> take_messages() override
    {
        std::vector<std::string> out;
        out.swap(wire_->inbox);
        return out;
    }
    void close() override { wire_->state = State::Closed; }

private:
    std::shared_ptr<Wire> wire_;
};

// A client on a fake wire, with its own in-memory storage unless a file is given.
struct ClientRig {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    qint64 now = 0;
    std::unique_ptr<NetworkClient> client;

    explicit ClientRig(const QString &db = QStringLiteral(":memory:"), bool initialize = true)
    {
        client = std::make_unique<NetworkClient>(
            nullptr, [this] { return now; }, [w = wire] { return std::make_unique<FakeTransport>(w); });
        client->endpoint = QStringLiteral("ws://test/net/v1/ws");
        if (initialize)
            client->initialize(db);
    }
    // The socket opens and the server says hello on the next frame.
    void connect_now(const char *player = "p1")
    {
        if (!client->has_socket())
            client->start();
        wire->state = NetworkTransport::State::Open;
        client->frame();
        wire->push({{"type", "hello"}, {"player", player}});
        client->frame();
    }
    void step(qint64 ms)
    {
        now += ms;
        client->frame();
    }
    void drop(int code = 1006)
    {
        wire->state = NetworkTransport::State::Closed;
        wire->close_code = code;
        client->frame();
    }
    void feed(const nlohmann::json &m)
    {
        wire->push(m);
        client->frame();
    }
};

// A Room of tic-tac-toe with the fields the client checks.
inline nlohmann::json tic_room(const std::string &id = "r1", int revision = 1, int round = 1,
                               const std::string &status = "playing")
{
    return {{"id", id},       {"revision", revision}, {"round", round},       {"game", "tic"},
            {"status", status}, {"invite", "AB1234"},  {"visibility", "private"}, {"capacity", 2},
            {"members", nlohmann::json::array({{{"seat", 1}, {"online", true}}, {{"seat", 2}, {"online", true}}})},
            {"yourSeat", 1},  {"ready", nlohmann::json::array()},
            {"state", {{"board", nlohmann::json::array({"", "", "", "", "", "", "", "", ""})},
                       {"order", {{"X", nlohmann::json::array()}, {"O", nlohmann::json::array()}}},
                       {"turn", 1}, {"outcome", ""}, {"variant", "classic"}}},
            {"scores", {{"X", 0}, {"O", 0}, {"draw", 0}}}, {"options", nlohmann::json::object()}};
}
