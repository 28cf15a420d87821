#include "foundation/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace SafeFile {

bool replace(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            f.cancelWriting();
            return false;
        }
        done += n;
    }
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool read(const QString &path, qint64 max_bytes, QByteArray &out)
{
    out.clear();
    if (path.isEmpty())
        return false;
    // A fifo or a device would block or never end; only plain files are read.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > max_bytes)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The size may have changed since it was checked: read one byte past the limit.
    out = f.read(max_bytes + 1);
    if (out.size() > max_bytes || f.error() != QFileDevice::NoError) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace SafeFile
