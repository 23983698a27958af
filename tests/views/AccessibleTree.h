#pragma once
// What a screen reader sees of a window: its accessibility tree, walked from a
// widget through QAccessible (offscreen and in the real program alike).

#include <QAccessible>
#include <QString>
#include <vector>

class QWidget;

namespace harrowfen::testing {

struct AccessibleNode {
    QAccessible::Role role;
    QString name;
    QString description;
    bool focusable = false;
    bool tabStop = false;  // Tab stops at its widget
    QString path;          // the names of its ancestors and itself, for messages
};

// Every node below `root` (itself included) that is shown on screen.
std::vector<AccessibleNode> accessibleTree(QWidget* root);

// The controls a user can reach (focusable, a Tab stop, or a cell, row or
// list item of a list) that have no name to be read out.
std::vector<AccessibleNode> unnamedControls(QWidget* root);

// The Tab stops that are no control: a pane, a scrolling area, a text. Tab
// stops there and shows nothing to do.
std::vector<AccessibleNode> idleTabStops(QWidget* root);

// The first shown node whose name is `name`; null when there is none.
const AccessibleNode* findNamed(const std::vector<AccessibleNode>& tree, const QString& name);

QString roleName(QAccessible::Role role);

}  // namespace harrowfen::testing
