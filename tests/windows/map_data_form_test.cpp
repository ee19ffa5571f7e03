// The map data window as the user meets it: the sources of the settings
// file listed, added and changed through the source editor (which refuses
// an address it cannot use), switched on and off, reordered and removed,
// each change written to the settings file at once; and the disk cache's
// size and clearing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "tiles/service_settings.h"
#include "tiles/tile_disk_cache.h"
#include "ui/message_box.h"
#include "windows/map_data_form.h"
#include "windows/service_editor.h"

namespace windows {
namespace {

using tiles::ServiceContent;
using tiles::ServiceSetting;

ServiceSetting Source(const char* name, ServiceContent content, const char* url, const char* credit, bool on)
{
    ServiceSetting setting;
    setting.Service.Name = QString::fromUtf8(name);
    tiles::SetContent(setting.Service, content);
    setting.Service.UrlTemplate = QString::fromUtf8(url);
    setting.Service.Attribution = QString::fromUtf8(credit);
    setting.Enabled = on;
    return setting;
}

// Acts on the source editor once it runs modally; `acted` tells whether it did.
void WithEditor(std::function<void(ServiceEditor&)> act, bool& acted)
{
    acted = false;
    // The timer has no parent and polls every 10 ms because the editor opens modally inside the
    // click the caller makes after this returns; the ticks keep arriving inside the editor's own
    // event loop, so the check runs while the dialog is up.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), &acted] {
        // activeModalWidget is null until the editor's exec has started, and the dynamic_cast
        // passes over any other modal widget; in either case this tick returns and the next one
        // tries again.
        auto* editor = dynamic_cast<ServiceEditor*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        // Stopping before act runs means the callback acts once for each WithEditor call, even if
        // act itself lets events run.
        poll->stop();
        poll->deleteLater();
        // acted refers to the caller's bool, which stays alive because the caller's button click
        // blocks until the editor closes.
        acted = true;
        act(*editor);
        // A test that left it open closes it.
        if (editor->isVisible())
            editor->reject();
    });
    poll->start();
}

void Press(ServiceEditor& editor)
{
    // Clicking Ok as a user would runs the editor's own checks; a refused entry leaves the dialog
    // open with the reason in ProblemLabel.
    editor.Buttons->button(QDialogButtonBox::Ok)->click();
}

class MapDataFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settingsPath = dir.filePath(QStringLiteral("Veltrano.conf"));
        {
            // The inner scope destroys this QSettings, flushing both sources to disk before the
            // form opens the same file with its own QSettings.
            QSettings settings(settingsPath, QSettings::IniFormat);
            tiles::WriteServiceSettings(
                settings, {Source("first", ServiceContent::Imagery, "https://a.example.org/{z}/{x}/{y}.png",
                                  "© A, 2026", true),
                           Source("second", ServiceContent::Terrarium,
                                  "https://b.example.org/{z}/{x}/{y}.png", "", false)});
        }
        // A limit of 1LL << 30 bytes (1073741824) is far above the two 4000-byte entries, so
        // neither is dropped before the tests count them.
        cache = std::make_shared<tiles::TileDiskCache>(dir.filePath(QStringLiteral("tiles")), 1LL << 30);
        // Two keys under the first source give the "in 2 tiles" that the cache label reports.
        for (const char* key : {"first/3/1/1", "first/3/1/2"})
            ASSERT_TRUE(cache->Put(QLatin1String(key), {200, QByteArray(4000, 'x'), 0, {}, {}}));
        // The form is given a maker of QSettings over the temporary file rather than one object,
        // so what it writes and what Saved reads go through the same file.
        form = new MapDataForm(
            nullptr, flags,
            [this] { return std::make_unique<QSettings>(settingsPath, QSettings::IniFormat); }, cache);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    // form is a QPointer, so data() is null if the form is already gone, and deleting null does
    // nothing.
    void TearDown() override { delete form.data(); }

    // The list as the settings file now holds it.
    std::vector<ServiceSetting> Saved() const
    {
        // A fresh QSettings on each call reads what the form has written by now, not a copy held
        // since SetUp.
        QSettings settings(settingsPath, QSettings::IniFormat);
        return tiles::ReadServiceSettings(settings);
    }
    QString Cell(int row, int column) const { return form->ListView->item(row, column)->text(); }
    QStringList SavedNames() const
    {
        QStringList names;
        for (const ServiceSetting& s : Saved())
            names.push_back(s.Service.Name);
        return names;
    }

    QTemporaryDir dir;
    QString settingsPath;
    // The form sets MapDataFormOpen while it exists and clears it on closing, as the first test
    // checks.
    ui::ProgramFlags flags;
    std::shared_ptr<tiles::TileDiskCache> cache;
    QPointer<MapDataForm> form;
};

