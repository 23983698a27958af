/*
 * Turns application names into comparable keys, so an installer file can be matched to an app that
 * is already installed. Both sides go through the same normalisation: installedAppKeys keys each
 * "*.app" bundle found by platform::listFolder, and installerStem cuts an installer's name down to
 * its leading words first.
 */
#include "disk/AppNames.h"

#include <QList>
#include <QString>

#include "platform/PathFacts.h"

namespace harrowfen::DiskKnowledge {

namespace {

QString fromBytes(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The whole text is lower-cased first, then walked by UCS-4 code point, so a letter outside the
// BMP is tested and kept whole rather than as two surrogates.
std::string normalized(const QString& text) {
    QString kept;
    for (char32_t c : text.toLower().toUcs4())
        if (QChar::isLetterOrNumber(c)) kept.append(QString::fromUcs4(&c, 1));
    return kept.toStdString();
}

}  // namespace

std::string normalize(std::string_view text) { return normalized(fromBytes(text)); }

std::string installerStem(std::string_view fileName) {
    // Only the last extension goes: "a.tar.gz" becomes "a.tar", and the run below then stops at
    // the remaining dot.
    if (const auto dot = fileName.rfind('.'); dot != std::string_view::npos) fileName = fileName.substr(0, dot);
    const QList<uint> chars = fromBytes(fileName).toUcs4();
    QString run;
    for (char32_t c : chars) {
        // Digits, "_", "-" and "." end the run: "Firefox Setup 120" keeps "Firefox Setup ", and a
        // name starting with a digit yields the empty key.
        if (!QChar::isLetter(c) && c != U' ') break;
        run.append(QString::fromUcs4(&c, 1));
    }
    return normalized(run.trimmed());
}

std::vector<std::string> applicationFolders(const std::string& home) {
    return {"/Applications", home + "/Applications"};
}

std::vector<InstalledApp> installedAppKeys(const std::vector<std::string>& folders) {
    static constexpr std::string_view suffix = ".app";
    std::vector<InstalledApp> apps;
    for (const std::string& folder : folders) {
        for (const std::string& entry : platform::listFolder(folder)) {
            if (!entry.ends_with(suffix)) continue;
            // The key comes from the name without ".app", so "Zoom.us.app" gives key "zoomus" and
            // name "Zoom.us".
            std::string name = entry.substr(0, entry.size() - suffix.size());
            apps.push_back({normalize(name), std::move(name)});
        }
    }
    return apps;
}

}  // namespace harrowfen::DiskKnowledge
