#include "app/panel_toggle.h"

#include <QLineEdit>

#include "app/feature_panel.h"
#include "app/position_panel.h"

namespace app {

void TogglePositionPanel(PositionPanel& position, FeaturePanel& feature)
{
    feature.hide();
    position.setVisible(!position.isVisible());
    if (position.isVisible()) {
        position.raise();
        position.LatEdit->setFocus();
    }
}

void ToggleFeaturePanel(PositionPanel& position, FeaturePanel& feature)
{
    position.hide();
    feature.setVisible(!feature.isVisible());
    if (feature.isVisible())
        feature.raise();
}

}  // namespace app
