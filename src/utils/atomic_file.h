#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace davo {

// A file that could not be written; the message names the file and says why, in Turkish.
struct FileWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes the bytes under a temporary name beside the target and only then gives them the target
// name, so a crash or a full disk never leaves a half-written file in its place. With `ownerOnly`
// the file is readable and writable by its owner alone. Throws FileWriteError.
void writeFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

}  // namespace davo
