/*
 * Reads and checks the JSON update feed and the addresses it may point to. parseUpdateFeed refuses
 * oversized text before parsing and requires every field with its type. It bounds the announced
 * length and decodes the hex checksum and base64 signature to exact sizes. Last, it resolves the
 * archive address against the feed's own address and checks it with isAllowedUpdateAddress. Every
 * refusal goes through refuse, which fills the optional error text and returns none.
 */
#include "update/UpdateFeed.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>

namespace harrowfen {

namespace {

constexpr int kSha256Bytes = 32;
constexpr int kEd25519SignatureBytes = 64;
// JSON numbers are doubles: whole numbers are exact up to 2^53.
constexpr double kLargestExactWhole = 9007199254740992.0;

std::optional<std::int64_t> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // The negated comparison also rejects NaN; negatives, fractions such as 1.5 and values past
    // the exact range are refused, so the cast loses nothing.
    if (!(number >= 0) || number > kLargestExactWhole || std::floor(number) != number) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::optional<UpdateFeed> refuse(QString* error, const QString& reason) {
    if (error) *error = reason;
    return std::nullopt;
}

}  // namespace

bool isAllowedUpdateAddress(const QUrl& address) {
    // An address without a host, such as a relative path, is never allowed.
    if (!address.isValid() || address.host().isEmpty()) return false;
    const QString scheme = address.scheme();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    // QHostAddress parses only numeric addresses, so a name such as localhost is null here and
    // refused.
    const QHostAddress host(address.host());
    return !host.isNull() && host.isLoopback();
}

std::optional<std::int64_t> parseBuildNumber(const std::string& text) {
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, number);
    // from_chars stops at the first character it cannot take, so stop != end refuses trailing text
    // such as "12 ", number < 0 refuses "-3", and empty text is refused explicitly.
    if (text.empty() || failure != std::errc() || stop != end || number < 0) return std::nullopt;
    return number;
}

std::optional<UpdateFeed> parseUpdateFeed(const QByteArray& json, const QUrl& feedAddress, QString* error) {
    // The check is on the raw bytes, so an oversized feed is never parsed at all.
    if (json.size() > kUpdateFeedLimit) return refuse(error, QStringLiteral("The update feed is too long."));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return refuse(error, QStringLiteral("The update feed is not a JSON object."));
    }
    const QJsonObject object = document.object();
    UpdateFeed feed;

    const auto build = wholeNumber(object.value(QLatin1String("build")));
    const auto length = wholeNumber(object.value(QLatin1String("length")));
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue url = object.value(QLatin1String("url"));
    const QJsonValue sha256 = object.value(QLatin1String("sha256"));
    const QJsonValue signature = object.value(QLatin1String("signature"));
    const QJsonValue notes = object.value(QLatin1String("notes"));
    // Notes may be absent but not null or of another type; a zero length is refused like a missing
    // one.
    if (!build || !length || *length == 0 || !version.isString() || version.toString().isEmpty() || !url.isString() ||
        !sha256.isString() || !signature.isString() || !(notes.isString() || notes.isUndefined())) {
        return refuse(error, QStringLiteral("The update feed lacks a field or holds one of the wrong type."));
    }
    // The length is bounded before any field is stored; 5368709120 bytes (5 GiB) exceeds the 4 GiB
    // limit.
    if (*length > kUpdateSizeLimit) {
        return refuse(
            error,
            QStringLiteral("The update feed announces an archive too large to download (%1 bytes).").arg(*length));
    }
    feed.build = *build;
    feed.length = *length;
    feed.version = version.toString();
    feed.notes = notes.toString();

    const QByteArray hex = sha256.toString().toLatin1();
    feed.sha256 = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits, so three checks are needed: exactly 64
    // characters, 32 decoded bytes, and re-encoding to the same lowercase text. The last check
    // catches a stray character, and uppercase digits pass through toLower.
    if (hex.size() != 2 * kSha256Bytes || feed.sha256.size() != kSha256Bytes || feed.sha256.toHex() != hex.toLower()) {
        return refuse(error, QStringLiteral("The update feed's SHA-256 is not 64 hexadecimal digits."));
    }
    // Aborting on decoding errors makes malformed base64 fail rather than decode partly; the
    // result must be exactly 64 bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(signature.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kEd25519SignatureBytes) {
        return refuse(error, QStringLiteral("The update feed's signature is not an Ed25519 signature."));
    }
    feed.signature = decoded.decoded;

    feed.archive = feedAddress.resolved(QUrl(url.toString(), QUrl::StrictMode));
    if (!isAllowedUpdateAddress(feed.archive)) {
        return refuse(error, QStringLiteral("The update's address is not an https address."));
    }
    return feed;
}

}  // namespace harrowfen
