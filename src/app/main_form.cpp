/*
 * Builds the main window: an OpenGL panel filling the window, a button strip anchored at the top
 * right with an options menu, and the position and feature panels. The panel passes its GL set-up,
 * resize, paint, mouse and wheel events to the form. The form hands drawing to the frame loop and
 * input to the camera. The engine, its camera link, the track follower and the place names are
 * made only after the first show, in a queued call, so everything that uses them checks for null.
 * Keys are caught by a filter on the window handle. Track recording, saving and recovery go
 * through message boxes.
 */
#include "app/main_form.h"

#include "app/about_form.h"
#include "app/button_glyphs.h"
#include "app/feature_panel.h"
#include "app/help_form.h"
#include "app/menu_strip.h"
#include "app/panel_toggle.h"
#include "app/position_panel.h"
#include "app/view_capture.h"
#include "camera/camera.h"
#include "engine/camera_link.h"
#include "engine/gl_text.h"
#include "engine/land.h"
#include "engine/texture_loader.h"
#include "online/notice_check.h"
#include "places/place_names.h"
#include "places/place_tables.h"
#include "tiles/tile_reading.h"
#include "ui/message_box.h"
#include "ui/program.h"
#include "util/coord_text.h"
#include "windows/user_waypoints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

namespace app {
namespace {

// In the options menu, %1 fills a selected item and %2 borders it, while %3 draws the menu's
// border and the separators. Items and separators start 30 pixels in, which leaves a column for
// the check marks.
QString MenuStyle()
{
    const QColor selection = QColor(232, 243, 255);
    const QColor border = QColor(183, 219, 255);
    const QColor iconColumn = QColor(214, 214, 214);
    return QStringLiteral(
               "QMenu { font-family: 'DejaVu Sans'; font-size: 11px; background: white;"
               " border: 1px solid %3; padding: 2px 0px; }"
               "QMenu::item { padding: 4px 18px 4px 30px; border: 1px solid transparent; color: black; }"
               "QMenu::item:selected { background: %1; border: 1px solid %2; }"
               "QMenu::item:disabled { color: #8c8c8c; }"
               "QMenu::separator { height: 1px; background: %3; margin: 3px 0px 3px 30px; }"
               "QMenu::indicator { width: 13px; height: 13px; left: 6px; }")
        .arg(selection.name(), border.name(), iconColumn.name());
}

}  // namespace

OpenGLPanel::OpenGLPanel(MainForm* form) : QOpenGLWidget(form), form_(form)
{
    // Mouse tracking delivers moves with no button held, which the strip's slide and the camera
    // both receive.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void OpenGLPanel::initializeGL()
{
    form_->InitOpenGL();
}

void OpenGLPanel::resizeGL(int width, int height)
{
    // The loop works in device pixels, so the size is scaled by the panel's ratio. For example,
    // 800 by 600 at ratio 1.5 becomes 1200 by 900.
    const qreal ratio = devicePixelRatioF();
    form_->Loop->SetViewport(qRound(width * ratio), qRound(height * ratio), ratio);
}

void OpenGLPanel::paintGL()
{
    form_->Loop->Draw();
}

void OpenGLPanel::mousePressEvent(QMouseEvent* event)
{
    form_->PressMouse(event);
}

void OpenGLPanel::mouseReleaseEvent(QMouseEvent*)
{
    form_->ReleaseMouse();
}

void OpenGLPanel::mouseMoveEvent(QMouseEvent* event)
{
    form_->MoveMouse(event);
}

void OpenGLPanel::wheelEvent(QWheelEvent* event)
{
    form_->TurnWheel(event);
}

MainForm::MainForm() : Tools(*this), StripState(app::StripAtRest)
{
    setWindowTitle(QString::fromUtf8(ui::ApplicationTitle));

    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, QColor(228, 231, 237));
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);

    // The panel is made before the strip so the strip, a later sibling, lies above it.
    OpenGLPanel = new app::OpenGLPanel(this);

    MenuPanel = new QWidget(this);
    MenuPanel->setAutoFillBackground(true);
    QPalette strip = MenuPanel->palette();
    strip.setColor(QPalette::Window, QColor(235, 235, 235));
    MenuPanel->setPalette(strip);
    MenuPanel->resize(app::StripWidth, app::StripHeight);

