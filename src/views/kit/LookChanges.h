#pragma once
// A change of the look while the program runs (the desktop went from light to
// dark): widgets that copied theme colours into a palette, a style sheet or a
// cached value apply them again, so that every screen follows at once.

#include <QObject>

namespace harrowfen::theme {

// Tells every kept styling and every `lookChanged` receiver that the look
// changed; applyLook calls it.
class LookChanges : public QObject {
    Q_OBJECT
public:
    static LookChanges& instance();
    // How many times the look has changed in this run.
    int count() const { return m_count; }

    void announce();

signals:
    void lookChanged();

private:
    int m_count = 0;
};

}  // namespace harrowfen::theme
