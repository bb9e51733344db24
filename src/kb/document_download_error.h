#pragma once

#include <QString>
#include <stdexcept>

namespace davo {

// A document that could not be brought onto the device; the message is shown unchanged.
// `needsConnection` is set only when the failure asks the user to connect to the internet.
class DocumentDownloadException : public std::runtime_error {
public:
    DocumentDownloadException(const QString& message, bool needsConnection = false)
        : std::runtime_error(message.toStdString()), needsConnection_(needsConnection) {}
    QString message() const { return QString::fromUtf8(what()); }
    bool needsConnection() const { return needsConnection_; }

private:
    bool needsConnection_;
};

}  // namespace davo
