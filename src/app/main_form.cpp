#include "app/main_form.h"

#include "app/about_form.h"
#include "app/button_glyphs.h"
#include "app/feature_panel.h"
#include "app/help_form.h"
#include "app/menu_strip.h"
#include "app/panel_toggle.h"
#include "app/position_panel.h"
#include "app/splash.h"
#include "app/view_capture.h"
#include "camera/camera.h"
#include "engine/camera_link.h"
#include "engine/gl_text.h"
#include "engine/land.h"
#include "engine/scene_setup.h"
#include "engine/texture_loader.h"
#include "engine/tile_reading.h"
#include "online/notice_check.h"
#include "places/place_names.h"
#include "places/place_tables.h"
#include "ui/current_cell_view.h"
#include "ui/file_receiver.h"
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

#include <algorithm>
#include <chrono>

namespace app {
namespace {

// Room kept at the right edge for the frame-time line, in pixels.
constexpr int FrameTimeLineWidth = 190;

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
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void OpenGLPanel::initializeGL()
{
    form_->InitOpenGL();
}

void OpenGLPanel::resizeGL(int width, int height)
{
    const qreal ratio = devicePixelRatioF();
    form_->SetViewport(qRound(width * ratio), qRound(height * ratio));
}

void OpenGLPanel::paintGL()
{
    form_->DrawScene();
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

MainForm::MainForm() : FadeCounter(app::SplashFadeStart), StripState(app::StripAtRest)
{
    setWindowTitle(QString::fromUtf8(ui::ApplicationTitle));

    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, QColor(228, 231, 237));
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);

    OpenGLPanel = new app::OpenGLPanel(this);

    MenuPanel = new QWidget(this);
    MenuPanel->setAutoFillBackground(true);
    QPalette strip = MenuPanel->palette();
    strip.setColor(QPalette::Window, QColor(235, 235, 235));
    MenuPanel->setPalette(strip);
    MenuPanel->resize(app::StripWidth, app::StripHeight);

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
    PopupMenu->addSeparator();
    QuickHelpBt = PopupMenu->addAction(QStringLiteral("Quick help..."));
    AboutBt = PopupMenu->addAction(QStringLiteral("About..."));

    connect(OptionBt, &QToolButton::clicked, this, &MainForm::ShowOptionsMenu);
    connect(JoystickBt, &QAction::triggered, this, &MainForm::ToggleJoystick);
    connect(SaveTrackingBt, &QAction::triggered, this, &MainForm::ToggleTrackRecording);
    connect(SaveViewBt, &QAction::triggered, this, &MainForm::SaveView);
    connect(LoadFilesBt, &QToolButton::clicked, this, &MainForm::ShowLoadForm);
    connect(UserWaypointsBt, &QToolButton::clicked, this, &MainForm::ShowUserWpForm);
    connect(WorldMapBt, &QToolButton::clicked, this, &MainForm::ShowMapForm);
    connect(PositionBt, &QToolButton::clicked, this, &MainForm::TogglePositionPanel);
    connect(FeaturesBt, &QToolButton::clicked, this, &MainForm::ToggleFeaturePanel);
    connect(QuickHelpBt, &QAction::triggered, this, &MainForm::ShowQuickHelp);
    connect(AboutBt, &QAction::triggered, this, &MainForm::ShowAbout);

    PositionPanel = new app::PositionPanel(this);
    FeaturePanel = new app::FeaturePanel(this);
    PositionPanel->TogglePositionPanel = [this] { TogglePositionPanel(); };
    PositionPanel->ApplyFeatureFilter = [this] { FeaturePanel->ApplyFeatureFilter(); };
    PositionPanel->GoToPosition = [this](double lat, double lon) { GoToPosition(lat, lon); };
    PositionPanel->ResetCamera = [this] { Camera->Reset(); };
    FeaturePanel->ToggleFeaturePanel = [this] { ToggleFeaturePanel(); };
    FeaturePanel->Filter = [this] { return PlaceNames ? &PlaceNames->Filter : nullptr; };
    // The start position, in the form the fields show.
    const util::LatLon start = util::DefaultPosition();
    PositionPanel->LatEdit->setText(
        QString::fromStdString(util::FormatDegMin(util::CoordKind::Latitude, start.lat)));
    PositionPanel->LonEdit->setText(
        QString::fromStdString(util::FormatDegMin(util::CoordKind::Longitude, start.lon)));

