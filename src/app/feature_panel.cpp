/*
 * Builds the place-name panel: two top check boxes, a five-step population slider and seven
 * feature-class boxes in a group, stacked vertically and hidden at first. A click on any check box
 * copies every control into the engine's filter, while the slider updates only the least
 * population. Both reach the filter through the Filter callback, so nothing changes while it is
 * unset or yields null. The hide button only calls ToggleFeaturePanel, leaving showing and hiding
 * to the owner.
 */
#include "app/feature_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/panel_drag.h"
#include "ui/panel_style.h"

namespace app {

FeaturePanel::FeaturePanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FeaturePanel"));
    ui::SetPanelLook(*this);

    TitleLabel = ui::MakeTitle(*this, "Select features to show");
    FeaturePanelHideBt = ui::MakeHideButton(*this);
    CapitalCheck = ui::MakeCheck(*this, "Capital", 8, 28, true);
    PopulationCheck = ui::MakeCheck(*this, "Populated places", 8, 48, true);

    PopulationTrack = new QSlider(Qt::Horizontal, this);
    // The range is 0 to 4, one position per PopulationSteps entry, so the value indexes that array
    // directly; position 3, for instance, gives 5000.
    PopulationTrack->setRange(0, static_cast<int>(std::size(PopulationSteps)) - 1);
    // A page step of 1 makes a click beside the handle move exactly one step.
    PopulationTrack->setPageStep(1);
    PopulationTrack->setValue(0);
    PopulationTrack->setTickPosition(QSlider::TicksBelow);
    PopulationTrack->setTickInterval(1);
    PopulationTrack->setCursor(Qt::PointingHandCursor);
    PopulationTrack->setToolTip(QStringLiteral("Population over 0, 100, 1000, 5000, 10000 inhabitants"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Geographic features "), this);
    HydroCheck = ui::MakeCheck(*GroupBox1, "Water related", 8, 20, false);
    LocalityCheck = ui::MakeCheck(*GroupBox1, "Locality", 8, 42, false);
    RoadCheck = ui::MakeCheck(*GroupBox1, "Road", 8, 64, false);
    StructureCheck = ui::MakeCheck(*GroupBox1, "Structure", 8, 86, false);
    TerrFeat1Check = ui::MakeCheck(*GroupBox1, "Terrain (primary)", 8, 108, false);
    TerrFeat2Check = ui::MakeCheck(*GroupBox1, "Terrain (secondary)", 8, 130, false);
    VegetationCheck = ui::MakeCheck(*GroupBox1, "Vegetation", 8, 152, false);

    auto* groupLayout = new QVBoxLayout(GroupBox1);
    for (QCheckBox* check : {HydroCheck, LocalityCheck, RoadCheck, StructureCheck, TerrFeat1Check,
                             TerrFeat2Check, VegetationCheck})
        groupLayout->addWidget(check);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 8);
    layout->addLayout(ui::MakeHeading(TitleLabel, FeaturePanelHideBt));
    layout->addWidget(CapitalCheck);
    layout->addWidget(PopulationCheck);
    layout->addWidget(PopulationTrack);
    layout->addWidget(GroupBox1);
    adjustSize();

    connect(FeaturePanelHideBt, &QToolButton::clicked, this, [this] {
        if (ToggleFeaturePanel)
            ToggleFeaturePanel();
    });
    for (QCheckBox* check : {CapitalCheck, PopulationCheck, HydroCheck, LocalityCheck, RoadCheck,
                             StructureCheck, TerrFeat1Check, TerrFeat2Check, VegetationCheck})
        connect(check, &QCheckBox::clicked, this, &FeaturePanel::ApplyFeatureFilter);
    connect(PopulationTrack, &QSlider::valueChanged, this, &FeaturePanel::SetMinPopulation);
    new PanelDrag(this, {this, TitleLabel});
    // The panel starts hidden and shows only when the owner toggles it.
    hide();
}

void FeaturePanel::ApplyFeatureFilter()
{
    // When Filter is empty or returns null (no engine), the function returns and nothing is
    // copied.
    places::FeatureFilter* filter = Filter ? Filter() : nullptr;
    if (!filter)
        return;
    filter->ShowCapitals = CapitalCheck->isChecked();
    filter->ShowPopulated = PopulationCheck->isChecked();
    // The population is written here too, so a click on any box also brings the minimum back in
    // line with the slider.
    filter->MinPopulation = PopulationSteps[PopulationTrack->value()];
    filter->ShowClassH = HydroCheck->isChecked();
    filter->ShowClassL = LocalityCheck->isChecked();
    filter->ShowClassR = RoadCheck->isChecked();
    filter->ShowClassS = StructureCheck->isChecked();
    filter->ShowClassT = TerrFeat1Check->isChecked();
    filter->ShowClassU = TerrFeat2Check->isChecked();
    filter->ShowClassV = VegetationCheck->isChecked();
}

void FeaturePanel::SetMinPopulation()
{
    // Runs on every slider value change, including ones made in code. It touches only
    // MinPopulation and leaves the class flags as the last click set them.
    if (places::FeatureFilter* filter = Filter ? Filter() : nullptr)
        filter->MinPopulation = PopulationSteps[PopulationTrack->value()];
}

}  // namespace app