TEST_F(MapDataFormTest, ListsTheSourcesOfTheSettingsFile)
{
    EXPECT_TRUE(flags.MapDataFormOpen);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Map data"));
    ASSERT_EQ(form->ListView->rowCount(), 2);
    EXPECT_EQ(Cell(0, MapDataForm::NameColumn), QStringLiteral("first"));
    EXPECT_EQ(Cell(0, MapDataForm::KindColumn), QStringLiteral("Imagery"));
    EXPECT_EQ(Cell(0, MapDataForm::AddressColumn), QStringLiteral("https://a.example.org/{z}/{x}/{y}.png"));
    // Source never sets a maximum zoom, so the 18 in this column is what an unset TileService
    // carries.
    EXPECT_EQ(Cell(0, MapDataForm::ZoomColumn), QStringLiteral("18"));
    EXPECT_EQ(Cell(0, MapDataForm::CreditColumn), QStringLiteral("© A, 2026"));
    EXPECT_EQ(Cell(1, MapDataForm::KindColumn), QStringLiteral("Elevation (Terrarium)"));
    EXPECT_EQ(form->ListView->item(0, MapDataForm::EnabledColumn)->checkState(), Qt::Checked);
    EXPECT_EQ(form->ListView->item(1, MapDataForm::EnabledColumn)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form->RestartLabel->text(), QStringLiteral("Changes take effect when Veltrano is restarted."));
    EXPECT_TRUE(form->RestartLabel->isVisible());
    // The cache's two entries and their size.
    EXPECT_TRUE(form->CacheLabel->text().contains(QLatin1String(" in 2 tiles")))
        << form->CacheLabel->text().toStdString();
    // The size part follows the system locale's formatting, so the test builds the same string
    // from UsedBytes rather than a fixed text.
    EXPECT_TRUE(form->CacheLabel->text().contains(QLocale::system().formattedDataSize(cache->UsedBytes())));

    form->close();
    EXPECT_FALSE(flags.MapDataFormOpen);
}