    // The buttons are 24 by 22 and sit 26 pixels apart along the strip. NoFocus keeps a click on a
    // button from taking the keyboard focus.
    const auto makeButton = [this](int x, const char* hint, app::Glyph glyph) {
        auto* button = new QToolButton(MenuPanel);
        button->setGeometry(x, 4, 24, 22);
        button->setIcon(app::GlyphIcon(glyph));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromUtf8(hint));
        button->setToolTipDuration(10000);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    PositionBt = makeButton(4, "Select geographic position", app::Glyph::Position);
    WorldMapBt = makeButton(30, "Show world map", app::Glyph::WorldMap);
    LoadFilesBt = makeButton(56, "Open different file formats", app::Glyph::OpenFiles);
    UserWaypointsBt = makeButton(82, "Create and store waypoints", app::Glyph::Waypoints);
    FeaturesBt = makeButton(108, "Select geographic features", app::Glyph::Features);
    OptionBt = makeButton(134, "More options...", app::Glyph::Options);

    PopupMenu = new QMenu(this);
    PopupMenu->setStyleSheet(MenuStyle());
    JoystickBt = PopupMenu->addAction(QStringLiteral("Enable Joystick support"));
    JoystickBt->setCheckable(true);
    SaveTrackingBt = PopupMenu->addAction(QStringLiteral("Track log recorder (KML)"));
    SaveTrackingBt->setCheckable(true);
    SaveViewBt = PopupMenu->addAction(QStringLiteral("Save current view to JPG"));
    DynamicResolutionBt = PopupMenu->addAction(QStringLiteral("Lower resolution when drawing is slow"));
    // The item is checked from the start to match the loop's default. Toggled also follows later
    // setChecked calls.
    DynamicResolutionBt->setCheckable(true);
    DynamicResolutionBt->setChecked(true);
    MapDataBt = PopupMenu->addAction(QStringLiteral("Map data..."));
    PopupMenu->addSeparator();
    QuickHelpBt = PopupMenu->addAction(QStringLiteral("Quick help..."));
    AboutBt = PopupMenu->addAction(QStringLiteral("About..."));

    connect(OptionBt, &QToolButton::clicked, this, &MainForm::ShowOptionsMenu);
    connect(JoystickBt, &QAction::triggered, this, &MainForm::ToggleJoystick);
    connect(SaveTrackingBt, &QAction::triggered, this, &MainForm::ToggleTrackRecording);
    connect(SaveViewBt, &QAction::triggered, this, &MainForm::SaveView);
    connect(DynamicResolutionBt, &QAction::toggled, this,
            [this](bool on) { Loop->SetDynamicResolution(on); });
    connect(LoadFilesBt, &QToolButton::clicked, this, [this] { Tools.ShowLoadForm(); });
    connect(UserWaypointsBt, &QToolButton::clicked, this, [this] { Tools.ShowUserWpForm(); });
    connect(WorldMapBt, &QToolButton::clicked, this, [this] { Tools.ShowMapForm(); });
    connect(MapDataBt, &QAction::triggered, this, [this] { Tools.ShowMapDataForm(); });
    connect(PositionBt, &QToolButton::clicked, this, &MainForm::TogglePositionPanel);
    connect(FeaturesBt, &QToolButton::clicked, this, &MainForm::ToggleFeaturePanel);
    connect(QuickHelpBt, &QAction::triggered, this, &MainForm::ShowQuickHelp);
    connect(AboutBt, &QAction::triggered, this, &MainForm::ShowAbout);

    PositionPanel = new app::PositionPanel(this);
    FeaturePanel = new app::FeaturePanel(this);
    // The panels reach the form and each other only through these callbacks.
    PositionPanel->TogglePositionPanel = [this] { TogglePositionPanel(); };
    PositionPanel->ApplyFeatureFilter = [this] { FeaturePanel->ApplyFeatureFilter(); };
    PositionPanel->GoToPosition = [this](double lat, double lon) { GoToPosition(lat, lon); };
    PositionPanel->ResetCamera = [this] { Camera->Reset(); };
    FeaturePanel->ToggleFeaturePanel = [this] { ToggleFeaturePanel(); };
    // This is null until StartEngine has made the place names.
    FeaturePanel->Filter = [this] { return PlaceNames ? &PlaceNames->Filter : nullptr; };
    // The start position, in the form the fields show.
    const util::LatLon start = util::DefaultPosition();
    PositionPanel->LatEdit->setText(
        QString::fromStdString(util::FormatDegMin(util::CoordKind::Latitude, start.lat)));
    PositionPanel->LonEdit->setText(
        QString::fromStdString(util::FormatDegMin(util::CoordKind::Longitude, start.lon)));

