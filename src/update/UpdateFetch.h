#pragma once
// One GET of an update address, with limits: a time without any data after
// which it gives up, a time for the whole transfer, and a byte limit (or an
// exact length) past which it stops reading. Redirects are followed only to
// allowed update addresses. Main thread only.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdint>

class QIODevice;
class QNetworkReply;

namespace harrowfen {

struct FetchLimits {
    std::int64_t maxBytes = 0;              // more than this is an error
    bool exactLength = false;               // and fewer is one too (a truncated download)
    std::chrono::milliseconds idle{30000};  // without any data
    std::chrono::milliseconds total{600000};
};

class UpdateFetch : public QObject {
    Q_OBJECT
public:
    // Starts at once. The body goes into `sink` when given (it must stay open
    // until finished()), otherwise it is kept in memory for body().
    UpdateFetch(QNetworkAccessManager& network, const QUrl& address, const FetchLimits& limits,
                QIODevice* sink = nullptr, QObject* parent = nullptr);
    ~UpdateFetch() override;

    const QByteArray& body() const { return m_body; }
    // Why it failed; empty after success. Valid once finished() was sent.
    const QString& error() const { return m_error; }

signals:
    void progress(std::int64_t received, std::int64_t total);
    // Sent once, after success or failure.
    void finished();

private:
    void readAvailable();
    void checkAnnouncedLength();
    QString tooLong() const;
    void replyFinished();
    void fail(const QString& reason);

    QPointer<QNetworkReply> m_reply;
    QIODevice* m_sink;
    FetchLimits m_limits;
    QByteArray m_body;
    std::int64_t m_received = 0;
    QString m_error;
    QTimer m_deadline;
    bool m_done = false;
};

}  // namespace harrowfen
