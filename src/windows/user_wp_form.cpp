/*
 * A tool window that lists the user waypoints of the engine's shown layer and lets them be added,
 * changed, deleted and flown to. RefillList rebuilds the table from land_()'s points, keeping each
 * point's address in the row's first cell; RecordOfRow checks that address against the layer
 * before any use. Add and Modify open an editor panel, and while editorOpen_ is set
 * LockableSelection refuses any change of selection. ApplyEditor parses the fields, changes the
 * layer, writes the store through SaveUserWaypoints and queues a refill that selects the row
 * concerned. flags_.UserWpFormOpen is set while the window lives.
 */
#include "windows/user_wp_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "engine/land.h"
#include "ui/message_box.h"
#include "ui/program.h"
#include "util/coord_text.h"
#include "util/number_text.h"
#include "windows/user_waypoints.h"

namespace windows {
namespace {

// Red in the 0x00BBGGRR form: the editor's default colour and PickedColour's fallback.
constexpr std::uint32_t Red = 0x0000FF;

struct NamedColour {
    const char* Name;
    std::uint32_t Colour;  // 0x00BBGGRR
};

// The sixteen standard colours.
constexpr NamedColour StandardColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

// The list's columns.
constexpr int ColumnCount = 5;
// The column arrays are all ColumnCount long and indexed by column.
constexpr const char* ColumnTitles[ColumnCount] = {"Name", "Latitude", "Longitude", "Altitude [m]",
                                                   "Alt. mode"};
constexpr int ColumnWidths[ColumnCount] = {100, 100, 100, 80, 80};
constexpr Qt::Alignment ColumnAlignments[ColumnCount] = {
    Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
    Qt::AlignRight | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignVCenter};

// Texts of the icon list; list index = icon code + 1, index 0 = no icon.
constexpr const char* IconTexts[] = {"None", "Arrow", "Double cone", "Sphere", "Cone", "Cilinder"};

// Icon code 2 gives list index 3; IconNone gives index 0.
int IconIndexOf(std::uint8_t icon)
{
    return icon == engine::IconNone ? 0 : icon + 1;
}

// The inverse of IconIndexOf: index 0 gives IconNone, index 3 gives code 2.
std::uint8_t IconCodeOf(int index)
{
    return index == 0 ? engine::IconNone : static_cast<std::uint8_t>(index - 1);
}

QColor QColorOf(std::uint32_t colour)
{
    // The low byte is red, then green, then blue: 0x0000FF gives QColor(255, 0, 0).
    return QColor(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

QIcon Swatch(std::uint32_t colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(QColorOf(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel black frame around the 16 by 12 swatch.
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

QString AltitudeText(double alt)
{
    // Whole metres: 2500.4 gives "2500".
    return QString::asprintf("%.0f", alt);
}

QString DegMin(util::CoordKind kind, double degrees)
{
    return QString::fromStdString(util::FormatDegMin(kind, degrees));
}

// Glyph of the go-to button: an arrow pointing at a flag.
QIcon GoToGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.drawLine(10, 2, 10, 14);
    p.setBrush(QColor(220, 30, 30));
    p.drawPolygon(QPolygonF({QPointF(10, 2), QPointF(15, 4.5), QPointF(10, 7)}));
    p.setPen(QPen(QColor(30, 90, 200), 2));
    p.drawLine(1, 13, 7, 9);
    p.drawLine(7, 9, 4, 9);
    p.drawLine(7, 9, 6, 12);
    return QIcon(pixmap);
}

// Glyph of the current-location button: cross hairs.
QIcon LocationGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 90, 200), 1.5));
    p.drawEllipse(QPointF(8, 8), 5, 5);
    p.drawLine(8, 0, 8, 5);
    p.drawLine(8, 11, 8, 16);
    p.drawLine(0, 8, 5, 8);
    p.drawLine(11, 8, 16, 8);
    return QIcon(pixmap);
}

// A selection that stays as it is while its window says so: the list's
// selection may not move while the editor is open.
class LockableSelection : public QItemSelectionModel {
public:
    // locked_ is asked on each select call; only select is blocked, so setCurrentIndex with
    // NoUpdate still works while locked.
    LockableSelection(QAbstractItemModel* model, QObject* parent, std::function<bool()> locked)
        : QItemSelectionModel(model, parent), locked_(std::move(locked))
    {
    }

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (!locked_())
            QItemSelectionModel::select(index, command);
    }

    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        if (!locked_())
            QItemSelectionModel::select(selection, command);
    }

private:
    std::function<bool()> locked_;
};

}  // namespace

