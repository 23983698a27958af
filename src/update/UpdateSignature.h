#pragma once
// Checks of a downloaded update archive, all before it is opened: its length,
// its SHA-256 and its Ed25519 signature, against what the feed states.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

#include "update/UpdateFeed.h"

namespace harrowfen {

// A 32-byte Ed25519 public key from its base64 text (as Info.plist holds it); none otherwise.
std::optional<QByteArray> parseUpdatePublicKey(const std::string& base64);

// Whether `signature` is `publicKey`'s Ed25519 signature of `message`.
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& signature, const char* message, std::size_t size);

// The reason the archive at `path` must not be used, or none when its length,
// SHA-256 and signature all match `feed`.
std::optional<QString> checkUpdateArchive(const std::string& path, const UpdateFeed& feed, const QByteArray& publicKey);

}  // namespace harrowfen
