#pragma once
// The panel that chooses which kinds of place names the terrain engine
// labels: capitals, populated places above a population, and seven classes
// of geographic features.
#include <QFrame>
#include <functional>

#include "places/feature_filter.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QSlider;
class QToolButton;

namespace app {

// Least population of a labelled populated place, by track bar position.
inline constexpr int PopulationSteps[] = {0, 100, 1000, 5000, 10000};

class FeaturePanel : public QFrame {
public:
    explicit FeaturePanel(QWidget* parent);

    // Copies every control into the place names' filter.
    void ApplyFeatureFilter();
    void SetMinPopulation();

    QLabel* TitleLabel;
    QToolButton* FeaturePanelHideBt;
    QCheckBox* CapitalCheck;
    QCheckBox* PopulationCheck;
    QSlider* PopulationTrack;
    QGroupBox* GroupBox1;
    QCheckBox* HydroCheck;
    QCheckBox* LocalityCheck;
    QCheckBox* RoadCheck;
    QCheckBox* StructureCheck;
    QCheckBox* TerrFeat1Check;
    QCheckBox* TerrFeat2Check;
    QCheckBox* VegetationCheck;

    // The engine's filter, or none while there is no engine.
    std::function<places::FeatureFilter*()> Filter;
    std::function<void()> ToggleFeaturePanel;  // toggles this panel
};

}  // namespace app