UserWpForm::UserWpForm(QWidget* owner, ui::ProgramFlags& flags, std::function<engine::Land*()> land)
    : QWidget(owner, Qt::Tool), flags_(flags), land_(std::move(land))
{
    // Closing destroys the window, and the destructor clears the open flag.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("User defined waypoints"));
    BuildList();
    BuildPanel();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView, 1);
    layout->addWidget(Panel);
    resize(500, 320);
    // The editor widgets must exist before ClearEditor sets their defaults.
    ClearEditor();
    flags_.UserWpFormOpen = true;
}

UserWpForm::~UserWpForm()
{
    flags_.UserWpFormOpen = false;
}

void UserWpForm::BuildList()
{
    ListView = new QTableWidget(0, ColumnCount, this);
    ListView->setObjectName(QStringLiteral("ListView"));
    for (int c = 0; c < ColumnCount; ++c) {
        auto* header = new QTableWidgetItem(QString::fromLatin1(ColumnTitles[c]));
        header->setTextAlignment(ColumnAlignments[c]);
        ListView->setHorizontalHeaderItem(c, header);
        ListView->setColumnWidth(c, ColumnWidths[c]);
    }
    ListView->horizontalHeader()->setSectionsClickable(false);
    ListView->horizontalHeader()->setHighlightSections(false);
    ListView->verticalHeader()->hide();
    ListView->verticalHeader()->setDefaultSectionSize(ListView->fontMetrics().height() + 6);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setShowGrid(true);
    ListView->setWordWrap(false);
    ListView->setTabKeyNavigation(false);
    // setSelectionModel leaves the old model alone, so it is deleted here; the connection below
    // has to follow so it binds to the new model.
    QItemSelectionModel* old = ListView->selectionModel();
    ListView->setSelectionModel(
        new LockableSelection(ListView->model(), ListView, [this] { return editorOpen_; }));
    delete old;
    connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionChanged(); });
    connect(ListView, &QTableWidget::cellDoubleClicked, this, &UserWpForm::GoToSelected);
    // Key presses on the list reach ListKeyDown through eventFilter.
    ListView->installEventFilter(this);
}

