#pragma once
// The settings window's content: the large-file threshold and the
// notifications switch (the store's two stored settings), the update
// preferences, and the way to grant the program access to protected data.
//
// The threshold is written only when the user picks an option: a stored value
// that is none of the four shows no option and stays as it is. Every change is
// written at once. The store and the update wrapper must outlive the view.

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace harrowfen {

class AppState;
class Updater;

class SettingsView : public QWidget {
public:
    static constexpr int formWidth = 520;

    struct ThresholdOption {
        const char* text;
        std::int64_t megabytes;
    };
    static constexpr std::array<ThresholdOption, 4> thresholdOptions = {
        {{"100 MB", 100}, {"200 MB", 200}, {"500 MB", 500}, {"1 GB", 1000}}};

    // What the Updates section shows of this run.
    struct UpdateFacts {
        bool runsUpdates = false;
        QString version;
        // Why this copy cannot update itself (Updater::cannotUpdateReason);
        // empty when it runs updates.
        QString cannotUpdateReason;
    };

    SettingsView(AppState& state, Updater& updater, UpdateFacts facts, QWidget* parent = nullptr);

    // The option showing `megabytes`; none for any other value.
    static std::optional<int> optionIndex(std::int64_t megabytes);
    // The check-for-updates button: a run that updates, and a controller that can check.
    static bool checkButtonEnabled(bool runsUpdates, bool canCheck) { return runsUpdates && canCheck; }
    // The tooltip of the greyed-out check button: why this copy cannot update
    // itself, or that a check is already under way; empty while it is enabled.
    static QString checkButtonToolTip(const UpdateFacts& facts, bool canCheck);

    // ---- parts, for the tests and the screenshots

    // Reads every setting again (the window is shown anew).
    void reload();

private:
    void refreshUpdates();

    AppState& m_state;
    Updater& m_updater;
    UpdateFacts m_facts;
    QComboBox* m_threshold;
    QCheckBox* m_alerts;
    QCheckBox* m_checkOnLaunch;
    QCheckBox* m_automaticDownloads;
    QLabel* m_version;
    QPushButton* m_check;
};

}  // namespace harrowfen
