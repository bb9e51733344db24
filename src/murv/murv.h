#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "murv/backend/backend_manager.h"
#include "murv/box/box_base_impl.h"
#include "murv/registry/type_registry_impl.h"

namespace murv {

class MurvCipher;

struct OpenBoxOptions {
    std::shared_ptr<const MurvCipher> encryptionCipher;
    CompactionStrategy compactionStrategy = defaultCompactionStrategy;
    bool crashRecovery = true;
    // Folder of the box file; none means the home directory.
    std::optional<std::string> path;
    // Every value of a large file (from a quarter of a megabyte on) stays in the file when the
    // box opens, checked but not decoded, and is read when first asked for: for a box whose
    // values are read later, a few at a time or all at once off the critical path.
    bool sealValues = false;
};

// The record store engine: the home directory, the registry of open boxes by lower-cased
// name (a box is open at most once and can be found from anywhere), and the registry of value
// adapters. Every call belongs to the thread that called init.
class MurvImpl : public TypeRegistryImpl {
public:
    MurvImpl();
    ~MurvImpl() override;

    // Sets the directory of boxes opened without a path; may be called again.
    void init(const std::string& path);
    const std::optional<std::string>& homeDirectory() const { return homeDirectory_; }

    // Opening a box that is already open gives the open box; the options are then not used.
    std::shared_ptr<BoxImpl> openBox(const std::string& name, const OpenBoxOptions& options = {});
    std::shared_ptr<LazyBoxImpl> openLazyBox(const std::string& name,
                                             const CompactionStrategy& strategy = defaultCompactionStrategy);
    std::shared_ptr<BoxImpl> box(const std::string& name) const;
    std::shared_ptr<LazyBoxImpl> lazyBox(const std::string& name) const;
    bool isBoxOpen(const std::string& name) const;
    void deleteBoxFromDisk(const std::string& name);
    std::array<std::uint8_t, 32> generateSecureKey() const;

    std::shared_ptr<BoxBaseImpl> getBoxWithoutCheckInternal(const std::string& name) const;
    // Called by a closing or deleted box; removes the name only while it still names that box.
    void unregisterBox(const std::string& name, const BoxBaseImpl* box);
    // Changes whenever a box is opened or leaves the set of open boxes, so callers that keep
    // handles can tell when they need to look again.
    std::uint64_t openBoxesVersion() const { return openBoxesVersion_; }
    // Closes every open box. The program leaves its boxes open until it ends; tests do not.
    void closeAll();

    // Told, while a damaged box file is repaired as its box opens, how much of the work is done
    // of how much; none: nobody is told.
    using RecoveryProgress =
        std::function<void(const std::string& box, std::int64_t done, std::int64_t total)>;
    void setRecoveryProgress(RecoveryProgress progress) { recoveryProgress_ = std::move(progress); }

    // Every box file this process had to cut at a damaged frame, oldest first.
    const std::vector<RecoveryReport>& recoveries() const { return recoveries_; }
    void clearRecoveries() { recoveries_.clear(); }

private:
    std::shared_ptr<BoxBaseImpl> open(const std::string& name, bool lazy, const OpenBoxOptions& options);
    void checkThread() const;

    std::unordered_map<std::string, std::shared_ptr<BoxBaseImpl>> openBoxes_;
    std::uint64_t openBoxesVersion_ = 0;
    BackendManager backendManager_;
    std::optional<std::string> homeDirectory_;
    std::thread::id initThread_;
    std::vector<RecoveryReport> recoveries_;
    RecoveryProgress recoveryProgress_;
};

// The one engine of the program, made on first use.
MurvImpl& Murv();

// Box names are case-insensitive and kept in lower case.
std::string lowerCaseName(const std::string& name);

}  // namespace murv
