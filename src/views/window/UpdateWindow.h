#pragma once
// The window of a user-started update check: one small dialog whose content
// follows the check (checking, up to date, found with release notes,
// downloading with progress, error). Texts from the feed are shown as plain
// text. Main thread only.

#include <QDialog>
#include <functional>

#include "update/UpdateDialogs.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace harrowfen {

class UpdateWindow : public QDialog, public UpdateDialogs {
    Q_OBJECT
public:
    enum class Page { none, checking, upToDate, found, downloading, error };

    explicit UpdateWindow(const QString& installedVersion, QWidget* parent = nullptr);

    void showChecking() override;
    void showUpToDate(const QString& installedVersion) override;
    void showFound(const QString& version, const QString& notes, std::function<void(bool install)> answer) override;
    void showDownloading(std::int64_t received, std::int64_t total) override;
    void showError(const QString& message) override;
    void closeDialogs() override;

    Page page() const { return m_page; }

protected:
    void done(int result) override;

private:
    void showPage(Page page, const QString& title, const QString& message, const QString& primary,
                  const QString& secondary = {});
    void answer(bool install);

    QString m_installedVersion;
    Page m_page = Page::none;
    std::function<void(bool)> m_answer;
    QLabel* m_title;
    QLabel* m_message;
    QPlainTextEdit* m_notes;
    QProgressBar* m_progress;
    QPushButton* m_primary;
    QPushButton* m_secondary;
};

}  // namespace harrowfen
