// The working half of the open-file window: the information panel of the
// selected item and the commands that show items on the terrain, take them
// off again, move the view to them, lay them on the ground and switch the
// names of shown lines.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include <optional>

#include "engine/land.h"
#include "geodoc/date_time.h"
#include "geodoc/point_numbers.h"
#include "ui/message_box.h"
#include "ui/program.h"
#include "windows/item_tree_model.h"
#include "windows/line_colours.h"
#include "windows/load_form.h"
#include "windows/profile_form.h"
#include "windows/statistics_text.h"

namespace windows {
namespace {

using geodoc::GeoItem;
using geodoc::ItemTree;

// More name labels than this on one line need the user's word.
constexpr std::size_t MaxNamesUnasked = 500;
constexpr std::uint32_t ShownWaypointColour = engine::ColourOf(255, 251, 240);
// The point marked in the Profile window.
constexpr std::uint32_t ProfileMarkColour = engine::ColourOf(220, 30, 160);

// Builds the QString from the text's UTF-8 view, passing the view's size explicitly rather than
// relying on a terminating zero.
QString Text(const geodoc::CompactText& text)
{
    return QString::fromUtf8(text.view().data(), static_cast<qsizetype>(text.view().size()));
}

// Only containers that are routes, tracks or track segments count as lines. Folders and points do
// not, so statistics, Profile, Follow and the name toggle never apply to them.
bool IsLine(const GeoItem& item)
{
    return item.Kind == geodoc::ItemKind::Container &&
           (item.ItemType == geodoc::ItemType::Route || item.ItemType == geodoc::ItemType::Track ||
            item.ItemType == geodoc::ItemType::Segment);
}

// The name of a container's type; null for other types.
const char* ContainerTypeName(geodoc::ItemType type)
{
    // Point types fall to the default and get null, so every caller checks the result.
    // ToggleLineNames passes it straight to fromUtf8, which is sound only because it runs for
    // lines alone.
    switch (type) {
        case geodoc::ItemType::Route:
            return "Route";
        case geodoc::ItemType::Track:
            return "Track";
        case geodoc::ItemType::Segment:
            return "Track segment";
        case geodoc::ItemType::Folder:
            return "Folder";
        default:
            return nullptr;
    }
}

bool IsFolder(const GeoItem& item)
{
    return item.Kind == geodoc::ItemKind::Container && item.ItemType == geodoc::ItemType::Folder;
}

struct Position {
    double lat;
    double lon;
};

// None when the point has no position; FlyToPoint turns that into the "Invalid position" report.
std::optional<Position> PositionOf(const GeoItem& point)
{
    if (!geodoc::HasPosition(point))
        return std::nullopt;
    return Position{geodoc::LatitudeOf(point), geodoc::LongitudeOf(point)};
}

}  // namespace

// Rejects the unset node, the invisible root and any id above the tree's NodeCount, so a selection
// kept from an earlier, larger tree yields null instead of reaching past the tree.
GeoItem* LoadForm::SelectedItem() const
{
    if (SelectedNode == ItemTree::NoNode || SelectedNode == ItemTree::InvisibleRoot ||
        SelectedNode > Tree().NodeCount())
        return nullptr;
    return Tree().Item(SelectedNode);
}

void LoadForm::SelectionChanged()
{
    // The node is taken from the view's current index, not the click, so keyboard moves refresh
    // the panel too.
    SelectedNode = Model->NodeOf(TreeView->currentIndex());
    RefreshItemInfo();
}

engine::Land* LoadForm::ReadyLand() const
{
    // Null when no accessor was given, when the engine is gone, or when the terrain has not been
    // placed yet.
    engine::Land* land = land_ ? land_() : nullptr;
    return land && land->TerrainReady() ? land : nullptr;
}

bool LoadForm::TerrainReady() const
{
    return ReadyLand() != nullptr;
}

bool LoadForm::IsShown(const GeoItem* item) const
{
    // Unlike FindShownPoint and FindShownLine, this needs only the engine, not a placed terrain.
    const engine::Land* land = land_ ? land_() : nullptr;
    return land && land->Shown().IsShown(item);
}

const engine::WayPoint* LoadForm::FindShownPoint(const GeoItem* item) const
{
    const engine::Land* land = ReadyLand();
    return land ? land->Shown().ShownPoint(item) : nullptr;
}

const engine::ItemGroup* LoadForm::FindShownLine(const GeoItem* item) const
{
    const engine::Land* land = ReadyLand();
    return land ? land->Shown().ShownLine(item) : nullptr;
}

void LoadForm::Repaint()
{
    // The model is told first so the tree's shown marks are recomputed, and then the viewport is
    // asked to paint them.
    Model->ShownChanged();
    TreeView->viewport()->update();
}

void LoadForm::RefreshItemInfo()
{
    // While the Open button is off, the buttons and the panel are left exactly as they are.
    if (!OpenBt->isEnabled())
        return;
    // Every item command starts off; each branch below turns on only what the selected item
    // allows.
    for (QToolButton* b : {ShowBt, RemoveBt, GroundBt, ToggleWpNameBt, GoToBt, ProfileBt, FollowBt})
        b->setEnabled(false);
    // Saving depends only on something having been read, not on the selection.
    SaveBt->setEnabled(!Tree().Empty());
    CmtMemo->clear();
    const GeoItem* item = SelectedItem();
    if (!item) {
        Repaint();
        return;
    }
    QStringList lines;
    lines << QStringLiteral("Name: ") + Text(item->Name);
    if (!item->Description.empty()) {
        QString description = Text(item->Description);
        // Windows line ends become single breaks so each description line appears once in the
        // plain-text panel.
        description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines << QStringLiteral("Desc: ") + description;
    }
    if (item->Time.Valid)
        lines << QStringLiteral("Time: ") +
                     QString::fromStdString(geodoc::FormatLocalDateTime(item->Time.Value));

    if (item->Kind == geodoc::ItemKind::Point) {
        switch (item->ItemType) {
            case geodoc::ItemType::Waypoint:
                lines << QStringLiteral("Item type: Waypoint");
                break;
            case geodoc::ItemType::RoutePoint:
                lines << QStringLiteral("Item type: Route waypoint");
                break;
            case geodoc::ItemType::TrackPoint:
                lines << QStringLiteral("Item type: Track waypoint");
                break;
            default:
                break;
        }
        // The coordinates are shown as the text that was read, not as parsed numbers.
        lines << QStringLiteral("Position:") << QStringLiteral("  Lat: ") + Text(item->Coord.Lat)
              << QStringLiteral("  Lon: ") + Text(item->Coord.Lon)
              << QStringLiteral("  Alt: ") + Text(item->Coord.Alt);
        // A shown point offers Remove and Ground; an unshown one offers Show only once the terrain
        // is ready. Go To is offered in both cases.
        if (FindShownPoint(item)) {
            RemoveBt->setEnabled(true);
            GroundBt->setEnabled(true);
            lines << QStringLiteral("< ON MAP >");
        } else if (TerrainReady()) {
            ShowBt->setEnabled(true);
        }
        GoToBt->setEnabled(true);
    } else if (item->Kind == geodoc::ItemKind::Container) {
        if (const char* type = ContainerTypeName(item->ItemType))
            lines << QStringLiteral("Item type: ") + QString::fromUtf8(type);
        if (IsFolder(*item) && TerrainReady()) {
            const std::size_t count = Tree().ChildCount(SelectedNode);
            // Only waypoint children are looked at, and the scan stops once both Show and Remove
            // are on. For example, a shown first waypoint and an unshown second one stop it after
            // row 1.
            for (std::size_t row = 0; row < count && !(ShowBt->isEnabled() && RemoveBt->isEnabled()); ++row) {
                const GeoItem* child = Tree().Item(Tree().Child(SelectedNode, row));
                if (!child || child->ItemType != geodoc::ItemType::Waypoint)
                    continue;
                if (IsShown(child)) {
                    RemoveBt->setEnabled(true);
                    GroundBt->setEnabled(true);
                } else {
                    ShowBt->setEnabled(true);
                }
            }
        }
        // A container without children gets no item count, no statistics and no Go To.
        if (item->Children) {
            lines << QStringLiteral("Items: %1").arg(item->ChildCount());
            if (IsLine(*item)) {
                lines << StatisticsLines(SelectedStatistics(), QLocale().measurementSystem());
                ProfileBt->setEnabled(true);
                // Follow needs both the main window's callback and a placed terrain.
                FollowBt->setEnabled(FollowLine && TerrainReady());
            }
            if (TerrainReady()) {
                if (FindShownLine(item)) {
                    RemoveBt->setEnabled(true);
                    GroundBt->setEnabled(true);
                    ToggleWpNameBt->setEnabled(true);
                    lines << QStringLiteral("< ON MAP >");
                } else {
                    ShowBt->setEnabled(true);
                }
            }
            GoToBt->setEnabled(true);
        }
    }
    CmtMemo->setPlainText(lines.join(QChar('\n')));
    Repaint();
}

const geodoc::LineStatistics& LoadForm::SelectedStatistics()
{
    // The item is compared with the weak reference of the last one computed. A different item, or
    // one that has since been freed, leads to a new computation; a line whose statistics fail gets
    // empty ones. With no shared item, the previous statistics are returned unchanged.
    const geodoc::ItemRef item = Tree().SharedItem(SelectedNode);
    if (item && statisticsItem_.lock() != item) {
        statistics_ = geodoc::StatisticsOf(*item).value_or(geodoc::LineStatistics{});
        statisticsItem_ = item;
    }
    return statistics_;
}

bool LoadForm::ShowPointItem(ItemTree::NodeId node)
{
    engine::Land* land = ReadyLand();
    const geodoc::ItemRef item = Tree().SharedItem(node);
    // Returns false when there is no placed terrain, when the node has no item, when the point is
    // already shown, or when its position or altitude was not read. Otherwise it reports whether
    // ShowPoint produced a point.
    if (!land || !item || FindShownPoint(item.get()))
        return false;
    if (!geodoc::HasPosition(*item) || !geodoc::AltRead(*item))
        return false;
    // The point keeps the item (and the read it belongs to) alive while it
    // is shown, whatever the tree does meanwhile.
    return land->Shown().ShowPoint(item, ShownWaypointColour, geodoc::DrawnAltitudeOf(*item),
                                   geodoc::LongitudeOf(*item), geodoc::LatitudeOf(*item)) != nullptr;
}

bool LoadForm::ShowLineItem(ItemTree::NodeId node)
{
    engine::Land* land = ReadyLand();
    const geodoc::ItemRef item = Tree().SharedItem(node);
    // Only containers with children can be shown, and a line already on the terrain is not shown
    // twice.
    if (!land || !item || !item->Children || FindShownLine(item.get()))
        return false;
    if (!land->Shown().ShowLine(item))
        return false;
    // A line shown while its Profile window is open takes that window's colouring at once.
    if (profile_ && profile_->Line() == item)
        ApplyLineColouring();
    return true;
}

void LoadForm::ShowSelectedItem()
{
    GeoItem* item = SelectedItem();
    // The button state is checked, so the keyboard and the context menu cannot run the command
    // when the panel did not allow it.
    if (!TerrainReady() || !ShowBt->isEnabled() || !item)
        return;
    // Turned off before the work, since showing can take long and processEvents below could
    // otherwise let the command run again.
    ShowBt->setEnabled(false);
    if (item->Kind == geodoc::ItemKind::Point) {
        ShowPointItem(SelectedNode);
    } else if (IsFolder(*item) && Tree().ChildCount(SelectedNode) > 0) {
        ShowWait(1);
        // Lets the wait panel paint before the loop over the folder's waypoints starts.
        QCoreApplication::processEvents();
        const std::size_t count = Tree().ChildCount(SelectedNode);
        for (std::size_t row = 0; row < count; ++row) {
            const ItemTree::NodeId child = Tree().Child(SelectedNode, row);
            const GeoItem* childItem = Tree().Item(child);
            // Waypoints already on the terrain are skipped; other child types are ignored.
            if (childItem && childItem->ItemType == geodoc::ItemType::Waypoint && !IsShown(childItem))
                ShowPointItem(child);
        }
    } else if ((item->ItemType == geodoc::ItemType::Route || item->ItemType == geodoc::ItemType::Segment) &&
               item->Kind == geodoc::ItemKind::Container && item->Children) {
        // Routes and segments need two points; for example, a one-point route only gets the
        // message. Tracks are shown without this check.
        if (item->ChildCount() < 2) {
            ui::ShowMessageBox(this, QString::fromUtf8(ui::ApplicationTitle),
                               QStringLiteral("No enough waypoints..."), QMessageBox::Ok,
                               QMessageBox::Information,
                               QStringLiteral("The selected route or tack must have at least two points."));
        } else {
            ShowWait(1);
            ShowLineItem(SelectedNode);
        }
    } else if (item->ItemType == geodoc::ItemType::Track && item->Kind == geodoc::ItemKind::Container &&
               item->Children) {
        ShowWait(1);
        ShowLineItem(SelectedNode);
    }
    // Runs on every path, including those that never called ShowWait, so the panel cannot stay up.
    EndWait();
    RefreshItemInfo();
}

void LoadForm::RemoveShownPoint(const GeoItem* item)
{
    if (engine::Land* land = ReadyLand())
        land->Shown().HidePoint(item);
}

void LoadForm::RemoveShownLine(GeoItem& item)
{
    if (!FindShownLine(&item))
        return;
    // The wait panel is painted before hiding the line, which can take a while for long lines.
    ShowWait(1);
    QCoreApplication::processEvents();
    // Looked up again: events may have run.
    if (engine::Land* land = ReadyLand())
        land->Shown().HideLine(&item);
    EndWait();
}

void LoadForm::RemoveSelectedItem()
{
    GeoItem* item = SelectedItem();
    if (!TerrainReady() || !RemoveBt->isEnabled() || !item)
        return;
    // Points, lines and folders are each taken off their own way; a folder takes off only its
    // shown waypoint children.
    if (item->Kind == geodoc::ItemKind::Point) {
        RemoveShownPoint(item);
    } else if (IsLine(*item)) {
        RemoveShownLine(*item);
    } else if (IsFolder(*item) && Tree().ChildCount(SelectedNode) > 0) {
        ShowWait(1);
        QCoreApplication::processEvents();
        const std::size_t count = Tree().ChildCount(SelectedNode);
        for (std::size_t row = 0; row < count; ++row) {
            const GeoItem* child = Tree().Item(Tree().Child(SelectedNode, row));
            if (child && child->ItemType == geodoc::ItemType::Waypoint && IsShown(child))
                RemoveShownPoint(child);
        }
        EndWait();
    }
    // Refreshed afterwards so Show comes back on and Remove goes off for what was taken off.
    RefreshItemInfo();
}

void LoadForm::ClampSelectedItem()
{
    // Unlike Show and Remove, this does not consult the Ground button.
    const GeoItem* item = SelectedItem();
    if (!TerrainReady() || !item)
        return;
    if (item->Kind == geodoc::ItemKind::Point) {
        // A point goes straight to the ground; a line only when it is shown; a folder lays each of
        // its shown waypoints.
        ReadyLand()->Shown().LayPointOnGround(item);
    } else if (FindShownLine(item)) {
        ShowWait(1);
        QCoreApplication::processEvents();
        // Looked up again: events may have run.
        if (engine::Land* land = ReadyLand())
            land->Shown().LayLineOnGround(item);
        EndWait();
    } else if (IsFolder(*item) && Tree().ChildCount(SelectedNode) > 0) {
        ShowWait(1);
        QCoreApplication::processEvents();
        const std::size_t count = Tree().ChildCount(SelectedNode);
        for (std::size_t row = 0; row < count; ++row) {
            const GeoItem* child = Tree().Item(Tree().Child(SelectedNode, row));
            if (child && child->ItemType == geodoc::ItemType::Waypoint && IsShown(child))
                if (engine::Land* land = ReadyLand())
                    land->Shown().LayPointOnGround(child);
        }
        EndWait();
    }
}

// Switches the names of a shown line. When all names are on, they are turned off. When they are
// off, lines of up to MaxNamesUnasked points turn them on at once; longer lines ask first. For
// example, a track of 501 points asks, and a "No" answer leaves its names off.
void LoadForm::ToggleLineNames()
{
    const GeoItem* item = SelectedItem();
    if (!TerrainReady() || !item || !IsLine(*item))
        return;
    const engine::ItemGroup* group = FindShownLine(item);
    if (!group)
        return;
    // Taken before any question is asked; after the question, the terrain is looked up again.
    engine::ShownLayer& shown = ReadyLand()->Shown();
    if (group->ShowAllNames) {
        shown.SetAllNames(item, false);
        return;
    }
    const std::size_t count = group->Points.size();
    if (count <= MaxNamesUnasked) {
        shown.SetAllNames(item, true);
        return;
    }
    const int answer =
        ui::ShowMessageBox(this, QString::fromUtf8(ui::ApplicationTitle),
                           QStringLiteral("The selected %1 has %2 waypoints")
                               .arg(QString::fromUtf8(ContainerTypeName(item->ItemType)))
                               .arg(count),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                           QStringLiteral("Are you sure you want to display all waypoints name?"));
    // The line may have gone while the question was up.
    if (engine::Land* land = ReadyLand())
        land->Shown().SetAllNames(item, answer == QMessageBox::Yes);
}

void LoadForm::GoToSelectedItem()
{
    const GeoItem* item = SelectedItem();
    // Go To is enabled only for points and for containers with children, so folders with children
    // pass this check but find no target below.
    if (!GoToBt->isEnabled() || !item)
        return;
    const GeoItem* target = nullptr;
    if (item->Kind == geodoc::ItemKind::Point) {
        target = item;
    } else if ((item->ItemType == geodoc::ItemType::Route || item->ItemType == geodoc::ItemType::Segment) &&
               item->ChildCount() > 0) {
        // Routes and segments go to their first point. A track goes to the first point of its
        // first segment, and nowhere when that segment is empty.
        target = item->Children->front();
    } else if (item->ItemType == geodoc::ItemType::Track && item->ChildCount() > 0) {
        const GeoItem* segment = item->Children->front();
        if (segment->ChildCount() > 0)
            target = segment->Children->front();
    }
    if (target)
        FlyToPoint(target);
    RefreshItemInfo();
}

void LoadForm::FlyToPoint(const GeoItem* point)
{
    const std::optional<Position> position = PositionOf(*point);
    // Uses the engine even before the terrain is placed: an unplaced terrain is moved straight to
    // the point, and a placed one is moved near it.
    engine::Land* land = land_ ? land_() : nullptr;
    if (!position) {
        ReportFailure(QStringLiteral("Invalid position"));
    } else if (land) {
        if (land->TerrainReady())
            land->MoveNear(position->lon, position->lat);
        else
            land->MoveTo(position->lon, position->lat);
    }
}

ProfileForm* LoadForm::Profile() const
{
    return profile_;
}

void LoadForm::OpenProfile()
{
    const geodoc::ItemRef item = Tree().SharedItem(SelectedNode);
    // Only lines get a Profile window, and only when the panel enabled its button.
    if (!ProfileBt->isEnabled() || !item || !IsLine(*item))
        return;
    if (profile_) {
        // Asking again for the same line brings its window forward instead of making a second one.
        if (profile_->Line() == item) {
            profile_->raise();
            profile_->activateWindow();
            return;
        }
        // Deleting the old window runs its destroyed handler, which takes off the old mark and the
        // old line's colouring before the new window exists.
        delete profile_;
    }
    ShowWait(1);
    QCoreApplication::processEvents();
    profile_ = new ProfileForm(this, item);
    ProfileForm* profile = profile_;
    connect(profile, &ProfileForm::PointMarked, this, &LoadForm::MarkProfilePoint);
    connect(profile, &ProfileForm::FlyToRequested, this, &LoadForm::FlyToPoint);
    connect(profile, &ProfileForm::ColouringChanged, this, &LoadForm::ApplyLineColouring);
    // The mark and the colouring go with the window.
    connect(profile, &QObject::destroyed, this, [this, item] {
        RemoveProfileMark();
        if (engine::Land* land = land_ ? land_() : nullptr)
            land->Shown().SetLineColours(item.get(), {});
    });
    // The owner hooks up following and replay before the window is first shown.
    if (ProfileOpened)
        ProfileOpened(*profile);
    EndWait();
    profile->show();
}

void LoadForm::MarkProfilePoint(GeoItem* point)
{
    // Any earlier mark is removed first, so at most one mark is on the terrain at a time.
    RemoveProfileMark();
    engine::Land* land = ReadyLand();
    if (!land || !profile_ || !point || !geodoc::HasPosition(*point))
        return;
    // The point's reference shares the line's: the read stays alive with it.
    const geodoc::ItemRef mark(profile_->Line(), point);
    // The mark is kept only when ShowPoint produced a point, so RemoveProfileMark hides only what
    // was shown.
    if (land->Shown().ShowPoint(mark, ProfileMarkColour, geodoc::DrawnAltitudeOf(*point),
                                geodoc::LongitudeOf(*point), geodoc::LatitudeOf(*point)))
        profileMark_ = mark;
    Repaint();
}

void LoadForm::RemoveProfileMark()
{
    if (!profileMark_)
        return;
    // Uses the engine without requiring a placed terrain, so the mark reference is dropped in
    // every case.
    engine::Land* land = land_ ? land_() : nullptr;
    if (land)
        land->Shown().HidePoint(profileMark_.get());
    profileMark_.reset();
    Repaint();
}

void LoadForm::ApplyLineColouring()
{
    // Does nothing unless the profiled line is on the placed terrain; ShowLineItem calls it again
    // once the line is shown.
    engine::Land* land = ReadyLand();
    if (!land || !profile_)
        return;
    const engine::ItemGroup* group = land->Shown().ShownLine(profile_->Line().get());
    if (!group)
        return;
    // The shown points are collected in the group's order, so LineColours gives one colour per
    // drawn point from the profile and the chosen colouring.
    std::vector<const GeoItem*> points;
    points.reserve(group->Points.size());
    for (const auto& point : group->Points)
        points.push_back(point->Item.get());
    land->Shown().SetLineColours(group->Source.get(),
                                 LineColours(points, profile_->Profile(), profile_->Colouring()));
}

void LoadForm::FollowSelectedLine()
{
    const geodoc::ItemRef item = Tree().SharedItem(SelectedNode);
    if (!FollowBt->isEnabled() || !item || !IsLine(*item) || !FollowLine)
        return;
    // A false answer from FollowLine is reported as a line with too few points.
    if (!FollowLine(item))
        ui::ShowMessageBox(this, QString::fromUtf8(ui::ApplicationTitle),
                           QStringLiteral("No enough waypoints..."), QMessageBox::Ok,
                           QMessageBox::Information,
                           QStringLiteral("The selected route or track must have at least two points."));
}

void LoadForm::DetachShownItems()
{
    // Works with any existing engine, placed or not.
    if (engine::Land* land = land_ ? land_() : nullptr)
        land->Shown().DetachItems();
}

}  // namespace windows
