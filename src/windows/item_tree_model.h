#pragma once
// The item tree of the open-file window as a Qt model: a view over the
// geo-document's item tree itself, so a file of a million points opens
// without a million widgets or a copy of its labels. Every lookup is O(1).
#include <QAbstractItemModel>
#include <QIcon>

#include <array>
#include <functional>

#include "geodoc/item_tree.h"

namespace windows {

class ItemTreeModel : public QAbstractItemModel {
public:
    // Follows the tree's changes (filled, cleared) from now on; the tree
    // must outlive the model.
    explicit ItemTreeModel(geodoc::ItemTree& tree, QObject* parent = nullptr);
    ~ItemTreeModel() override;

    // The node of an index; NoNode for an invalid one.
    geodoc::ItemTree::NodeId NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(geodoc::ItemTree::NodeId node) const;
    const geodoc::ItemTree& Tree() const { return tree_; }

    // Which items are shown on the terrain; none while nothing can be.
    std::function<bool(const geodoc::GeoItem*)> Shown;
    // Nodes are repainted with the colours of what Shown says now.
    void ShownChanged();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A dragged node carries its node number under NodeMimeType; no window
    // of the program takes it.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    static const QString NodeMimeType;

    // The text colour of a node: black when its item is not shown; red for
    // a shown waypoint, blue for a shown line, orange for a point shown as
    // part of a line; none (the view's default) without item.
    static QVariant NodeColour(const geodoc::GeoItem* item, bool shown);

private:
    geodoc::ItemTree& tree_;
    std::array<QIcon, 12> images_;
};

}  // namespace windows
