#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace davo {

// Page texts could not be read; the message begins "PDF okunamadı: ".
class PdfTextException : public std::runtime_error {
public:
    explicit PdfTextException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// The plain text of every page, in page order.
QStringList extractPdfPages(const QByteArray& bytes);

}  // namespace davo
