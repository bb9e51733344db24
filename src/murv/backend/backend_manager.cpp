/*
 * Turns a box name and a folder into file paths, settles which file holds the box's data, and
 * builds the backend on it. open() creates the folder if needed, lets findMurvFileAndCleanUp()
 * restore, tidy up or create the box file, and only then opens the backend's handles. deleteBox()
 * uses the same path helpers, so both agree on the names.
 */
#include "murv/backend/backend_manager.h"

#include <stdexcept>

#include "murv/io/random_access_file.h"
#include "murv/util/murv_error.h"
#include "murv/util/murv_log.h"

namespace murv {

std::string BackendManager::boxFile(const std::string& directory, const std::string& name) {
    // The backend cuts these five characters off the box path and adds ".murvc", so this ending
    // and compactionFile() must change together with it.
    return fs_util::join(directory, name + ".murv");
}
std::string BackendManager::compactionFile(const std::string& directory, const std::string& name) {
    return fs_util::join(directory, name + ".murvc");
}
std::string BackendManager::lockFile(const std::string& directory, const std::string& name) {
    return fs_util::join(directory, name + ".lock");
}

std::unique_ptr<StorageBackendVm> BackendManager::open(const std::string& name,
                                                       const std::optional<std::string>& directory,
                                                       bool crashRecovery,
                                                       std::shared_ptr<const MurvCipher> cipher) {
    if (!directory || directory->empty())
        throw MurvError("You need to initialize Murv or provide a path to store the box.");
    const std::string dir = fs_util::trimTrailingSeparator(*directory);
    if (!fs_util::exists(dir)) fs_util::createDirectories(dir);
    const std::string file = findMurvFileAndCleanUp(name, dir);
    auto backend =
        std::make_unique<StorageBackendVm>(file, lockFile(dir, name), crashRecovery, std::move(cipher));
    backend->open();
    return backend;
}

std::string BackendManager::findMurvFileAndCleanUp(const std::string& name, const std::string& directory) {
    const std::string file = boxFile(directory, name);
    const std::string compaction = compactionFile(directory, name);
    if (fs_util::exists(file)) {
        // Compaction and crash recovery build their new file under this name and rename it over
        // the box file, so finding both means that the rename did not happen.
        if (fs_util::exists(compaction)) fs_util::remove(compaction);
    } else if (fs_util::exists(compaction)) {
        logMessage("Restoring compacted file.");
        fs_util::rename(compaction, file);
        // Without this a crash could undo the rename on disk.
        fs_util::syncFolderOf(file);
    } else {
        // Opening for append creates an empty file, which the backend's read handle needs, as it
        // is opened before the append handle.
        RandomAccessFile(file, RandomAccessFile::Mode::append).close();
        // The new name must reach the disk too, or the first flushed records can vanish with it.
        fs_util::syncFolderOf(file);
    }
    return file;
}

void BackendManager::deleteBox(const std::string& name, const std::optional<std::string>& directory) {
    // A missing or empty folder is std::invalid_argument here but MurvError in open(), so one
    // handler for MurvError does not cover both.
    if (!directory || directory->empty())
        throw std::invalid_argument("Invalid argument (path): Must not be null");
    const std::string dir = fs_util::trimTrailingSeparator(*directory);
    for (const std::string& path : {boxFile(dir, name), compactionFile(dir, name), lockFile(dir, name)}) {
        if (fs_util::exists(path)) fs_util::remove(path);
    }
}

}  // namespace murv
