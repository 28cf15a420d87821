/*
 * Drives the connection from frame(): it opens a socket, says hello, passes incoming messages to
 * _handle and drops the link on silence or an overdue answer. After a drop it waits a growing
 * delay and connects again. Room commands and the wish to close a room are written to the store
 * before they are acted on, so initialize() can take them up after a restart. initialize() has to
 * provide the key before start() can connect.
 */
#include "online/network_client.h"

#include "foundation/app_paths.h"
#include "foundation/json_reader.h"
#include "online/network_protocol.h"
#include "online/web_socket_transport.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QRandomGenerator>

#ifndef NUFAPLAY_SERVER_BASE
#define NUFAPLAY_SERVER_BASE "https://play.nufa.example"
#endif

using json = nlohmann::json;

QString NetworkClient::default_endpoint()
{
    QString base = QStringLiteral(NUFAPLAY_SERVER_BASE);
    // Only the scheme changes: "https" becomes "wss" and "http" becomes "ws". A base with another
    // scheme is used as it stands.
    if (base.startsWith(QLatin1String("https://")))
        base.replace(0, 5, QStringLiteral("wss"));
    else if (base.startsWith(QLatin1String("http://")))
        base.replace(0, 4, QStringLiteral("ws"));
    return base + QStringLiteral("/net/v1/ws");
}

NetworkClient::NetworkClient(QObject *parent, Clock clock, TransportMaker transport)
    : QObject(parent), clock_(std::move(clock)), make_transport_(std::move(transport))
{
    if (!clock_) {
        // The lambda shares ownership of the timer, so the timer lives as long as the clock or a
        // copy of it. Its times are milliseconds since this constructor ran.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        clock_ = [timer] { return timer->elapsed(); };
    }
    if (!make_transport_)
        make_transport_ = [] { return std::make_unique<WebSocketTransport>(); };
}

NetworkClient::~NetworkClient()
{
    if (socket_)
        socket_->close();
    socket_.reset();
    store_.close();
}