TEST_F(MapDataFormTest, AddedThroughTheEditorWhichRefusesABadAddress)
{
    bool acted = false;
    QString refusal;
    bool stayedOpen = false;
    // The editor hook must be armed before AddBt is clicked, because the click does not return
    // until the modal editor closes.
    WithEditor(
        [&](ServiceEditor& editor) {
            EXPECT_TRUE(editor.EnabledCheck->isChecked()) << "a new source is on";
            editor.NameEdit->setText(QStringLiteral("relief"));
            // Index 2 of the kind box is Terrain-RGB, as the row's kind text and ContentOf confirm
            // below; index 1 is Terrarium.
            editor.KindBox->setCurrentIndex(2);
            // This first address has no {y} and is refused; the second has {y} but uses {s} while
            // no sub-domains are given, and is refused for that.
            editor.UrlEdit->setText(QStringLiteral("https://{s}.relief.example.org/{z}/{x}.png"));
            Press(editor);
            stayedOpen = editor.isVisible();
            refusal = editor.ProblemLabel->text();
            editor.UrlEdit->setText(QStringLiteral("https://{s}.relief.example.org/{z}/{x}/{y}.png"));
            Press(editor);
            const QString noSubdomains = editor.ProblemLabel->text();
            EXPECT_TRUE(noSubdomains.contains(QLatin1String("sub-domains"))) << noSubdomains.toStdString();
            // Uneven spacing around the commas is trimmed away: the saved list is exactly a, b, c.
            editor.SubdomainsEdit->setText(QStringLiteral("a, b,c"));
            editor.TmsCheck->setChecked(true);
            // Tile size index 1 is saved as 512.
            editor.TileSizeBox->setCurrentIndex(1);
            editor.MaxZoomSpin->setValue(14);
            editor.AttributionEdit->setText(QStringLiteral("Relief © Example, CC BY 4.0"));
            Press(editor);
        },
        acted);
    form->AddBt->click();
    ASSERT_TRUE(acted);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(refusal.contains(QLatin1String("it lacks {y}"))) << refusal.toStdString();

    ASSERT_EQ(form->ListView->rowCount(), 3);
    // The newly added source becomes the selected row.
    EXPECT_EQ(form->SelectedRow(), 2);
    EXPECT_EQ(Cell(2, MapDataForm::KindColumn), QStringLiteral("Elevation (Terrain-RGB)"));
    EXPECT_EQ(Cell(2, MapDataForm::ZoomColumn), QStringLiteral("14"));
    const std::vector<ServiceSetting> saved = Saved();
    ASSERT_EQ(saved.size(), 3u);
    const tiles::TileService& added = saved[2].Service;
    EXPECT_EQ(added.Name, QStringLiteral("relief"));
    EXPECT_EQ(tiles::ContentOf(added), ServiceContent::TerrainRgb);
    EXPECT_EQ(added.UrlTemplate, QStringLiteral("https://{s}.relief.example.org/{z}/{x}/{y}.png"));
    EXPECT_EQ(added.Subdomains, (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(added.Tms);
    EXPECT_EQ(added.TileSize, 512);
    EXPECT_EQ(added.MaxZoom, 14);
    EXPECT_EQ(added.Attribution, QStringLiteral("Relief © Example, CC BY 4.0"));
    EXPECT_TRUE(saved[2].Enabled);

    // A second source of the same name, then cancelled: nothing changes.
    QString duplicate;
    WithEditor(
        [&](ServiceEditor& editor) {
            // "First" differs from the existing "first" only in case, yet it is refused, so names
            // are compared without regard to case; the message quotes the name as typed.
            editor.NameEdit->setText(QStringLiteral("First"));
            editor.UrlEdit->setText(QStringLiteral("https://c.example.org/{z}/{x}/{y}.png"));
            Press(editor);
            duplicate = editor.ProblemLabel->text();
            // Cancelling after a refusal leaves both the table and the file at three sources.
            editor.reject();
        },
        acted);
    form->AddBt->click();
    ASSERT_TRUE(acted);
    EXPECT_TRUE(duplicate.contains(QLatin1String("named \"First\""))) << duplicate.toStdString();
    EXPECT_EQ(form->ListView->rowCount(), 3);
    EXPECT_EQ(Saved().size(), 3u);
}

TEST_F(MapDataFormTest, EditedSwitchedReorderedAndRemoved)
{
    // Edit the second source: its fields come filled in; a name of its own
    // stays its own.
    form->ListView->selectRow(1);
    bool acted = false;
    WithEditor(
        [&](ServiceEditor& editor) {
            EXPECT_EQ(editor.NameEdit->text(), QStringLiteral("second"));
            // The second source was written as Terrarium in SetUp, so the editor opens on kind
            // index 1.
            EXPECT_EQ(editor.KindBox->currentIndex(), 1);
            EXPECT_FALSE(editor.EnabledCheck->isChecked());
            editor.AttributionEdit->setText(QStringLiteral("Heights: B, 2026"));
            editor.MaxZoomSpin->setValue(12);
            Press(editor);
        },
        acted);
    form->EditBt->click();
    ASSERT_TRUE(acted);
    EXPECT_EQ(Cell(1, MapDataForm::CreditColumn), QStringLiteral("Heights: B, 2026"));
    std::vector<ServiceSetting> saved = Saved();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].Service.Attribution, QStringLiteral("Heights: B, 2026"));
    EXPECT_EQ(saved[1].Service.MaxZoom, 12);
    // Fields the editor left untouched, such as the address, are saved unchanged.
    EXPECT_EQ(saved[1].Service.UrlTemplate, QStringLiteral("https://b.example.org/{z}/{x}/{y}.png"));

    // The checkbox switches a source on.
    form->ListView->item(1, MapDataForm::EnabledColumn)->setCheckState(Qt::Checked);
    // Ticking the cell saves at once without going through the editor; the first source's state is
    // left as it was.
    EXPECT_TRUE(Saved()[1].Enabled);
    EXPECT_TRUE(Saved()[0].Enabled);

    // Order: the second goes up; Up is then off, Down on.
    form->ListView->selectRow(1);
    // Row 1 is the last row, so Down is off before the move.
    EXPECT_FALSE(form->DownBt->isEnabled());
    form->UpBt->click();
    EXPECT_EQ(SavedNames(), (QStringList{"second", "first"}));
    // The selection follows the moved source to its new row.
    EXPECT_EQ(form->SelectedRow(), 0);
    EXPECT_EQ(Cell(0, MapDataForm::NameColumn), QStringLiteral("second"));
    EXPECT_FALSE(form->UpBt->isEnabled());
    EXPECT_TRUE(form->DownBt->isEnabled());
    form->DownBt->click();
    EXPECT_EQ(SavedNames(), (QStringList{"first", "second"}));
    EXPECT_EQ(form->SelectedRow(), 1);

    // Removing asks first: No keeps it, Yes removes it.
    for (const auto& [answer, left] : {std::pair{QMessageBox::No, QStringList{"first", "second"}},
                                       std::pair{QMessageBox::Yes, QStringList{"first"}}}) {
        QString asked;
        // answer is copied into the capture by name because a structured binding cannot be
        // captured directly before C++20.
        ui::ScopedMessageBoxHook hook([&, answer = answer](QMessageBox& box) {
            asked = box.text();
            return box.button(answer);
        });
        // Row 1 is selected again on each pass, since the No pass must leave the same source
        // selected for the Yes pass to remove.
        form->ListView->selectRow(1);
        form->RemoveBt->click();
        EXPECT_TRUE(asked.contains(QLatin1String("second"))) << asked.toStdString();
        EXPECT_EQ(SavedNames(), left);
        // left.size() is a qsizetype and rowCount an int; both are 2 and then 1 here.
        EXPECT_EQ(form->ListView->rowCount(), left.size());
    }
    // After the last row is removed the selection falls back to row 0, now the only row, so Down
    // is off.
    EXPECT_EQ(form->SelectedRow(), 0);
    EXPECT_FALSE(form->DownBt->isEnabled());
}

