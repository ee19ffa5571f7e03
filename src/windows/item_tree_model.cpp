/*
 * Presents geodoc::ItemTree to Qt views without copying it: each model index carries its tree node
 * id as the internal id, and index, parent and rowCount answer from the tree's Child, Parent, Row
 * and ChildCount. The tree's change handlers are the model's reset brackets. The owner's Shown
 * callback decides the text colours, and ShownChanged asks the view to repaint them. Dragged nodes
 * leave as their ids in text.
 */
#include "windows/item_tree_model.h"

#include <QColor>
#include <QMimeData>

#include "windows/item_images.h"

namespace windows {

using geodoc::ItemTree;

const QString ItemTreeModel::NodeMimeType = QStringLiteral("application/x-veltrano-item-node");

// The twelve icons are drawn once here and shared by every data() call; the two handlers turn each
// fill or clear that the tree reports into one model reset.
ItemTreeModel::ItemTreeModel(ItemTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree)
{
    for (int i = 0; i < ItemImageCount; ++i)
        images_[i] = ItemImage(i);
    tree_.SetChangeHandlers([this] { beginResetModel(); }, [this] { endResetModel(); });
}

ItemTreeModel::~ItemTreeModel()
{
    // Taken off so that the tree, which outlives the model, never calls into a deleted one.
    tree_.SetChangeHandlers(nullptr, nullptr);
}

ItemTree::NodeId ItemTreeModel::NodeOf(const QModelIndex& index) const
{
    // An index of another model carries that model's internal id, not a node of this tree.
    if (!index.isValid() || index.model() != this)
        return ItemTree::NoNode;
    return static_cast<ItemTree::NodeId>(index.internalId());
}

QModelIndex ItemTreeModel::IndexOf(ItemTree::NodeId node) const
{
    // The invisible root is the invalid index to Qt; ids above NodeCount give no index.
    if (node == ItemTree::NoNode || node == ItemTree::InvisibleRoot || node > tree_.NodeCount())
        return {};
    return createIndex(static_cast<int>(tree_.Row(node)), 0, static_cast<quintptr>(node));
}

void ItemTreeModel::ShownChanged()
{
    // Only colours change; the view repaints what it shows.
    const int top = rowCount();
    // With an empty tree there is no last row, and index(-1, 0) would be invalid.
    if (top > 0)
        emit dataChanged(index(0, 0), index(top - 1, 0), {Qt::ForegroundRole});
}

QModelIndex ItemTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    // An invalid parent stands for the invisible root, whose children are the top-level rows; a
    // row at or past ChildCount, say row 2 of a node with two children, gives no index.
    const ItemTree::NodeId parentNode = parent.isValid() ? NodeOf(parent) : ItemTree::InvisibleRoot;
    if (parentNode == ItemTree::NoNode || static_cast<std::size_t>(row) >= tree_.ChildCount(parentNode))
        return {};
    return createIndex(row, 0, static_cast<quintptr>(tree_.Child(parentNode, row)));
}

QModelIndex ItemTreeModel::parent(const QModelIndex& child) const
{
    const ItemTree::NodeId node = NodeOf(child);
    if (node == ItemTree::NoNode)
        return {};
    return IndexOf(tree_.Parent(node));
}

int ItemTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as Qt's tree models expect.
    if (parent.column() > 0)
        return 0;
    const ItemTree::NodeId node = parent.isValid() ? NodeOf(parent) : ItemTree::InvisibleRoot;
    return node == ItemTree::NoNode ? 0 : static_cast<int>(tree_.ChildCount(node));
}

int ItemTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool ItemTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant ItemTreeModel::NodeColour(const geodoc::GeoItem* item, bool shown)
{
    if (!item)
        return {};
    if (!shown)
        return QColor(Qt::black);
    switch (item->ItemType) {
        case geodoc::ItemType::Waypoint:
            return QColor(255, 0, 0);
        case geodoc::ItemType::Route:
        case geodoc::ItemType::Track:
        case geodoc::ItemType::Segment:
            return item->Kind == geodoc::ItemKind::Container ? QColor(0, 0, 255) : QColor(255, 128, 64);
        default:
            return QColor(Qt::black);
    }
}

QVariant ItemTreeModel::data(const QModelIndex& index, int role) const
{
    const ItemTree::NodeId node = NodeOf(index);
    if (node == ItemTree::NoNode)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(tree_.Label(node));
        case Qt::DecorationRole: {
            const int icon = geodoc::IndexOf(tree_.Icon(node));
            // Checked because images_ holds exactly ItemImageCount icons.
            return icon >= 0 && icon < ItemImageCount ? QVariant(images_[icon]) : QVariant();
        }
        case Qt::ForegroundRole: {
            const geodoc::GeoItem* item = tree_.Item(node);
            // Without a Shown callback every item counts as not shown, so it is painted black.
            return NodeColour(item, item && Shown && Shown(item));
        }
        default:
            return {};
    }
}

Qt::ItemFlags ItemTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No ItemIsDropEnabled: dropped files are taken by the view's own drop events, not by the
    // model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ItemTreeModel::mimeTypes() const
{
    return {NodeMimeType};
}

QMimeData* ItemTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList nodes;
    for (const QModelIndex& index : indexes) {
        const ItemTree::NodeId node = NodeOf(index);
        if (node != ItemTree::NoNode)
            nodes << QString::number(node);
    }
    if (nodes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // Ids as decimal text joined by spaces, such as "12 40"; a null result when no index is valid
    // makes the view start no drag.
    data->setData(NodeMimeType, nodes.join(QChar(' ')).toUtf8());
    return data;
}

}  // namespace windows
