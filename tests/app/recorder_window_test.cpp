// The track recorder and the view capture in the program's main window, as
// the user reaches them through the options menu: the question, the flight
// recorded each frame, the overlay's box, Escape, the save dialog and its
// failures, closing while recording, a track left behind by an earlier run,
// and the captured picture read back from the saved file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <pugixml.hpp>

#include <cmath>
#include <sstream>
#include <vector>

#include "app/main_form.h"
#include "app/save_dialog.h"
#include "app/track_recorder.h"
#include "app/view_capture.h"
#include "camera/camera.h"
#include "engine/land.h"
#include "formats/kml_reader.h"
#include "geodoc/geo_document.h"
#include "ui/message_box.h"
#include "ui/program.h"

namespace {

struct Tuple {
    double lon, lat, alt;
};

std::vector<Tuple> KmlTuples(const QString& path)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.toStdString().c_str());
    EXPECT_TRUE(parsed) << parsed.description();
    std::vector<Tuple> tuples;
    std::istringstream in(
        doc.child("kml").child("Document").child("Placemark").child("LineString").child_value("coordinates"));
    std::string entry;
    while (in >> entry) {
        Tuple t{};
        EXPECT_EQ(std::sscanf(entry.c_str(), "%lf,%lf,%lf", &t.lon, &t.lat, &t.alt), 3) << entry;
        tuples.push_back(t);
    }
    return tuples;
}

// Answers message boxes by the text of the button to press, in order, and
// keeps what each box said.
class BoxAnswers {
public:
    explicit BoxAnswers(std::vector<QMessageBox::StandardButton> answers)
        : answers_(std::move(answers)), hook_([this](QMessageBox& box) -> QAbstractButton* {
              shown.push_back(box.text() + QStringLiteral(" | ") + box.informativeText());
              const QMessageBox::StandardButton answer =
                  next_ < answers_.size() ? answers_[next_++] : QMessageBox::Ok;
              return box.button(answer);
          })
    {
    }
    std::vector<QString> shown;

private:
    std::vector<QMessageBox::StandardButton> answers_;
    std::size_t next_ = 0;
    ui::ScopedMessageBoxHook hook_;
};

// Stands in for the user at the save dialog: each run takes the next name
// (an empty one cancels) and filter, and records what the dialog offered.
class DialogAnswers {
public:
    struct Answer {
        QString name;
        int filter = 1;
    };
    explicit DialogAnswers(std::vector<Answer> answers)
        : answers_(std::move(answers)), seam_([this](QWidget*, app::SaveDialogState& state) {
              offered.push_back(state);
              if (next_ >= answers_.size() || answers_[next_].name.isEmpty()) {
                  ++next_;
                  return false;
              }
              state.FileName = answers_[next_].name;
              state.FilterIndex = answers_[next_].filter;
              ++next_;
              return true;
          })
    {
    }
    std::vector<app::SaveDialogState> offered;

private:
    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    app::ScopedSaveDialog seam_;
};

class RecorderWindow : public testing::Test {
protected:
    // Each test process keeps its recovery file in a folder of its own:
    // ctest runs the cases side by side, and a file one case leaves on
    // purpose must not make another case's window ask about it.
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(
            QStringLiteral("recorder_window_test-%1").arg(QCoreApplication::applicationPid()));
        QCoreApplication::setOrganizationName(QStringLiteral("Veltrano"));
    }
    static void TearDownTestSuite()
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }

    void SetUp() override
    {
        QFile::remove(app::DefaultRecoveryPath());
        form = std::make_unique<app::MainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Land != nullptr; }, 5000));
    }

    void TearDown() override
    {
        form.reset();
        QFile::remove(app::DefaultRecoveryPath());
    }

    bool BlockReady()
    {
        engine::Land& land = *form->Land;
        if (land.CurrentCell().Row == engine::NoCell || land.LoaderBusy())
            return false;
        return land.BlockBuilt();
    }

    void GoAndWait()
    {
        form->GoToPosition(-18.1, -69.5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return BlockReady(); }, 60000));
    }

    void Save(const QImage& image, const char* name)
    {
        const QString folder = qEnvironmentVariable("VELTRANO_TEST_SHOTS");
        if (!folder.isEmpty())
            image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    // Pixels of the recording box's blue and green halves, centred on
    // (W - 70, 20) from the lower left corner.
    int RecordingBoxPixels(const QImage& frame)
    {
        int count = 0;
        const int cx = frame.width() - 70;
        for (int y = 11; y < 30; ++y)
            for (int x = cx - 58; x < cx + 58; ++x) {
                const QRgb p = frame.pixel(x, frame.height() - 1 - y);
                const bool blue = std::abs(qRed(p) - 51) < 20 && std::abs(qBlue(p) - 128) < 30;
                const bool green = std::abs(qRed(p) - 51) < 20 && std::abs(qGreen(p) - 128) < 30;
                count += blue || green;
            }
        return count;
    }

    QTemporaryDir dir;
    std::unique_ptr<app::MainForm> form;
};

