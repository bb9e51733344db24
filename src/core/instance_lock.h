#pragma once

#include <QString>
#include <stdexcept>

namespace davo {

// Another copy of the program holds the data folder. what() is the Turkish text for the user.
class AlreadyRunningError : public std::runtime_error {
public:
    AlreadyRunningError();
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
};

}  // namespace davo
