/*
 * Flattens a widget's accessibility tree into AccessibleNode records by a depth-first walk, then
 * filters them to find controls with no name and tab stops on roles that are not controls. Each
 * record holds the role, the name and description, whether it can be focused and whether Tab stops
 * at it. It also holds a path made of the role names and quoted names of the node and its
 * ancestors, which the tests print when a check fails.
 */
#include "views/AccessibleTree.h"

#include <QWidget>

namespace harrowfen::testing {
namespace {

// The cap bounds the walk on very deep or cyclic trees; nodes below depth 60 and their subtrees
// are dropped.
constexpr int maxDepth = 60;

void walk(QAccessibleInterface* node, const QString& path, int depth, std::vector<AccessibleNode>& out) {
    if (!node || !node->isValid() || depth > maxDepth) return;
    const QAccessible::State state = node->state();
    // Skipping a hidden node also skips every node below it.
    if (state.invisible || state.offscreen) return;
    const QString name = node->text(QAccessible::Name);
    // Example: a push button named OK under path P gets the path P/button"OK"; roles roleName
    // doesn't list appear as "role" plus their number.
    const QString here = path + QLatin1Char('/') + roleName(node->role()) + QLatin1Char('"') + name + QLatin1Char('"');
    const auto* widget = qobject_cast<const QWidget*>(node->object());
    // Only an enabled widget whose focus policy includes TabFocus is a tab stop; nodes without a
    // widget behind them never are.
    const bool tabStop = widget && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
    out.push_back({node->role(), name, node->text(QAccessible::Description), bool(state.focusable), tabStop, here});
    const int children = node->childCount();
    for (int i = 0; i < children; ++i) walk(node->child(i), here, depth + 1, out);
}

// Containers, scroll bars and display-only roles, which Tab should not reach.
bool isBare(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Client:
        case QAccessible::Pane:
        case QAccessible::Window:
        case QAccessible::Grouping:
        case QAccessible::ScrollBar:
        case QAccessible::Dialog:
        case QAccessible::StaticText:
        case QAccessible::Graphic:
            return true;
        default:
            return false;
    }
}

// The listed interactive roles always count; any other node counts when it is focusable and not
// bare, or when Tab stops at it.
bool isControl(const AccessibleNode& node) {
    switch (node.role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::Link:
        case QAccessible::Cell:
        case QAccessible::ListItem:
        case QAccessible::TreeItem:
            return true;
        default:
            return (node.focusable && !isBare(node.role)) || node.tabStop;
    }
}

}  // namespace

std::vector<AccessibleNode> accessibleTree(QWidget* root) {
    std::vector<AccessibleNode> out;
    walk(QAccessible::queryAccessibleInterface(root), QString(), 0, out);
    return out;
}

std::vector<AccessibleNode> unnamedControls(QWidget* root) {
    std::vector<AccessibleNode> unnamed;
    for (const AccessibleNode& node : accessibleTree(root)) {
        // Trimming makes a name of only spaces count as missing.
        if (isControl(node) && node.name.trimmed().isEmpty()) unnamed.push_back(node);
    }
    return unnamed;
}

std::vector<AccessibleNode> idleTabStops(QWidget* root) {
    std::vector<AccessibleNode> idle;
    for (const AccessibleNode& node : accessibleTree(root)) {
        if (node.tabStop && isBare(node.role)) idle.push_back(node);
    }
    return idle;
}

const AccessibleNode* findNamed(const std::vector<AccessibleNode>& tree, const QString& name) {
    for (const AccessibleNode& node : tree) {
        // The first match in walk order; the pointer stays valid only while the vector lives and
        // is not changed.
        if (node.name == name) return &node;
    }
    return nullptr;
}

QString roleName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
            return QStringLiteral("button");
        case QAccessible::CheckBox:
            return QStringLiteral("checkbox");
        case QAccessible::EditableText:
            return QStringLiteral("field");
        case QAccessible::ComboBox:
            return QStringLiteral("combobox");
        case QAccessible::Cell:
            return QStringLiteral("cell");
        case QAccessible::ListItem:
            return QStringLiteral("item");
        case QAccessible::List:
            return QStringLiteral("list");
        case QAccessible::Table:
            return QStringLiteral("table");
        case QAccessible::StaticText:
            return QStringLiteral("text");
        case QAccessible::Graphic:
            return QStringLiteral("graphic");
        default:
            return QStringLiteral("role%1").arg(static_cast<int>(role));
    }
}

}  // namespace harrowfen::testing
