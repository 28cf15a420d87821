/*
 * Asks an external UCI engine for one chess move and returns it as a dictionary taken from the
 * rules' own legal move list. The shorter choose overloads fill in the current token and setup(),
 * and the longest one runs the exchange: state to FEN, process start, handshake, options, search,
 * shutdown, then matching the answer. The program-wide cancel token is shared between threads and
 * is read or replaced only under its mutex. A cancelled job gives an empty object, a failed one an
 * object with an error text, and a successful one a move.
 */
#include "table/chess_opponent_engine.h"

#include "foundation/app_paths.h"
#include "table/chess_opponent_pipe_engine.h"
#include "table/chess_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <mutex>
#include <vector>

using json = nlohmann::json;

namespace {

#if defined(Q_OS_WIN)
const char *const kEnginePath = "engines/arasan/windows/arasan.exe";
#elif defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
const char *const kEnginePath = "engines/arasan/linux/arasan";
#else
const char *const kEnginePath = nullptr;
#endif

std::mutex &current_mutex()
{
    static std::mutex m;
    return m;
}

// Hold current_mutex() while using this reference, because reset_cancel may replace the token from
// another thread. Both users return a copy, made before their lock is released.
CancelToken &current()
{
    static CancelToken token;
    return token;
}

json failure(const char *text) { return {{"error", text}}; }

// Counts words from 0, split at blanks and tabs; a line with too few words gives "". For "bestmove
// e2e4 ponder e7e5", index 1 gives "e2e4".
std::string word(std::string_view line, int index)
{
    std::size_t at = 0;
    for (int i = 0;; ++i) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos)
            return "";
        // The last word has no blank after it, so the search yields npos and min turns that into
        // the end of the line.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        if (i == index)
            return std::string(line.substr(at, end - at));
        at = end;
    }
}

std::string promotion_letter(const json &move)
{
    // Indexed by piece code, with fillers at 0 and 1. Code 5 gives the "q" of "e7e8q"; a code
    // outside 2 to 5 gives no suffix.
    static const char kLetters[] = {0, 0, 'n', 'b', 'r', 'q'};
    const json &p = move.value("promotion", json(0));
    if (!p.is_number_integer())
        return "";
    const int code = p.get<int>();
    return code >= 2 && code <= 5 ? std::string(1, kLetters[code]) : "";
}

// The setoption lines of one level, in the order the engine receives them.
std::vector<std::string> option_lines(const std::string &difficulty, const QString &network)
{
    std::vector<std::string> lines = {
        "setoption name Threads value 1",        "setoption name Hash value 16",
        "setoption name Ponder value false",     "setoption name OwnBook value false",
        "setoption name Use tablebases value false",
    };
    const std::string path = network.toStdString();
    // A path that would break the line is left out rather than sent in pieces.
    if (!path.empty() && path.find_first_of("\r\n") == std::string::npos)
        lines.push_back("setoption name NNUE File value " + path);
    // Only "impossible" lifts the strength limit. The Elo line is still sent then, but UCI applies
    // it only while the limit is on.
    lines.push_back(std::string("setoption name UCI_LimitStrength value ") +
                    (difficulty == "impossible" ? "false" : "true"));
    lines.push_back(std::string("setoption name UCI_Elo value ") + (difficulty == "easy" ? "1000" : "1600"));
    return lines;
}

} // namespace

// May copy the network file through network_path(), so it can block on disk work.
Opponent::Setup Opponent::setup()
{
    Setup s;
    s.executable = available() ? executable() : QString();
    s.network = network_path();
    return s;
}

void Opponent::cancel()
{
    CancelToken::cancel_all();
}

CancelToken Opponent::reset_cancel()
{
    std::lock_guard lock(current_mutex());
    current() = CancelToken();
    return current();
}

bool Opponent::is_canceled()
{
    return current_token().canceled();
}

CancelToken Opponent::current_token()
{
    std::lock_guard lock(current_mutex());
    return current();
}

QString Opponent::executable()
{
    QStringList folders;
#ifdef NUFAPLAY_SOURCE_DIR
    folders << QStringLiteral(NUFAPLAY_SOURCE_DIR);
#endif
    // applicationDirPath() needs an application object, so without one only the source folder, if
    // built in, is searched.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    return executable_in(folders);
}

// The first folder that holds the engine wins. If none does, the last path tried is returned
// although no file is there, so callers must test it as available() does.
QString Opponent::executable_in(const QStringList &folders)
{
    if (!kEnginePath)
        return {};
    QString last;
    for (const QString &folder : folders) {
        // Only absolute folders count: the working directory is not the program's.
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            continue;
        last = QDir(folder).absoluteFilePath(QString::fromLatin1(kEnginePath));
        if (QFileInfo(last).isFile())
            return last;
    }
    return last;
}

