/*
 * Reads the recently-used bookmark list into a map from local path to last-used time.
 * parseRecentlyUsed streams the XML, turns each bookmark's href into a path with pathOfFileUri and
 * its date with isoDate, and keeps the later date per path. RecentlyUsedList reads and parses its
 * file at most once, on the first dateOf, and answers every later lookup from that map.
 */
#include "platform/RecentlyUsed.h"

#include <QDateTime>
#include <QString>
#include <QXmlStreamReader>

#include "platform/TextFile.h"

namespace harrowfen::platform {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// Lists of several megabytes exist; anything far larger is not a list.
constexpr std::size_t kMaxListBytes = 64u * 1024 * 1024;

// The value of one hex digit in either letter case; -1 for any other character.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<TimePoint> isoDate(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    const QDateTime date = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!date.isValid()) return std::nullopt;
    // The clock counts nanoseconds in 64 bits (about 1678 to 2261); a date
    // outside that range cannot be held, and converting it would overflow.
    using std::chrono::milliseconds;
    // The bounds are cast to whole milliseconds so the comparison happens in the parsed value's
    // own unit, where it cannot overflow.
    constexpr auto kLatest = std::chrono::duration_cast<milliseconds>(TimePoint::max().time_since_epoch());
    constexpr auto kEarliest = std::chrono::duration_cast<milliseconds>(TimePoint::min().time_since_epoch());
    const milliseconds sinceEpoch(date.toMSecsSinceEpoch());
    if (sinceEpoch > kLatest || sinceEpoch < kEarliest) return std::nullopt;
    return TimePoint(sinceEpoch);
}

}  // namespace

std::optional<std::string> pathOfFileUri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if ((uri[i] >= 'A' && uri[i] <= 'Z' ? uri[i] + ('a' - 'A') : uri[i]) != scheme[i]) return std::nullopt;
    uri.remove_prefix(scheme.size());
    if (uri.starts_with("localhost/")) uri.remove_prefix(9);
    if (!uri.starts_with('/')) return std::nullopt;  // another host, or no path
    std::string path;
    path.reserve(uri.size());
    for (std::size_t i = 0; i < uri.size(); ++i) {
        char c = uri[i];
        // Query and fragment are not part of the path.
        if (c == '?' || c == '#') break;
        if (c == '%') {
            // A '%' needs two characters after it: "%2" at the end gives none, while "a%20b"
            // decodes to "a b".
            if (i + 2 >= uri.size()) return std::nullopt;
            const int high = hexValue(uri[i + 1]);
            const int low = hexValue(uri[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0') return std::nullopt;  // no path holds a NUL byte
        path.push_back(c);
    }
    return path;
}

RecentlyUsedDates parseRecentlyUsed(std::string_view xml) {
    RecentlyUsedDates dates;
    QXmlStreamReader reader(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size())));
    while (!reader.atEnd()) {
        // Only start tags named bookmark are looked at; every other token is skipped.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"bookmark") continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QByteArray href = attributes.value(QLatin1String("href")).toUtf8();
        std::optional<std::string> path = pathOfFileUri(std::string_view(href.constData(), href.size()));
        if (!path) continue;
        std::optional<TimePoint> date = isoDate(attributes.value(QLatin1String("visited")));
        // modified is used only when visited is missing or cannot be parsed.
        if (!date) date = isoDate(attributes.value(QLatin1String("modified")));
        if (!date) continue;
        auto [it, inserted] = dates.emplace(std::move(*path), *date);
        // emplace leaves an existing entry alone, so the later date is written over it here.
        if (!inserted && it->second < *date) it->second = *date;
    }
    return dates;
}

std::string recentlyUsedListPath(const std::string& dataHome) {
    return dataHome.empty() ? std::string() : dataHome + "/recently-used.xbel";
}

RecentlyUsedList::RecentlyUsedList(std::string listPath) : m_listPath(std::move(listPath)) {}

std::optional<TimePoint> RecentlyUsedList::dateOf(const std::string& path) const {
    std::call_once(m_once, [this] {
        // An empty list path leaves the map empty, and every lookup then gives none; an unreadable
        // file does the same.
        if (m_listPath.empty()) return;
        if (auto text = readTextFile(m_listPath, kMaxListBytes, true)) m_dates = parseRecentlyUsed(*text);
    });
    // call_once makes the filling finish before any caller reaches this line, so from here on the
    // map is only read.
    const auto it = m_dates.find(path);
    if (it == m_dates.end()) return std::nullopt;
    return it->second;
}

}  // namespace harrowfen::platform
