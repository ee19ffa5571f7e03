#pragma once
// The "User defined waypoints" tool window: the list of the user's waypoints
// on the terrain, an editor that opens below it to add or change one,
// deleting with a question, going to a waypoint and taking the position
// under the eye. Every change is written to the user's store at once.
#include <QWidget>

#include <cstdint>
#include <functional>

#include "ui/program.h"

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace engine {
class Land;
struct WayPoint;
}  // namespace engine

namespace windows {

class UserWpForm : public QWidget {
public:
    // Height of the bottom panel with the editor closed and open.
    static constexpr int ClosedPanelHeight = 30;
    static constexpr int OpenPanelHeight = 150;

    // `land` gives the terrain engine, or null while there is none. The
    // window deletes itself when closed.
    UserWpForm(QWidget* owner, ui::ProgramFlags& flags, std::function<engine::Land*()> land);
    ~UserWpForm() override;

    // Rebuilds the list from the engine's points and selects a row (none for
    // an index out of range); PostRefillList does it from the event loop.
    void RefillList(int selectIndex);
    void PostRefillList(int selectIndex);

    void ClearEditor();
    void OpenEditor();
    void CloseEditor();
    bool EditorOpen() const { return editorOpen_; }

    // Button handlers, also reached by the list's keys.
    void ToggleAdding();
    void ToggleModifying();
    void ApplyEditor();
    void CancelEditor();
    void DeleteSelected();
    void GoToSelected();
    void FillCurrentLocation();

    // The record shown in a row, or null.
    const engine::WayPoint* RecordOfRow(int row) const;
    int SelectedRow() const;

    // Controls.
    QTableWidget* ListView;
    QWidget* Panel;
    QPushButton* AddBt;
    QPushButton* ModifyBt;
    QPushButton* DeleteBt;
    QToolButton* GoToBt;
    QWidget* Editor;
    QLineEdit* NameEdit;
    QLineEdit* LatEdit;
    QLineEdit* LonEdit;
    QToolButton* ActualBt;
    QGroupBox* AltitudeGroup;
    QLineEdit* AltEdit;
    QRadioButton* AltAslRadio;
    QRadioButton* AltAglRadio;
    QComboBox* ColorBox;
    QComboBox* IconBox;
    QPushButton* ApplyBt;
    QPushButton* CancelBt;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildList();
    void BuildPanel();
    void RestoreButtons();
    void SelectionChanged();
    bool ListKeyDown(const QKeyEvent& event);
    void AskToSelect();
    void SaveWaypoints();
    void SelectColour(std::uint32_t colour);
    std::uint32_t PickedColour() const;

    ui::ProgramFlags& flags_;
    std::function<engine::Land*()> land_;
    bool editorOpen_ = false;
};

}  // namespace windows
