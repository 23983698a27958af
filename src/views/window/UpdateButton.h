#pragma once
// The toolbar's "Restart to Update" button: shown only while the update
// wrapper holds a downloaded version, which its tooltip names; pressing it
// installs that update at once (nothing when no install action came with it).

#include <QPushButton>

namespace harrowfen {

class Updater;

class UpdateButton : public QPushButton {
public:
    explicit UpdateButton(Updater& updater, QWidget* parent = nullptr);

    static QString helpText(const QString& version);

private:
    void refresh();

    Updater& m_updater;
};

}  // namespace harrowfen
