#pragma once
// The main window's tool windows (open file, user waypoints, world map, map
// data):
// each exists at most once, is made on first use by its factory, comes to
// the front when asked for again, and hides and shows with the main window.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "ui/program.h"

namespace app {

class MainForm;

class ToolWindows {
public:
    // Creates a tool window owned by the main window; the window sets its
    // own flag of Flags (LoadFormOpen, ...) while it exists.
    using Factory = std::function<QWidget*(MainForm* owner)>;

    explicit ToolWindows(MainForm& owner) : owner_(owner) {}

    void ShowLoadForm();
    void ShowUserWpForm();
    void ShowMapForm();
    void ShowMapDataForm();
    // Opens the open-file window (or brings it to the front) and reads the
    // file as one dropped on it.
    void OpenFileInLoadForm(const QString& path);
    // The engine's eye entered another cell: the world map, when open,
    // marks it (longitude and latitude of the cell's centre).
    void SetCurrentCell(double lon, double lat);
    // With the main window minimised and restored.
    void SetVisible(bool visible);
    // The main window closes: the open-file, world map and map data windows
    // close with it.
    void CloseWithOwner();

    // Which tool windows exist, the windows while they do, and how to make
    // them.
    ui::ProgramFlags Flags;
    QPointer<QWidget> LoadForm;
    QPointer<QWidget> UserWpForm;
    QPointer<QWidget> MapForm;
    QPointer<QWidget> MapDataForm;
    Factory MakeLoadForm;
    Factory MakeUserWpForm;
    Factory MakeMapForm;
    Factory MakeMapDataForm;

private:
    void Open(bool isOpen, QPointer<QWidget>& window, const Factory& make);

    MainForm& owner_;
};

}  // namespace app
