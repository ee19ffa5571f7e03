#pragma once
// The panel over the top right of the 3D view in which the user types a
// latitude and a longitude and flies there, or puts the camera back where
// the last move placed it.
#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace app {

class PositionPanel : public QFrame {
public:
    explicit PositionPanel(QWidget* parent);

    // After a move: both fields show the reached position, and Reset works.
    void ShowPosition(double lat, double lon);

    void EnableSelect();
    void GoToTypedPosition();
    void ResetView();

    QLabel* TitleLabel;
    QToolButton* PositionPanelHideBt;
    QLabel* LatitudeLabel;
    QLineEdit* LatEdit;
    QLabel* LongitudeLabel;
    QLineEdit* LonEdit;
    QPushButton* SelectBt;
    QPushButton* ResetBt;

    // What the main window does for the panel.
    std::function<void()> TogglePositionPanel;  // toggles this panel
    std::function<void()> ApplyFeatureFilter;   // the feature panel's filter into the engine
    std::function<void(double lat, double lon)> GoToPosition;
    std::function<void()> ResetCamera;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter, Escape and the up and down arrows in either field.
    bool HandleEditKey(QLineEdit* edit, int key);
};

}  // namespace app
