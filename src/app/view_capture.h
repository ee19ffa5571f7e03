#pragma once
// Saving the current 3D view as a picture: the last frame drawn, read back
// from the GL surface, with caption lines in its lower right corner (the
// title and the data credits), written as a JPEG or a bitmap file.
#include <QImage>
#include <QString>
#include <QStringList>

class QFont;
class QOpenGLWidget;
class QWidget;

namespace app {

struct SaveDialogState;

// One line crediting the map data of the user's services, from their
// attributions ("Map data: A; B"); empty for none.
QString MapCreditLine(const QStringList& serviceCredits);

// The program's title, the two lines crediting the built-in data and, when
// not empty, the line crediting the user's map data.
QStringList CaptionLines(const QString& mapCredit = QString());

// The file types offered, in the dialog's order (index 1 and 2).
QStringList CaptureFilters();

// The last frame drawn in the panel, top row first, in device pixels; a null
// image when no buffer of that size can be had. Makes the panel's context
// current.
QImage ReadBackFrame(QOpenGLWidget& panel);

// Prints the lines in yellow over the image with a clear background, each
// ending 10 pixels from the right edge; the last line's top is one text
// height and 5 pixels above the bottom, the others stacked above it.
void DrawCaptionLines(QImage& image, const QStringList& lines, const QFont& font);

// The frame with its caption lines as a 24-bit bitmap file; false when
// nothing was written.
bool CaptureView(QOpenGLWidget& panel, const QString& fileName, const QString& mapCredit = QString());

// The name a capture is saved under: a name whose extension is neither
// ".jpg" nor ".bmp" (in any case) gets the selected filter's instead; a
// name with one of them selects that filter for the next capture.
QString CaptureFileName(const QString& chosen, int& filterIndex);

// Writes the captured bitmap under `path`: converted to JPEG of quality 100
// for ".jpg", copied for ".bmp". The file is replaced whole or not at all.
// Returns the error, empty on success.
QString SaveCapture(const QString& bitmapPath, const QString& path);

// The menu item: captures the view with the strip hidden, then saves it
// through the dialog. The temporary bitmap is removed in every case.
void SaveCurrentView(QWidget* owner, QOpenGLWidget& panel, QWidget& menuPanel, SaveDialogState& dialog,
                     const QString& mapCredit);

}  // namespace app
