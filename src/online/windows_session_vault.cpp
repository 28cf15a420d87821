/*
 * Runs one vault operation in a PowerShell child and hands its one-line answer to a callback
 * without blocking the caller. The request goes out as a JSON line once the child has started, and
 * a timer then polls its output until a line break or the time limit. Success, timeout and a
 * failed start all meet in one closure, which answers once and disposes of the process.
 */
#include "online/windows_session_vault.h"

#ifdef Q_OS_WIN
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <memory>

namespace {

// Any error ends in one empty line: the program reads that as "nothing stored".
const char *const kScript = R"PS(
try {
  $ErrorActionPreference = 'Stop'
  Add-Type -AssemblyName System.Security
  $request = [Console]::In.ReadLine() | ConvertFrom-Json
  $dir = Join-Path ([Environment]::GetFolderPath('LocalApplicationData')) 'NuFaPlay'
  $file = Join-Path $dir 'session.dpapi'
  if ($request.test) { $file = $file + '.test' }
  $entropy = [Text.Encoding]::UTF8.GetBytes('NuFaPlay session entropy 2026')
  $scope = [Security.Cryptography.DataProtectionScope]::CurrentUser
  switch ([string]$request.op) {
    'save' {
      New-Item -ItemType Directory -Force -Path $dir | Out-Null
      $plain = [Text.Encoding]::UTF8.GetBytes([string]$request.value)
      [IO.File]::WriteAllBytes($file, [Security.Cryptography.ProtectedData]::Protect($plain, $entropy, $scope))
      [Console]::Out.WriteLine('OK')
    }
    'load' {
      if (Test-Path -LiteralPath $file) {
        $plain = [Security.Cryptography.ProtectedData]::Unprotect([IO.File]::ReadAllBytes($file), $entropy, $scope)
        [Console]::Out.WriteLine([Text.Encoding]::UTF8.GetString($plain))
      } else { [Console]::Out.WriteLine('') }
    }
    'delete' {
      if (Test-Path -LiteralPath $file) { Remove-Item -LiteralPath $file -Force }
      [Console]::Out.WriteLine('OK')
    }
    default { [Console]::Out.WriteLine('') }
  }
} catch { [Console]::Out.WriteLine('') }
)PS";

constexpr int kReadLimitMs = 5000;
constexpr int kPollMs = 20;

QString encoded_script()
{
    const QString script = QString::fromUtf8(kScript);
    // PowerShell's -EncodedCommand takes Base64 over UTF-16LE bytes, hence two bytes per QChar.
    // The encoding also spares the multi-line script any command-line quoting.
    const QByteArray utf16(reinterpret_cast<const char *>(script.utf16()), script.size() * 2);
    return QString::fromLatin1(utf16.toBase64());
}

} // namespace

void WindowsSessionVault::run(const QString &operation, const QString &value, bool test,
                              std::function<void(const QString &)> done)
{
    auto *process = new QProcess(owner_);
    auto answered = std::make_shared<bool>(false);
    // The timer can fire again before deleteLater takes effect, so the shared flag keeps done from
    // being called twice.
    auto finish = [process, answered, done](const QString &text) {
        if (*answered)
            return;
        *answered = true;
        // The script prints its answer after the file work, so killing the child on that line
        // cannot cut a save short.
        if (process->state() != QProcess::NotRunning)
            process->kill();
        process->deleteLater();
        done(text);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        // A child that never starts emits no started signal, so no timer would exist to answer.
        // Other errors, such as the crash reported after kill, are left to the poll.
        if (error == QProcess::FailedToStart)
            finish(QString());
    });
    // dump() escapes line breaks inside the value, so the request stays the single line that the
    // script's ReadLine expects.
    const QByteArray line =
        QByteArray::fromStdString(nlohmann::json{{"op", operation.toStdString()}, {"value", value.toStdString()},
                                                 {"test", test}}.dump()) + "\n";
    QObject::connect(process, &QProcess::started, process, [process, line, finish] {
        process->write(line);
        auto collected = std::make_shared<QByteArray>();
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        auto *timer = new QTimer(process);
        QObject::connect(timer, &QTimer::timeout, process, [process, collected, clock, finish] {
            *collected += process->read(4096);
            // On timeout the text collected so far is handed over, which is empty if the child
            // printed nothing.
            if (collected->contains('\n') || clock->elapsed() >= kReadLimitMs)
                finish(QString::fromUtf8(*collected).trimmed());
        });
        timer->start(kPollMs);
    });
    process->start(QStringLiteral("powershell.exe"),
                   {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-WindowStyle"),
                    QStringLiteral("Hidden"), QStringLiteral("-EncodedCommand"), encoded_script()});
}
#endif