TEST_F(RecorderWindow, RecordedFlightSavedAndReadBack)
{
    GoAndWait();
    // The menu offers the recorder once the terrain shows.
    form->ShowOptionsMenu();
    EXPECT_TRUE(form->SaveTrackingBt->isEnabled());
    form->PopupMenu->hide();

    {
        // Cancel leaves everything as it was.
        BoxAnswers boxes({QMessageBox::Cancel});
        form->SaveTrackingBt->trigger();
        ASSERT_EQ(boxes.shown.size(), 1U);
        EXPECT_TRUE(boxes.shown[0].startsWith(
            QStringLiteral("<b>Track log recorder...</b> | This function will capture")));
        EXPECT_FALSE(form->TrackRecorder.Recording());
        EXPECT_FALSE(form->SaveTrackingBt->isChecked());
        EXPECT_FALSE(QFile::exists(app::DefaultRecoveryPath()));
    }
    {
        BoxAnswers boxes({QMessageBox::Yes});
        form->SaveTrackingBt->trigger();
        EXPECT_EQ(form->TrackRecorder.Mode(), app::TrackMode::Absolute);
        EXPECT_TRUE(form->SaveTrackingBt->isChecked());
    }
    const double startLat = form->Land->Readout().EyeLat;

    // Fly north with the up arrow held for 60 frames: from the fifth frame
    // on each frame goes more than 100 m, so the points follow the frames.
    form->Loop->RenderTimer->stop();
    QTest::keyPress(form->windowHandle(), Qt::Key_Up);
    for (int i = 0; i < 60; ++i)
        form->Loop->Tick();
    QTest::keyRelease(form->windowHandle(), Qt::Key_Up);
    for (int i = 0; i < 30; ++i)
        form->Loop->Tick();
    EXPECT_TRUE(form->Land->Recording());
    const QImage recording = form->OpenGLPanel->grabFramebuffer();
    Save(recording, "recording_box");
    EXPECT_GT(RecordingBoxPixels(recording), 1500);
    const int points = form->TrackRecorder.PointCount();
    EXPECT_GE(points, 60);
    EXPECT_LE(points, 90);
    const double endLat = form->Land->Readout().EyeLat;
    EXPECT_GT(endLat, startLat + 0.15);

    // Escape ends the recording and offers the dialog; a name without
    // extension gets ".kml".
    const QString chosen = dir.filePath(QStringLiteral("flight"));
    DialogAnswers dialog({{chosen}});
    QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
    ASSERT_EQ(dialog.offered.size(), 1U);
    EXPECT_EQ(dialog.offered[0].Filters, QStringList{"KML files (Keyhole Markup Language)(*.kml)"});
    EXPECT_EQ(dialog.offered[0].FileName, "Veltrano.kml");
    EXPECT_FALSE(form->TrackRecorder.Recording());
    EXPECT_FALSE(form->SaveTrackingBt->isChecked());
    EXPECT_FALSE(QFile::exists(app::DefaultRecoveryPath()));
    form->Loop->Tick();
    EXPECT_FALSE(form->Land->Recording());
    QTest::qWait(100);
    EXPECT_EQ(RecordingBoxPixels(form->OpenGLPanel->grabFramebuffer()), 0);

    // pugixml: well-formed, the coordinates of the flight, north-bound and
    // each a little over 100 m from the last.
    const QString saved = chosen + QStringLiteral(".kml");
    const std::vector<Tuple> tuples = KmlTuples(saved);
    ASSERT_EQ(static_cast<int>(tuples.size()), points);
    for (std::size_t i = 0; i < tuples.size(); ++i) {
        EXPECT_GT(tuples[i].lat, startLat);
        EXPECT_LE(tuples[i].lat, endLat + 0.000005);
        EXPECT_NEAR(tuples[i].lon, -69.5, 0.01);
        EXPECT_GT(tuples[i].alt, 3000) << "absolute altitude above sea level";
        if (i > 0) {
            EXPECT_GT(tuples[i].lat, tuples[i - 1].lat);
        }
    }
    // The program's own reader finds the line with every point.
    geodoc::ReadTarget target;
    ASSERT_EQ(formats::ReadKmlFile(saved.toStdString(), target), geodoc::ReaderResult::Ok);
    std::size_t found = 0;
    std::function<void(geodoc::ItemTree::NodeId)> walk = [&](geodoc::ItemTree::NodeId node) {
        for (std::size_t row = 0; row < target.ItemTree.ChildCount(node); ++row) {
            const auto child = target.ItemTree.Child(node, row);
            if (const geodoc::GeoItem* item = target.ItemTree.Item(child); item && item->ChildCount() > 0)
                found = item->ChildCount();
            walk(child);
        }
    };
    walk(geodoc::ItemTree::InvisibleRoot);
    EXPECT_EQ(found, tuples.size());
}

