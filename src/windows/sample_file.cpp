/*
 * Puts a sample file into a folder under the first free or identical name, and finds the folder
 * for it. WriteSampleFile tries the candidate names from CandidateName in turn, compares each
 * existing file with SameBytes, and writes through Write.
 */
#include "windows/sample_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace windows {
namespace {

// The file at `path` holds exactly `bytes`.
bool SameBytes(const QString& path, const QByteArray& bytes)
{
    // Comparing sizes first means a file of another length is never read.
    QFile file(path);
    if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // write leaves any earlier file whole.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QString CandidateName(int number)
{
    const QString name = QString::fromUtf8(SampleFileName);
    if (number == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QChar('.'));
    // For 3, " (3)" goes before the last dot: "x.kmz" becomes "x (3).kmz".
    return name.left(dot) + QStringLiteral(" (%1)").arg(number) + name.mid(dot);
}

}  // namespace

QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists())
        return desktop;
    return QDir::homePath();
}

QString WriteSampleFile(const QString& folder, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QDir dir(folder);
    // A bounded search: a folder full of changed samples gets no new one.
    for (int number = 1; number <= 1000; ++number) {
        const QString path = dir.filePath(CandidateName(number));
        const QFileInfo info(path);
        // A link, even a dangling one that exists() does not see, or anything but a regular file
        // holding the same bytes, makes this name taken.
        if (info.exists() || info.isSymLink()) {
            if (!info.isFile() || info.isSymLink() || !SameBytes(path, bytes))
                continue;
        }
        // A failed write gives up at once rather than trying the next name.
        return Write(path, bytes) ? path : QString();
    }
    return {};
}

}  // namespace windows
