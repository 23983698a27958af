#pragma once
// Collects what the program logs while it lives (from any thread), with the
// level and category of each message, instead of printing it.

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <mutex>
#include <vector>

namespace harrowfen::testing {

class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture() {
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages of `category` logged at `type`.
    std::vector<QString> of(const char* category, QtMsgType type) const {
        std::lock_guard lock(m_mutex);
        std::vector<QString> texts;
        for (const Message& message : m_messages)
            if (message.type == type && message.category == QLatin1String(category)) texts.push_back(message.text);
        return texts;
    }

private:
    static LogCapture*& current() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (LogCapture* capture = current()) {
            std::lock_guard lock(capture->m_mutex);
            capture->m_messages.push_back({type, QString::fromLatin1(context.category), text});
        }
    }

    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};

}  // namespace harrowfen::testing