    RenderTimer = new QTimer(this);
    RenderTimer->setTimerType(Qt::PreciseTimer);
    RenderTimer->setInterval(25);
    connect(RenderTimer, &QTimer::timeout, this, &MainForm::OnRenderTick);

    // The camera starts 250 units south of the origin, 50 up, looking north.
    Camera = std::make_unique<camera::Camera>();
    Camera->Setup({-250, 50, 0, 0, 0, 1000, 0, 10000});
    Camera->MinAltitudeOn = true;
    Camera->MaxAltitudeOn = true;

    PlaceTables = std::make_unique<places::PlaceTables>();
    places::LoadPlaceTables(*PlaceTables);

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
    RenderTimer->stop();
    JoystickTimer->stop();
    PlaceNames.reset();
    Land.reset();
    if (OpenGLPanel->isValid()) {
        OpenGLPanel->makeCurrent();
        FreeGLObjects();
        OpenGLPanel->doneCurrent();
    }
}

void MainForm::FreeGLObjects()
{
    engine::KillFont();
    if (LogoTexture != 0)
        glDeleteTextures(1, &LogoTexture);
    LogoTexture = 0;
}

void MainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    StartOnFirstShow();
}

void MainForm::StartOnFirstShow()
{
    if (firstShown_)
        return;
    firstShown_ = true;
    // Keys reach the window before any of its controls, so the arrow keys
    // steer whichever control has the focus.
    windowHandle()->installEventFilter(this);
    RenderTimer->start();
    QMetaObject::invokeMethod(this, &MainForm::StartEngine, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &MainForm::OfferLeftBehindTrack, Qt::QueuedConnection);
}

void MainForm::StartEngine()
{
    // A shown panel has asked for its GL context by now; a window system
    // that could give none leaves nothing to draw with: the program cannot run.
    if (OpenGLPanel->isVisible() && !OpenGLPanel->size().isEmpty() && !OpenGLPanel->isValid()) {
        RenderTimer->stop();
        ui::ShowMessageBox(this, QStringLiteral("Error"), QString(), QMessageBox::Ok, QMessageBox::Critical,
                           QStringLiteral("Unable to create an OpenGL rendering context."));
        QCoreApplication::exit(1);
        return;
    }
    // The start screen shows until the engine is placed at a position.
    TileSourceWarmUp = std::jthread(engine::PrepareTileSources);
    OpenGLPanel->makeCurrent();
    engine::LandHost host;
    host.MakeCurrent = [this] { OpenGLPanel->makeCurrent(); };
    host.ShowPosition = [this](double lat, double lon) { PositionPanel->ShowPosition(lat, lon); };
    host.SetCurrentCell = [this](double lon, double lat) {
        if (!Flags.MapFormOpen || !MapForm)
            return;
        if (auto* view = dynamic_cast<ui::CurrentCellView*>(MapForm.data()))
            view->SetCurrentCell(lon, lat);
    };
    CameraView = std::make_unique<engine::CameraLink>(*Camera);
    Land = std::make_unique<engine::Land>(*CameraView, std::move(host));
    windows::LoadUserWaypoints(Land->Shown());
    PlaceNames = std::make_unique<places::PlaceNames>(*Land, PlaceTables->Regions);
    QMetaObject::invokeMethod(this, &MainForm::StartNotice, Qt::QueuedConnection);
}

void MainForm::StartNotice()
{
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
    app::HelpForm form(this);
    form.exec();
}

void MainForm::ShowAbout()
{
    app::AboutForm form(this, Service);
    form.exec();
}

void MainForm::GoToPosition(double lat, double lon)
{
    if (!Land)
        return;
    Land->MoveTo(lon, lat);
    if (PositionPanel->isVisible())
        TogglePositionPanel();
}