    // The camera starts 250 units south of the origin, 50 up, looking north.
    Camera = std::make_unique<camera::Camera>();
    Camera->Setup({-250, 50, 0, 0, 0, 1000, 0, 10000});
    Camera->MinAltitudeOn = true;
    Camera->MaxAltitudeOn = true;

    // Follow is null until the engine starts, so MoveCamera does nothing on the start screen.
    app::FrameHost frames;
    frames.Redraw = [this] { OpenGLPanel->update(); };
    frames.MoveCamera = [this] {
        if (Follow)
            Follow->Tick();
    };
    frames.Recording = [this] { return TrackRecorder.Recording(); };
    frames.RecordTrackPoint = [this] { RecordTrackPoint(); };
    frames.AfterTick = [this] { SlideMenuPanel(); };
    // The loop keeps a reference to the Land pointer itself, so it sees the engine once
    // StartEngine fills it and loses it again when it is reset.
    Loop = std::make_unique<app::FrameLoop>(nullptr, *Camera, Land, std::move(frames));

    // The tables are loaded here because StartEngine passes their regions to the place names.
    PlaceTables = std::make_unique<places::PlaceTables>();
    places::LoadPlaceTables(*PlaceTables);

    // The joystick is polled every 10 ms, but the timer starts here only if the camera captured
    // one at construction.
    JoystickTimer = new QTimer(this);
    JoystickTimer->setInterval(10);
    connect(JoystickTimer, &QTimer::timeout, this, [this] { Camera->PollJoystick(); });
    if (Camera->JoystickCaptured)
        JoystickTimer->start();

    resize(640, 480);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainForm::~MainForm()
{
    // The timers stop first so no tick or poll reaches parts being torn down. The place names and
    // the follower, both built on the engine, go before the engine does.
    Loop->RenderTimer->stop();
    JoystickTimer->stop();
    PlaceNames.reset();
    Follow.reset();
    Land.reset();
    // GL objects are freed with the context current, and only when the panel ever got a valid
    // context.
    if (OpenGLPanel->isValid()) {
        OpenGLPanel->makeCurrent();
        FreeGLObjects();
        OpenGLPanel->doneCurrent();
    }
}

void MainForm::FreeGLObjects()
{
    engine::KillFont();
    if (Loop->LogoTexture != 0)
        glDeleteTextures(1, &Loop->LogoTexture);
    // The name is cleared so a later call does not delete it again.
    Loop->LogoTexture = 0;
}

void MainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    StartOnFirstShow();
}

void MainForm::StartOnFirstShow()
{
    // This runs only once per window life.
    if (firstShown_)
        return;
    firstShown_ = true;
    // Keys reach the window before any of its controls, so the arrow keys
    // steer whichever control has the focus.
    windowHandle()->installEventFilter(this);
    Loop->RenderTimer->start();
    // The queued calls run after the show event returns, once the panel has been shown and has
    // asked for its context.
    QMetaObject::invokeMethod(this, &MainForm::StartEngine, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &MainForm::OfferLeftBehindTrack, Qt::QueuedConnection);
}

