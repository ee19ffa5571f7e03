// The map data window inside the program: opened from the options menu over
// the program's settings file, once, and closed with the main window; the
// credit of the source in use drawn by the terrain engine's overlay.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/main_form.h"
#include "app/program_windows.h"
#include "engine/land.h"
#include "tiles/service_settings.h"
#include "windows/map_data_form.h"

namespace {

class MapDataInProgram : public testing::Test {
protected:
    // The settings file is read once, when the tile chain is first built:
    // it holds its sources before the first window starts.
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        settingsDir = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir->path());
        QCoreApplication::setOrganizationName(QStringLiteral("Veltrano"));
        QCoreApplication::setApplicationName(QStringLiteral("Veltrano"));
        tiles::ServiceSetting on;
        on.Service.Name = QStringLiteral("loopback");
        // A port nothing listens on: the program asks nobody else.
        on.Service.UrlTemplate = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
        on.Service.Attribution = QStringLiteral("© Loopback tiles, 2026");
        on.Enabled = true;
        tiles::ServiceSetting off = on;
        off.Service.Name = QStringLiteral("unused");
        off.Service.Attribution = QStringLiteral("Not in use");
        off.Enabled = false;
        QSettings settings;
        tiles::WriteServiceSettings(settings, {on, off});
    }
    static void TearDownTestSuite() { settingsDir.reset(); }

    void SetUp() override
    {
        form = std::make_unique<app::MainForm>();
        app::UseProgramToolWindows(*form);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Land != nullptr; }, 5000));
    }
    void TearDown() override { form.reset(); }

    static inline std::unique_ptr<QTemporaryDir> settingsDir;
    std::unique_ptr<app::MainForm> form;
};

TEST_F(MapDataInProgram, OpenedFromTheOptionsMenuOnceAndClosedWithTheMainWindow)
{
    // The item stands with the program's settings, above Quick help.
    const QList<QAction*> actions = form->PopupMenu->actions();
    const qsizetype item = actions.indexOf(form->MapDataBt);
    ASSERT_GE(item, 0);
    EXPECT_EQ(form->MapDataBt->text(), QStringLiteral("Map data..."));
    EXPECT_LT(item, actions.indexOf(form->QuickHelpBt));

    form->MapDataBt->trigger();
    EXPECT_TRUE(form->Tools.Flags.MapDataFormOpen);
    auto* window = dynamic_cast<windows::MapDataForm*>(form->Tools.MapDataForm.data());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(window->Sources().size(), 2u);
    EXPECT_EQ(window->Sources()[0].Service.Name, QStringLiteral("loopback"));
    EXPECT_FALSE(window->Sources()[1].Enabled);

    form->MapDataBt->trigger();
    EXPECT_EQ(form->Tools.MapDataForm.data(), window) << "one window only";

    QPointer<windows::MapDataForm> watch(window);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(form->Tools.Flags.MapDataFormOpen);
}

TEST_F(MapDataInProgram, TheOverlayCreditsTheSourceInUseOnly)
{
    EXPECT_EQ(form->Land->CreditLine(), "Map data: \u00A9 Loopback tiles, 2026");
}

}  // namespace
