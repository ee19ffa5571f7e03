// The "Open file" window without the terrain: choosing the reader from the
// dialog's entry or the file's extension, the messages of reader results,
// dropped files, bad input and the sample file on the window's first show.
#include "windows/load_form.h"

#include "app/message_box_recorder.h"
#include "app/track_recorder.h"
#include "formats/format_table.h"
#include "ui/program.h"
#include "windows/item_images.h"
#include "windows/item_tree_model.h"
#include "windows/sample_file.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using windows::LoadForm;

QString Fixture(const char* relative)
{
    return QStringLiteral(VELTRANO_FIXTURES "/") + QString::fromUtf8(relative);
}

// The plain text of a box's instruction (it is shown in bold).
QString Plain(const QString& html)
{
    // Parsing the box text as HTML drops its tags, so the tests compare only the words: bold
    // "Error, File not found" comes back as the plain "Error, File not found".
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// The reader the tests put in place of every real one: returns the code it
// is told and counts its calls.
int fakeResult = 1;
// These are globals because the Readers hooks return a plain function pointer, which cannot carry
// state. Each test sets fakeResult and resets fakeCalls before it relies on them.
int fakeCalls = 0;
// The path and target are ignored. The cast lets a test hand back any integer as a result code,
// including ones the table has no text for.
geodoc::ReaderResult FakeReader(const std::string&, geodoc::ReadTarget&)
{
    ++fakeCalls;
    return static_cast<geodoc::ReaderResult>(fakeResult);
}

// Each test gets a new window over an empty temporary folder, a recorder that keeps every message
// box the window raises, and the program flags the window writes to.
class LoadFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form = new LoadForm(nullptr, flags, [] { return nullptr; });
        // This is set before show() because the sample is handled on the first show. Without it,
        // that sample would go to some other folder.
        form->SampleFolder = folder.path();
        form->show();
        // Waiting for the window to be exposed gives the tree view real geometry. Later checks use
        // visualRect, viewport height and clicks at fixed points, and they all need it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // The sample notice of the first show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 5000));
        // Dropping the sample notice means each test counts only the boxes its own actions raise.
        boxes.boxes.clear();
    }

    void TearDown() override
    {
        // form is a QPointer, so it is null if the window is already gone; close() is then
        // skipped.
        if (form)
            form->close();
        // Runs the events that closing the window queued.
        QCoreApplication::processEvents();
        // The window goes before the flags it sets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A file in the test folder with these bytes.
    QString Make(const QString& name, const QByteArray& bytes = "x")
    {
        // The default single byte "x" makes a file that exists but holds nothing any format
        // accepts. That is enough for tests whose reader is FakeReader. EXPECT rather than ASSERT
        // is used because gtest's ASSERT cannot appear in a function that returns a value.
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile is closed when it goes out of scope, so the bytes are on disk before the
        // caller uses the path.
        return path;
    }

    // Opens through the Open button with the dialog answering this.
    void Choose(const QString& path, int index)
    {
        // Replacing ChooseFile keeps a real dialog from opening. The lambda copies path and index,
        // so it stays valid after Choose returns. The index counts dialog entries from 1: 5 picks
        // filters[4], "GPS exchange format (*.gpx)", and 1 picks the "Please select..." entry,
        // where the extension decides.
        form->ChooseFile = [path, index](QWidget*, const QString&, const QString&) {
            return std::optional<LoadForm::Choice>(LoadForm::Choice{path, index});
        };
        // Every test checks the tree and boxes right after this returns, so the read finishes
        // inside the call.
        form->ChooseAndOpenFile();
    }

    void Drop(const QList<QUrl>& urls)
    {
        // As a drag from a file manager arrives: the drop goes where the
        // entering drag was accepted.
        QMimeData mime;
        mime.setUrls(urls);
        // The drop is only delivered if the enter event at the same viewport point was accepted,
        // so a refused enter stops the test here.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->TreeView->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->TreeView->viewport(), &drop);
    }

    std::string RootLabel() const
    {
        const auto& tree = form->Tree();
        // An empty tree gives an empty string, so a missing root compares unequal to any loaded
        // root label.
        return tree.Empty() ? std::string() : tree.Label(tree.FirstNode());
    }

    // The "Format: " line of the tree's file information.
    std::string FormatLine() const
    {
        const auto& tree = form->Tree();
        // Node ids run from 1 to NodeCount, and every id in that range is looked up.
        for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node) {
            const std::string label = tree.Label(node);
            // rfind with start position 0 can only match at the front, so this is a prefix test.
            // The first matching label wins, and an empty string means there was none.
            if (label.rfind("Format: ", 0) == 0)
                return label;
        }
        return {};
    }

    // The folder and everything written into it are removed when the fixture is destroyed.
    QTemporaryDir folder;
    // Each entry keeps the title, text, informative text, icon and standard buttons of one box, in
    // the order the boxes came.
    MessageBoxRecorder boxes;
    // Declared before form. The window sets LoadFormOpen here, so TearDown deletes the window
    // while these flags still exist.
    ui::ProgramFlags flags;
    // A QPointer becomes null when the window is deleted, which TearDown checks.
    QPointer<LoadForm> form;
};

