#include "app/panel_toggle.h"

#include <QLineEdit>
#include <algorithm>

#include "app/feature_panel.h"
#include "app/position_panel.h"

namespace app {
namespace {

// Free pixels between an opened panel and the window's edges.
constexpr int EdgeGap = 8;

// A panel opens inside its window, wherever it was dragged or however
// large its text made it.
void ShowInside(QWidget& panel)
{
    const QWidget* window = panel.parentWidget();
    if (window) {
        const int right = std::max(0, window->width() - panel.width() - EdgeGap);
        const int bottom = std::max(0, window->height() - panel.height() - EdgeGap);
        panel.move(std::clamp(panel.x(), 0, right), std::clamp(panel.y(), 0, bottom));
    }
    panel.show();
    panel.raise();
}

}  // namespace

void TogglePositionPanel(PositionPanel& position, FeaturePanel& feature)
{
    feature.hide();
    if (position.isVisible()) {
        position.hide();
        return;
    }
    ShowInside(position);
    position.LatEdit->setFocus();
}

void ToggleFeaturePanel(PositionPanel& position, FeaturePanel& feature)
{
    position.hide();
    if (feature.isVisible())
        feature.hide();
    else
        ShowInside(feature);
}

}  // namespace app
