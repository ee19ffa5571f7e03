#pragma once
// The shape of an item tree as text, one node a line: two blanks of indent
// per level, the label and the icon in brackets. The date of the file
// information is left out ("Date: *"): it depends on the file and locale.
#include <string>

#include "geodoc/item_tree.h"

namespace geodoc::testing {

inline void OutlineNode(const ItemTree& tree, ItemTree::NodeId node, int depth, std::string& out)
{
    std::string label = tree.Label(node);
    if (label.rfind("Date: ", 0) == 0)
        label = "Date: *";
    out +=
        std::string(2 * depth, ' ') + label + " [" + std::to_string(geodoc::IndexOf(tree.Icon(node))) + "]\n";
    for (std::size_t row = 0; row < tree.ChildCount(node); ++row)
        OutlineNode(tree, tree.Child(node, row), depth + 1, out);
}

inline std::string Outline(const ItemTree& tree)
{
    std::string out;
    for (std::size_t row = 0; row < tree.ChildCount(ItemTree::InvisibleRoot); ++row)
        OutlineNode(tree, tree.Child(ItemTree::InvisibleRoot, row), 0, out);
    return out;
}

}  // namespace geodoc::testing
