#include "views/kit/LookChanges.h"

#include <QApplication>
#include <QWidget>

#include "views/kit/Theme.h"

namespace harrowfen::theme {
namespace {

// One kept styling: a child of its widget, so it ends with it.
class StyleKeeper : public QObject {
public:
    StyleKeeper(QWidget* widget, const QString& name) : QObject(widget) {
        setObjectName(name);
        connect(&LookChanges::instance(), &LookChanges::lookChanged, this, [this] {
            if (m_apply) m_apply();
        });
    }
    void setApply(std::function<void()> apply) { m_apply = std::move(apply); }

private:
    std::function<void()> m_apply;
};

}  // namespace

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

void keepStyled(QWidget* widget, const char* key, std::function<void()> apply) {
    apply();
    const QString name = QStringLiteral("harrowfen-look-") + QLatin1String(key);
    StyleKeeper* keeper = nullptr;
    for (QObject* child : widget->children()) {
        if (child->objectName() == name) keeper = dynamic_cast<StyleKeeper*>(child);
        if (keeper) break;
    }
    if (!keeper) keeper = new StyleKeeper(widget, name);
    keeper->setApply(std::move(apply));
}

}  // namespace harrowfen::theme
