#pragma once
// The update feed: a small JSON document naming the newest published build.
//
//   {"build": 120, "version": "1.2", "url": "https://…/Harrowfen-1.2.tar.gz",
//    "length": 123456, "sha256": "<64 hex digits>", "signature": "<base64>",
//    "notes": "plain text"}
//
// "build" is the comparable build number (the bundle's CFBundleVersion),
// "version" the display version (CFBundleShortVersionString), "signature" the
// Ed25519 signature of the archive's bytes. "url" may be relative to the feed.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

namespace harrowfen {

// The feed is never longer than this; a longer one is refused unread.
inline constexpr std::int64_t kUpdateFeedLimit = 64 * 1024;
// An update archive is never longer than this, and never unpacks to more: a
// feed announcing a longer one is refused before anything is downloaded.
inline constexpr std::int64_t kUpdateSizeLimit = 4LL * 1024 * 1024 * 1024;

struct UpdateFeed {
    std::int64_t build = 0;
    QString version;
    QUrl archive;
    std::int64_t length = 0;
    QByteArray sha256;     // 32 bytes
    QByteArray signature;  // 64 bytes
    QString notes;         // plain text; may be empty
};

// Parses a feed fetched from `feedAddress`. None, with the reason in `error`,
// when it is not a JSON object, lacks a field, holds a field of the wrong type
// or form, or names an archive at an address that is not allowed.
std::optional<UpdateFeed> parseUpdateFeed(const QByteArray& json, const QUrl& feedAddress, QString* error);

// HTTPS, or plain HTTP to a loopback address given as a number (127.0.0.0/8,
// ::1; tests serve updates there).
bool isAllowedUpdateAddress(const QUrl& address);

// A build number as the bundle's CFBundleVersion text holds it: decimal digits only.
std::optional<std::int64_t> parseBuildNumber(const std::string& text);

}  // namespace harrowfen
