/*
 * Tests parsing of the JSON update feed, the check on which addresses are allowed, and reading of
 * build numbers. parseUpdateFeed takes the raw bytes and the feed's own address. It returns a feed
 * with the archive address resolved against that address, the hash decoded from hex and the
 * signature decoded from base64. If any field is wrong it returns nothing and fills the error
 * text. The malformed cases each change one field of a valid feed by text replacement.
 */
#include "update/UpdateFeed.h"

#include <gtest/gtest.h>

namespace harrowfen {
namespace {

const QUrl kFeedAddress("https://updates.example.org/harrowfen/feed.json");
// Sixty-four 'a' digits decode to 32 bytes of 0xaa; the signature decodes to 64 bytes.
const QString kHash = QString(64, QLatin1Char('a'));
const QString kSignature = QString::fromLatin1(QByteArray(64, '\x01').toBase64());

QByteArray feedJson(const QString& fields) { return ("{" + fields + "}").toUtf8(); }

// The url argument is raw JSON, quotes included, so a test can pass any JSON value for it.
QString validFields(const QString& url = QStringLiteral("\"Harrowfen-1.2.tar.gz\"")) {
    return QStringLiteral(R"("build": 120, "version": "1.2", "url": %1, "length": 4096, "sha256": "%2",
                             "signature": "%3", "notes": "Faster <b>scans</b>.")")
        .arg(url, kHash, kSignature);
}

TEST(UpdateFeed, ReadsAValidFeedAndResolvesARelativeAddress) {
    QString error;
    const auto feed = parseUpdateFeed(feedJson(validFields()), kFeedAddress, &error);
    ASSERT_TRUE(feed) << error.toStdString();
    EXPECT_EQ(feed->build, 120);
    EXPECT_EQ(feed->version, "1.2");
    // A bare file name in "url" is resolved against the folder of the feed address.
    EXPECT_EQ(feed->archive, QUrl("https://updates.example.org/harrowfen/Harrowfen-1.2.tar.gz"));
    EXPECT_EQ(feed->length, 4096);
    EXPECT_EQ(feed->sha256, QByteArray(32, '\xaa'));
    EXPECT_EQ(feed->signature, QByteArray(64, '\x01'));
    EXPECT_EQ(feed->notes, "Faster <b>scans</b>.");
}

// Each case must fail and must also leave an error message. An absent feed with an empty error
// would count as a failure.
TEST(UpdateFeed, RefusesMalformedFeeds) {
    const QString sig = kSignature;
    struct Case {
        const char* name;
        QByteArray json;
    } cases[] = {
        {"not JSON", "<html>hello</html>"},
        {"an array", "[1, 2]"},
        {"empty object", "{}"},
        {"build is text", feedJson(QString(validFields()).replace("\"build\": 120", "\"build\": \"120\""))},
        {"build is fractional", feedJson(QString(validFields()).replace("\"build\": 120", "\"build\": 1.5"))},
        {"build is negative", feedJson(QString(validFields()).replace("\"build\": 120", "\"build\": -1"))},
        {"length is zero", feedJson(QString(validFields()).replace("\"length\": 4096", "\"length\": 0"))},
        {"version is empty", feedJson(QString(validFields()).replace("\"version\": \"1.2\"", "\"version\": \"\""))},
        {"hash is short", feedJson(QString(validFields()).replace(kHash, kHash.left(62)))},
        {"hash is not hex", feedJson(QString(validFields()).replace(kHash, QString(64, QLatin1Char('g'))))},
        {"signature is not base64", feedJson(QString(validFields()).replace(sig, "%%%"))},
        {"signature is too short", feedJson(QString(validFields()).replace(sig, QByteArray(63, 'x').toBase64()))},
        {"notes are a number", feedJson(QString(validFields()).replace("\"Faster <b>scans</b>.\"", "7"))},
        {"archive over plain http", feedJson(validFields("\"http://updates.example.org/a.tar.gz\""))},
        {"archive on another scheme", feedJson(validFields("\"file:///etc/passwd\""))},
        {"over the size cap", feedJson(validFields() + ", \"pad\": \"" + QString(kUpdateFeedLimit, 'x') + "\"")},
        {"archive over the size limit",
         feedJson(QString(validFields())
                      .replace("\"length\": 4096", QStringLiteral("\"length\": %1").arg(kUpdateSizeLimit + 1)))},
        {"archive of 2^53 bytes",
         feedJson(QString(validFields()).replace("\"length\": 4096", "\"length\": 9007199254740992"))},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parseUpdateFeed(c.json, kFeedAddress, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(UpdateFeed, AllowedAddresses) {
    struct Case {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://example.org/feed.json", true},
        {"http://example.org/feed.json", false},
        {"http://127.0.0.1:8080/feed.json", true},
        {"http://127.1.2.3/feed.json", true},
        {"http://[::1]:9/feed.json", true},
        {"http://localhost/feed.json", false},
        {"http://10.0.0.1/feed.json", false},
        {"ftp://example.org/feed.json", false},
        {"https:///feed.json", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAllowedUpdateAddress(QUrl(c.address)), c.allowed) << c.address;
}

// Only unsigned decimal digits are accepted. A sign, a point, trailing or leading characters,
// empty text, and a value too large to hold are each refused.
TEST(UpdateFeed, BuildNumbers) {
    EXPECT_EQ(parseBuildNumber("120"), 120);
    EXPECT_EQ(parseBuildNumber("0"), 0);
    for (const char* text : {"", "1.2", "-3", "12a", " 12", "99999999999999999999"}) {
        EXPECT_FALSE(parseBuildNumber(text)) << text;
    }
}

}  // namespace
}  // namespace harrowfen
