/*
 * Builds the position panel's widgets into a grid and connects them to callbacks that the main
 * window fills in. Editing either field turns Select on once both fields hold text. Select parses
 * both fields and calls GoToPosition; Reset calls ResetCamera and then closes the panel through
 * TogglePositionPanel. The panel's own event filter catches key presses in the two fields, and
 * PanelDrag lets the user move the panel by its frame, title or labels. Every callback is checked
 * for being set before it is called.
 */
#include "app/position_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/panel_drag.h"
#include "ui/message_box.h"
#include "ui/panel_style.h"
#include "ui/program.h"
#include "util/coord_text.h"

namespace app {

PositionPanel::PositionPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PositionPanel"));
    ui::SetPanelLook(*this);

    TitleLabel = ui::MakeTitle(*this, "Specify desired location");
    PositionPanelHideBt = ui::MakeHideButton(*this);
    LatitudeLabel = ui::MakeLabel(*this, "Latitude", 8, 32);
    LatEdit = ui::MakeField(*this, "LatEdit", 66, 28);
    LongitudeLabel = ui::MakeLabel(*this, "Longitude", 8, 58);
    LonEdit = ui::MakeField(*this, "LonEdit", 66, 54);
    // Room for the widest position the panel shows.
    const int fieldWidth =
        LatEdit->fontMetrics().horizontalAdvance(QStringLiteral("000\u00B0 00.000' W")) + 12;
    LatEdit->setMinimumWidth(fieldWidth);
    LonEdit->setMinimumWidth(fieldWidth);

    SelectBt = new QPushButton(QStringLiteral("Select"), this);
    // Select stays off until both fields hold text. Reset stays off until ShowPosition first
    // reports a reached position.
    SelectBt->setEnabled(false);
    ResetBt = new QPushButton(QStringLiteral("Reset"), this);
    ResetBt->setToolTip(QStringLiteral("Reset user position"));
    ResetBt->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 4, 8);
    layout->addLayout(ui::MakeHeading(TitleLabel, PositionPanelHideBt), 0, 0, 1, 2);
    layout->addWidget(LatitudeLabel, 1, 0);
    layout->addWidget(LatEdit, 1, 1);
    layout->addWidget(LongitudeLabel, 2, 0);
    layout->addWidget(LonEdit, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SelectBt);
    buttons->addWidget(ResetBt);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // Shrinks or grows the frame to the grid's size hint, which includes the fields' minimum
    // widths.
    adjustSize();

    connect(PositionPanelHideBt, &QToolButton::clicked, this, [this] {
        if (TogglePositionPanel)
            TogglePositionPanel();
    });
    connect(LatEdit, &QLineEdit::textChanged, this, &PositionPanel::EnableSelect);
    connect(LonEdit, &QLineEdit::textChanged, this, &PositionPanel::EnableSelect);
    connect(SelectBt, &QPushButton::clicked, this, &PositionPanel::GoToTypedPosition);
    connect(ResetBt, &QPushButton::clicked, this, &PositionPanel::ResetView);
    LatEdit->installEventFilter(this);
    LonEdit->installEventFilter(this);
    new PanelDrag(this, {this, TitleLabel, LatitudeLabel, LongitudeLabel});
    // The panel starts hidden; the panel toggle shows it inside the window.
    hide();
}

void PositionPanel::ShowPosition(double lat, double lon)
{
    LatEdit->setText(QString::fromStdString(util::FormatDegMin(util::CoordKind::Latitude, lat)));
    LonEdit->setText(QString::fromStdString(util::FormatDegMin(util::CoordKind::Longitude, lon)));
    // Once Reset is on, nothing here turns it off again.
    ResetBt->setEnabled(true);
}

void PositionPanel::EnableSelect()
{
    SelectBt->setEnabled(!LatEdit->text().isEmpty() && !LonEdit->text().isEmpty());
}

void PositionPanel::GoToTypedPosition()
{
    // The feature filter is applied before parsing, so it takes effect even when the typed
    // position is rejected.
    if (ApplyFeatureFilter)
        ApplyFeatureFilter();
    const auto lat = util::ParseCoordinate(LatEdit->text().toStdString(), util::CoordKind::Latitude);
    // The longitude is parsed only if the latitude parsed. Either failure leads to the same single
    // message box and no move.
    const auto lon =
        lat ? util::ParseCoordinate(LonEdit->text().toStdString(), util::CoordKind::Longitude) : std::nullopt;
    if (!lat || !lon) {
        ui::ShowMessageBox(window(), QString::fromUtf8(ui::ApplicationTitle),
                           QStringLiteral("Wrong coordinate format, please verify..."), QMessageBox::Ok,
                           QMessageBox::NoIcon, QString());
        return;
    }
    if (GoToPosition)
        GoToPosition(lat->degrees, lon->degrees);
}

void PositionPanel::ResetView()
{
    // The camera goes back first. Then the panel closes through the same toggle its hide button
    // uses, because the panel is open whenever its Reset button can be clicked.
    if (ResetCamera)
        ResetCamera();
    if (TogglePositionPanel)
        TogglePositionPanel();
}

bool PositionPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the two fields are handled here; every other event goes to QFrame's
    // filter.
    if (event->type() == QEvent::KeyPress && (watched == LatEdit || watched == LonEdit))
        return HandleEditKey(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event)->key());
    return QFrame::eventFilter(watched, event);
}

bool PositionPanel::HandleEditKey(QLineEdit* edit, int key)
{
    // Enter in the latitude field moves the cursor to the longitude field. In the longitude field
    // it presses Select when both fields hold text, and otherwise returns to the latitude field.
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Taken here, so that it reaches no other control.
            if (edit == LatEdit)
                LonEdit->setFocus();
            else if (!LatEdit->text().isEmpty() && !LonEdit->text().isEmpty())
                SelectBt->click();
            else
                LatEdit->setFocus();
            return true;
        case Qt::Key_Escape:
            // Clears only the field that has the key. The textChanged signal that follows turns
            // Select off again.
            edit->clear();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The camera sees the key too (the main window previews keys).
            hide();
            // The key is not consumed, so the field and the window's key handling still get the
            // arrow after the panel hides.
            return false;
        default:
            return false;
    }
}

}  // namespace app