TEST_F(RecorderWindow, GroundModeAndTheSaveDialogsOutcomes)
{
    GoAndWait();
    struct Case {
        const char* name;
        std::vector<DialogAnswers::Answer> answers;
        int errorBoxes;
        const char* written;  // file expected afterwards, or none
    };
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/track.kml"));
    const Case cases[] = {
        {"cancel discards", {{QString()}}, 0, nullptr},
        {"kept extension", {{dir.filePath(QStringLiteral("ground.KML"))}}, 0, "ground.KML"},
        {"other extension kept", {{dir.filePath(QStringLiteral("ground.txt"))}}, 0, "ground.txt"},
        // A folder that cannot be written says so and asks again.
        {"failed save, then another name",
         {{missing}, {dir.filePath(QStringLiteral("second"))}},
         1,
         "second.kml"},
        {"failed save, then cancel", {{missing}, {QString()}}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            BoxAnswers boxes({QMessageBox::No});
            form->SaveTrackingBt->trigger();
        }
        ASSERT_EQ(form->TrackRecorder.Mode(), app::TrackMode::Clamped);
        // Climbing on the spot records nothing on the ground.
        form->Camera->Wheel(15);
        for (int i = 0; i < 40; ++i)
            form->Loop->Tick();
        EXPECT_EQ(form->TrackRecorder.PointCount(), 0);
        EXPECT_TRUE(QFile::exists(app::DefaultRecoveryPath()));

        const QDir before(dir.path());
        const QStringList filesBefore = before.entryList(QDir::Files);
        BoxAnswers boxes({});
        DialogAnswers dialog(c.answers);
        form->SaveTrackingBt->trigger();
        EXPECT_EQ(dialog.offered.size(), c.answers.size());
        EXPECT_EQ(static_cast<int>(boxes.shown.size()), c.errorBoxes);
        if (c.errorBoxes > 0) {
            EXPECT_TRUE(boxes.shown[0].contains(QStringLiteral("could not be saved")))
                << boxes.shown[0].toStdString();
        }
        const QStringList filesAfter = QDir(dir.path()).entryList(QDir::Files);
        if (c.written) {
            EXPECT_EQ(filesAfter.size(), filesBefore.size() + 1);
            EXPECT_TRUE(filesAfter.contains(QString::fromUtf8(c.written)));
            EXPECT_TRUE(KmlTuples(dir.filePath(QString::fromUtf8(c.written))).empty());
        } else {
            EXPECT_EQ(filesAfter, filesBefore);
        }
        // Saved or let go, the recovery file is gone either way.
        EXPECT_FALSE(QFile::exists(app::DefaultRecoveryPath()));
        EXPECT_FALSE(form->TrackRecorder.Recording());
    }
}

TEST_F(RecorderWindow, ClosingWhileRecordingOffersTheSave)
{
    GoAndWait();
    {
        BoxAnswers boxes({QMessageBox::Yes});
        form->SaveTrackingBt->trigger();
    }
    // Climb 399 m on the spot, 7 m a frame: three points in 3D mode.
    form->Loop->RenderTimer->stop();
    for (int i = 0; i < 57; ++i) {
        form->Camera->Eye.Y += 7 / (111319.4907923 / 2400);
        form->Loop->Tick();
    }
    EXPECT_EQ(form->TrackRecorder.PointCount(), 3);
    const QString chosen = dir.filePath(QStringLiteral("closing.kml"));
    DialogAnswers dialog({{chosen}});
    form->close();
    EXPECT_EQ(dialog.offered.size(), 1U);
    const std::vector<Tuple> tuples = KmlTuples(chosen);
    ASSERT_EQ(tuples.size(), 3U);
    EXPECT_LT(tuples[0].alt, tuples[1].alt);
    EXPECT_NEAR(tuples[1].alt - tuples[0].alt, 105, 0.01);
    EXPECT_FALSE(QFile::exists(app::DefaultRecoveryPath()));
}

