/*
 * Builds the update tests' fixtures with OpenSSL, libarchive and Qt networking. An Ed25519 key
 * signs messages and exports its public half raw and its private half as PEM. Entries are written
 * into an in-memory gzip tar, and a real folder tree can be read into entries for that writer. A
 * loopback HTTP server looks up canned responses by request path and answers each connection once,
 * after the whole request head has arrived. Apart from key generation, the OpenSSL and libarchive
 * results are not checked.
 */
#include "UpdateTestSupport.h"

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <QTcpSocket>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "support/ReadFile.h"

namespace harrowfen::testing {

// With a null library context and properties, the default provider makes the key; throwing on
// failure means the other methods can use m_key without a null check.
KeyPair::KeyPair() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    if (!m_key) throw std::runtime_error("no Ed25519 key");
}

// Copying is deleted in the header, so each key is freed by exactly one KeyPair.
KeyPair::~KeyPair() { EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key)); }

QByteArray KeyPair::publicKey() const {
    // An Ed25519 public key is 32 bytes; size goes in as the buffer's capacity and comes back as
    // the bytes written, while the returned array keeps length 32.
    QByteArray raw(32, '\0');
    std::size_t size = raw.size();
    EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(m_key), reinterpret_cast<unsigned char*>(raw.data()), &size);
    return raw;
}

QByteArray KeyPair::sign(const QByteArray& message) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // An Ed25519 signature is 64 bytes.
    QByteArray signature(64, '\0');
    std::size_t size = signature.size();
    // The null digest is required for Ed25519, which signs the whole message in the single
    // EVP_DigestSign call rather than through update and final steps.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(m_key));
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(message.constData()), message.size());
    EVP_MD_CTX_free(context);
    return signature;
}

std::string KeyPair::privateKeyPem() const {
    BIO* memory = BIO_new(BIO_s_mem());
    // The null cipher and password write the key unencrypted.
    PEM_write_bio_PrivateKey(memory, static_cast<EVP_PKEY*>(m_key), nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    // data points into the BIO's own buffer, so the string must be built before BIO_free releases
    // it.
    const long size = BIO_get_mem_data(memory, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(memory);
    return pem;
}

QByteArray makeTarGz(const std::vector<ArchiveEntry>& entries) {
    QByteArray out;
    archive* writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    archive_write_add_filter_gzip(writer);
    // The captureless lambda converts to the plain callback libarchive expects; it appends every
    // chunk to the QByteArray passed as client data and reports the whole size as written.
    archive_write_open2(
        writer, &out, nullptr,
        [](archive*, void* sink, const void* data, std::size_t size) -> la_ssize_t {
            static_cast<QByteArray*>(sink)->append(static_cast<const char*>(data), static_cast<qsizetype>(size));
            return static_cast<la_ssize_t>(size);
        },
        nullptr, nullptr);
    for (const auto& item : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.path.c_str());
        archive_entry_set_perm(entry, item.mode);
        switch (item.type) {
            case ArchiveEntry::Type::file:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_size(entry, static_cast<la_int64_t>(item.content.size()));
                break;
            case ArchiveEntry::Type::folder:
                archive_entry_set_filetype(entry, AE_IFDIR);
                break;
            case ArchiveEntry::Type::symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, item.content.c_str());
                break;
            // A hardlink is stored with the regular-file type and its target in content; no size
            // is set, so no data follows its header.
            case ArchiveEntry::Type::hardlink:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, item.content.c_str());
                break;
            case ArchiveEntry::Type::fifo:
                archive_entry_set_filetype(entry, AE_IFIFO);
                break;
        }
        archive_write_header(writer, entry);
        // Only files carry data; for links, content is the target and was already put in the
        // header.
        if (item.type == ArchiveEntry::Type::file && !item.content.empty()) {
            archive_write_data(writer, item.content.data(), item.content.size());
        }
        archive_entry_free(entry);
    }
    // Closing flushes the gzip trailer into out, so this must come before the array is returned.
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

std::vector<ArchiveEntry> entriesOfFolder(const std::string& folder, const std::string& prefix) {
    namespace fs = std::filesystem;
    // The prefix's own folder comes first, with mode 0755.
    std::vector<ArchiveEntry> entries{{prefix, ArchiveEntry::Type::folder, {}, 0755}};
    std::vector<fs::path> paths;
    for (const auto& item : fs::recursive_directory_iterator(folder)) paths.push_back(item.path());
    // Paths compare element by element, so a folder sorts before everything inside it, giving
    // parents first.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        // Example: folder "/tmp/x", path "/tmp/x/bin/tool" and prefix "App" give "App/bin/tool".
        const std::string name = prefix + "/" + fs::relative(path, folder).string();
        struct ::stat info {};
        ::lstat(path.c_str(), &info);
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
        const int mode = static_cast<int>(info.st_mode & 07777);
        if (S_ISLNK(info.st_mode)) {
            entries.push_back({name, ArchiveEntry::Type::symlink, fs::read_symlink(path).string(), 0777});
        } else if (S_ISDIR(info.st_mode)) {
            entries.push_back({name, ArchiveEntry::Type::folder, {}, mode});
        } else {
            entries.push_back({name, ArchiveEntry::Type::file, readFile(path.string()), mode});
        }
    }
    return entries;
}

LoopbackServer::LoopbackServer() {
    m_server.listen(QHostAddress::LocalHost);
    // One signal can stand for several waiting connections, so the loop takes them all.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LoopbackServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackServer::answer(QTcpSocket* socket) {
    // A request can arrive over several readyRead calls, so the bytes so far are kept on the
    // socket as a property.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // Nothing is answered until the blank line that ends the head; the answered flag ignores any
    // bytes that come after the first answer.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    // From "GET /feed.json HTTP/1.1" the second word, "/feed.json", is the path; it is counted
    // even when unknown or silent.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QString::fromLatin1(words[1]) : QString();
    ++m_requests[path];
    const auto found = m_responses.constFind(path);
    const Response response = found != m_responses.constEnd() ? *found : Response{"not found", 404};
    // A silent response is counted and marked answered but writes nothing, so the client sees an
    // open connection with no reply.
    if (response.silent) return;
    // Example: declaredLength 100 with a 10-byte body announces 100 bytes but sends 10.
    const qint64 length = response.declaredLength >= 0 ? response.declaredLength : response.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    if (!response.location.isEmpty()) head += "Location: " + response.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + response.body);
    // disconnectFromHost closes only after the pending bytes are written; with keepOpen the client
    // must close.
    if (!response.keepOpen) socket->disconnectFromHost();
}

}  // namespace harrowfen::testing
