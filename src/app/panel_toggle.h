#pragma once
// The two panels are never open together: opening one closes the other. A
// panel opens inside its window.
namespace app {

class PositionPanel;
class FeaturePanel;

// Closes the feature panel, toggles the position panel and, when it has
// opened, puts the cursor into its latitude field.
void TogglePositionPanel(PositionPanel& position, FeaturePanel& feature);
// Closes the position panel and toggles the feature panel.
void ToggleFeaturePanel(PositionPanel& position, FeaturePanel& feature);

}  // namespace app