bool Opponent::available()
{
    const QString path = executable();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString Opponent::network_path()
{
    const QString data = AppPaths::userDataDir();
    // An empty folder name would make QDir use the working directory, and the copy would land
    // there.
    if (data.isEmpty())
        return {};
    return network_path(AppPaths::asset(QStringLiteral("arasan/") + QLatin1String(NETWORK)),
                        QDir(data).filePath(QStringLiteral("arasan")));
}

QString Opponent::network_path(const QString &shipped, const QString &folder)
{
    // Two jobs starting together must not both write the target; the second waits and then finds
    // the finished copy.
    static std::mutex copying;
    std::lock_guard lock(copying);
    const QFileInfo source(shipped);
    if (!source.isFile() || folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString target = QDir(folder).absoluteFilePath(QLatin1String(NETWORK));
    const QString answer = QDir::toNativeSeparators(target);
    // The size of a missing file reads as 0, so isFile() is needed to tell it from an empty one.
    if (QFileInfo(target).size() == source.size() && QFileInfo(target).isFile())
        return answer;
    // QSaveFile writes beside the target and renames at commit, so a copy cut
    // short is never found under the real name.
    QFile in(shipped);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return {};
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = in.read(chunk, sizeof chunk);
        // Leaving before commit() makes QSaveFile discard its temporary file, so an existing
        // target stays as it was.
        if (n < 0)
            return {};
        if (n == 0)
            break;
        if (out.write(chunk, n) != n)
            return {};
    }
    return out.commit() ? answer : QString();
}

int Opponent::move_time(const std::string &difficulty)
{
    if (difficulty == "easy")
        return 200;
    if (difficulty == "impossible")
        return 800;
    // Any other difficulty name is treated as the middle level, matching the 1600 Elo in
    // option_lines.
    return 400;
}

json Opponent::move_named(const json &state, std::string_view name)
{
    if (!state.is_object() || !state.contains("board") || !state.contains("turn") || !state["turn"].is_number_integer())
        return nullptr;
    const json rules = state.value("rules", json::object());
    // The engine's text is never parsed into a move: each legal move is spelled in UCI form and
    // compared, so an answer the rules do not list cannot get through.
    const json moves = ChessRules::legal_moves(state["board"], state["turn"].get<int>(), rules);
    for (const json &move : moves) {
        const json &path = move["path"];
        const std::string named = ChessRules::square(path[0].get<int>()) + ChessRules::square(path[1].get<int>()) +
                                  promotion_letter(move);
        if (named == name)
            return move;
    }
    return nullptr;
}

json Opponent::choose(const json &state, const std::string &difficulty)
{
    return choose(state, difficulty, current_token());
}

json Opponent::choose(const json &state, const std::string &difficulty, const CancelToken &token)
{
    // Checked before setup() so that no network file is copied on a device without an engine.
    if (!available())
        return failure(kUnavailable);
    return choose(state, difficulty, token, setup());
}

json Opponent::choose(const json &state, const std::string &difficulty, const CancelToken &token, const Setup &setup)
{
    if (setup.executable.isEmpty() || !QFileInfo(setup.executable).isFile())
        return failure(kUnavailable);
    // A state the rules cannot read has no position to send.
    const std::string fen = ChessRules::fen(state);
    if (fen.empty())
        return failure(kBadMove);

    EnginePipe pipe;
    if (!pipe.start(setup.executable, setup.arguments, setup.environment))
        return failure(kNoStart);

    std::string answer;
    pipe.send("uci");
    // wait_for returns "" on timeout, cancel or engine exit. Each such case skips the remaining
    // steps but still reaches finish below.
    if (!pipe.wait_for("uciok", EnginePipe::now_ms() + setup.uci_ms, token).empty()) {
        for (const std::string &line : option_lines(difficulty, setup.network))
            pipe.send(line);
        // The engine answers readyok once it has handled the options, so slow loading uses up
        // ready_ms and not the search time.
        pipe.send("isready");
        if (!pipe.wait_for("readyok", EnginePipe::now_ms() + setup.ready_ms, token).empty()) {
            const int think = move_time(difficulty);
            pipe.send("position fen " + fen);
            pipe.send("go movetime " + std::to_string(think));
            // With the default margin, "easy" waits at most about 200 + 1200 = 1400 ms here.
            answer = pipe.wait_for("bestmove", EnginePipe::now_ms() + think + setup.search_margin_ms, token);
        }
    }
    pipe.finish(setup.grace_ms);

    // Tested before the empty answer, since a cancelled wait also returns "" and would otherwise
    // be reported as a timeout.
    if (token.canceled())
        return json::object();
    if (answer.empty())
        return failure(kNoAnswer);
    // An engine without a move may send "bestmove (none)", which matches no legal move and ends as
    // kBadMove.
    json move = move_named(state, word(answer, 1));
    return move.is_null() ? failure(kBadMove) : move;
}