void MainForm::InitOpenGL()
{
    engine::SetUpScene();
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition_.data());
    // The logo is loaded outside GL set-up: a failure shows a message box,
    // whose event loop must not run inside initializeGL.
    LogoTexture = 0;
    QMetaObject::invokeMethod(this, &MainForm::LoadLogo, Qt::QueuedConnection);
}

void MainForm::LoadLogo()
{
    OpenGLPanel->makeCurrent();
    GLuint texture = 0;
    engine::TextureFailure failure;
    if (engine::LoadTexture("MainLogo.jpg", texture, true, &failure))
        LogoTexture = texture;
    else if (!failure.text.isEmpty())
        ui::ShowMessageBox(this, failure.caption, QString(), QMessageBox::Ok, QMessageBox::NoIcon,
                           failure.text);
    OpenGLPanel->doneCurrent();
}

bool MainForm::TerrainReady() const
{
    return Land && Land->TerrainReady();
}

void MainForm::SetViewport(int width, int height)
{
    panelWidth_ = width;
    panelHeight_ = height == 0 ? 1 : height;
    engine::SetSceneViewport(panelWidth_, panelHeight_);
}

void MainForm::OnRenderTick()
{
    const auto tickStart = app::FrameStats::Clock::now();
    if (TerrainReady()) {
        Camera->Step();
        if (Land)
            Land->Update();
        lightPosition_ = {static_cast<GLfloat>(Camera->Eye.X), static_cast<GLfloat>(Camera->Eye.Y),
                          static_cast<GLfloat>(Camera->Eye.Z), 1.0F};
        if (TrackRecorder.Recording())
            RecordTrackPoint();
    } else if (FadeCounter < app::SplashFadeFrames) {
        // Counted here, not while drawing: a frame may be drawn more than
        // once (window exposure, read-back), a tick happens once.
        ++FadeCounter;
    }
    if (Land)
        Land->SetRecording(TrackRecorder.Recording());
    tickMs_ = std::chrono::duration<double, std::milli>(app::FrameStats::Clock::now() - tickStart).count();
    OpenGLPanel->update();

    int top = MenuPanel->y();
    app::AdvanceStrip(top, StripState);
    if (top != MenuPanel->y())
        MenuPanel->move(MenuPanel->x(), top);
}

void MainForm::DrawScene()
{
    const auto drawStart = app::FrameStats::Clock::now();
    if (TerrainReady()) {
        // Set before the view is loaded, so the eye position is taken
        // through the previous frame's view transform.
        glLightfv(GL_LIGHT0, GL_POSITION, lightPosition_.data());
    }
    // Depth and stencil share one buffer. Nothing draws with the stencil,
    // but clearing it too lets a software renderer fill the whole buffer
    // instead of keeping the stencil bits of every pixel: a fifth of a
    // full-screen frame's work on llvmpipe.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (TerrainReady()) {
        Camera->Look();
        if (Land)
            Land->Draw();
    } else {
        app::DrawSplash(panelWidth_, panelHeight_, FadeCounter, LogoTexture);
    }
    const auto drawEnd = app::FrameStats::Clock::now();
    FrameStats.AddFrame(drawEnd,
                        tickMs_ + std::chrono::duration<double, std::milli>(drawEnd - drawStart).count());
    if (ShowFrameTime)
        DrawFrameTime();
}

void MainForm::DrawFrameTime()
{
    const std::string line = FrameStats.Line(app::FrameStats::Clock::now());
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, panelWidth_, 0, panelHeight_, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(1, 1, 0);
    // Bottom right, clear of the overlay's lines on the left.
    engine::TextOut2D(std::max(0, panelWidth_ - FrameTimeLineWidth), 5, line);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void MainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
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
    return QWidget::eventFilter(watched, event);
}

void MainForm::PressKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        if (!event->isAutoRepeat())
            ShowFrameTime = !ShowFrameTime;
        return;
    }
    const auto key = static_cast<Qt::Key>(event->key());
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
    StripState = app::StripStateAfterPointer(StripState, at.x(), at.y(), OpenGLPanel->width());
}

