#pragma once

#include <QString>
#include <stdexcept>

#include "core/user_text.h"
#include "kb/document_download_error.h"

namespace davo {

// A data pack or manifest that breaks its format; the message is the Turkish text shown as is.
class DataPackFormatError : public std::runtime_error {
public:
    explicit DataPackFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The data host was never set: the address of a pack or document has no server to name. Its
// text is kServiceNotConfigured.
class DataPackNotConfiguredError : public DataPackFormatError {
public:
    DataPackNotConfiguredError() : DataPackFormatError(kServiceNotConfigured) {}
};

// A member of a pack line or manifest with a value of the wrong kind (a number where a text
// belongs, a list that is no list). Kept apart from the format errors above, whose texts are fixed.
class DataPackTypeError : public std::runtime_error {
public:
    explicit DataPackTypeError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The gzip stream, the text encoding or the Base64 of a pack cannot be decoded.
class DataPackDecodeError : public std::runtime_error {
public:
    explicit DataPackDecodeError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace davo