void UserWpForm::BuildPanel()
{
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    // The panel's height switches between ClosedPanelHeight and OpenPanelHeight as the editor
    // closes and opens.
    Panel->setFixedHeight(ClosedPanelHeight);

    AddBt = new QPushButton(QStringLiteral("Add new"), Panel);
    AddBt->setCheckable(true);
    AddBt->setToolTip(QStringLiteral("Add new waypoint (or press <INSERT> key)"));
    ModifyBt = new QPushButton(QStringLiteral("Modify"), Panel);
    ModifyBt->setCheckable(true);
    ModifyBt->setToolTip(QStringLiteral("Modify selected waypoint (or press <SPACE> key)"));
    ModifyBt->setEnabled(false);
    DeleteBt = new QPushButton(QStringLiteral("Delete"), Panel);
    DeleteBt->setToolTip(QStringLiteral("Delete selected waypoint (or press <DELETE> key)"));
    DeleteBt->setEnabled(false);
    GoToBt = new QToolButton(Panel);
    GoToBt->setIcon(GoToGlyph());
    GoToBt->setToolTip(QStringLiteral("Go to selected waypoint (or press <ENTER> key)"));
    GoToBt->setEnabled(false);
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(AddBt), static_cast<QAbstractButton*>(ModifyBt),
          static_cast<QAbstractButton*>(DeleteBt), static_cast<QAbstractButton*>(GoToBt)}) {
        b->setFixedHeight(22);
        // Without focus the buttons leave the keyboard on the list, where the keys of the tooltips
        // are handled.
        b->setFocusPolicy(Qt::NoFocus);
    }
    GoToBt->setFixedWidth(26);
    connect(AddBt, &QPushButton::clicked, this, &UserWpForm::ToggleAdding);
    connect(ModifyBt, &QPushButton::clicked, this, &UserWpForm::ToggleModifying);
    connect(DeleteBt, &QPushButton::clicked, this, &UserWpForm::DeleteSelected);
    connect(GoToBt, &QToolButton::clicked, this, &UserWpForm::GoToSelected);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->setSpacing(4);
    buttons->addWidget(AddBt);
    buttons->addWidget(ModifyBt);
    buttons->addWidget(DeleteBt);
    buttons->addStretch(1);
    buttons->addWidget(GoToBt);

    Editor = new QWidget(Panel);
    Editor->hide();
    NameEdit = new QLineEdit(Editor);
    LatEdit = new QLineEdit(Editor);
    LonEdit = new QLineEdit(Editor);
    ActualBt = new QToolButton(Editor);
    ActualBt->setIcon(LocationGlyph());
    ActualBt->setToolTip(QStringLiteral("Get current location"));
    connect(ActualBt, &QToolButton::clicked, this, &UserWpForm::FillCurrentLocation);

    AltitudeGroup = new QGroupBox(QStringLiteral(" Altitude "), Editor);
    AltEdit = new QLineEdit(AltitudeGroup);
    AltEdit->setFixedWidth(70);
    AltAslRadio = new QRadioButton(QStringLiteral("ASL"), AltitudeGroup);
    AltAslRadio->setToolTip(QStringLiteral("Above Sea Level"));
    AltAglRadio = new QRadioButton(QStringLiteral("AGL"), AltitudeGroup);
    AltAglRadio->setToolTip(QStringLiteral("Above Ground Level"));
    auto* altitude = new QGridLayout(AltitudeGroup);
    altitude->setContentsMargins(6, 2, 6, 4);
    altitude->setVerticalSpacing(2);
    altitude->addWidget(AltEdit, 0, 0);
    altitude->addWidget(new QLabel(QStringLiteral("[m]"), AltitudeGroup), 0, 1);
    altitude->addWidget(AltAslRadio, 1, 0);
    altitude->addWidget(AltAglRadio, 1, 1);

    ColorBox = new QComboBox(Editor);
    for (const NamedColour& c : StandardColours)
        ColorBox->addItem(Swatch(c.Colour), QString::fromLatin1(c.Name), QVariant::fromValue(c.Colour));
    IconBox = new QComboBox(Editor);
    for (const char* text : IconTexts)
        IconBox->addItem(QString::fromLatin1(text));
    ApplyBt = new QPushButton(QStringLiteral("Apply"), Editor);
    CancelBt = new QPushButton(QStringLiteral("Cancel"), Editor);
    connect(ApplyBt, &QPushButton::clicked, this, &UserWpForm::ApplyEditor);
    connect(CancelBt, &QPushButton::clicked, this, &UserWpForm::CancelEditor);

    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), Editor);
        l->setBuddy(buddy);
        return l;
    };
    auto* grid = new QGridLayout(Editor);
    grid->setContentsMargins(4, 0, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    grid->addWidget(label("Name", NameEdit), 0, 0);
    grid->addWidget(NameEdit, 0, 1, 1, 2);
    grid->addWidget(label("Latitude", LatEdit), 1, 0);
    grid->addWidget(LatEdit, 1, 1);
    grid->addWidget(label("Longitude", LonEdit), 2, 0);
    grid->addWidget(LonEdit, 2, 1);
    // The location button spans the latitude and longitude rows.
    grid->addWidget(ActualBt, 1, 2, 2, 1, Qt::AlignVCenter);
    grid->addWidget(AltitudeGroup, 0, 3, 3, 2);
    grid->addWidget(label("Color", ColorBox), 3, 0);
    grid->addWidget(ColorBox, 3, 1);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(label("Icon", IconBox));
    iconRow->addWidget(IconBox, 1);
    grid->addLayout(iconRow, 3, 2, 1, 1);
    grid->addWidget(ApplyBt, 3, 3);
    grid->addWidget(CancelBt, 3, 4);
    grid->setColumnStretch(1, 1);

    auto* panel = new QVBoxLayout(Panel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addLayout(buttons);
    panel->addWidget(Editor, 1);
}

void UserWpForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list is rebuilt after the show is handled, with no row selected.
    PostRefillList(-1);
}

