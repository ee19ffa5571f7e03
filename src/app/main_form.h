#pragma once
// The main window: an OpenGL scene filling the client area, the sliding strip
// of tool buttons at the top right, the options menu and panels, the
// forwarding of keys and mouse to the camera; and the composition of the
// program: camera, terrain engine, place names, frame loop, tool windows,
// track recorder and online notice.
#include <QOpenGLWidget>
#include <QStringList>
#include <QWidget>

#include "online/service.h"

#include <memory>
#include <thread>

#include "app/frame_loop.h"
#include "app/save_dialog.h"
#include "app/tool_windows.h"
#include "app/track_follow.h"
#include "app/track_recorder.h"
#include "geodoc/geo_item.h"

class QAction;
class QMenu;
class QTimer;
class QToolButton;
namespace camera {
class Camera;
}  // namespace camera

namespace engine {
class CameraLink;
class Land;
}  // namespace engine

namespace online {
class NoticeCheck;
}  // namespace online
namespace places {
struct PlaceTables;
class PlaceNames;
}  // namespace places

namespace app {

class FeaturePanel;
class MainForm;
class PositionPanel;

// The OpenGL surface; its GL and mouse events are the main window's.
class OpenGLPanel : public QOpenGLWidget {
public:
    explicit OpenGLPanel(MainForm* form);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    MainForm* form_;
};

class MainForm : public QWidget {
public:
    MainForm();
    ~MainForm() override;

    void ShowOptionsMenu();
    void ToggleJoystick();
    void TogglePositionPanel();
    void ToggleFeaturePanel();
    // True once the engine has been placed at a position: frames draw the
    // terrain instead of the start screen.
    bool TerrainReady() const;
    // Files handed over by another copy of the program: brings this window
    // to the front and opens the first one in the open-file window as one
    // dropped on it.
    void OpenHandedFiles(const QStringList& paths);
    // Show the quick-help card and the About window, modally.
    void ShowQuickHelp();
    void ShowAbout();
    // Moves the terrain engine there, closing the position panel.
    void GoToPosition(double lat, double lon);
    // Starts a track recording after asking for its mode, or stops the one
    // running and offers to save it.
    void ToggleTrackRecording();
    // Saves the current view as a picture.
    void SaveView();
    // Follows a track, segment or route of an opened file in 3D, this
    // window brought to the front for its keys; false when it cannot be
    // followed (no engine yet, fewer than two points).
    bool FollowTrack(const geodoc::ItemRef& line);

    // Controls.
    app::OpenGLPanel* OpenGLPanel;
    QWidget* MenuPanel;
    QToolButton* PositionBt;
    QToolButton* WorldMapBt;
    QToolButton* LoadFilesBt;
    QToolButton* UserWaypointsBt;
    QToolButton* FeaturesBt;
    QToolButton* OptionBt;
    app::PositionPanel* PositionPanel;
    app::FeaturePanel* FeaturePanel;
    QMenu* PopupMenu;
    QAction* JoystickBt;
    QAction* SaveTrackingBt;
    QAction* SaveViewBt;
    // Dynamic resolution on (checked, the default) or off.
    QAction* DynamicResolutionBt;
    QAction* MapDataBt;
    QAction* QuickHelpBt;
    QAction* AboutBt;
    // Reads the joystick every 10 ms while it is open.
    QTimer* JoystickTimer;

    // The open-file, user waypoint, world map and map data windows.
    app::ToolWindows Tools;

    std::unique_ptr<camera::Camera> Camera;
    // The camera as the engine sees it and as a replay moves it; made with
    // the engine.
    std::unique_ptr<engine::CameraLink> CameraView;
    // The terrain engine, from the first show until the window closes.
    std::unique_ptr<engine::Land> Land;
    // Follows tracks of opened files; made right after the engine, freed
    // right before it.
    std::unique_ptr<app::TrackFollow> Follow;
    // Its place names: made right after it, freed right before it.
    std::unique_ptr<places::PlaceNames> PlaceNames;
    // Loads the generated world's inputs while the start screen shows.
    std::jthread TileSourceWarmUp;
    // The country and region tables, loaded once at start; the place names
    // of the terrain engine count and name regions with them.
    std::unique_ptr<places::PlaceTables> PlaceTables;
    // The pages of the About window and the notice of the day; the notice
    // request runs once, after the engine exists.
    online::Service Service;
    std::unique_ptr<online::NoticeCheck> Notice;
    // Ticks and frames; follows the engine as it comes and goes.
    std::unique_ptr<app::FrameLoop> Loop;
    // Slide state of MenuPanel (see menu_strip.h).
    int StripState;
    // Records the flight while the user wants; its recovery file keeps a
    // recording across a crash.
    app::TrackRecorder TrackRecorder;
    // What the save dialog offers for tracks and for views; the view's
    // filter is kept from one capture to the next.
    app::SaveDialogState TrackDialog;
    app::SaveDialogState ViewDialog;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class app::OpenGLPanel;

    void StartOnFirstShow();
    void StartEngine();
    void StartNotice();
    void ShutDown();
    void PressKey(QKeyEvent* event);
    void ReleaseKey(QKeyEvent* event);
    void PressMouse(QMouseEvent* event);
    void ReleaseMouse();
    void MoveMouse(QMouseEvent* event);
    void TurnWheel(QWheelEvent* event);
    void InitOpenGL();
    void LoadLogo();
    void FreeGLObjects();
    void PlaceMenuPanel();
    // One step of the tool strip's slide, after each tick.
    void SlideMenuPanel();
    // The track of the current position, when one is due.
    void RecordTrackPoint();
    // Offers a finished track to the save dialog; afterwards, saved or
    // declined, its recovery file is removed.
    void SaveTrack(const std::string& kml);
    // A track an earlier run left in the recovery file is offered for saving.
    void OfferLeftBehindTrack();

    bool firstShown_ = false;
};

}  // namespace app