void MainForm::TurnWheel(QWheelEvent* event)
{
    Camera->Wheel(event->angleDelta().y() / 8);
    event->ignore();
}

void MainForm::ShowOptionsMenu()
{
    JoystickBt->setEnabled(!Camera->JoystickFailed && TerrainReady());
    SaveViewBt->setEnabled(TerrainReady());
    SaveTrackingBt->setEnabled(TerrainReady());
    PopupMenu->popup(mapToGlobal(MenuPanel->pos() + OptionBt->geometry().center()));
}

void MainForm::ToggleJoystick()
{
    Camera->JoystickEnabled = JoystickBt->isChecked();
}

void MainForm::OpenToolWindow(bool isOpen, QPointer<QWidget>& window, const ToolWindowFactory& make)
{
    if (isOpen && window) {
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    if (!make)
        return;
    window = make(this);
    if (window)
        window->show();
}

void MainForm::ShowLoadForm()
{
    OpenToolWindow(Flags.LoadFormOpen, LoadForm, MakeLoadForm);
}

void MainForm::OpenFileInLoadForm(const QString& path)
{
    ShowLoadForm();
    if (auto* receiver = dynamic_cast<ui::FileReceiver*>(LoadForm.data()))
        receiver->ReadDroppedFile(path);
}

void MainForm::OpenHandedFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    OpenFileInLoadForm(paths.first());
}

void MainForm::ShowUserWpForm()
{
    OpenToolWindow(Flags.UserWpFormOpen, UserWpForm, MakeUserWpForm);
}

void MainForm::ShowMapForm()
{
    OpenToolWindow(Flags.MapFormOpen, MapForm, MakeMapForm);
}

void MainForm::SetToolWindowsVisible(bool visible)
{
    const std::pair<bool, QWidget*> windows[] = {
        {Flags.UserWpFormOpen, UserWpForm}, {Flags.LoadFormOpen, LoadForm}, {Flags.MapFormOpen, MapForm}};
    for (const auto& [open, window] : windows)
        if (open && window)
            window->setVisible(visible);
}

void MainForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (isMinimized()) {
        SetToolWindowsVisible(false);
    } else if (change->oldState() & Qt::WindowMinimized) {
        SetToolWindowsVisible(true);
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
    if (Flags.LoadFormOpen && LoadForm)
        LoadForm->close();
    if (Flags.MapFormOpen && MapForm)
        MapForm->close();
    hide();
    RenderTimer->stop();
    // Its loader threads stop with it; a load under way is abandoned.
    PlaceNames.reset();
    Land.reset();
}

void MainForm::ToggleTrackRecording()
{
    if (TrackRecorder.Recording()) {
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
    if ((answer != QMessageBox::Yes && answer != QMessageBox::No) || !Land) {
        SaveTrackingBt->setChecked(false);
        return;
    }
    const engine::TerrainReadout here = Land->Readout();
    TrackRecorder.Start(answer == QMessageBox::Yes ? app::TrackMode::Absolute : app::TrackMode::Clamped,
                        here.EyeLat, here.EyeLon, here.Agl + here.GroundElevation);
    SaveTrackingBt->setChecked(true);
}

void MainForm::RecordTrackPoint()
{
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
            return app::ExtensionOf(chosen).isEmpty() ? chosen + QStringLiteral(".kml") : chosen;
        },
        [&bytes](const QString& path) { return app::WriteWholeFile(path, bytes); });
    TrackRecorder.DiscardRecovery();
}

void MainForm::OfferLeftBehindTrack()
{
    const QString& path = TrackRecorder.RecoveryPath();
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
    if (answer == QMessageBox::Yes)
        SaveTrack(*kml);
    else if (answer == QMessageBox::No)
        TrackRecorder.DiscardRecovery();
}

void MainForm::SaveView()
{
    app::SaveCurrentView(this, *OpenGLPanel, *MenuPanel, ViewDialog);
}

}  // namespace app