void UserWpForm::closeEvent(QCloseEvent* event)
{
    // The flag is cleared here as well as in the destructor.
    flags_.UserWpFormOpen = false;
    event->accept();
}

void UserWpForm::PostRefillList(int selectIndex)
{
    // Queued, the rebuild runs after the current handler returns: ApplyEditor finishes
    // CancelEditor before the list changes.
    QMetaObject::invokeMethod(
        this, [this, selectIndex] { RefillList(selectIndex); }, Qt::QueuedConnection);
}

void UserWpForm::RefillList(int selectIndex)
{
    // Painting is held off while every row is rebuilt.
    ListView->setUpdatesEnabled(false);
    ListView->clearContents();
    ListView->setRowCount(0);
    if (engine::Land* land = land_()) {
        // Counting first lets the row count be set once before the rows are filled.
        int count = 0;
        for (const auto& point : land->Shown().Points())
            count += point->PointKind == engine::PointKind::UserWaypoint;
        ListView->setRowCount(count);
        int row = 0;
        for (const auto& point : land->Shown().Points()) {
            const engine::WayPoint& p = *point;
            if (p.PointKind != engine::PointKind::UserWaypoint)
                continue;
            const QString texts[] = {
                QString::fromStdString(p.Name), DegMin(util::CoordKind::Latitude, p.Lat),
                DegMin(util::CoordKind::Longitude, p.Lon), AltitudeText(p.Alt),
                p.AltKind == engine::AltAboveSea ? QStringLiteral("ASL") : QStringLiteral("AGL")};
            for (int c = 0; c < ColumnCount; ++c) {
                auto* item = new QTableWidgetItem(texts[c]);
                item->setTextAlignment(ColumnAlignments[c]);
                // Only the first cell holds the point's address; RecordOfRow reads it back.
                if (c == 0)
                    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&p)));
                ListView->setItem(row, c, item);
            }
            ++row;
        }
    }
    ListView->setUpdatesEnabled(true);
    // An index of -1 or past the last row selects nothing.
    if (selectIndex >= 0 && selectIndex < ListView->rowCount()) {
        ListView->selectRow(selectIndex);
        ListView->setCurrentCell(selectIndex, 0);
        ListView->scrollToItem(ListView->item(selectIndex, 0));
        ListView->setFocus();
    }
    // Updates the buttons for whatever selection is left after the rebuild.
    SelectionChanged();
}

const engine::WayPoint* UserWpForm::RecordOfRow(int row) const
{
    // A row of -1 or without a first cell gives no record.
    const QTableWidgetItem* item = row >= 0 ? ListView->item(row, 0) : nullptr;
    engine::Land* land = land_();
    if (!item || !land)
        return nullptr;
    const auto* wanted =
        reinterpret_cast<const engine::WayPoint*>(item->data(Qt::UserRole).value<quintptr>());
    // The row's record only while the engine still holds it.
    return land->Shown().Holds(wanted) ? wanted : nullptr;
}

