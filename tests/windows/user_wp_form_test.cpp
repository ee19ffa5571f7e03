// The user's waypoint window driven as a user drives it: typing, clicking,
// keys and double clicks, with a terrain engine over made-up tiles; what the
// list shows, what the engine holds, what the store keeps across a restart,
// and what is drawn on the terrain.
#include "windows/user_wp_form.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <csignal>

#include "engine/fake_tiles.h"
#include "engine/land_harness.h"
#include "ui/message_box.h"
#include "ui/program.h"
#include "util/coord_text.h"
#include "windows/user_waypoints.h"

namespace {

using enginetest::FakeTiles;
using enginetest::LandHarness;
using windows::UserWpForm;

// Answers each message box with Yes (or OK) or No, and keeps its texts.
class Answers {
public:
    explicit Answers(bool yes = true)
        : hook_([this](QMessageBox& box) -> QAbstractButton* {
              texts.push_back(QTextDocumentFragment::fromHtml(box.text()).toPlainText());
              contents.push_back(box.informativeText());
              if (QAbstractButton* ok = box.button(QMessageBox::Ok))
                  return ok;
              return box.button(yes_ ? QMessageBox::Yes : QMessageBox::No);
          }),
          yes_(yes)
    {
    }
    std::vector<QString> texts;
    std::vector<QString> contents;

private:
    ui::ScopedMessageBoxHook hook_;
    bool yes_;
};

QString DegMin(util::CoordKind kind, double value)
{
    return QString::fromStdString(util::FormatDegMin(kind, value));
}

class UserWpFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        StartProgram();
    }

    void TearDown() override
    {
        // The window is deleted before the harness because its engine getter returns
        // &harness->Land(); the other order would leave the window pointing at a freed engine.
        // QPointer makes this a no-op when the window has already deleted itself on close.
        delete form.data();
        harness.reset();
        // The variable is cleared only after both are gone, so nothing that still touches the
        // store during teardown looks outside the temporary folder.
        qunsetenv("XDG_DATA_HOME");
    }

    // A fresh engine with the store's waypoints, and the window over it.
    void StartProgram()
    {
        // Same order as TearDown: the old window goes first, while the engine its getter reaches
        // is still alive. A restart therefore always pairs a fresh engine with a fresh window.
        delete form.data();
        harness.reset();
        harness = std::make_unique<LandHarness>(*chain);
        // As the main window does with its engine.
        windows::LoadUserWaypoints(harness->Land().Shown());
        // The waypoints are loaded before the window opens, so its first list fill already shows
        // them.
        OpenWindow();
    }

    void OpenWindow()
    {
        // The window gets the engine through a getter that reads harness on each call rather than
        // holding a pointer, which keeps it tied to whatever harness the fixture holds.
        form = new UserWpForm(nullptr, flags, [this] { return &harness->Land(); });
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        Settle();
    }

    // Lets the window's posted list refills run.
    static void Settle()
    {
        // Three passes let events posted while earlier ones were handled run too.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    engine::Land& Land() { return harness->Land(); }

    // Reads every column's item text. The row must exist, because item() gives null past the end.
    std::vector<QString> Row(int row) const
    {
        std::vector<QString> texts;
        for (int c = 0; c < form->ListView->columnCount(); ++c)
            texts.push_back(form->ListView->item(row, c)->text());
        return texts;
    }

    // Clicks the centre of the row's first cell in viewport coordinates, so the row must be
    // scrolled into view.
    void ClickRow(int row)
    {
        const QRect cell = form->ListView->visualRect(form->ListView->model()->index(row, 0));
        QTest::mouseClick(form->ListView->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void DoubleClickRow(int row)
    {
        const QRect cell = form->ListView->visualRect(form->ListView->model()->index(row, 0));
        // The first click of the two presses and releases as a click does.
        QTest::mouseClick(form->ListView->viewport(), Qt::LeftButton, {}, cell.center());
        // mouseDClick sends only the double-click event, so without the click above the list would
        // see no press before it.
        QTest::mouseDClick(form->ListView->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Keys go to the list itself, so they reach the list's own key handling and not the window's
    // buttons.
    void Key(Qt::Key key) { QTest::keyClick(form->ListView, key); }

    // Key presses carrying each character, as a keyboard with any layout
    // sends them.
    static void Type(QLineEdit* edit, const QString& text)
    {
        // Cleared first so the typed text replaces what the editor filled in, such as its default
        // altitude of "0".
        edit->clear();
        for (const QChar ch : text) {
            // The key code is 0 and only the text is set, so the edit inserts the character
            // whatever key would produce it.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &release);
        }
    }

    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Fills the open editor and presses Apply.
    void Enter(const QString& name, const QString& lat, const QString& lon, const QString& alt, bool asl,
               const QString& colour = QStringLiteral("Red"), const QString& icon = QStringLiteral("Arrow"))
    {
        Type(form->NameEdit, name);
        Type(form->LatEdit, lat);
        Type(form->LonEdit, lon);
        Type(form->AltEdit, alt);
        Click(asl ? form->AltAslRadio : form->AltAglRadio);
        // findText gives -1 for an unknown name, and setCurrentIndex(-1) leaves the box with
        // nothing chosen.
        form->ColorBox->setCurrentIndex(form->ColorBox->findText(colour));
        form->IconBox->setCurrentIndex(form->IconBox->findText(icon));
        Click(form->ApplyBt);
        // Settle lets the list refill posted by Apply run before the test reads rows.
        Settle();
    }

    // The user's own waypoints as the store holds them.
    std::vector<windows::StoredWaypoint> Stored() const
    {
        // Reads the file itself rather than the engine, so a test sees exactly what the next start
        // would load.
        return windows::ReadUserWpStore(windows::UserWpStorePath());
    }

    void Shot(const char* name)
    {
        const QString folder = qEnvironmentVariable("VELTRANO_TEST_SHOTS");
        // Settles even when no folder is set, so tests that call it behave the same with or
        // without screenshots.
        Settle();
        if (!folder.isEmpty())
            form->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    // Declared first and set in SetUp before anything reads the store.
    QTemporaryDir dataHome;
    FakeTiles tiles;
    // Members are built in declaration order, so tiles already exists when MakeChain receives it.
    std::unique_ptr<tiles::TileChain> chain = enginetest::MakeChain(tiles);
    std::unique_ptr<LandHarness> harness;
    // The window is given these flags; the first test checks that opening sets UserWpFormOpen and
    // closing clears it.
    ui::ProgramFlags flags;
    QPointer<UserWpForm> form;
};

TEST_F(UserWpFormTest, WindowAtStartListsTheBuiltInWaypoints)
{
    EXPECT_EQ(form->windowTitle(), "User defined waypoints");
    // The window sets this flag on opening; the closing steps at the end of this test expect it
    // cleared.
    EXPECT_TRUE(flags.UserWpFormOpen);
    const QHeaderView* header = form->ListView->horizontalHeader();
    const std::pair<const char*, int> columns[] = {
        {"Name", 100}, {"Latitude", 100}, {"Longitude", 100}, {"Altitude [m]", 80}, {"Alt. mode", 80}};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(form->ListView->horizontalHeaderItem(c)->text(), columns[c].first);
        EXPECT_EQ(header->sectionSize(c), columns[c].second);
    }
    EXPECT_FALSE(header->sectionsClickable());
    EXPECT_EQ(form->ListView->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(form->ListView->showGrid());
    // 30 is the panel's height with the editor closed; it grows to 150 when Add or Modify opens
    // the editor.
    EXPECT_EQ(form->Panel->height(), 30);
    EXPECT_TRUE(form->AddBt->isEnabled());
    EXPECT_FALSE(form->ModifyBt->isEnabled());
    EXPECT_FALSE(form->DeleteBt->isEnabled());
    EXPECT_FALSE(form->GoToBt->isEnabled());
    EXPECT_EQ(form->AddBt->toolTip(), "Add new waypoint (or press <INSERT> key)");
    EXPECT_EQ(form->GoToBt->toolTip(), "Go to selected waypoint (or press <ENTER> key)");
    EXPECT_EQ(form->ActualBt->toolTip(), "Get current location");
    std::vector<QString> icons;
    for (int i = 0; i < form->IconBox->count(); ++i)
        icons.push_back(form->IconBox->itemText(i));
    EXPECT_EQ(icons, (std::vector<QString>{"None", "Arrow", "Double cone", "Sphere", "Cone", "Cilinder"}));
    EXPECT_EQ(form->ColorBox->count(), 16);
    EXPECT_EQ(form->ColorBox->currentText(), "Red");

    // Five built-in waypoints and no stored ones, since the data home starts empty.
    ASSERT_EQ(form->ListView->rowCount(), 5);
    // The altitude column shows a whole number and the mode as AGL or ASL.
    EXPECT_EQ(Row(0), (std::vector<QString>{"Base 1", "18\u00B0 23.9' S", "69\u00B0 50.5' W", "0", "AGL"}));
    EXPECT_EQ(Row(2),
              (std::vector<QString>{"Taapaca", "18\u00B0 6.255' S", "69\u00B0 30.805' W", "5000", "AGL"}));
    EXPECT_EQ(Row(4)[0], "Destination");
    EXPECT_EQ(form->ListView->item(0, 1)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(form->ListView->item(0, 4)->textAlignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_TRUE(form->ListView->selectionModel()->selectedRows().isEmpty());
    Shot("user_wp_form_start");

    form->close();
    Settle();
    // Closing schedules the window's deletion; this runs it, so the QPointer can be seen going
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(flags.UserWpFormOpen);
    EXPECT_TRUE(form.isNull());
}

TEST_F(UserWpFormTest, AddAWaypointTypedInDegreesAndMinutes)
{
    Click(form->AddBt);
    EXPECT_TRUE(form->AddBt->isChecked());
    EXPECT_TRUE(form->EditorOpen());
    EXPECT_EQ(form->Panel->height(), 150);
    EXPECT_FALSE(form->ModifyBt->isEnabled());
    EXPECT_FALSE(form->GoToBt->isEnabled());
    // Opening the editor moves focus to the name field so typing can start at once.
    EXPECT_EQ(form->focusWidget(), form->NameEdit);
    EXPECT_EQ(form->AltEdit->text(), "0");
    EXPECT_TRUE(form->AltAglRadio->isChecked());
    EXPECT_EQ(form->IconBox->currentText(), "Arrow");
    // Typed before the screenshot only so the editor shows a name; Enter clears it and types it
    // again.
    Type(form->NameEdit, QStringLiteral("\u0141ysica"));
    Shot("user_wp_form_editor");
    // "40°30'N" parses to 40 + 30/60 = 40.5, and "3 15 W" to -(3 + 15/60) = -3.25.
    Enter(QStringLiteral("\u0141ysica"), QStringLiteral("40\u00B030'N"), QStringLiteral("3 15 W"),
          QStringLiteral("1234.4"), true, QStringLiteral("Fuchsia"), QStringLiteral("Sphere"));

    EXPECT_FALSE(form->EditorOpen());
    EXPECT_EQ(form->Panel->height(), 30);
    EXPECT_FALSE(form->AddBt->isChecked());
    ASSERT_EQ(form->ListView->rowCount(), 6);
    EXPECT_EQ(Row(5),
              (std::vector<QString>{"\u0141ysica", "40\u00B0 30.0' N", "3\u00B0 15.0' W", "1234", "ASL"}));
    // The new row is selected, which is why Modify becomes enabled.
    EXPECT_EQ(form->SelectedRow(), 5);
    EXPECT_TRUE(form->ModifyBt->isEnabled());
    const engine::WayPoint& p = *Land().Shown().Points().back();
    EXPECT_EQ(p.Name, "\xC5\x81ysica");
    EXPECT_EQ(p.Lat, 40.5);
    EXPECT_EQ(p.Lon, -3.25);
    EXPECT_EQ(p.Alt, 1234.4);
    EXPECT_EQ(p.AltKind, engine::AltAboveSea);
    EXPECT_EQ(p.Icon, engine::IconSphere);
    // Fuchsia from the colour box is held as 0xFF00FF.
    EXPECT_EQ(p.Colour, 0xFF00FFu);
    EXPECT_EQ(p.PointKind, engine::PointKind::UserWaypoint);
    EXPECT_EQ(p.Visible, 1);
    EXPECT_FALSE(p.BuiltIn);
    const auto stored = Stored();
    // Only the one user waypoint is stored; the five built-in ones never are.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name, "\xC5\x81ysica");
    EXPECT_EQ(stored[0].Lat, 40.5);
    EXPECT_EQ(stored[0].Alt, 1234.4);
    Shot("user_wp_form_added");
}

// What Apply does with the editor's fields.
TEST_F(UserWpFormTest, ApplyWithEmptyUnreadableAndOddFields)
{
    struct Case {
        const char* what;
        const char* name;
        const char* lat;
        const char* lon;
        const char* alt;
        bool asl;
        bool staysOpen;
        bool added;
        // Named with a trailing underscore so it does not clash with the alt text field of the
        // same case.
        double alt_;
        std::uint8_t altKind;
        const char* storedName;
    };
    const Case cases[] = {
        {"empty name", "", "40", "3", "0", false, true, false, 0, 0, ""},
        {"empty latitude", "A", "", "3", "0", false, true, false, 0, 0, ""},
        {"empty longitude", "A", "40", "", "0", false, true, false, 0, 0, ""},
        {"empty altitude", "A", "40", "3", "", false, true, false, 0, 0, ""},
        {"latitude does not parse", "A", "north", "3", "0", false, false, false, 0, 0, ""},
        {"longitude does not parse", "A", "40", "1-2", "0", false, false, false, 0, 0, ""},
        {"latitude beyond the pole", "A", "95", "3", "0", false, false, false, 0, 0, ""},
        {"altitude does not convert", "A", "40", "3", "12,5", true, false, true, 0, engine::AltAboveGround,
         "A"},
        {"altitude above sea level", "A", "40", "3", "-12.5", true, false, true, -12.5, engine::AltAboveSea,
         "A"},
        {"a blank name names the point by its position", "   ", "-18.25", "-69.5", "7", false, false, true, 7,
         engine::AltAboveGround, "18\u00B0 15.0' S 69\u00B0 30.0' W"},
    };
    // Every case answers Yes, so any box would be recorded; the final check expects none at all.
    Answers answers;
    for (const Case& c : cases) {
        const std::size_t before = Land().Shown().Points().size();
        Click(form->AddBt);
        // Every case starts from a fresh Add, so the fields hold only what this case typed.
        Enter(QString::fromUtf8(c.name), QString::fromUtf8(c.lat), QString::fromUtf8(c.lon),
              QString::fromUtf8(c.alt), c.asl);
        // An empty field keeps the editor open and adds nothing. A field that fails to parse
        // closes it, also without adding.
        EXPECT_EQ(form->EditorOpen(), c.staysOpen) << c.what;
        EXPECT_EQ(Land().Shown().Points().size(), before + (c.added ? 1 : 0)) << c.what;
        if (c.added) {
            const engine::WayPoint& p = *Land().Shown().Points().back();
            EXPECT_EQ(p.Alt, c.alt_) << c.what;
            EXPECT_EQ(p.AltKind, c.altKind) << c.what;
            EXPECT_EQ(p.Name, c.storedName) << c.what;
            EXPECT_EQ(Stored().back().Name, c.storedName) << c.what;
        }
        // Cancel closes an editor left open, so the next case begins with Add from a closed
        // editor.
        if (form->EditorOpen())
            Click(form->CancelBt);
        EXPECT_FALSE(form->EditorOpen()) << c.what;
    }
    EXPECT_TRUE(answers.texts.empty());
}

TEST_F(UserWpFormTest, ModifyKeepsTheSelectionAndRoundsToTheShownText)
{
    // A waypoint stored with more digits than the window shows.
    ASSERT_TRUE(windows::WriteUserWpStore(windows::UserWpStorePath(),
                                          {{"Fine", 12.3456789, -3.98765432, 0x00FF00, 1234.56, 0, 3, true}})
                    .Ok);
    StartProgram();
    ASSERT_EQ(form->ListView->rowCount(), 6);
    ClickRow(5);
    EXPECT_EQ(form->SelectedRow(), 5);
    // With a row selected, Space opens the editor as Modify does.
    Key(Qt::Key_Space);
    EXPECT_TRUE(form->ModifyBt->isChecked());
    EXPECT_TRUE(form->EditorOpen());
    EXPECT_FALSE(form->AddBt->isEnabled());
    EXPECT_FALSE(form->DeleteBt->isEnabled());
    EXPECT_EQ(form->NameEdit->text(), "Fine");
    // 0.3456789 × 60 = 20.740734 minutes, shown rounded to 20.741.
    EXPECT_EQ(form->LatEdit->text(), "12\u00B0 20.741' N");
    EXPECT_EQ(form->LonEdit->text(), "3\u00B0 59.259' W");
    // 1234.56 m is shown rounded to 1235.
    EXPECT_EQ(form->AltEdit->text(), "1235");
    EXPECT_TRUE(form->AltAslRadio->isChecked());
    EXPECT_EQ(form->ColorBox->currentText(), "Lime");
    EXPECT_EQ(form->IconBox->currentText(), "Cone");
    // The selection stays while the editor is open, and the list's keys
    // do nothing.
    ClickRow(1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Delete);
    EXPECT_EQ(form->SelectedRow(), 5);
    engine::WayPoint& p = *Land().Shown().Points().back();
    // Both are forced to 1 so the test can see Apply set them back to 0.
    p.Placed = p.Clamped = 1;
    Click(form->ApplyBt);
    Settle();
    EXPECT_FALSE(form->EditorOpen());
    EXPECT_EQ(form->SelectedRow(), 5);
    // Minutes to three decimals, then degrees to five.
    EXPECT_EQ(p.Lat, 12.34568);
    EXPECT_EQ(p.Lon, -3.98765);
    EXPECT_EQ(p.Alt, 1235);
    EXPECT_EQ(p.Placed, 0);
    EXPECT_EQ(p.Clamped, 0);
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Lat, 12.34568);
    EXPECT_EQ(stored[0].Colour, 0x00FF00u);
    EXPECT_EQ(stored[0].Icon, 3);

    // A colour that is none of the standard ones is kept.
    Land().Shown().Points().back()->Colour = 0x123456;
    Click(form->ModifyBt);
    EXPECT_EQ(form->ColorBox->currentData().value<std::uint32_t>(), 0x123456u);
    Type(form->NameEdit, QStringLiteral("Renamed"));
    Click(form->ApplyBt);
    Settle();
    EXPECT_EQ(Stored()[0].Colour, 0x123456u);
    EXPECT_EQ(Row(5)[0], "Renamed");
}

TEST_F(UserWpFormTest, ModifyOrDeleteWithoutASelectionAsksForOne)
{
    Answers answers;
    // Modify is disabled without a selection; it is enabled by hand here so the click reaches the
    // handler anyway.
    form->ModifyBt->setEnabled(true);
    Click(form->ModifyBt);
    EXPECT_FALSE(form->ModifyBt->isChecked());
    EXPECT_FALSE(form->EditorOpen());
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_TRUE(answers.texts[0].contains("Please select a waypoint from the list."));
}

TEST_F(UserWpFormTest, DeleteAsksAndSelectsTheNextRow)
{
    // The built-in waypoints are cleared so the list holds only the three added below.
    Land().Shown().ClearPoints();
    for (const char* name : {"A & B", "Second", "Third"})
        Land().Shown().AddPoint(name, 1, engine::PointKind::UserWaypoint, 1, 0, 255, 0, -69.5, -18.25);
    // These points were put into the engine directly, so the list is refilled by hand; -1 leaves
    // no row selected.
    form->RefillList(-1);
    struct Step {
        int row;
        bool yes;
        std::vector<QString> left;
        int selected;
    };
    const Step steps[] = {
        {0, false, {"A & B", "Second", "Third"}, 0},
        {2, true, {"A & B", "Second"}, 1},  // the last row: the row before it
        {0, true, {"Second"}, 0},           // the next row moves up
        {0, true, {}, -1},                  // the only row: no selection
    };
    for (const Step& s : steps) {
        Answers answers(s.yes);
        ClickRow(s.row);
        const QString name = form->ListView->item(s.row, 0)->text();
        Key(Qt::Key_Delete);
        Settle();
        ASSERT_EQ(answers.texts.size(), 1u) << s.row;
        EXPECT_TRUE(
            answers.texts[0].contains(QStringLiteral("The waypoint \"%1\" will be deleted...").arg(name)))
            << answers.texts[0].toStdString();
        EXPECT_EQ(answers.contents[0], "Are you sure you want to continue?");
        std::vector<QString> rows;
        for (int r = 0; r < form->ListView->rowCount(); ++r)
            rows.push_back(Row(r)[0]);
        EXPECT_EQ(rows, s.left);
        EXPECT_EQ(form->SelectedRow(), s.selected);
        EXPECT_EQ(form->DeleteBt->isEnabled(), s.selected >= 0);
        EXPECT_EQ(Land().Shown().Points().size(), s.left.size());
        std::vector<QString> stored;
        for (const auto& wp : Stored())
            stored.push_back(QString::fromStdString(wp.Name));
        // After a No step nothing has been saved yet, so the store may not exist and is compared
        // only after Yes.
        if (s.yes) {
            EXPECT_EQ(stored, s.left);
        }
    }
    // Deleting the last user waypoint removes the store file rather than leaving an empty one.
    EXPECT_FALSE(QFile::exists(windows::UserWpStorePath()));
}

TEST_F(UserWpFormTest, KeysOfTheList)
{
    Answers answers;
    // Enter and Delete without a selection do nothing.
    Key(Qt::Key_Return);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Space);
    EXPECT_FALSE(form->EditorOpen());
    EXPECT_TRUE(answers.texts.empty());
    // Insert opens the editor as Add does, and a second click on Add closes it again.
    Key(Qt::Key_Insert);
    EXPECT_TRUE(form->AddBt->isChecked());
    EXPECT_TRUE(form->EditorOpen());
    Click(form->AddBt);
    EXPECT_FALSE(form->EditorOpen());
    ClickRow(3);
    Key(Qt::Key_Return);
    // Return on a selected row goes to that waypoint, and here that also builds the terrain.
    EXPECT_TRUE(Land().TerrainReady());
    // Row 3's position, as the double-click test below also uses it.
    EXPECT_EQ(harness->ShownLat, -18.2291);
    EXPECT_EQ(harness->ShownLon, -69.62945);
}

// Going to a waypoint: a full move before the terrain exists, a camera move
// nearby after.
TEST_F(UserWpFormTest, DoubleClickGoesToTheWaypoint)
{
    // Taapaca's row: 18° 6.255' S gives 18 + 6.255/60 = 18.10425 south, and 69° 30.805' W gives
    // 69.5134166…, shown as -69.51342.
    DoubleClickRow(2);
    EXPECT_TRUE(Land().TerrainReady());
    // One full move so far, the one that built the terrain.
    EXPECT_EQ(harness->ShownPositions, 1);
    EXPECT_EQ(harness->ShownLat, -18.10425);
    EXPECT_EQ(harness->ShownLon, -69.51342);
    ASSERT_TRUE(harness->Settle());
    // Once the terrain is settled, a second go-to moves the camera without adding a full move; the
    // camera ends level with the point on Z and short of it on X.
    DoubleClickRow(3);
    EXPECT_EQ(harness->ShownPositions, 1);
    const engine::ScenePoint cannon = engine::GeoToScene(Land().Frame(), -18.2291, -69.62945);
    EXPECT_DOUBLE_EQ(harness->Camera().Eye.Z, cannon.Z);
    EXPECT_LT(harness->Camera().Eye.X, cannon.X);
    // The editor open: no going anywhere.
    Click(form->AddBt);
    DoubleClickRow(0);
    EXPECT_EQ(harness->ShownPositions, 1);
    EXPECT_DOUBLE_EQ(harness->Camera().Eye.Z, cannon.Z);
}

TEST_F(UserWpFormTest, CurrentLocationIsTheEyeOrTheDefaultPosition)
{
    // The Current location button fills the latitude and longitude fields of the open editor.
    Click(form->AddBt);
    Click(form->ActualBt);
    // Before any move there is no eye to read, so the default position is used; its latitude shows
    // as 18° 15.0' S.
    const util::LatLon home = util::DefaultPosition();
    EXPECT_EQ(form->LatEdit->text(), DegMin(util::CoordKind::Latitude, home.lat));
    EXPECT_EQ(form->LonEdit->text(), DegMin(util::CoordKind::Longitude, home.lon));
    EXPECT_EQ(form->LatEdit->text(), "18\u00B0 15.0' S");
    // Longitude first, then latitude, as in the terrain test below.
    Land().MoveTo(12.25, 47.5);
    ASSERT_TRUE(harness->Settle());
    Click(form->ActualBt);
    const engine::TerrainReadout& eye = Land().Readout();
    // The test expects the eye 500/2400 of a degree, about 0.2083°, south of the target latitude.
    EXPECT_NEAR(eye.EyeLat, 47.5 - 500.0 / 2400, 1e-9);
    EXPECT_EQ(form->LatEdit->text(), DegMin(util::CoordKind::Latitude, eye.EyeLat));
    EXPECT_EQ(form->LonEdit->text(), DegMin(util::CoordKind::Longitude, eye.EyeLon));
}

// After a restart the user's waypoints come back as they were; the
// built-in ones come back unchanged, whatever was done to them, and are
// never stored.
TEST_F(UserWpFormTest, RestartBringsBackTheWaypoints)
{
    // A stored waypoint that is not shown, to check that the hidden state comes back after the
    // restart.
    ASSERT_TRUE(windows::WriteUserWpStore(windows::UserWpStorePath(),
                                          {{"Hidden", -18.3, -69.6, 0xC0C0C0, 10, 1, 255, false}})
                    .Ok);
    StartProgram();
    Answers answers;
    Click(form->AddBt);
    // The name holds an en dash, so the restart round-trips a character outside Latin-1.
    Enter(QStringLiteral("Cerro Uturuncu \u2013 cumbre"), QStringLiteral("22 16.2 S"),
          QStringLiteral("67 10.8 W"), QStringLiteral("6008"), true, QStringLiteral("Navy"),
          QStringLiteral("None"));
    Click(form->AddBt);
    Enter(QStringLiteral("\u0141ysica"), QStringLiteral("50.8989"), QStringLiteral("20.8978"),
          QStringLiteral("15"), false, QStringLiteral("Teal"), QStringLiteral("Cilinder"));
    // Change "Taapaca" and delete "Base 1".
    ClickRow(2);
    Click(form->ModifyBt);
    Type(form->NameEdit, QStringLiteral("Changed"));
    Click(form->ApplyBt);
    Settle();
    ClickRow(0);
    Click(form->DeleteBt);
    Settle();
    EXPECT_EQ(Row(1)[0], "Changed");
    EXPECT_EQ(Row(0)[0], "Base 2");
    // Only the delete asks a question; adding and modifying never open a box.
    EXPECT_TRUE(answers.texts.size() == 1u);

    std::vector<std::tuple<std::string, double, double, std::uint32_t, double, int, int, int>> before;
    for (const auto& p : Land().Shown().Points())
        before.emplace_back(p->Name, p->Lat, p->Lon, p->Colour, p->Alt, p->AltKind, p->Icon, p->Visible);
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].Name, "Hidden");
    EXPECT_FALSE(stored[0].Show);
    EXPECT_EQ(stored[1].Name, "Cerro Uturuncu \xE2\x80\x93 cumbre");
    EXPECT_EQ(stored[2].Name, "\xC5\x81ysica");

    StartProgram();
    std::vector<std::tuple<std::string, double, double, std::uint32_t, double, int, int, int>> after;
    for (const auto& p : Land().Shown().Points())
        after.emplace_back(p->Name, p->Lat, p->Lon, p->Colour, p->Alt, p->AltKind, p->Icon, p->Visible);
    ASSERT_EQ(after.size(), 8u);
    // The user's three as they were, after the five built-in ones restored.
    EXPECT_EQ(std::vector(after.begin() + 5, after.end()), std::vector(before.begin() + 4, before.end()));
    EXPECT_EQ(std::get<0>(after[0]), "Base 1");
    EXPECT_EQ(std::get<0>(after[2]), "Taapaca");
    // 22° 16.2' S is -(22 + 0.27) = -22.27.
    EXPECT_EQ(std::get<1>(after[6]), -(22 + 16.2 / 60));
    EXPECT_EQ(std::get<6>(after[6]), engine::IconNone);
    // Index 5 is "Hidden", which comes back not visible.
    EXPECT_EQ(std::get<7>(after[5]), 0);
    EXPECT_EQ(Row(7)[0], "\u0141ysica");
}

// A save that fails leaves the store as it was, says so, and keeps the new
// waypoint in the list. A file size limit makes the write fail as a full
// disk would.
TEST_F(UserWpFormTest, FailedSaveIsReportedAndKeepsTheStore)
{
    ASSERT_TRUE(
        windows::WriteUserWpStore(windows::UserWpStorePath(), {{"Old", 1, 2, 255, 3, 0, 0, true}}).Ok);
    QFile file(windows::UserWpStorePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The store's bytes before the failed save, for the byte-for-byte comparison below.
    const QByteArray before = file.readAll();
    file.close();
    StartProgram();
    Answers answers;
    Click(form->AddBt);
    Type(form->NameEdit, QStringLiteral("New"));
    Type(form->LatEdit, QStringLiteral("10"));
    Type(form->LonEdit, QStringLiteral("20"));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Ignoring SIGXFSZ makes a write past the limit fail instead of killing the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 16 bytes lets no complete store be written.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    Click(form->ApplyBt);
    // The limit and the handler are restored right after Apply, before anything else writes or the
    // file is read back.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    Settle();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_TRUE(answers.texts[0].contains("The waypoints could not be saved."));
    // The box's detail text names the store path that could not be written.
    EXPECT_TRUE(answers.contents[0].contains(windows::UserWpStorePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old store is unchanged, so the failed save did not truncate it.
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(Row(form->ListView->rowCount() - 1)[0], "New");
    EXPECT_EQ(Land().Shown().Points().back()->Name, "New");
}

// A waypoint added in the window stands on the terrain once the view is
// there: its stem and name in its colour.
TEST_F(UserWpFormTest, AddedWaypointIsDrawnOnTheTerrain)
{
    // Counts pixels of exactly the fuchsia the waypoint uses.
    auto fuchsiaPixels = [this] {
        const QImage image = harness->Image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == qRgb(255, 0, 255);
        return n;
    };
    Land().MoveTo(-69.5, -18.25);
    ASSERT_TRUE(harness->Settle());
    harness->Frame();
    // No fuchsia before the waypoint exists, so every fuchsia pixel counted later comes from it.
    EXPECT_EQ(fuchsiaPixels(), 0);
    Click(form->AddBt);
    Enter(QStringLiteral("Camp"), QStringLiteral("18 13 S"), QStringLiteral("69 30 W"), QStringLiteral("200"),
          false, QStringLiteral("Fuchsia"), QStringLiteral("Sphere"));
    // Row 5 is the new waypoint, after the five built-in ones; going to it brings the view there.
    DoubleClickRow(5);
    ASSERT_TRUE(harness->Settle());
    // Several frames are drawn so the waypoint is placed on the ground before the image is read.
    for (int i = 0; i < 3; ++i)
        harness->Frame();
    const engine::WayPoint& camp = *Land().Shown().Points().back();
    // Clamped is set once the waypoint has been placed on the terrain.
    EXPECT_EQ(camp.Clamped, 1);
    EXPECT_NEAR(camp.Y * engine::MetresPerUnit, 3200, 1e-6);  // 200 m above the 3,000 m ground
    harness->SaveShot("user_wp_on_terrain");
    EXPECT_GT(fuchsiaPixels(), 50);
}

}  // namespace