std::string NetworkClient::_new_id(int bytes)
{
    static const char *HEX = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (int i = 0; i < bytes; ++i) {
        // One random byte becomes two digits, so 0xa7 gives "a7" and 32 bytes give the 64 digits
        // that initialize() expects of a key.
        const quint32 b = QRandomGenerator::system()->generate() & 0xff;
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

bool NetworkClient::open_store(const QString &path)
{
    const QString file = path.isEmpty() ? AppPaths::userFile(QStringLiteral("network-client.sqlite3")) : path;
    return store_.open(file.toStdString());
}

void NetworkClient::initialize(const QString &path)
{
    if (!store_.ready() && !open_store(path)) {
        status = QStringLiteral("Не удалось сохранить ключ устройства");
        return;
    }
    // A failed read is not a missing key: making a new one would overwrite the
    // installation's identity, and with it the rooms it holds.
    const std::optional<std::string> stored = store_.read("installation");
    if (!stored) {
        status = QStringLiteral("Не удалось сохранить ключ устройства");
        return;
    }
    if (NetworkProtocol::valid_hex(*stored, 64)) {
        key = QString::fromStdString(*stored);
    } else if (stored->empty()) {
        const std::string fresh = _new_id(32);
        // The new key is used only once it is stored; otherwise the next run would come up as a
        // different installation.
        if (!store_.write("installation", fresh))
            return;
        key = QString::fromStdString(fresh);
    } else {
        // Not what this program writes: keep it untouched and stay offline.
        qWarning("network: the stored device key is malformed");
        status = QStringLiteral("Не удалось сохранить ключ устройства");
        return;
    }
    if (const std::optional<std::string> text = store_.read("pending"); text && !text->empty()) {
        const std::optional<json> value = JsonReader::parse(*text);
        if (value && value->is_object())
            pending = *value;
    }
    has_saved_room = !store_.read("room").value_or("").empty();
    finishing = store_.read("finishing").value_or("") == "1";
    // Connects by itself only when an earlier run left something to resume: a room, an unanswered
    // command or an unfinished close.
    if (has_saved_room || !pending.empty() || finishing)
        start();
}

void NetworkClient::start()
{
    if (key.isEmpty()) {
        emit failed(QStringLiteral("LOCAL-STORAGE"));
        return;
    }
    // May be called repeatedly: with a socket in place it only sets the flag. Without one it
    // connects at once, even if a retry delay is still running.
    active = true;
    if (!socket_)
        _connect();
}

void NetworkClient::_connect()
{
    socket_ = make_transport_();
    hello_sent = false;
    connected = false;
    // These two belong to one connection. Clearing close_accepted_ lets an unfinished close go out
    // again on the new one.
    last_state_empty_ = false;
    close_accepted_ = false;
    status = QStringLiteral("Подключение…");
    // Counts the attempt itself as a sign of life, so a socket that never opens is given up after
    // SILENCE_MS as well.
    last_received = now();
    socket_->open(endpoint.toStdString());
    emit changed();
}

void NetworkClient::_disconnect()
{
    if (socket_) {
        socket_->close();
        socket_.reset();
    }
    connected = false;
    account_authenticated = false;
    events = json::object();
    social_status = QStringLiteral("Связь потеряна. Переподключение…");
    emit social_changed();
    // The current delay is used first and doubled afterwards: 1000, 2000, 4000, 8000, 16000, then
    // 30000 ms from there on. A server hello sets it back to 1000.
    retry_at = now() + retry_delay;
    retry_delay = std::min(retry_delay * 2, MAX_DELAY_MS);
    status = QStringLiteral("Связь потеряна. Переподключение…");
    emit changed();
}

bool NetworkClient::_send(const json &message)
{
    if (!socket_ || socket_->state() != NetworkTransport::State::Open)
        return false;
    const std::string text = message.dump();
    if (text.size() > NetworkProtocol::MAX_OUTBOUND || !socket_->send(text)) {
        qWarning("network: a %s message was not sent", NetworkProtocol::text_or(message, "type").c_str());
        return false;
    }
    return true;
}

void NetworkClient::_send_pending()
{
    // The result is not needed: if the send fails, the wait started below runs out, frame() drops
    // the connection and the next hello sends the command again.
    _send(pending);
    command_sent = now();
}

void NetworkClient::frame()
{
    // Comes before the active test because a new account token can itself start an idle client.
    _watch_token();
    if (!active || suspended)
        return;
    if (!socket_) {
        if (now() >= retry_at)
            _connect();
        return;
    }
    const NetworkTransport::State state = socket_->state();
    if (state == NetworkTransport::State::Closed) {
        if (socket_->close_code() == CLOSE_ELSEWHERE) {
            // Without this the two windows would keep pushing each other off the server. The
            // status is set after _disconnect(), which writes its own text about reconnecting.
            active = false;
            _disconnect();
            status = QStringLiteral("Эта установка подключена в другом окне");
            emit changed();
        } else {
            _disconnect();
        }
        return;
    }
    if (now() - last_received > SILENCE_MS) {
        _disconnect();
        return;
    }
    if (state != NetworkTransport::State::Open)
        return;
    if (!hello_sent) {
        _send({{"v", 1}, {"type", "hello"}, {"key", key.toStdString()}});
        // Sent once per connection; connected turns true only when the server's own hello arrives.
        hello_sent = true;
    }
    for (const std::string &text : socket_->take_messages()) {
        // Noted before the size and format checks, so even a message that is then skipped counts
        // as a sign of life.
        last_received = now();
        if (text.size() > NetworkProtocol::MAX_INBOUND)
            continue;
        const std::optional<json> message = JsonReader::parse(text);
        if (!message || !message->is_object())
            continue;
        _handle(*message);
        // A handler may have dropped the connection (the client only ever does so here).
        if (!socket_)
            return;
    }
    // An account_sent of 0 means "send now"; otherwise the token is repeated after ACCOUNT_MS.
    if (connected && !account_token.isEmpty() && (account_sent == 0 || now() - account_sent >= ACCOUNT_MS)) {
        _send({{"v", 1}, {"type", "account"}, {"token", account_token.toStdString()}});
        account_sent = now();
    }
    // An overdue social command stays in social_pending through the disconnect and goes out again
    // once the account is accepted on the next connection.
    if (connected && account_authenticated && !social_pending.empty() && now() - social_sent > COMMAND_MS) {
        _disconnect();
        return;
    }
    if (now() - last_ping > PING_MS) {
        _send({{"type", "ping"}});
        last_ping = now();
    }
    if (!pending.empty() && connected && now() - command_sent > COMMAND_MS) {
        _disconnect();
        return;
    }
    _try_finish();
}

void NetworkClient::set_suspended(bool value)
{
    if (value == suspended)
        return;
    if (value) {
        suspended = true;
        if (socket_ || connected)
            _disconnect();
    } else {
        suspended = false;
        // An active client connects on its next frame instead of waiting out the back-off that the
        // pause began.
        retry_at = 0;
    }
}

void NetworkClient::command(const QString &action, const json &payload)
{
    if (!connected || !pending.empty())
        return;
    json c = {{"v", 1}, {"type", "command"}, {"id", _new_id(16)}, {"action", action.toStdString()},
              {"payload", payload.is_object() ? payload : json::object()}};
    if (!room.empty()) {
        // The command keeps the room's id, revision and round of this moment; a later re-send
        // repeats them even if the room has changed since.
        c["room"] = NetworkProtocol::text_or(room, "id");
        c["revision"] = NetworkProtocol::integer_or(room, "revision", 0);
        c["round"] = NetworkProtocol::integer_or(room, "round", 0);
    }
    const std::string text = c.dump();
    if (text.size() > NetworkProtocol::MAX_OUTBOUND) {
        // It could never be sent, and a stored one would be re-sent forever.
        qWarning("network: a %s command is too large to send", action.toUtf8().constData());
        emit failed(QStringLiteral("NETWORK-ERROR"));
        return;
    }
    // Stored before it is sent, so that a crash in between leaves a command the next run can send
    // under the same id.
    if (!store_.write("pending", text)) {
        emit failed(QStringLiteral("LOCAL-STORAGE"));
        return;
    }
    pending = std::move(c);
    _send_pending();
    emit changed();
}

void NetworkClient::finish_room()
{
    if (!store_.write("finishing", "1")) {
        emit failed(QStringLiteral("LOCAL-STORAGE"));
        return;
    }
    finishing = true;
    // Forgets an earlier refusal: the close may go out at once, and a new refusal is reported to
    // the user again.
    close_refused_ = false;
    close_retry_at_ = 0;
    set_present(false);
    start();
    _try_finish();
}

void NetworkClient::_try_finish()
{
    // Runs on each connected frame, so it must hold back by itself: command() takes nothing while
    // another command is outstanding, and without a known room there is nothing to close.
    if (!finishing || !connected || !pending.empty() || room.empty())
        return;
    if (close_accepted_ || (close_refused_ && now() < close_retry_at_))
        return;
    command(QStringLiteral("close"));
}

void NetworkClient::_end_finish()
{
    finishing = false;
    close_refused_ = false;
    store_.write("finishing", "");
    emit changed();
}