void MainForm::StartEngine()
{
    // A shown panel has asked for its GL context by now; a window system
    // that could give none leaves nothing to draw with: the program cannot run.
    if (OpenGLPanel->isVisible() && !OpenGLPanel->size().isEmpty() && !OpenGLPanel->isValid()) {
        Loop->RenderTimer->stop();
        ui::ShowMessageBox(this, QStringLiteral("Error"), QString(), QMessageBox::Ok, QMessageBox::Critical,
                           QStringLiteral("Unable to create an OpenGL rendering context."));
        QCoreApplication::exit(1);
        return;
    }
    // The start screen shows until the engine is placed at a position.
    TileSourceWarmUp = std::jthread(tiles::PrepareTileSources);
    // The engine is built with the panel's context current. Its host can make that context current
    // again later.
    OpenGLPanel->makeCurrent();
    engine::LandHost host;
    host.MakeCurrent = [this] { OpenGLPanel->makeCurrent(); };
    host.ShowPosition = [this](double lat, double lon) { PositionPanel->ShowPosition(lat, lon); };
    host.SetCurrentCell = [this](double lon, double lat) { Tools.SetCurrentCell(lon, lat); };
    CameraView = std::make_unique<engine::CameraLink>(*Camera);
    Land = std::make_unique<engine::Land>(*CameraView, std::move(host), tiles::DefaultTileChain());
    Land->SetCreditLine(app::MapCreditLine(tiles::ConfiguredServiceCredits()).toStdString());
    // The follower gets the engine through a getter, so it sees null once Land is reset.
    Follow = std::make_unique<app::TrackFollow>(nullptr, *CameraView, [this] { return Land.get(); });
    windows::LoadUserWaypoints(Land->Shown());
    PlaceNames = std::make_unique<places::PlaceNames>(*Land, PlaceTables->Regions, tiles::DefaultTileChain());
    QMetaObject::invokeMethod(this, &MainForm::StartNotice, Qt::QueuedConnection);
}

void MainForm::StartNotice()
{
    // Closing calls Stop on this check.
    Notice = std::make_unique<online::NoticeCheck>(Service, this);
    Notice->Start();
}

void MainForm::TogglePositionPanel()
{
    app::TogglePositionPanel(*PositionPanel, *FeaturePanel);
}

void MainForm::ToggleFeaturePanel()
{
    app::ToggleFeaturePanel(*PositionPanel, *FeaturePanel);
}

void MainForm::ShowQuickHelp()
{
    // The card is modal and is destroyed when exec returns.
    app::HelpForm form(this);
    form.exec();
}

void MainForm::ShowAbout()
{
    app::AboutForm form(this, Service, tiles::ConfiguredServiceCredits());
    form.exec();
}

void MainForm::GoToPosition(double lat, double lon)
{
    // The position is ignored until the engine exists. The engine takes longitude first.
    if (!Land)
        return;
    Land->MoveTo(lon, lat);
    if (PositionPanel->isVisible())
        TogglePositionPanel();
}

void MainForm::InitOpenGL()
{
    // This is called from initializeGL with the panel's context current.
    Loop->InitGL();
    // The logo is loaded outside GL set-up: a failure shows a message box,
    // whose event loop must not run inside initializeGL.
    Loop->LogoTexture = 0;
    // Until LoadLogo runs or if it fails, LogoTexture stays 0, which the loop treats as having no
    // logo.
    QMetaObject::invokeMethod(this, &MainForm::LoadLogo, Qt::QueuedConnection);
}

void MainForm::LoadLogo()
{
    // The texture is created in the panel's context. A failure with empty text shows no message.
    OpenGLPanel->makeCurrent();
    GLuint texture = 0;
    engine::TextureFailure failure;
    if (engine::LoadTexture("MainLogo.jpg", texture, true, &failure))
        Loop->LogoTexture = texture;
    else if (!failure.text.isEmpty())
        ui::ShowMessageBox(this, failure.caption, QString(), QMessageBox::Ok, QMessageBox::NoIcon,
                           failure.text);
    OpenGLPanel->doneCurrent();
}

bool MainForm::TerrainReady() const
{
    return Loop->TerrainReady();
}

void MainForm::SlideMenuPanel()
{
    // This is called after every tick. AdvanceStrip steps the strip's top according to StripState,
    // and the strip is moved only when the top changed.
    int top = MenuPanel->y();
    app::AdvanceStrip(top, StripState);
    if (top != MenuPanel->y())
        MenuPanel->move(MenuPanel->x(), top);
}

void MainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The GL panel always fills the window, and the strip is re-anchored to the new width.
    OpenGLPanel->setGeometry(rect());
    PlaceMenuPanel();
}

