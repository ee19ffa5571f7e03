/*
 * Captures the 3D panel with caption lines and saves it as JPEG or BMP. SaveCurrentView hides the
 * menu panel, and CaptureView reads the framebuffer back, draws the captions and writes a BMP to a
 * temporary file. SaveThroughDialog then runs, with CaptureFileName settling the extension and
 * filter, and SaveCapture copies or converts the temporary bitmap into the chosen file. The
 * temporary file is removed in every outcome.
 */
#include "app/view_capture.h"

#include "app/save_dialog.h"
#include "geodoc/temp_name.h"
#include "resources/data_credits.h"
#include "ui/message_box.h"
#include "ui/program.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QOpenGLWidget>
#include <QPainter>

#include <GL/gl.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace app {
namespace {

// 1-based indices of the two entries of CaptureFilters, in their order.
constexpr int JpegFilter = 1;
constexpr int BitmapFilter = 2;

}  // namespace

QString MapCreditLine(const QStringList& serviceCredits)
{
    // With no service credits there is no map line, and CaptionLines leaves it out.
    if (serviceCredits.isEmpty())
        return {};
    return QStringLiteral("Map data: ") + serviceCredits.join(QStringLiteral("; "));
}

QStringList CaptionLines(const QString& mapCredit)
{
    // Three fixed lines, followed by the map credit when there is one.
    QStringList lines = {QString::fromUtf8(ui::ApplicationTitle),
                         QString::fromUtf8(resources::CaptionCredits[0]),
                         QString::fromUtf8(resources::CaptionCredits[1])};
    if (!mapCredit.isEmpty())
        lines.push_back(mapCredit);
    return lines;
}

QStringList CaptureFilters()
{
    return {QStringLiteral("JPEG image file (*.jpg)"), QStringLiteral("Bitmap image file (*.bmp)")};
}

QImage ReadBackFrame(QOpenGLWidget& panel)
{
    const qreal ratio = panel.devicePixelRatioF();
    // The size is in device pixels: an 800 x 600 panel at ratio 1.5 reads 1200 x 900.
    const int width = qRound(panel.width() * ratio);
    const int height = qRound(panel.height() * ratio);
    if (width <= 0 || height <= 0)
        return QImage();
    QImage frame(width, height, QImage::Format_RGB888);
    std::vector<unsigned char> pixels;
    try {
        // 1200 x 900 needs 3,240,000 bytes. Running out of memory gives a null image instead of an
        // exception.
        pixels.resize(static_cast<std::size_t>(width) * height * 3);
    } catch (const std::bad_alloc&) {
        return QImage();
    }
    if (frame.isNull())
        return QImage();
    // The panel draws into its own framebuffer, which keeps the last frame
    // until the next one is drawn.
    panel.makeCurrent();
    // Pack alignment 1 makes each row exactly width * 3 bytes with no padding, which is the stride
    // the copy below uses.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    panel.doneCurrent();
    // GL rows run from the bottom up.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(frame.scanLine(height - 1 - y), pixels.data() + y * row, row);
    return frame;
}

void DrawCaptionLines(QImage& image, const QStringList& lines, const QFont& font)
{
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::yellow);
    painter.setBrush(Qt::NoBrush);
    const QFontMetrics metrics(font);
    const int th = metrics.height();
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count; ++i) {
        // Lines stack upward from the bottom, right-aligned with 10 px and 5 px margins. With
        // height 900, a 20 px line height and 4 lines, the tops are 815, 835, 855 and 875.
        const int top = image.height() - (count - i) * th - 5;
        const int x = image.width() - metrics.horizontalAdvance(lines[i]) - 10;
        painter.drawText(x, top + metrics.ascent(), lines[i]);
    }
}

bool CaptureView(QOpenGLWidget& panel, const QString& fileName, const QString& mapCredit)
{
    QImage frame = ReadBackFrame(panel);
    if (frame.isNull())
        return false;
    DrawCaptionLines(frame, CaptionLines(mapCredit), QGuiApplication::font());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The capture is always kept as BMP first; SaveCapture makes the JPEG only after the user has
    // chosen.
    if (!frame.save(&buffer, "BMP"))
        return false;
    return WriteWholeFile(fileName, bytes).isEmpty();
}

QString CaptureFileName(const QString& chosen, int& filterIndex)
{
    // The extension check ignores case. "View.JPG" is kept as it is and selects the JPEG filter.
    const QString extension = ExtensionOf(chosen).toLower();
    if (extension == QLatin1String(".jpg")) {
        filterIndex = JpegFilter;
        return chosen;
    }
    if (extension == QLatin1String(".bmp")) {
        filterIndex = BitmapFilter;
        return chosen;
    }
    // Any other extension is replaced according to the filter: "view.png" with the bitmap filter
    // becomes "view.bmp", and "view" becomes "view.jpg". A name such as "my.photo" loses ".photo".
    const QString base = chosen.left(chosen.size() - extension.size());
    return base + (filterIndex == BitmapFilter ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
}

QString SaveCapture(const QString& bitmapPath, const QString& path)
{
    QFile bitmap(bitmapPath);
    if (!bitmap.open(QIODevice::ReadOnly))
        return QStringLiteral("The captured view is missing: ") + bitmap.errorString();
    const QByteArray bitmapBytes = bitmap.readAll();
    // A BMP target gets the temporary file's bytes unchanged.
    if (ExtensionOf(path).toLower() == QLatin1String(".bmp"))
        return WriteWholeFile(path, bitmapBytes);

    QImage image;
    if (!image.loadFromData(bitmapBytes, "BMP"))
        return QStringLiteral("The captured view cannot be read.");
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(100);
    if (!writer.write(image))
        return QStringLiteral("The view cannot be converted to JPEG: ") + writer.errorString();
    return WriteWholeFile(path, jpeg);
}

void SaveCurrentView(QWidget* owner, QOpenGLWidget& panel, QWidget& menuPanel, SaveDialogState& dialog,
                     const QString& mapCredit)
{
    menuPanel.hide();
    QApplication::setOverrideCursor(Qt::PointingHandCursor);
    // Lets the hide and the cursor change take effect before the capture blocks the event loop.
    QCoreApplication::processEvents();
    QString bitmapPath;
    bool captured = false;
    try {
        // If naming the temporary file throws, bitmapPath stays empty and there is nothing to
        // remove.
        bitmapPath = QString::fromStdString(geodoc::NewTempDatName());
        captured = CaptureView(panel, bitmapPath, mapCredit);
    } catch (const std::runtime_error&) {
        captured = false;
    }
    QApplication::restoreOverrideCursor();
    menuPanel.show();

    if (!captured) {
        // Removes a temporary bitmap that may have been partly written.
        if (!bitmapPath.isEmpty())
            QFile::remove(bitmapPath);
        ui::ShowMessageBox(owner, QString::fromUtf8(ui::ApplicationTitle),
                           QStringLiteral("The view could not be captured."), QMessageBox::Ok,
                           QMessageBox::Critical,
                           QStringLiteral("There is not enough memory or no room in the temporary folder."));
        return;
    }
    dialog.Filters = CaptureFilters();
    dialog.FileName = ProposedName(dialog.FileName, QStringLiteral(".jpg"));
    SaveThroughDialog(owner, dialog, CaptureFileName,
                      [&bitmapPath](const QString& path) { return SaveCapture(bitmapPath, path); });
    // Runs whether the dialog saved or was cancelled, so no temporary bitmap is left behind.
    QFile::remove(bitmapPath);
}

}  // namespace app
