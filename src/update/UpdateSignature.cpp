/*
 * Verifies update archives with OpenSSL and Qt. parseUpdatePublicKey turns the base64 key text
 * into 32 raw bytes. checkUpdateArchive compares the file's size with the feed's length, maps
 * exactly that many bytes and compares their SHA-256 with the feed's. Only then does it call
 * verifyEd25519 over the same mapped bytes. Each failure returns a reason text rather than a flag.
 */
#include "update/UpdateSignature.h"

#include <openssl/evp.h>

#include <QCryptographicHash>
#include <QFile>
#include <memory>

namespace harrowfen {

namespace {

constexpr int kEd25519KeyBytes = 32;

}  // namespace

std::optional<QByteArray> parseUpdatePublicKey(const std::string& base64) {
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(base64), QByteArray::AbortOnBase64DecodingErrors);
    // Strict decoding plus the exact size means truncated or padded key text yields none rather
    // than a shorter key.
    if (!decoded || decoded.decoded.size() != kEd25519KeyBytes) return std::nullopt;
    return decoded.decoded;
}

bool verifyEd25519(const QByteArray& publicKey, const QByteArray& signature, const char* message, std::size_t size) {
    if (publicKey.size() != kEd25519KeyBytes) return false;
    // Both OpenSSL objects are owned by unique_ptr with their free functions, so every early
    // return releases them.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()), publicKey.size()),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context) return false;
    // Ed25519 takes no separate digest, hence the null digest type and the one-shot
    // EVP_DigestVerify over the whole message.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only a return of exactly 1 counts as a valid signature; any other value is a refusal.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            signature.size(), reinterpret_cast<const unsigned char*>(message), size) == 1;
}

std::optional<QString> checkUpdateArchive(const std::string& path, const UpdateFeed& feed,
                                          const QByteArray& publicKey) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("The downloaded update cannot be read.");
    // Comparing with the feed's length first means the mapping below covers the whole file.
    if (file.size() != feed.length) return QStringLiteral("The downloaded update has the wrong length.");
    // Ed25519 signs the message as a whole, so the archive is mapped rather than streamed.
    const uchar* bytes = feed.length > 0 ? file.map(0, feed.length) : nullptr;
    // A zero length gives no mapping and so a refusal; parseUpdateFeed already refuses a zero
    // length.
    if (!bytes) return QStringLiteral("The downloaded update cannot be read.");
    const char* data = reinterpret_cast<const char*>(bytes);
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(data, feed.length), QCryptographicHash::Sha256);
    // The checksum is compared before the signature, so a damaged download is reported as a
    // checksum mismatch.
    if (digest != feed.sha256) return QStringLiteral("The downloaded update does not match its checksum.");
    if (!verifyEd25519(publicKey, feed.signature, data, static_cast<std::size_t>(feed.length))) {
        return QStringLiteral("The downloaded update's signature is not valid.");
    }
    return std::nullopt;
}

}  // namespace harrowfen
