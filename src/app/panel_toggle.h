#pragma once
// The two panels are never open together: opening one closes the other.
namespace app {

class TPositionPanel;
class TFeaturePanel;

// Closes the feature panel, toggles the position panel and, when it has
// opened, puts the cursor into its latitude field.
void PositionBtClick(TPositionPanel& position, TFeaturePanel& feature);
// Closes the position panel and toggles the feature panel.
void FeaturesBtClick(TPositionPanel& position, TFeaturePanel& feature);

}  // namespace app