int UserWpForm::SelectedRow() const
{
    const QModelIndexList rows = ListView->selectionModel()->selectedRows();
    // Single selection means at most one row.
    return rows.isEmpty() ? -1 : rows.front().row();
}

void UserWpForm::ClearEditor()
{
    NameEdit->clear();
    LatEdit->clear();
    LonEdit->clear();
    // A new waypoint defaults to 0 m above ground, red, and list index 1, the first icon after
    // none.
    AltEdit->setText(QStringLiteral("0"));
    AltAglRadio->setChecked(true);
    SelectColour(Red);
    IconBox->setCurrentIndex(1);
}

void UserWpForm::OpenEditor()
{
    // Opening twice has no further effect; CloseEditor is likewise guarded.
    if (editorOpen_)
        return;
    editorOpen_ = true;
    Editor->show();
    Panel->setFixedHeight(OpenPanelHeight);
}

void UserWpForm::CloseEditor()
{
    if (!editorOpen_)
        return;
    editorOpen_ = false;
    Editor->hide();
    Panel->setFixedHeight(ClosedPanelHeight);
}

void UserWpForm::RestoreButtons()
{
    // The editor closes before the buttons are reset from the selection; setCurrentIndex with
    // NoUpdate restores the current row without changing the selection.
    CloseEditor();
    AddBt->setEnabled(true);
    AddBt->setChecked(false);
    ModifyBt->setChecked(false);
    const int row = SelectedRow();
    ModifyBt->setEnabled(row >= 0);
    DeleteBt->setEnabled(row >= 0);
    GoToBt->setEnabled(row >= 0);
    if (row >= 0)
        ListView->selectionModel()->setCurrentIndex(ListView->model()->index(row, 0),
                                                    QItemSelectionModel::NoUpdate);
}

