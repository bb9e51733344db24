#pragma once

#include <memory>
#include <optional>
#include <string>

#include "murv/backend/storage_backend_vm.h"

namespace murv {

// Finds or creates a box's files in a folder and builds its backend.
class BackendManager {
public:
    // The backend with its handles open and its lock not yet taken.
    std::unique_ptr<StorageBackendVm> open(const std::string& name,
                                           const std::optional<std::string>& directory, bool crashRecovery,
                                           std::shared_ptr<const MurvCipher> cipher);
    // The box file to use: a compaction file beside an existing box file is stale and goes; a
    // compaction file alone is a finished compaction and becomes the box file.
    std::string findMurvFileAndCleanUp(const std::string& name, const std::string& directory);
    // Deletes a closed box's box file, compaction file and lock file, each when it exists.
    void deleteBox(const std::string& name, const std::optional<std::string>& directory);

    static std::string boxFile(const std::string& directory, const std::string& name);
    static std::string compactionFile(const std::string& directory, const std::string& name);
    static std::string lockFile(const std::string& directory, const std::string& name);
};

}  // namespace murv
