#include "update/UpdateFetch.h"

#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "update/UpdateFeed.h"

namespace harrowfen {

namespace {

// A feed or archive moved by its publisher is found after a redirect or two;
// more than this is a loop.
constexpr int kMaxRedirects = 5;
// Bytes Qt holds unread per reply; the limits are checked as data is read.
constexpr qint64 kReadBuffer = 64 * 1024;

}  // namespace

UpdateFetch::UpdateFetch(QNetworkAccessManager& network, const QUrl& address, const FetchLimits& limits,
                         QIODevice* sink, QObject* parent)
    : QObject(parent), m_sink(sink), m_limits(limits) {
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(limits.idle.count()));
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    m_reply = network.get(request);
    m_reply->setReadBufferSize(kReadBuffer);

    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (isAllowedUpdateAddress(target)) {
            emit m_reply->redirectAllowed();
        } else {
            fail(QStringLiteral("The update server sent the request elsewhere."));
        }
    });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateFetch::checkAnnouncedLength);
    connect(m_reply, &QIODevice::readyRead, this, &UpdateFetch::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateFetch::replyFinished);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(QStringLiteral("The update server took too long.")); });
    m_deadline.start(limits.total);
}

UpdateFetch::~UpdateFetch() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void UpdateFetch::readAvailable() {
    if (m_done || !m_reply || !m_reply->isOpen()) return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) return;  // reported when it finishes
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_received > m_limits.maxBytes) {
        fail(tooLong());
        return;
    }
    if (m_sink) {
        if (m_sink->write(chunk) != chunk.size()) {
            fail(QStringLiteral("The update cannot be saved."));
            return;
        }
    } else {
        m_body += chunk;
    }
    emit progress(m_received, m_limits.exactLength ? m_limits.maxBytes : -1);
}

QString UpdateFetch::tooLong() const {
    return m_limits.exactLength ? QStringLiteral("The update is longer than announced.")
                                : QStringLiteral("The update server's answer is too long.");
}

// A server that announces more than the limit is not read at all: without
// this, a body that never ends would be read up to the limit first.
void UpdateFetch::checkAnnouncedLength() {
    if (m_done || !m_reply) return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() != 200) return;
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > m_limits.maxBytes) fail(tooLong());
}

void UpdateFetch::replyFinished() {
    if (m_done || !m_reply) return;
    readAvailable();
    if (m_done) return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto error = m_reply->error();
    const bool cutShort = m_limits.exactLength && m_received < m_limits.maxBytes;
    // Failures of the connection itself (refused, host not found, TLS, proxy),
    // also after a redirect, when the status is still the redirect's.
    const bool connectionFailed = error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        fail(QStringLiteral("The update server took too long."));
    } else if (cutShort && status == 200) {
        fail(QStringLiteral("The update download was cut short."));
    } else if (connectionFailed) {
        fail(QStringLiteral("The update server %1 could not be reached (%2).")
                 .arg(m_reply->url().host(), m_reply->errorString()));
    } else if (status != 0 && status != 200) {
        fail(QStringLiteral("The update server could not be reached (%1).").arg(status));
    } else if (error != QNetworkReply::NoError || status != 200) {
        fail(QStringLiteral("The update server could not be reached (%1).").arg(m_reply->errorString()));
    } else {
        m_done = true;
        m_deadline.stop();
        emit finished();
    }
}

void UpdateFetch::fail(const QString& reason) {
    if (m_done) return;
    m_done = true;
    m_error = reason;
    m_deadline.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    emit finished();
}

}  // namespace harrowfen