void UserWpForm::SelectionChanged()
{
    // While the editor is open the buttons stay as opening it set them.
    if (editorOpen_)
        return;
    const bool selected = SelectedRow() >= 0;
    ModifyBt->setEnabled(selected);
    DeleteBt->setEnabled(selected);
    GoToBt->setEnabled(selected);
    if (!selected)
        ListView->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void UserWpForm::ToggleAdding()
{
    // The button has already toggled when this runs; ListKeyDown checks it first to match a click.
    ClearEditor();
    if (AddBt->isChecked()) {
        OpenEditor();
        ModifyBt->setEnabled(false);
        DeleteBt->setEnabled(false);
        GoToBt->setEnabled(false);
        NameEdit->setFocus();
    } else {
        RestoreButtons();
    }
}

void UserWpForm::ToggleModifying()
{
    ClearEditor();
    if (!ModifyBt->isChecked()) {
        RestoreButtons();
        return;
    }
    // No selection, or a record the layer no longer holds, gives null here.
    const engine::WayPoint* p = RecordOfRow(SelectedRow());
    if (!p) {
        AskToSelect();
        // The click checked the button, so it is unchecked again.
        ModifyBt->setChecked(false);
        return;
    }
    OpenEditor();
    AddBt->setEnabled(false);
    DeleteBt->setEnabled(false);
    GoToBt->setEnabled(false);
    NameEdit->setText(QString::fromStdString(p->Name));
    LatEdit->setText(DegMin(util::CoordKind::Latitude, p->Lat));
    LonEdit->setText(DegMin(util::CoordKind::Longitude, p->Lon));
    SelectColour(p->Colour);
    AltEdit->setText(AltitudeText(p->Alt));
    (p->AltKind == engine::AltAboveSea ? AltAslRadio : AltAglRadio)->setChecked(true);
    // An unknown icon code takes the last entry: code 10 gives index 11, clamped to 5.
    IconBox->setCurrentIndex(std::min(IconIndexOf(p->Icon), IconBox->count() - 1));
    NameEdit->setFocus();
}

void UserWpForm::ApplyEditor()
{
    // Any empty field, or no altitude mode, leaves the editor open and changes nothing.
    if (NameEdit->text().isEmpty() || LatEdit->text().isEmpty() || LonEdit->text().isEmpty() ||
        AltEdit->text().isEmpty() || (!AltAslRadio->isChecked() && !AltAglRadio->isChecked()) ||
        IconBox->currentIndex() < 0)
        return;
    engine::Land* land = land_();
    const auto lat = util::ParseCoordinate(LatEdit->text().toStdString(), util::CoordKind::Latitude);
    // The longitude is parsed only after the latitude succeeds; if either fails, nothing is
    // changed but the editor still closes below.
    const auto lon =
        lat ? util::ParseCoordinate(LonEdit->text().toStdString(), util::CoordKind::Longitude) : std::nullopt;
    if (land && lat && lon) {
        double alt = 0;
        // Above sea only when ASL alone is checked.
        std::uint8_t altKind = AltAslRadio->isChecked() && !AltAglRadio->isChecked() ? engine::AltAboveSea
                                                                                     : engine::AltAboveGround;
        // An altitude that does not parse, such as "abc", gives 0 m above ground.
        if (const auto typed = util::ParseDouble(AltEdit->text().toStdString())) {
            alt = *typed;
        } else {
            altKind = engine::AltAboveGround;
        }
        const std::string name = NameEdit->text().toStdString();
        const std::uint8_t icon = IconCodeOf(IconBox->currentIndex());
        int selectIndex = -1;
        if (AddBt->isChecked()) {
            // The row past the current last one, which the refill selects if it exists.
            selectIndex = ListView->rowCount();
            land->Shown().AddPoint(name, altKind, engine::PointKind::UserWaypoint, 1, icon, PickedColour(),
                                   alt, lon->degrees, lat->degrees);
        } else if (const engine::WayPoint* p = ModifyBt->isChecked() ? RecordOfRow(SelectedRow()) : nullptr) {
            selectIndex = SelectedRow();
            land->Shown().ChangePoint(p, name, altKind, icon, PickedColour(), alt, lon->degrees,
                                      lat->degrees);
        }
        // Saving and the refill run even when neither branch changed a point.
        SaveWaypoints();
        PostRefillList(selectIndex);
    }
    // The editor closes and the buttons reset whatever the outcome.
    CancelEditor();
}

void UserWpForm::CancelEditor()
{
    ClearEditor();
    RestoreButtons();
}

void UserWpForm::DeleteSelected()
{
    // The button is disabled while the editor is open, which also stops the Delete key then.
    if (!DeleteBt->isEnabled())
        return;
    const int row = SelectedRow();
    if (row < 0) {
        AskToSelect();
        return;
    }
    // The box shows the name as it stands: it gives "&" no meaning.
    const QString name = ListView->item(row, 0)->text();
    const int answer =
        ui::ShowMessageBox(this, QString::fromUtf8(ui::ApplicationTitle),
                           QStringLiteral("The waypoint \"") + name + QStringLiteral("\" will be deleted..."),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                           QStringLiteral("Are you sure you want to continue?"));
    if (answer != QMessageBox::Yes)
        return;
    // The next row takes the deleted one's place; when the last row goes, the one before it is
    // selected: with 3 rows, deleting row 2 selects row 1.
    const int selectIndex = row < ListView->rowCount() - 1 ? row : row - 1;
    if (const engine::WayPoint* p = RecordOfRow(row)) {
        // RecordOfRow gives a record only when land_() returned a land.
        land_()->Shown().RemovePoint(p);
        SaveWaypoints();
    }
    // The list is rebuilt even when the record was already gone.
    PostRefillList(selectIndex);
}

void UserWpForm::GoToSelected()
{
    // The jump is ignored while the editor is open or nothing is selected.
    if (editorOpen_ || !GoToBt->isEnabled())
        return;
    if (SelectedRow() < 0) {
        AskToSelect();
        return;
    }
    const engine::WayPoint* p = RecordOfRow(SelectedRow());
    engine::Land* land = land_();
    if (!p || !land)
        return;
    // MoveNear once the terrain is ready, MoveTo before.
    if (land->TerrainReady())
        land->MoveNear(p->Lon, p->Lat);
    else
        land->MoveTo(p->Lon, p->Lat);
}

void UserWpForm::FillCurrentLocation()
{
    engine::Land* land = land_();
    // util::DefaultPosition stands in when there is no land or its terrain is not ready.
    util::LatLon position = util::DefaultPosition();
    if (land && land->TerrainReady())
        position = {land->Readout().EyeLat, land->Readout().EyeLon};
    LatEdit->setText(DegMin(util::CoordKind::Latitude, position.lat));
    LonEdit->setText(DegMin(util::CoordKind::Longitude, position.lon));
}

void UserWpForm::AskToSelect()
{
    ui::ShowMessageBox(this, QString::fromUtf8(ui::ApplicationTitle),
                       QStringLiteral("Please select a waypoint from the list."), QMessageBox::Ok,
                       QMessageBox::Information, QString());
}

void UserWpForm::SaveWaypoints()
{
    engine::Land* land = land_();
    if (!land)
        return;
    const StoreWriteResult result = SaveUserWaypoints(land->Shown());
    // The user is only told when writing failed.
    if (result.Ok)
        return;
    ui::ShowMessageBox(
        this, QString::fromUtf8(ui::ApplicationTitle), QStringLiteral("The waypoints could not be saved."),
        QMessageBox::Ok, QMessageBox::Critical,
        QStringLiteral("Writing \"%1\" failed: %2. The file keeps the waypoints it had before; "
                       "the change stays in the list until the program ends.")
            .arg(UserWpStorePath(), result.Error));
}

void UserWpForm::SelectColour(std::uint32_t colour)
{
    // A colour that is not one of the standard ones (from a store edited by
    // hand) gets an entry of its own, so that changing other fields keeps it.
    while (ColorBox->count() > static_cast<int>(std::size(StandardColours)))
        ColorBox->removeItem(ColorBox->count() - 1);
    int index = ColorBox->findData(QVariant::fromValue(colour));
    if (index < 0) {
        ColorBox->addItem(Swatch(colour), QStringLiteral("Custom"), QVariant::fromValue(colour));
        index = ColorBox->count() - 1;
    }
    ColorBox->setCurrentIndex(index);
}

std::uint32_t UserWpForm::PickedColour() const
{
    const QVariant data = ColorBox->currentData();
    // With no current item the colour falls back to Red.
    return data.isValid() ? data.value<std::uint32_t>() : Red;
}

bool UserWpForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the list are taken; true stops the list from handling them too.
    if (watched == ListView && event->type() == QEvent::KeyPress)
        return ListKeyDown(static_cast<const QKeyEvent&>(*event));
    return QWidget::eventFilter(watched, event);
}

bool UserWpForm::ListKeyDown(const QKeyEvent& event)
{
    // While the editor is open the keys go to the list's own handling.
    if (editorOpen_)
        return false;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            GoToSelected();
            return true;
        case Qt::Key_Space:
            // Checking the button before the call matches what a click does, since ToggleModifying
            // reads the checked state.
            if (ModifyBt->isEnabled()) {
                ModifyBt->setChecked(true);
                ToggleModifying();
            }
            return true;
        case Qt::Key_Insert:
            if (AddBt->isEnabled()) {
                AddBt->setChecked(true);
                ToggleAdding();
            }
            return true;
        case Qt::Key_Delete:
            // DeleteSelected checks the button's state itself.
            DeleteSelected();
            return true;
        default:
            return false;
    }
}

}  // namespace windows
