#pragma once
// The Windows update files, served from a folder the operator fills: the manifest
// DIR/windows.json at "/updates/windows.json" and each installer DIR/downloads/NAME at
// "/downloads/NAME". Nothing is written here; the server only reads what was published.
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QString>

class UpdateFiles {
public:
    // A client that takes nothing of a file for `stall_ms` is let go.
    UpdateFiles(QString folder, int stall_ms) : folder_(std::move(folder)), stall_ms_(stall_ms) {}

    // Whether `path` is one of the update paths (answered here, found or not).
    static bool handles(const QString &path);
    void serve(const QHttpServerRequest &request, QHttpServerResponder &&responder) const;
    // The file a request path names, or "" when it names none: a name of letters,
    // digits, dots, hyphens and underscores only, never a hidden file or a folder.
    QString file_for(const QString &path) const;

private:
    QString folder_;
    int stall_ms_;
};
