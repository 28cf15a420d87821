#pragma once
// Pictures of the screens for a person to look at, written by any test program when
// NUFAPLAY_CAPTURE_DIR names a folder. Without it nothing is grabbed, so a normal run
// draws nothing it would not draw anyway.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace capture {

// For GTEST_SKIP in the tests that only write pictures.
inline constexpr const char *ask = "set NUFAPLAY_CAPTURE_DIR to a folder to write the pictures";

inline QString folder() { return qEnvironmentVariable("NUFAPLAY_CAPTURE_DIR"); }
inline bool on() { return !folder().isEmpty(); }

// Writes `picture` as <folder>/<name>.png when captures are asked for.
inline void write(const QImage &picture, const QString &name)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(QDir(dir).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

// Grabs `widget` as it is drawn now, only when captures are asked for.
inline void write(QWidget &widget, const QString &name)
{
    if (on())
        write(widget.grab().toImage(), name);
}

} // namespace capture
