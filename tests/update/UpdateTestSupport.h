#pragma once
// What the update tests build for themselves: an Ed25519 key pair, tar.gz
// archives (also malicious ones), and a small HTTP server on 127.0.0.1.

#include <QByteArray>
#include <QMap>
#include <QTcpServer>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

namespace harrowfen::testing {

class KeyPair {
public:
    KeyPair();  // a fresh Ed25519 key
    ~KeyPair();
    KeyPair(const KeyPair&) = delete;
    KeyPair& operator=(const KeyPair&) = delete;

    QByteArray publicKey() const;  // raw, 32 bytes
    QByteArray sign(const QByteArray& message) const;
    std::string privateKeyPem() const;  // PKCS#8, as openssl genpkey writes it

private:
    void* m_key;  // EVP_PKEY
};

struct ArchiveEntry {
    enum class Type { file, folder, symlink, hardlink, fifo };
    std::string path;
    Type type = Type::file;
    std::string content;  // file content, or the link's target
    int mode = 0644;
};

// A gzip-compressed tar archive of `entries`, in this order, names as given.
QByteArray makeTarGz(const std::vector<ArchiveEntry>& entries);

// The entries of the folder tree at `folder` below the name `prefix`
// (folders, files with their modes, symbolic links), parents first.
std::vector<ArchiveEntry> entriesOfFolder(const std::string& folder, const std::string& prefix);

// An HTTP/1.1 server on 127.0.0.1 that answers each GET of a known path with
// its response and closes the connection; unknown paths get 404.
class LoopbackServer : public QObject {
public:
    struct Response {
        QByteArray body{};
        int status = 200;
        // Sent as Content-Length instead of the body's length when not negative.
        qint64 declaredLength = -1;
        bool silent = false;    // accepts the request and never answers
        QByteArray location{};  // sent as the Location header (with a 3xx status)
        bool keepOpen = false;  // sends the head and body, then leaves the connection open
    };

    LoopbackServer();
    QUrl url(const QString& path) const;
    void serve(const QString& path, Response response) { m_responses[path] = std::move(response); }
    int requests(const QString& path) const { return m_requests.value(path); }

private:
    void answer(class QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QString, Response> m_responses;
    QMap<QString, int> m_requests;
};

}  // namespace harrowfen::testing