TEST_F(LoadFormTest, WindowAtStart)
{
    EXPECT_EQ(form->windowTitle(), "Open file");
    EXPECT_TRUE(flags.LoadFormOpen);
    EXPECT_EQ(form->OpenBt->text(), "Open");
    EXPECT_EQ(form->ShowBt->text(), "Show");
    // One row per tool button: its tooltip, whether it starts enabled, and, checked below, that it
    // has an icon.
    struct Hint {
        QToolButton* button;
        const char* hint;
        bool enabled;
    };
    const Hint hints[] = {
        {form->OpenBt, "Click here to open files or just drag and drop files to the bottom panel", true},
        {form->ShowBt, "Display the selected item on the map (or press <SPACE> key)", false},
        {form->RemoveBt, "Remove the selected item from the map (or press <DELETE> key)", false},
        {form->GoToBt, "Go to selected location (or press <ENTER> key)", false},
        {form->GroundBt, "Clamp points on the ground", false},
        {form->ToggleWpNameBt, "Show/Hide waypoints name in routes or tracks", false},
    };
    // Only Open starts enabled, since nothing is loaded yet and no item is selected.
    for (const Hint& h : hints) {
        EXPECT_EQ(h.button->toolTip(), h.hint);
        EXPECT_EQ(h.button->isEnabled(), h.enabled) << h.hint;
        EXPECT_FALSE(h.button->icon().isNull()) << h.hint;
    }
    EXPECT_EQ(form->TopPanel->height(), 30);
    EXPECT_TRUE(form->CmtMemo->isReadOnly());
    EXPECT_EQ(form->TreeView->indentation(), 19);
    EXPECT_FALSE(form->WaitPanel->isVisible());
    EXPECT_EQ(form->WaitPanel->text(), "Please wait...");
    // The dialog lists the twenty entries in the table's order.
    const QStringList filters = windows::DialogNameFilters();
    // Entry 0 combines every extension. The others follow the format table, which is why the
    // dialog indexes used by the tests are one more than these positions.
    ASSERT_EQ(filters.size(), 20);
    EXPECT_EQ(filters[0],
              "Please select... (*.kmz *.kml *.gpx *.ov2 *.itn *.wpt *.trk *.gpi *.aba *.nmea *.sdf "
              "*.rte *.storage *.asc *.csv)");
    EXPECT_EQ(filters[4], "GPS exchange format (*.gpx)");
    EXPECT_EQ(filters[16], "Navigon MN5 files (*.rte)");
    EXPECT_EQ(filters[19], "Garmin POI, Magellan POI, Route66, Navman (comma delim.) (*.csv)");
}

// Every row of the message table, reached through the window with a reader
// that returns the row's code.
TEST_F(LoadFormTest, EveryResultCodeGetsItsMessage)
{
    // Every reader id resolves to FakeReader, so no file content is parsed and the code under test
    // is only the reader choice and the message table.
    form->Readers = [](formats::ReaderId) { return &FakeReader; };
    struct Case {
        int index;
        const char* file;
        int code;
        const char* message;  // null: success, no box
    };
    // The same code reads differently depending on the chosen reader. Code 0 gives "Error loading
    // file" with entry 4 but "Cannot load file" with entry 5. Code -21 gives "Invalid ZIP file"
    // with entry 3 but "File type mismatch (Waypoint/Route expected)" with entry 9.
    const Case cases[] = {
        {4, "a.kml", 0, "Error loading file"},
        {4, "a.kml", -1, "File not found"},
        {4, "a.kml", -2, "File invalid or corrupt"},
        {4, "a.kml", -3, "Unknown file format"},
        {3, "a.kmz", -21, "Invalid ZIP file"},
        {3, "a.kmz", -22, "KML file not found"},
        {3, "a.kmz", -23, "KMZ compression method not supported"},
        {3, "a.kmz", -24, "KML file not found"},
        {3, "a.kmz", -25, "KMZ unknown header"},
        {3, "a.kmz", -26, "KMZ data error"},
        {3, "a.kmz", -27, "KMZ CRC error"},
        {2, "a.kml", -40, "Cannot convert UTF-8"},
        {2, "a.kml", -42, "Cannot convert UTF-16 Big Endian"},
        {2, "a.kml", -43, "Cannot convert UTF-16 Little Endian"},
        {2, "a.kml", -45, "Cannot convert UTF-32 Big Endian"},
        {2, "a.kml", -48, "Cannot convert UTF-16 Little Endian format"},
        {2, "a.kml", -49, "Cannot convert to ANSI format"},
        {2, "a.kml", -50, "Cannot open source file"},
        {4, "a.kml", 1, nullptr},
        {5, "a.gpx", 0, "Cannot load file"},
        {5, "a.gpx", -1, "File not found"},
        {5, "a.gpx", -2, "File invalid or corrupt"},
        {5, "a.gpx", -3, "Unknown file format"},
        {6, "a.ov2", -2, "File invalid or corrupt"},
        {7, "a.itn", -1, "File not found"},
        {9, "a.wpt", -20, "File version not supported"},
        {9, "a.wpt", -21, "File type mismatch (Waypoint/Route expected)"},
        {10, "a.trk", -21, "File type mismatch (Track expected)"},
        {8, "a.trk", -3, "Unknown file format"},
        {11, "a.gpi", -20, "Encrypted file"},
        {12, "a.aba", -2, "File invalid or corrupt"},
        {13, "a.nmea", 0, "Cannot load file"},
        {14, "a.sdf", -20, "File type not supported"},
        {15, "a.rte", -2, "File invalid or corrupt"},
        {16, "a.storage", -1, "File not found"},
        {17, "a.rte", 0, "Cannot load file"},
        {18, "a.rte", -2, "File invalid or corrupt"},
        {19, "a.asc", 0, "Cannot load file"},
        {20, "a.csv", -1, "File not found"},
        {20, "a.csv", 1, nullptr},
        // Failures the table has no text for still fail: a Palm file of
        // another kind, a MapSend mismatch of another extension, an OV2
        // "wrong format", an itinerary without a usable line.
        {12, "a.aba", -3, "Unknown file format"},
        {8, "a.dat", -21, "Unknown file format"},
        {6, "a.ov2", -3, "Unknown file format"},
        {7, "a.itn", -2, "File invalid or corrupt"},
    };
    for (const Case& c : cases) {
        // Files of the same name are rewritten on each pass; only their existence matters to
        // FakeReader.
        const QString path = Make(QString::fromUtf8(c.file));
        fakeResult = c.code;
        fakeCalls = 0;
        boxes.boxes.clear();
        Choose(path, c.index);
        // Exactly one reader call per choice, whether or not it fails.
        EXPECT_EQ(fakeCalls, 1) << c.index << " " << c.code;
        if (!c.message) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.index << " " << c.code;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.index << " " << c.code;
            EXPECT_EQ(Plain(boxes.boxes[0].text), QStringLiteral("Error, ") + c.message)
                << c.index << " " << c.code;
            // Error boxes have an empty title, unlike the Direct Open notice, which is titled.
            EXPECT_EQ(boxes.boxes[0].title, "");
            EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Ok);
        }
        // The Open button is back after every read, success or failure.
        EXPECT_TRUE(form->OpenBt->isEnabled());
    }
}