TEST_F(MapDataFormTest, ClearsTheCacheWhenTheUserSaysYes)
{
    // The button is on because the cache holds the two entries written in SetUp.
    ASSERT_TRUE(form->ClearCacheBt->isEnabled());
    {
        // Each hook lives in its own scope, so the No answer cannot reach the second click.
        ui::ScopedMessageBoxHook no([](QMessageBox& box) { return box.button(QMessageBox::No); });
        form->ClearCacheBt->click();
    }
    EXPECT_EQ(cache->EntryCount(), 2u);
    {
        ui::ScopedMessageBoxHook yes([](QMessageBox& box) { return box.button(QMessageBox::Yes); });
        form->ClearCacheBt->click();
    }
    EXPECT_EQ(cache->EntryCount(), 0u);
    // A second cache opened over the same folder also counts nothing, so clearing removed the
    // files on disk and not only the in-memory count.
    EXPECT_EQ(tiles::TileDiskCache(cache->Folder(), 1LL << 30).EntryCount(), 0u);
    EXPECT_TRUE(form->CacheLabel->text().contains(QLatin1String(" in 0 tiles")));
    // With the cache empty, the clear button turns off.
    EXPECT_FALSE(form->ClearCacheBt->isEnabled());
}

TEST_F(MapDataFormTest, NothingClippedAtItsSmallestSize)
{
    // Laid out: each control gets at least the room its text needs.
    form->resize(form->minimumSizeHint());
    // Processing events lets the layout apply the resize before any geometry is read.
    QApplication::processEvents();
    for (QWidget* control :
         std::initializer_list<QWidget*>{form->AddBt, form->EditBt, form->UpBt, form->DownBt, form->RemoveBt,
                                         form->ClearCacheBt, form->CloseBt}) {
        EXPECT_GE(control->width(), control->minimumSizeHint().width())
            << control->objectName().toStdString();
        EXPECT_GE(control->height(), control->minimumSizeHint().height());
        // Besides being large enough, each control must lie wholly inside the window.
        EXPECT_TRUE(form->rect().contains(control->geometry()));
    }
    for (QLabel* label : {form->RestartLabel, form->CacheLabel}) {
        // Labels are held to their full sizeHint width, a stricter test than the buttons'
        // minimumSizeHint.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_TRUE(form->rect().contains(label->geometry()));
    }
}

}  // namespace
}  // namespace windows
