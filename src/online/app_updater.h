#pragma once
// Lets the Windows build update itself: fetches the manifest from the product's
// server, downloads a newer installer into the user data folder, checks its length and
// SHA-256 against the manifest and, when asked, starts it and quits. It shows nothing:
// it keeps a phase, a Russian status sentence and a progress fraction, and says
// `changed` after every change of them. Nothing checks by itself; every check starts
// from the user's button on the updates page.
#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class AppUpdater : public QObject {
    Q_OBJECT
public:
    explicit AppUpdater(QObject *parent = nullptr);
    ~AppUpdater() override;

    // The product's server origin (the account client's), fixed when the program is built.
    static const QString ORIGIN;
    // Where this updater looks: ORIGIN, unless a test points it at a local server.
    QString origin = ORIGIN;
    QString manifest() const { return origin + QStringLiteral("/updates/windows.json"); }

    QObject *host = nullptr;
    QString status = QStringLiteral("Нажмите, чтобы проверить обновления.");
    QString phase = QStringLiteral("idle");
    nlohmann::json release = nlohmann::json::object();
    QPointer<QNetworkReply> http;
    double progress = 0.0;
    QString installer;
    QString download_directory;
    // The version compared with the manifest's: this build's own.
    QString current_version;
    // Installing runs on Windows only; tests of the other systems turn it on.
    bool installs;
    // Starts the installer as a process of its own; false when it did not start.
    std::function<bool(const QString &path)> start_installer;
    // The program's normal exit, which closes the stores.
    std::function<void()> quit;

    static constexpr int CHECK_TIMEOUT_MS = 20000;
    static constexpr int DOWNLOAD_TIMEOUT_MS = 180000;

    static QList<int> version_parts(const QString &value);
    static bool newer(const QString &candidate, const QString &current);
    bool valid_release(const nlohmann::json &value) const;
    static bool verify_file(const QString &path, const nlohmann::json &metadata);

    void check();
    void download();
    void install();
    void fail(const QString &message);
    // Called on every frame: reads the bytes received so far while downloading.
    void frame();

signals:
    void changed();

private:
    QNetworkReply *request_node(const QString &url, int timeout_ms);
    void finish_check();
    void finish_download();
    void drop_part();

    QNetworkAccessManager *manager_;
    QFile part_;
    qint64 received_ = 0;
    bool write_failed_ = false;
    bool over_size_ = false;
    bool timed_out_ = false;
    bool polling_ = false;
};
