#include "views/kit/LookChanges.h"

#include <QApplication>
#include <QWidget>

namespace harrowfen::theme {

LookChanges& LookChanges::instance() {
    static LookChanges changes;
    return changes;
}

void LookChanges::announce() {
    ++m_count;
    emit lookChanged();
    // Widgets that paint from the theme pick the new colours up when painted.
    for (QWidget* widget : QApplication::allWidgets()) widget->update();
}

}  // namespace harrowfen::theme