TEST_F(RecorderWindow, TrackLeftBehindIsOfferedAtTheNextStart)
{
    form.reset();
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        bool saved;
    };
    const Case cases[] = {{"saved", QMessageBox::Yes, true}, {"declined", QMessageBox::No, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A run that ended without stopping its recording.
            app::TrackRecorder earlier(app::DefaultRecoveryPath());
            earlier.Start(app::TrackMode::Clamped, 45, 7, 0);
            for (int i = 1; i <= 4; ++i)
                earlier.RecordTrackPoint(45 + i * 0.01, 7, 0);
        }
        ASSERT_TRUE(QFile::exists(app::DefaultRecoveryPath()));
        const QString chosen = dir.filePath(QStringLiteral("recovered-%1.kml").arg(c.name));
        BoxAnswers boxes({c.answer});
        DialogAnswers dialog({{chosen}});
        form = std::make_unique<app::MainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 5000));
        EXPECT_TRUE(boxes.shown[0].contains(QStringLiteral("Do you want to save it")))
            << boxes.shown[0].toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(app::DefaultRecoveryPath()); }, 5000));
        EXPECT_EQ(dialog.offered.size(), c.saved ? 1U : 0U);
        EXPECT_EQ(QFile::exists(chosen), c.saved);
        if (c.saved) {
            EXPECT_EQ(KmlTuples(chosen).size(), 4U);
        }
        form.reset();
    }
}

// The caption lines stand where they should: their yellow pixels lie in
// three bands stacked above the bottom edge, each ending 10 pixels from the
// right edge. Returns the number of pixels that differ from the frame
// outside the caption area (beyond `tolerance` per channel).
struct CaptureCheck {
    int differing = 0;
    double meanError = 0;
    int captionRight[3] = {-1, -1, -1};
    int captionPixels[3] = {0, 0, 0};
};

CaptureCheck CheckCapture(const QImage& saved, const QImage& frame, int tolerance)
{
    CaptureCheck check;
    const QFontMetrics metrics(QGuiApplication::font());
    const int th = metrics.height();
    const int w = frame.width(), h = frame.height();
    const int captionWidth = std::max({metrics.horizontalAdvance(app::CaptionLines()[0]),
                                       metrics.horizontalAdvance(app::CaptionLines()[1]),
                                       metrics.horizontalAdvance(app::CaptionLines()[2])});
    const QRect captionArea(w - captionWidth - 12, h - 3 * th - 6, captionWidth + 12, 3 * th + 6);
    long long errorSum = 0;
    long long count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb s = saved.pixel(x, y), f = frame.pixel(x, y);
            if (captionArea.contains(x, y)) {
                // Yellow: red and green well above blue, and not in the frame.
                const bool yellow = qRed(s) > 150 && qGreen(s) > 150 && qBlue(s) < 100 &&
                                    !(qRed(f) > 150 && qGreen(f) > 150 && qBlue(f) < 100);
                if (yellow) {
                    const int line = (y - (h - 3 * th - 5)) / th;
                    if (line >= 0 && line < 3) {
                        check.captionRight[line] = std::max(check.captionRight[line], x);
                        ++check.captionPixels[line];
                    }
                }
                continue;
            }
            const int d = std::max({std::abs(qRed(s) - qRed(f)), std::abs(qGreen(s) - qGreen(f)),
                                    std::abs(qBlue(s) - qBlue(f))});
            errorSum += d;
            ++count;
            check.differing += d > tolerance;
        }
    check.meanError = static_cast<double>(errorSum) / count;
    return check;
}

