#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <future>
#include <vector>

// Decodes the pictures the first frame needs on worker threads while the main
// thread loads the preferences, the fonts and the stores. Only QImage work runs
// there; pixmaps are made on the main thread.
class StartupPrefetch {
public:
    struct IconRequest {
        QString id;
        int pixels;
    };

    // The background is decoded and scaled to cover `window`.
    StartupPrefetch(const QString &background_path, QSize window, const std::vector<IconRequest> &icons);
    // Futures from std::async join as they are destroyed: no thread outlives this object.
    ~StartupPrefetch() = default;

    struct Background {
        QImage picture;
        QImage covering;   // scaled for the window size given at the start
    };
    // The decoded background (waits for it); null images when the file cannot be read.
    Background background();
    // The rendered icon if it was requested, else a null image.
    QImage icon(const QString &id, int pixels);

private:
    std::future<Background> background_;
    std::shared_future<QHash<QString, QImage>> icons_;
};
