#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace davo {

// The open patient vault: the key derived from the lock password and the moment of the last user
// activity in the patient screens. Both live only in this process's memory; a restart always
// starts locked.
class PatientSession {
public:
    static std::optional<QByteArray> key();
    static bool isOpen();
    static void open(const QByteArray& key);
    // Overwrites the held key bytes before letting them go.
    static void lock();

    static void touch();
    // Milliseconds since the last activity; the first read before any touch starts the count.
    static qint64 idleForMs();
};

}  // namespace davo