// The user's map sources are credited in a fourth caption line, under the
// built-in data's; without one the caption keeps its three lines.
TEST(CaptionLines, MapDataCreditedInALineOfItsOwn)
{
    EXPECT_TRUE(app::MapCreditLine({}).isEmpty());
    EXPECT_EQ(app::CaptionLines(app::MapCreditLine({})).size(), 3);
    const QString credit = app::MapCreditLine({QStringLiteral("© A, 2026"), QStringLiteral("Relief: B")});
    EXPECT_EQ(credit, QStringLiteral("Map data: © A, 2026; Relief: B"));
    const QStringList lines = app::CaptionLines(credit);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 3), app::CaptionLines());
    EXPECT_EQ(lines[3], credit);

    // Drawn as four bands of yellow stacked above the bottom edge, each
    // ending 10 pixels from the right edge.
    QImage image(600, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QFont font = QGuiApplication::font();
    app::DrawCaptionLines(image, lines, font);
    const int th = QFontMetrics(font).height();
    for (int line = 0; line < 4; ++line) {
        int pixels = 0, right = -1;
        for (int y = image.height() - (4 - line) * th - 5; y < image.height() - (3 - line) * th - 5; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qRed(image.pixel(x, y)) > 150 && qBlue(image.pixel(x, y)) < 100) {
                    ++pixels;
                    right = std::max(right, x);
                }
        EXPECT_GT(pixels, 20) << "line " << line;
        EXPECT_NEAR(right, image.width() - 11, 2) << "line " << line;
    }
}

TEST_F(RecorderWindow, CaptureSavedAsJpegAndBitmap)
{
    GoAndWait();
    form->resize(700, 520);
    QTest::qWait(500);
    form->Loop->RenderTimer->stop();
    QTest::qWait(100);
    const QImage frame = form->OpenGLPanel->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    Save(frame, "capture_frame");
    ASSERT_EQ(frame.size(), QSize(700, 520));

    struct Case {
        const char* name;
        DialogAnswers::Answer answer;
        const char* file;
        const char* format;
        int filterAfter;
        int tolerance;
    };
    const Case cases[] = {
        {"png under the JPEG filter",
         {dir.filePath(QStringLiteral("view.png")), 1},
         "view.jpg",
         "jpeg",
         1,
         40},
        {"no extension under the bitmap filter",
         {dir.filePath(QStringLiteral("view")), 2},
         "view.bmp",
         "bmp",
         2,
         0},
        {"upper-case .BMP under the JPEG filter",
         {dir.filePath(QStringLiteral("upper.BMP")), 1},
         "upper.BMP",
         "bmp",
         2,
         0},
        {"upper-case .JPG under the bitmap filter",
         {dir.filePath(QStringLiteral("upper.JPG")), 2},
         "upper.JPG",
         "jpeg",
         1,
         40},
    };
    // The temporary bitmaps go to a folder of their own.
    QTemporaryDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswers dialog({c.answer});
        form->SaveViewBt->trigger();
        ASSERT_EQ(dialog.offered.size(), 1U);
        EXPECT_EQ(dialog.offered[0].Filters, app::CaptureFilters());
        EXPECT_EQ(QFileInfo(dialog.offered[0].FileName).fileName(), "Veltrano.jpg");
        EXPECT_TRUE(form->MenuPanel->isVisible());
        EXPECT_EQ(form->ViewDialog.FilterIndex, c.filterAfter);

        const QString path = dir.filePath(QString::fromUtf8(c.file));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), c.format);
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(saved.isNull()) << reader.errorString().toStdString();
        Save(saved, c.file);
        ASSERT_EQ(saved.size(), frame.size());
        if (QByteArray(c.format) == "bmp") {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray header = file.read(30);
            EXPECT_EQ(header[28], 24) << "24 bits a pixel";
        }
        const CaptureCheck check = CheckCapture(saved, frame, c.tolerance);
        // JPEG blurs the sharpest edges (text, markers) a little; the bitmap
        // is the frame to the bit.
        EXPECT_LE(check.differing, c.tolerance == 0 ? 0 : frame.width() * frame.height() / 200);
        EXPECT_LT(check.meanError, c.tolerance == 0 ? 0.001 : 2.0);
        std::printf("%s: mean error %.3f, %d pixels beyond %d\n", c.file, check.meanError, check.differing,
                    c.tolerance);
        for (int line = 0; line < 3; ++line) {
            EXPECT_GT(check.captionPixels[line], 20) << "line " << line;
            EXPECT_NEAR(check.captionRight[line], frame.width() - 11, 2) << "line " << line;
        }
    }
    // No temporary bitmap is left behind.
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());

    // Cancelled: nothing written.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    DialogAnswers cancel({{QString()}});
    form->SaveViewBt->trigger();
    EXPECT_EQ(cancel.offered.size(), 1U);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
    qputenv("TMPDIR", oldTemp);
}

}  // namespace