void MainForm::PlaceMenuPanel()
{
    // Anchored to the top right corner.
    MenuPanel->move(width() - MenuPanel->width(), MenuPanel->y());
    MenuPanel->raise();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::KeyPress)
            PressKey(static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::KeyRelease)
            ReleaseKey(static_cast<QKeyEvent*>(event));
    }
    // The event is always passed on, so keys still reach the focused control after steering the
    // camera.
    return QWidget::eventFilter(watched, event);
}

void MainForm::PressKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        // Auto-repeat is ignored so holding F3 does not flicker the line on and off.
        if (!event->isAutoRepeat())
            Loop->ShowFrameTime = !Loop->ShowFrameTime;
        return;
    }
    // A replay takes its keys first: Escape ends it before a recording.
    if (Follow && !event->isAutoRepeat() && Follow->PressKey(event->key()))
        return;
    const auto key = static_cast<Qt::Key>(event->key());
    // Escape ends a recording and still goes on to the camera.
    if (key == Qt::Key_Escape && TrackRecorder.Recording())
        ToggleTrackRecording();
    Camera->KeyDown(key);
}

void MainForm::ReleaseKey(QKeyEvent* event)
{
    // Auto-repeat sends release and press pairs while a key is held down.
    if (event->isAutoRepeat())
        return;
    Camera->KeyUp(static_cast<Qt::Key>(event->key()));
}

void MainForm::PressMouse(QMouseEvent* event)
{
    // Any click on the panel hides both side panels.
    const QPoint at = event->position().toPoint();
    Camera->MouseDown(at.x(), at.y());
    PositionPanel->hide();
    FeaturePanel->hide();
}

void MainForm::ReleaseMouse()
{
    Camera->MouseUp();
}

void MainForm::MoveMouse(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Camera->MouseMove(at.x(), at.y(), event->buttons());
    // The strip's state follows the pointer's position against the panel's width.
    StripState = app::StripStateAfterPointer(StripState, at.x(), at.y(), OpenGLPanel->width());
}

void MainForm::TurnWheel(QWheelEvent* event)
{
    // angleDelta is in eighths of a degree, so dividing by 8 gives degrees; one usual notch of 120
    // gives 15. ignore lets the event travel on to the parent.
    Camera->Wheel(event->angleDelta().y() / 8);
    event->ignore();
}

void MainForm::ShowOptionsMenu()
{
    // The items are enabled again on each opening. Those that need terrain are off on the start
    // screen, and the joystick item is also off once the joystick has failed.
    JoystickBt->setEnabled(!Camera->JoystickFailed && TerrainReady());
    SaveViewBt->setEnabled(TerrainReady());
    SaveTrackingBt->setEnabled(TerrainReady());
    // The menu opens at the centre of the options button, which is mapped from the strip's
    // position into global coordinates.
    PopupMenu->popup(mapToGlobal(MenuPanel->pos() + OptionBt->geometry().center()));
}

void MainForm::ToggleJoystick()
{
    Camera->JoystickEnabled = JoystickBt->isChecked();
}

void MainForm::OpenHandedFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // The window is brought back from minimized and to the front. Only the first path is opened.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    Tools.OpenFileInLoadForm(paths.first());
}

void MainForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // The tool windows are hidden while the window is minimized and shown again when it comes back
    // from minimized.
    if (isMinimized()) {
        Tools.SetVisible(false);
    } else if (change->oldState() & Qt::WindowMinimized) {
        Tools.SetVisible(true);
        activateWindow();
    }
}

void MainForm::closeEvent(QCloseEvent* event)
{
    // A request still under way is dropped: closing never waits for it.
    if (Notice)
        Notice->Stop();
    ShutDown();
    event->accept();
}

void MainForm::ShutDown()
{
    // A recording is the user's: closing ends it as the menu item does.
    if (TrackRecorder.Recording())
        ToggleTrackRecording();
    Tools.CloseWithOwner();
    hide();
    // The render timer stops before the engine is reset, so no tick sees a half-dismantled engine.
    Loop->RenderTimer->stop();
    // Its loader threads stop with it; a load under way is abandoned.
    PlaceNames.reset();
    Follow.reset();
    Land.reset();
}

