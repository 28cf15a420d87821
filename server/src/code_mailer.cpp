/*
 * Builds a code letter and pipes it to an external mail command, reporting success once through a
 * callback. send() keeps a copy if asked to, then either answers at once or schedules run(), which
 * starts the process. Exit, failed start and timeout all meet in one closure, and the first to
 * arrive decides the result.
 */
#include "code_mailer.h"

#include "server_log.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace {

constexpr int kMailTimeoutMs = 30000;
constexpr int kKeptLetters = 200;

// Mail headers are ASCII, so the Cyrillic subject travels as a Base64 encoded word: "Hi" would
// become =?UTF-8?B?SGk=?=.
QByteArray encoded_header(const QString &text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

const char *subject_for(const QString &purpose)
{
    if (purpose == QLatin1String("register"))
        return "Код для регистрации в NuFa ID";
    if (purpose == QLatin1String("reset"))
        return "Код для смены пароля NuFa ID";
    // Every other purpose, such as "verify" and "yandex", gets the sign-in subject.
    return "Код для входа в NuFa ID";
}

} // namespace

CodeMailer::CodeMailer(const QString &command, const QString &from, bool keep_letters, QObject *parent)
    : QObject(parent), command_(command), from_(from), keep_(keep_letters)
{
}

QByteArray CodeMailer::message(const Letter &letter) const
{
    // The ten minutes named here must agree with AccountService::CODE_LIFETIME, which is 600
    // seconds.
    const QString body = QStringLiteral(
        "Ваш код: %1\n\nВведите его в приложении NuFa. Код действует 10 минут.\n"
        "Если вы не запрашивали код, просто не отвечайте на это письмо: без кода ничего не изменится.\n")
                             .arg(letter.code);
    QByteArray m;
    m += "From: " + from_.toUtf8() + "\r\n";
    m += "To: " + letter.email.toUtf8() + "\r\n";
    m += "Subject: " + encoded_header(QString::fromUtf8(subject_for(letter.purpose))) + "\r\n";
    // The empty line at the end separates headers from body; without it the text would be read as
    // more headers.
    m += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    m += body.toUtf8().replace("\n", "\r\n");
    return m;
}

// `done` runs inside this call when there is no command and later otherwise, so callers must cope
// with both.
void CodeMailer::send(const Letter &letter, std::function<void(bool)> done)
{
    if (keep_) {
        kept_.append(letter);
        if (kept_.size() > kKeptLetters)
            kept_.removeFirst();
    }
    if (command_.isEmpty()) {
        done(keep_);
        return;
    }
    QTimer::singleShot(0, this, [this, letter, done = std::move(done)]() mutable { run(letter, std::move(done)); });
}

void CodeMailer::run(const Letter &letter, std::function<void(bool)> done)
{
    // No shell is involved: "sendmail -i" gives the program sendmail and the arguments -i and the
    // address.
    QStringList args = QProcess::splitCommand(command_);
    const QString program = args.isEmpty() ? QString() : args.takeFirst();
    // The address was checked to be a plain address that cannot pass for an option.
    args.append(letter.email);
    auto *process = new QProcess(this);
    // Shared because three handlers hold copies of `end`. The first one to run empties it, which
    // makes the others return early.
    auto finish = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto end = [process, finish](bool ok) {
        if (!*finish)
            return;
        auto call = std::move(*finish);
        *finish = nullptr;
        // Disconnecting first keeps the kill from being reported as another result. Deletion is
        // deferred because this may run inside one of the process's own signals.
        process->disconnect();
        if (process->state() != QProcess::NotRunning)
            process->kill();
        process->deleteLater();
        if (!ok)
            ServerLog::line(QStringLiteral("mail command failed"));
        call(ok);
    };
    connect(process, &QProcess::finished, this, [process, end](int code, QProcess::ExitStatus status) {
        end(status == QProcess::NormalExit && code == 0);
        Q_UNUSED(process);
    });
    // Only a failed start is handled here, as no finished signal follows it. Other errors are left
    // to the exit status or the timeout.
    connect(process, &QProcess::errorOccurred, this, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(false);
    });
    // With the process as context, the timer lapses when the process is deleted.
    QTimer::singleShot(kMailTimeoutMs, process, [end] { end(false); });
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, args);
    // A start can fail at once and have called `end` already; the object still exists then, since
    // its deletion waits for the event loop.
    if (process->state() == QProcess::NotRunning && !*finish)
        return;
    process->write(message(letter));
    // Closes once the buffered message is written, and the end of input tells the command that the
    // letter is complete.
    process->closeWriteChannel();
}

// Searches from the newest letter back. The pointer leads into the list, so use it before the next
// send() changes that list.
const CodeMailer::Letter *CodeMailer::last_to(const QString &email) const
{
    for (auto it = kept_.crbegin(); it != kept_.crend(); ++it)
        if (it->email == email)
            return &*it;
    return nullptr;
}