TEST_F(LoadFormTest, DirectOpenNoticeNamesTheExtensionAndReadsNothing)
{
    form->Readers = [](formats::ReaderId) { return &FakeReader; };
    fakeCalls = 0;
    // ".rte" is refused by its extension alone, and "notes.TXT" shows that the extension in the
    // message is lower-cased.
    for (const char* name : {"route.rte", "notes.TXT"}) {
        boxes.boxes.clear();
        Drop({QUrl::fromLocalFile(Make(QString::fromUtf8(name)))});
        ASSERT_EQ(boxes.boxes.size(), 1u) << name;
        // section(-1) keeps the text after the last dot, so "notes.TXT" gives "txt" and the
        // expected text reads ".txt".
        const QString extension = QString::fromUtf8(name).section(QChar('.'), -1).toLower();
        EXPECT_EQ(Plain(boxes.boxes[0].text),
                  QStringLiteral("Direct Open is not supported for \".%1\" files").arg(extension));
        EXPECT_EQ(boxes.boxes[0].informativeText.toStdString(), formats::DirectOpenContent);
        EXPECT_EQ(boxes.boxes[0].title, "Veltrano");
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
    }
    // Neither drop reached a reader.
    EXPECT_EQ(fakeCalls, 0);
    EXPECT_TRUE(form->Tree().Empty());
}

TEST_F(LoadFormTest, DroppedFileIsReadByItsLowerCaseExtensionAndItsRootExpanded)
{
    // An upper-case name checks that "GPX" is lowered to "gpx" before the reader is chosen.
    // Readers is not replaced here, so the real reader parses the fixture.
    QFile::copy(Fixture("gpx/full.gpx"), folder.filePath("TRACK.GPX"));
    Drop({QUrl::fromLocalFile(folder.filePath("TRACK.GPX"))});
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_FALSE(form->Tree().Empty());
    EXPECT_EQ(FormatLine(), "Format: GPS exchange format");
    EXPECT_TRUE(form->TreeView->isExpanded(form->Model->index(0, 0)));
    // The root does not collapse.
    form->TreeView->collapse(form->Model->index(0, 0));
    EXPECT_TRUE(form->TreeView->isExpanded(form->Model->index(0, 0)));
}

// A node of many children is laid out once while its file is read; the
// user still finds it closed, and opening it shows every child.
TEST_F(LoadFormTest, LargeNodeStaysClosedAndOpensWhole)
{
    constexpr int points = 50000;
    QFile file(folder.filePath("long.gpx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each point gets a different latitude, "46.0", "46.1" … "46.49999", so every row is distinct.
    QByteArray text = "<gpx version=\"1.1\" creator=\"test\"><trk><name>Long</name><trkseg>\n";
    for (int i = 0; i < points; ++i)
        text += "<trkpt lat=\"46." + QByteArray::number(i) + "\" lon=\"7.5\"/>\n";
    text += "</trkseg></trk></gpx>\n";
    file.write(text);
    file.close();
    // Calls the read directly, without drag events, so only the tree layout is under test.
    form->ReadDroppedFile(file.fileName());
    EXPECT_TRUE(boxes.boxes.empty());

    const geodoc::ItemTree& tree = form->Tree();
    // The track segment is the only node with 50000 children.
    const geodoc::ItemTree::NodeId segment = tree.NodeWithMostChildren();
    ASSERT_NE(segment, geodoc::ItemTree::NoNode);
    ASSERT_EQ(tree.ChildCount(segment), static_cast<std::size_t>(points));
    QTreeView& view = *form->TreeView;
    const QModelIndex segmentIndex = form->Model->IndexOf(segment);
    EXPECT_TRUE(view.isExpanded(form->Model->index(0, 0)));
    EXPECT_FALSE(view.isExpanded(segmentIndex));
    EXPECT_FALSE(view.isExpanded(segmentIndex.parent()));
    // Only a few rows are laid out: none of the points.
    int rows = 0;
    // indexBelow only visits rows the view lays out, meaning rows whose parents are expanded. With
    // the segment closed the walk stays short. The cap of 100 stops a runaway count.
    for (QModelIndex row = form->Model->index(0, 0); row.isValid() && rows <= 100; row = view.indexBelow(row))
        ++rows;
    EXPECT_LT(rows, 20);

    // The parent is opened first, because the segment row is not shown until its parent is open.
    view.expand(segmentIndex.parent());
    view.expand(segmentIndex);
    const QModelIndex last = form->Model->index(points - 1, 0, segmentIndex);
    view.scrollTo(last);
    QCoreApplication::processEvents();
    // After scrolling, the last of the 50000 rows overlaps the viewport, so all the children were
    // laid out when the segment opened.
    EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(last)));
    // The first child sits directly under its segment row.
    EXPECT_EQ(view.indexAbove(form->Model->index(0, 0, segmentIndex)), segmentIndex);
}

