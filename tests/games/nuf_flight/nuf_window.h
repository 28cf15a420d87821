#pragma once

#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "app/ui/modal.h"
#include "games/game_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

// The program's window for the flight and snake screens: in preview mode
// ("--test") unless `file_backed`, so the score files are used only when asked.
struct NufWindow : GameWindow {
    explicit NufWindow(bool file_backed = false, QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        start(size, extra, file_backed);
        flush();
    }

    template <typename Screen>
    Screen *screen() const
    {
        return m.table_game ? qobject_cast<Screen *>(m.table_game.data()) : nullptr;
    }

    bool click(const QString &name_or_text)
    {
        QPushButton *b = button(name_or_text);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        flush();
        return true;
    }
    // The open dialogs of the window, by title.
    QStringList dialogs() const
    {
        QStringList out;
        for (Modal *d : Modal::group(&m))
            out << d->title;
        return out;
    }
    void close_dialogs()
    {
        for (Modal *d : Modal::group(&m))
            d->request_cancel();
        flush();
    }
};

// A score file in a user data folder of the test's own: the test programs run
// side by side, and the folder of Qt's test mode is shared by all of them, so
// the home folder is moved to a fresh one while this lives. Make it before the
// window, so the window finds its files there too.
struct ScoreFile {
    QTemporaryDir home;
    QByteArray old_home = qgetenv("HOME");
    QString path;
    explicit ScoreFile(const char *name)
    {
        qputenv("HOME", home.path().toLocal8Bit());
        path = AppPaths::userFile(QString::fromLatin1(name));
        clear();
    }
    ~ScoreFile()
    {
        clear();
        qputenv("HOME", old_home);
    }
    void clear()
    {
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
    void put(const QByteArray &text)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QByteArray text() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A folder in the file's place, so every write to it fails.
    void block() { clear(), QDir().mkpath(path); }
};
