#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace davo {

// Another copy of the program holds the data folder. what() is the Turkish text for the user.
class AlreadyRunningError : public std::runtime_error {
public:
    AlreadyRunningError();
};

// The disk of the data folder is full: the program cannot write its data. what() is the Turkish
// text for the user.
class DiskFullError : public std::runtime_error {
public:
    explicit DiskFullError(const QString& folder);
};

// One lock for the whole program over its data folder, taken before any box opens and held
// until the process ends: a second copy stops before it touches a box. A lock left by a copy
// that crashed is taken over.
class InstanceLock {
public:
    static constexpr const char* kFileName = "davo_app.lock";

    // Throws AlreadyRunningError while another process holds the folder, or the file system's
    // error as a runtime_error. Taking the lock again for the same folder does nothing.
    static void acquire(const QString& folder);
    // Tests: let the lock go.
    static void release();
    // Tests: the free bytes of a folder's disk (the system's figure otherwise); an empty function
    // goes back to the system.
    static void setFreeSpaceProbeForTests(std::function<qint64(const QString&)> probe);
    // Below this many free bytes the program does not start.
    static constexpr qint64 kMinimumFreeBytes = 1 << 20;
};

}  // namespace davo
