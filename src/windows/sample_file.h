#pragma once
// The sample KMZ that the open-file window puts in the user's desktop
// folder. A file of the sample's name that the user may have changed is
// never replaced: the sample then goes under the next free name.
#include <QByteArray>
#include <QString>

namespace windows {

inline constexpr char SampleFileName[] = "Veltrano sample.kmz";

// The user's desktop folder, or the home folder when there is none.
QString DesktopFolder();

// Writes `bytes` into `folder` under SampleFileName, or under
// "Veltrano sample (2).kmz", "(3)" ... when a different file already has
// that name; a file that holds exactly the sample is replaced. Returns the
// path written, empty when nothing was written (no bytes, or the folder
// cannot be written).
QString WriteSampleFile(const QString& folder, const QByteArray& bytes);

}  // namespace windows