void MainForm::ToggleTrackRecording()
{
    if (TrackRecorder.Recording()) {
        // Unchecking is needed because triggering the checkable item has already flipped its
        // check.
        SaveTrackingBt->setChecked(false);
        SaveTrack(TrackRecorder.Stop());
        return;
    }
    const int answer = ui::ShowMessageBox(
        this, QString::fromUtf8(ui::ApplicationTitle), QStringLiteral("Track log recorder..."),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
        QStringLiteral(
            "This function will capture all your movements and will create a Track file in KML format. "
            "Every new waypoint is taken only if it differs in 100mts or more than the previous one. "
            "Please click YES if you want to capture Track in 3D mode (every waypoint with absolute "
            "altitude) or click NO to capture waypoints clamped to the ground."));
    // Yes records absolute altitudes and No clamps to the ground. Cancel, closing the box, or
    // having no engine leaves the item unchecked.
    if ((answer != QMessageBox::Yes && answer != QMessageBox::No) || !Land) {
        SaveTrackingBt->setChecked(false);
        return;
    }
    const engine::TerrainReadout here = Land->Readout();
    // The eye's absolute altitude is its AGL plus the ground elevation beneath it. For example,
    // 300 AGL over ground at 1200 gives 1500.
    TrackRecorder.Start(answer == QMessageBox::Yes ? app::TrackMode::Absolute : app::TrackMode::Clamped,
                        here.EyeLat, here.EyeLon, here.Agl + here.GroundElevation);
    SaveTrackingBt->setChecked(true);
}

void MainForm::RecordTrackPoint()
{
    // The frame loop calls this after each step while recording.
    if (!Land)
        return;
    const engine::TerrainReadout here = Land->Readout();
    TrackRecorder.RecordTrackPoint(here.EyeLat, here.EyeLon, here.Agl + here.GroundElevation);
}

void MainForm::SaveTrack(const std::string& kml)
{
    TrackDialog.Filters = {QStringLiteral("KML files (Keyhole Markup Language)(*.kml)")};
    TrackDialog.FilterIndex = 1;
    TrackDialog.FileName = app::ProposedName(TrackDialog.FileName, QStringLiteral(".kml"));
    const QByteArray bytes = QByteArray::fromStdString(kml);
    app::SaveThroughDialog(
        this, TrackDialog,
        [](const QString& chosen, int&) {
            // A chosen name without an extension gets ".kml"; any other extension is kept.
            return app::ExtensionOf(chosen).isEmpty() ? chosen + QStringLiteral(".kml") : chosen;
        },
        [&bytes](const QString& path) { return app::WriteWholeFile(path, bytes); });
    // The recovery copy is dropped once the dialog returns.
    TrackRecorder.DiscardRecovery();
}

void MainForm::OfferLeftBehindTrack()
{
    const QString& path = TrackRecorder.RecoveryPath();
    // This runs once, queued at the first show. There is nothing to offer without a recovery file
    // or while a recording is running.
    if (!QFile::exists(path) || TrackRecorder.Recording())
        return;
    const std::optional<std::string> kml = app::TrackRecorder::LeftBehind(path);
    if (!kml) {
        // A recording that ended before its first point holds nothing.
        TrackRecorder.DiscardRecovery();
        return;
    }
    const int answer = ui::ShowMessageBox(
        this, QString::fromUtf8(ui::ApplicationTitle), QStringLiteral("Track log recorder..."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
        QStringLiteral("The program ended while a track was being recorded. Do you want to save it now? "
                       "If you click NO, the track is deleted."));
    // Yes saves and No deletes. Any other answer leaves the file for the next start.
    if (answer == QMessageBox::Yes)
        SaveTrack(*kml);
    else if (answer == QMessageBox::No)
        TrackRecorder.DiscardRecovery();
}

bool MainForm::FollowTrack(const geodoc::ItemRef& line)
{
    // This returns false when there is no engine yet or when the follower refuses the line. On
    // success the window is brought to the front for the replay.
    if (!Follow || !Follow->Start(line))
        return false;
    raise();
    activateWindow();
    return true;
}

void MainForm::SaveView()
{
    // The strip is handed over with the panel, and the credit line goes with the saved view.
    app::SaveCurrentView(this, *OpenGLPanel, *MenuPanel, ViewDialog,
                         app::MapCreditLine(tiles::ConfiguredServiceCredits()));
}

}  // namespace app