// A node dragged out of the tree carries its node number, shows the hand and
// pin wherever the pointer goes, and is taken by nothing: not by the tree,
// which takes only files.
TEST_F(LoadFormTest, DraggedNodeShowsTheHandPinAndNothingTakesIt)
{
    QFile::copy(Fixture("gpx/full.gpx"), folder.filePath("track.gpx"));
    Drop({QUrl::fromLocalFile(folder.filePath("track.gpx"))});
    ASSERT_FALSE(form->Tree().Empty());
    // The first child of the root row.
    const QModelIndex node = form->Model->index(0, 0, form->Model->index(0, 0));
    ASSERT_TRUE(node.isValid());
    // This id is what the drag must carry.
    const geodoc::ItemTree::NodeId nodeId = form->Model->NodeOf(node);
    const std::size_t nodesBefore = form->Tree().NodeCount();

    QWidget* viewport = form->TreeView->viewport();
    // The press lands in the middle of that row, so the drag starts from this node.
    const QPoint start = form->TreeView->visualRect(node).center();
    QImage cursorSeen;
    QByteArray carried;
    bool dragSeen = false;
    // During the drag's own event loop: move the real pointer so the drag
    // sets its cursor, wait for the cursor, look at it and end the drag.
    QTimer watch;
    // Polls every 50 ms while the drag's event loop runs.
    watch.setInterval(50);
    QElapsedTimer elapsed;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The QDrag exists as a child of the tree view only while a drag is on, so a null result
        // means no drag yet.
        auto* drag = form->TreeView->findChild<QDrag*>();
        if (drag && !dragSeen) {
            // dragSeen makes the data read and the pointer move happen once, on the first tick
            // that sees the drag.
            dragSeen = true;
            carried = drag->mimeData()->data(windows::ItemTreeModel::NodeMimeType);
            QCursor::setPos(viewport->mapToGlobal(start + QPoint(40, 30)));
        }
        const QCursor* cursor = QGuiApplication::overrideCursor();
        // A non-null pixmap on the override cursor means the drag has put up its picture.
        if (drag && cursor && !cursor->pixmap().isNull()) {
            cursorSeen = cursor->pixmap().toImage();
            // Cancelling ends the drag's loop, which lets the mouse-move send below return.
            QDrag::cancel();
        } else if (elapsed.elapsed() > 10000) {
            QDrag::cancel();
        }
    });
    elapsed.start();
    watch.start();
    // The timer is already running, since the second move below does not return until the drag is
    // over.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    // The first move with the button down arms the drag, the next one past
    // the start distance starts it.
    for (const QPoint step : {QPoint(2, 1), QPoint(30, 20)}) {
        const QPointF at(start + step);
        // The button argument is NoButton because a move changes no button. LeftButton is passed
        // as the button held down.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }

    watch.stop();
    EXPECT_TRUE(dragSeen);
    // The carried data is the node id as decimal text: node 2 would be "2".
    EXPECT_EQ(carried, QByteArray::number(static_cast<qulonglong>(nodeId)));
    const QImage handPin = windows::HandPinPicture().toImage();
    EXPECT_FALSE(cursorSeen.isNull());
    // The cursor image is converted to the picture's pixel format first, so only the pixels are
    // compared.
    EXPECT_EQ(cursorSeen.convertToFormat(handPin.format()), handPin);
    // Nothing was read, dropped or changed.
    EXPECT_TRUE(boxes.boxes.empty());
    // The node count is unchanged, so nothing was added or removed.
    EXPECT_EQ(form->Tree().NodeCount(), nodesBefore);

    // The tree refuses the node as it would be offered to it.
    std::unique_ptr<QMimeData> mime(form->Model->mimeData({node}));
    ASSERT_TRUE(mime);
    QDragEnterEvent enter(start, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // The tree view turns down its own node data, as its enter events accept only files.
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(LoadFormTest, ChosenEntryPicksTheReaderWhateverTheExtension)
{
    // Entries 15, 17 and 18 all list .rte. Entry 17, the MN5 one, decides the reader here, not the
    // extension.
    Choose(Fixture("navigon/mn5.rte"), 17);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(FormatLine(), "Format: Navigon MobileNavigator MN5");
    // A cancelled dialog leaves everything as it was.
    form->ChooseFile = [](QWidget*, const QString&, const QString&) {
        return std::optional<LoadForm::Choice>();
    };
    form->ChooseAndOpenFile();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(FormatLine(), "Format: Navigon MobileNavigator MN5");
    EXPECT_TRUE(form->OpenBt->isEnabled());
}

TEST_F(LoadFormTest, FailedReadKeepsThePreviousTree)
{
    // A first read gives a tree to keep.
    Choose(Fixture("gpx/full.gpx"), 5);
    const std::string root = RootLabel();
    const std::size_t nodes = form->Tree().NodeCount();
    ASSERT_FALSE(root.empty());
    // Entry 1 leaves the choice to the .csv extension, and this file fails to load.
    Choose(Fixture("csv/nothing.csv"), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(Plain(boxes.boxes[0].text), "Error, Cannot load file");
    EXPECT_EQ(RootLabel(), root);
    EXPECT_EQ(form->Tree().NodeCount(), nodes);
    // The root label, node count and format line all match the first read.
    EXPECT_EQ(FormatLine(), "Format: GPS exchange format");
}

// A file cut inside its second record: the first point is shown in the tree,
// and the notice comes once the tree holds it (the previous tree is replaced
// as for any read).
TEST_F(LoadFormTest, CutFileShowsItsTreeThenTheNotice)
{
    // A sound GPX tree is loaded first, so the cut file's tree can be seen to replace it.
    Choose(Fixture("gpx/upper.gpx"), 5);
    ASSERT_TRUE(boxes.boxes.empty());
    // Type 2, length 17, longitude 8.5, latitude 47.3, "Hut", zero byte;
    // then a record cut after its length.
    QByteArray bytes("\x02\x11\x00\x00\x00", 5);
    bytes += QByteArray("\x50\xF8\x0C\x00\x90\x2C\x48\x00Hut\x00", 12);
    bytes += QByteArray("\x02\x40\x00\x00\x00\x01\x02", 7);
    const QString path = Make("cut.ov2", bytes);
    std::vector<std::string> treeAtNotice;
    std::vector<bool> expandedAtNotice;
    // The hook runs while the box is up. It reads the tree and the root's expansion at that moment
    // and answers Ok. This shows the tree was filled before the notice.
    ui::ScopedMessageBoxHook hook([&](QMessageBox& box) -> QAbstractButton* {
        boxes.boxes.push_back(
            {box.windowTitle(), box.text(), box.informativeText(), box.icon(), box.standardButtons()});
        const auto& tree = form->Tree();
        // The root's first child is the group that holds the one complete record. If the group
        // does not hold exactly one child, an empty label is recorded.
        const auto group = tree.Child(tree.FirstNode(), 0);
        treeAtNotice.push_back(tree.ChildCount(group) == 1 ? tree.Label(tree.Child(group, 0)) : "");
        expandedAtNotice.push_back(form->TreeView->isExpanded(form->Model->index(0, 0)));
        return box.button(QMessageBox::Ok);
    });
    // Entry 1 lets the .ov2 extension pick the reader.
    Choose(path, 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // A partial read is a warning, not the critical box of a failed read.
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(Plain(boxes.boxes[0].text), "The file was not read in full");
    EXPECT_EQ(boxes.boxes[0].informativeText.toStdString(), geodoc::WarningEndedEarly);
    EXPECT_EQ(treeAtNotice, std::vector<std::string>{"Hut"});
    EXPECT_EQ(expandedAtNotice, std::vector<bool>{true});
    EXPECT_EQ(FormatLine(), "Format: TomTom Navigator overlay");

    // A sound read afterwards shows no notice.
    Choose(Fixture("gpx/upper.gpx"), 5);
    // Still one box: the hook is live until the test ends, and a sound read adds nothing.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(LoadFormTest, OnlyTheFirstOfSeveralDroppedFilesIsRead)
{
    form->Readers = [](formats::ReaderId) { return &FakeReader; };
    fakeResult = 1;
    fakeCalls = 0;
    std::vector<std::string> read;
    // Records the name of each reader the window looks up.
    form->Readers = [&read](formats::ReaderId id) {
        read.push_back(std::string(formats::ReaderName(id)));
        return &FakeReader;
    };
    Drop({QUrl::fromLocalFile(Make("a.gpx")), QUrl::fromLocalFile(Make("b.kml")),
          QUrl::fromLocalFile(Make("c.csv"))});
    // One reader call and one lookup: the second and third files are never read.
    EXPECT_EQ(fakeCalls, 1);
    EXPECT_EQ(read, std::vector<std::string>{"ReadGpxFile"});
}

TEST_F(LoadFormTest, NothingStartsWhileAReadRuns)
{
    // A drop arriving while a read lets events run is ignored.
    std::vector<std::string> read;
    form->Readers = [&](formats::ReaderId id) {
        read.push_back(std::string(formats::ReaderName(id)));
        return &FakeReader;
    };
    fakeResult = 1;
    const QString second = Make("b.kml");
    // The zero-delay timer fires only once the event loop runs, so the second drop arrives while
    // the first read is still going.
    QTimer::singleShot(0, form, [&] { Drop({QUrl::fromLocalFile(second)}); });
    Drop({QUrl::fromLocalFile(Make("a.gpx"))});
    // Delivers the queued drop if the read did not already give it a turn.
    QCoreApplication::processEvents();
    // Only the first file's reader was looked up, so the drop during the read started nothing.
    EXPECT_EQ(read, std::vector<std::string>{"ReadGpxFile"});
}

TEST_F(LoadFormTest, BadInputGivesAClearMessageAndKeepsTheTree)
{
    Choose(Fixture("gpx/full.gpx"), 5);
    const std::string root = RootLabel();
    ASSERT_FALSE(root.empty());

    // Mode 0 leaves the file unreadable for anyone but the superuser.
    const QString unreadable = Make("locked.gpx", "<gpx></gpx>");
    ::chmod(QFile::encodeName(unreadable).constData(), 0);
    // Permission bits do not stop the superuser, so the unreadable case is skipped then.
    const bool root_user = ::geteuid() == 0;
    QDir(folder.path()).mkdir("folder.gpx");
    const QString gone = Make("gone.gpx");
    const QString zeros = folder.filePath("zeros.kmz");
    {
        QFile file(zeros);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 2 << 30 is 2147483648 bytes, 2 GiB of zeros.
        ASSERT_TRUE(file.resize(qint64(2) << 30));  // sparse: no disk used
    }
    struct Case {
        QString path;
        const char* what;
        const char* message;
    };
    const Case cases[] = {
        {unreadable, "unreadable", nullptr},  // the reader's own words
        {folder.filePath("folder.gpx"), "directory", "File not found"},
        {gone, "removed after the dialog", "File not found"},
        {zeros, "2 GB of zeros", "Invalid ZIP file"},
    };
    for (const Case& c : cases) {
        if (c.path == unreadable && root_user)
            continue;  // root reads every file
        boxes.boxes.clear();
        // c is taken by reference and gone by copy. Deleting gone inside the dialog callback means
        // the file existed when the dialog answered but is missing when the read starts.
        form->ChooseFile = [&c, gone](QWidget*, const QString&, const QString&) {
            if (c.path == gone)
                QFile::remove(gone);
            // Entry 1 leaves the reader to the extension: .gpx for three cases, .kmz for the zeros
            // file.
            return std::optional<LoadForm::Choice>(LoadForm::Choice{c.path, 1});
        };
        form->ChooseAndOpenFile();
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        // A null message means only the "Error, " prefix is checked, since the wording comes from
        // the reader.
        if (c.message)
            EXPECT_EQ(Plain(boxes.boxes[0].text).toStdString(), std::string("Error, ") + c.message) << c.what;
        else
            EXPECT_TRUE(Plain(boxes.boxes[0].text).startsWith("Error, ")) << c.what;
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical) << c.what;
        // None of the failures replaced the tree loaded first.
        EXPECT_EQ(RootLabel(), root) << c.what;
        EXPECT_TRUE(form->OpenBt->isEnabled()) << c.what;
    }
}

TEST_F(LoadFormTest, WaitPanelHidesOnceIdle)
{
    Choose(Fixture("gpx/full.gpx"), 5);
    // The panel is still shown right after the read returns.
    EXPECT_TRUE(form->WaitPanel->isVisible());
    // qWaitFor runs events for up to 2 s until the panel hides.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->WaitPanel->isVisible(); }, 2000));
}

TEST_F(LoadFormTest, InformationPanelDescribesTheSelectedItem)
{
    Choose(Fixture("gpx/full.gpx"), 5);
    const auto& tree = form->Tree();
    geodoc::ItemTree::NodeId waypoint = geodoc::ItemTree::NoNode;
    // The first node whose item is a waypoint point; track and route points have other item types.
    for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
        if (tree.Item(node) && tree.Item(node)->Kind == geodoc::ItemKind::Point &&
            tree.Item(node)->ItemType == geodoc::ItemType::Waypoint) {
            waypoint = node;
            break;
        }
    ASSERT_NE(waypoint, geodoc::ItemTree::NoNode);
    // Setting the current index alone refreshes the panel; no explicit refresh is called here.
    form->TreeView->setCurrentIndex(form->Model->IndexOf(waypoint));
    const geodoc::GeoItem& item = *tree.Item(waypoint);
    const QString text = form->CmtMemo->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Name: ") + QString::fromStdString(item.Name.str())))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Item type: Waypoint"));
    EXPECT_TRUE(text.contains(QStringLiteral("Position:\n  Lat: ") +
                              QString::fromStdString(item.Coord.Lat.str()) +
                              "\n  Lon: " + QString::fromStdString(item.Coord.Lon.str())))
        << text.toStdString();
    // Without terrain only the go-to button is offered.
    EXPECT_TRUE(form->GoToBt->isEnabled());
    EXPECT_FALSE(form->ShowBt->isEnabled());
    EXPECT_FALSE(form->RemoveBt->isEnabled());
    // A click beside the nodes clears the selection and the panel.
    QTest::mouseClick(form->TreeView->viewport(), Qt::LeftButton, {},
                      QPoint(5, form->TreeView->viewport()->height() - 3));
    // The click point, 3 px above the viewport's bottom, lies below the last row.
    EXPECT_EQ(form->SelectedNode, geodoc::ItemTree::NoNode);
    EXPECT_TRUE(form->CmtMemo->toPlainText().isEmpty());
    EXPECT_FALSE(form->GoToBt->isEnabled());
}

// The first node whose item has this name.
geodoc::ItemTree::NodeId NodeNamed(const geodoc::ItemTree& tree, const char* name)
{
    // A linear scan over ids 1 to NodeCount; NoNode when nothing matches.
    for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
        if (tree.Item(node) && tree.Item(node)->Name == name)
            return node;
    return geodoc::ItemTree::NoNode;
}

TEST_F(LoadFormTest, InformationPanelGivesTheStatisticsOfLinesInTheUsersUnits)
{
    // Keeps the default locale so it can be restored before the test ends.
    const QLocale before;
    Choose(Fixture("gpx/statistics.gpx"), 5);
    const auto& tree = form->Tree();
    const geodoc::ItemTree::NodeId track = NodeNamed(tree, "Walk with a stop");
    const geodoc::ItemTree::NodeId route = NodeNamed(tree, "Along the equator");
    const geodoc::ItemTree::NodeId waypoint = NodeNamed(tree, "Start");
    ASSERT_NE(track, geodoc::ItemTree::NoNode);
    ASSERT_NE(route, geodoc::ItemTree::NoNode);
    // Selects the node, then refreshes the panel explicitly before reading its text.
    const auto infoOf = [&](geodoc::ItemTree::NodeId node) {
        form->TreeView->setCurrentIndex(form->Model->IndexOf(node));
        form->RefreshItemInfo();
        return form->CmtMemo->toPlainText();
    };
    // Seven points on the equator, 445.28 m; 340 s of which a 100 s stop;
    // 45 m up, 5 m down between 100 and 140 m; the top speed 1.855 m/s.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString metric = infoOf(track);
    EXPECT_TRUE(
        metric.contains("Items: 2\nStatistics:\n  Points: 7\n  Length: 445 m\n  Duration: 0:05:40\n"
                        "  Moving time: 0:04:00\n  Average speed: 4.7 km/h\n  Moving speed: 6.7 km/h\n"
                        "  Top speed: 6.7 km/h\n  Ascent: 45 m\n  Descent: 5 m\n  Lowest: 100 m\n"
                        "  Highest: 140 m"))
        << metric.toStdString();
    // A route without times or elevations: its length alone, in kilometres.
    const QString routeInfo = infoOf(route);
    // The track's 445 m stays in metres, while this route's length is shown in kilometres with two
    // decimals.
    EXPECT_TRUE(routeInfo.endsWith("Items: 3\nStatistics:\n  Points: 3\n  Length: 2.23 km"))
        << routeInfo.toStdString();

    // US English gives imperial units: 445.28 m / 1609.344 = 0.277 mi, shown as "0.28 mi"; 1.855
    // m/s is 4.15 mph, shown as "4.2"; 45 m is 147.6 ft, shown as "148"; 140 m is 459.3 ft, shown
    // as "459".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString imperial = infoOf(track);
    EXPECT_TRUE(imperial.contains("  Length: 0.28 mi\n"));
    EXPECT_TRUE(imperial.contains("  Moving speed: 4.2 mph\n"));
    EXPECT_TRUE(imperial.contains("  Ascent: 148 ft\n"));
    EXPECT_TRUE(imperial.contains("  Highest: 459 ft")) << imperial.toStdString();
    // Restored before the last check, which does not depend on units.
    QLocale::setDefault(before);

    // Points have none.
    EXPECT_FALSE(infoOf(waypoint).contains("Statistics:"));
}

TEST_F(LoadFormTest, RecordedFlightOpensAsALineOfItsPoints)
{
    // A 3D flight north from La Paz, climbing: 20 steps of about 220 m.
    app::TrackRecorder recorder(folder.filePath("recovery.kml"));
    recorder.Start(app::TrackMode::Absolute, -16.5, -68.15, 4000);
    std::vector<std::pair<double, double>> flown;
    for (int step = 1; step <= 20; ++step) {
        // Each step adds 0.002° of latitude and 10 m of height, ending at about -16.46° and 4200
        // m.
        const double lat = -16.5 + step * 0.002;
        const double alt = 4000 + step * 10;
        ASSERT_TRUE(recorder.RecordTrackPoint(lat, -68.15, alt));
        flown.emplace_back(lat, alt);
    }
    // Stop returns the recorded KML as text, which is then dropped as a file.
    const std::string kml = recorder.Stop();
    recorder.DiscardRecovery();
    Drop({QUrl::fromLocalFile(Make("flight.kml", QByteArray::fromStdString(kml)))});
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_FALSE(form->Tree().Empty());
    EXPECT_EQ(FormatLine(), "Format: Keyhole Markup Language");

    // The one line of the file holds the recorded points in order.
    const auto& tree = form->Tree();
    geodoc::ItemTree::NodeId line = geodoc::ItemTree::NoNode;
    // Looks for route or track containers and fails on a second one, so the file must hold exactly
    // one line.
    for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
        if (tree.Item(node) && tree.Item(node)->Kind == geodoc::ItemKind::Container &&
            (tree.Item(node)->ItemType == geodoc::ItemType::Route ||
             tree.Item(node)->ItemType == geodoc::ItemType::Track)) {
            ASSERT_EQ(line, geodoc::ItemTree::NoNode) << "a second line: " << tree.Label(node);
            line = node;
        }
    ASSERT_NE(line, geodoc::ItemTree::NoNode);
    // Twenty children: only the recorded points, not the position given to Start.
    ASSERT_EQ(tree.ChildCount(line), flown.size());
    for (std::size_t row = 0; row < flown.size(); ++row) {
        const geodoc::GeoItem& point = *tree.Item(tree.Child(line, row));
        // Coordinates are stored as text and parsed back. Positions must match to 1e-6° and
        // heights to 0.5 m.
        EXPECT_NEAR(std::stod(point.Coord.Lat.str()), flown[row].first, 1e-6) << row;
        EXPECT_NEAR(std::stod(point.Coord.Lon.str()), -68.15, 1e-6) << row;
        EXPECT_NEAR(std::stod(point.Coord.Alt.str()), flown[row].second, 0.5) << row;
    }
}

// How many items of each kind a tree shows: waypoints, lines (routes and
// tracks) and their points.
struct ItemCounts {
    int waypoints = 0;
    int lines = 0;
    int linePoints = 0;
    // Defaulted equality lets EXPECT_EQ compare whole counts.
    bool operator==(const ItemCounts&) const = default;
};

// gtest calls PrintTo to show an ItemCounts in failure messages.
void PrintTo(const ItemCounts& c, std::ostream* out)
{
    *out << c.waypoints << " waypoints, " << c.lines << " lines, " << c.linePoints << " line points";
}

ItemCounts CountItems(const geodoc::ItemTree& tree)
{
    ItemCounts counts;
    for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node) {
        const geodoc::GeoItem* item = tree.Item(node);
        // Nodes without an item, such as the file information lines, are not counted.
        if (!item)
            continue;
        // Any point that is not a waypoint counts as a point of a line.
        if (item->Kind == geodoc::ItemKind::Point)
            ++(item->ItemType == geodoc::ItemType::Waypoint ? counts.waypoints : counts.linePoints);
        else if (item->Kind == geodoc::ItemKind::Container &&
                 (item->ItemType == geodoc::ItemType::Route || item->ItemType == geodoc::ItemType::Track))
            ++counts.lines;
    }
    return counts;
}

// What our own reader finds in a written file.
ItemCounts ReadBack(const QString& path, formats::ReaderId reader)
{
    // A fresh target, read by the real reader with the path in the file system's encoding. A
    // failed read is reported, and its counts are still returned.
    geodoc::ReadTarget target;
    EXPECT_EQ(formats::ReaderOf(reader)(QFile::encodeName(path).toStdString(), target),
              geodoc::ReaderResult::Ok)
        << path.toStdString();
    return CountItems(target.ItemTree);
}

TEST_F(LoadFormTest, SaveAsWritesTheFileOrTheSelectedNodeInTheChosenFormat)
{
    // Save is off until something is loaded.
    EXPECT_FALSE(form->SaveBt->isEnabled()) << "nothing loaded yet";
    Choose(Fixture("gpx/full.gpx"), 5);
    ASSERT_FALSE(form->Tree().Empty());
    EXPECT_TRUE(form->SaveBt->isEnabled());
    const ItemCounts loaded = CountItems(form->Tree());
    // The GPX fixture holds 3 waypoints and 3 lines with 5 points between them.
    ASSERT_EQ(loaded, (ItemCounts{3, 3, 5}));

    QString offered;
    LoadForm::SaveChoice answer;
    // Records the file name the dialog is offered, then answers with whatever answer holds at that
    // moment.
    form->ChooseSaveFile = [&](QWidget*, const QString&, const QString& fileName) {
        offered = fileName;
        return std::optional<LoadForm::SaveChoice>(answer);
    };

    // Nothing selected: the whole file, here as KML.
    answer = {folder.filePath("all.kml"), formats::WriteFormat::Kml};
    QTest::mouseClick(form->SaveBt, Qt::LeftButton);
    // With nothing selected, the loaded file's name is offered.
    EXPECT_EQ(offered, "full.gpx");
    EXPECT_TRUE(boxes.boxes.empty());
    // The same points; the empty route has nothing to write.
    const ItemCounts whole = ReadBack(answer.path, formats::ReaderId::Kml);
    EXPECT_EQ(whole.waypoints, loaded.waypoints);
    EXPECT_EQ(whole.linePoints, loaded.linePoints);

    // The selected track alone, as GPX, through the context menu.
    const auto& tree = form->Tree();
    geodoc::ItemTree::NodeId track = geodoc::ItemTree::NoNode;
    // Keeps the last track found.
    for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
        if (tree.Item(node) && tree.Item(node)->Kind == geodoc::ItemKind::Container &&
            tree.Item(node)->ItemType == geodoc::ItemType::Track)
            track = node;
    ASSERT_NE(track, geodoc::ItemTree::NoNode);
    const QModelIndex trackIndex = form->Model->IndexOf(track);
    // Scrolling first puts the row on screen, so its visualRect centre is a valid menu position.
    form->TreeView->scrollTo(trackIndex);
    // Opening the menu over a row selects that row.
    form->ShowContextMenu(form->TreeView->visualRect(trackIndex).center());
    EXPECT_EQ(form->SelectedNode, track);
    QAction* saveEntry = nullptr;
    for (QAction* action : form->ContextMenu->actions())
        if (action->text() == "Save as...")
            saveEntry = action;
    ASSERT_NE(saveEntry, nullptr);
    EXPECT_TRUE(saveEntry->isEnabled());
    answer = {folder.filePath("track.gpx"), formats::WriteFormat::Gpx};
    saveEntry->trigger();
    form->ContextMenu->close();
    EXPECT_TRUE(boxes.boxes.empty());
    // Only the selected track was written: no waypoints, one line with its 3 points.
    EXPECT_EQ(ReadBack(answer.path, formats::ReaderId::Gpx), (ItemCounts{0, 1, 3}));

    // A folder that does not exist: a message, and no file.
    answer = {folder.filePath("missing/track.gpx"), formats::WriteFormat::Gpx};
    saveEntry->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1U);
    EXPECT_EQ(Plain(boxes.boxes[0].text), "The file could not be saved");
    // A failed save leaves no partial file.
    EXPECT_FALSE(QFileInfo::exists(answer.path));

    // A cancelled dialog writes nothing.
    boxes.boxes.clear();
    form->ChooseSaveFile = [](QWidget*, const QString&, const QString&) {
        return std::optional<LoadForm::SaveChoice>();
    };
    // The folder's file list before the cancelled save, to show nothing was added.
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    QTest::mouseClick(form->SaveBt, Qt::LeftButton);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(SampleFile, ReplacesOnlyItsOwnBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray sample("PK sample bytes");
    // The first write into an empty folder takes the plain name.
    const QString first = windows::WriteSampleFile(folder.path(), sample);
    EXPECT_EQ(first, folder.filePath("Veltrano sample.kmz"));
    // The same bytes: replaced in place.
    EXPECT_EQ(windows::WriteSampleFile(folder.path(), sample), first);
    // A file the user changed survives; the sample takes the next free name.
    {
        QFile changed(first);
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("my own notes");
    }
    const QString second = windows::WriteSampleFile(folder.path(), sample);
    // The user's changed file keeps its name, and the sample goes to the first free numbered name.
    EXPECT_EQ(second, folder.filePath("Veltrano sample (2).kmz"));
    QFile kept(first);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("my own notes"));
    // The numbered file holds the same bytes, so it is reused rather than a third name taken.
    EXPECT_EQ(windows::WriteSampleFile(folder.path(), sample), second);
    // Nothing to write: nothing written.
    EXPECT_TRUE(windows::WriteSampleFile(folder.path(), QByteArray()).isEmpty());
}

}  // namespace
