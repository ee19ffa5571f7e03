/*
 * Opens, raises, hides and closes the main window's four tool windows. Each Show method hands its
 * flag, its QPointer slot and its factory to Open. QPointer becomes null once its widget is
 * destroyed, so a closed window is made anew the next time it is asked for. OpenFileInLoadForm and
 * SetCurrentCell reach a window's extra interface by dynamic_cast.
 */
#include "app/tool_windows.h"

#include "app/main_form.h"
#include "ui/current_cell_view.h"
#include "ui/file_receiver.h"

namespace app {

void ToolWindows::Open(bool isOpen, QPointer<QWidget>& window, const Factory& make)
{
    // Both the flag the window sets and a live pointer are required before an existing window is
    // reused.
    if (isOpen && window) {
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    if (!make)
        return;
    // A factory may return null; the slot then stays empty and nothing is shown.
    window = make(&owner_);
    if (window)
        window->show();
}

void ToolWindows::ShowLoadForm()
{
    Open(Flags.LoadFormOpen, LoadForm, MakeLoadForm);
}

void ToolWindows::ShowUserWpForm()
{
    Open(Flags.UserWpFormOpen, UserWpForm, MakeUserWpForm);
}

void ToolWindows::ShowMapForm()
{
    Open(Flags.MapFormOpen, MapForm, MakeMapForm);
}

void ToolWindows::ShowMapDataForm()
{
    Open(Flags.MapDataFormOpen, MapDataForm, MakeMapDataForm);
}

void ToolWindows::OpenFileInLoadForm(const QString& path)
{
    ShowLoadForm();
    // The file is read only when the open-file window exists and implements FileReceiver;
    // otherwise the path is dropped.
    if (auto* receiver = dynamic_cast<ui::FileReceiver*>(LoadForm.data()))
        receiver->ReadDroppedFile(path);
}

void ToolWindows::SetCurrentCell(double lon, double lat)
{
    if (!Flags.MapFormOpen || !MapForm)
        return;
    if (auto* view = dynamic_cast<ui::CurrentCellView*>(MapForm.data()))
        view->SetCurrentCell(lon, lat);
}

void ToolWindows::SetVisible(bool visible)
{
    const std::pair<bool, QWidget*> windows[] = {{Flags.UserWpFormOpen, UserWpForm},
                                                 {Flags.LoadFormOpen, LoadForm},
                                                 {Flags.MapFormOpen, MapForm},
                                                 {Flags.MapDataFormOpen, MapDataForm}};
    // Only windows whose flag is set and that still exist are touched.
    for (const auto& [open, window] : windows)
        if (open && window)
            window->setVisible(visible);
}

// The user waypoint window is not in this list, so it stays open when the main window closes.
void ToolWindows::CloseWithOwner()
{
    if (Flags.LoadFormOpen && LoadForm)
        LoadForm->close();
    if (Flags.MapFormOpen && MapForm)
        MapForm->close();
    if (Flags.MapDataFormOpen && MapDataForm)
        MapDataForm->close();
}

}  // namespace app
