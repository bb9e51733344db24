/*
 * Keeps the open boxes in one map keyed by lower-cased name and routes lookups, opens, closes and
 * deletions through it. On a miss, open() has the backend manager open the file, builds a box
 * around that backend, initializes it and only then enters it in the map. A box leaves the map
 * through unregisterBox, and closeAll repeats that until the map is empty. init must run before
 * opening a box that relies on the home directory.
 */
#include "murv/murv.h"

#include <cctype>

#include "murv/crypto/secure_random.h"
#include "murv/util/murv_error.h"
#include "murv/util/murv_log.h"

namespace murv {

namespace {

std::string kindOf(const BoxBaseImpl& box) {
    return box.lazy() ? "LazyBox<dynamic>" : "Box<dynamic>";
}

}  // namespace

std::string lowerCaseName(const std::string& name) {
    std::string out = name;
    // std::tolower is undefined for negative values other than EOF, so a byte above 127 in a
    // signed char has to pass through unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

MurvImpl& Murv() {
    // A function-local static is built once, on the first call, even when several threads race to
    // make it.
    static MurvImpl engine;
    return engine;
}

MurvImpl::MurvImpl() {
    registerDefaultAdapters();
}

MurvImpl::~MurvImpl() = default;

void MurvImpl::init(const std::string& path) {
    initThread_ = std::this_thread::get_id();
    homeDirectory_ = path;
    // Replaces only the manager; boxes already in openBoxes_ stay open, each with the backend it
    // was given.
    backendManager_ = BackendManager();
}

void MurvImpl::checkThread() const {
    // Each thread would keep its own idea of a box's contents: only the thread of init may
    // open boxes.
    if (initThread_ == std::thread::id() || initThread_ == std::this_thread::get_id()) return;
    // This only logs, and the open then goes ahead. Before init the stored id is the default one,
    // so the test above lets every thread pass.
    logMessage(
        "⚠️ WARNING: MURV MULTI-ISOLATE RISK DETECTED ⚠️\n"
        "\n"
        "Accessing Murv from an unsafe isolate (current isolate: \"\")\n"
        "This can lead to DATA CORRUPTION as Murv boxes are not designed for concurrent\n"
        "access across isolates. Each isolate would maintain its own box cache,\n"
        "potentially causing data inconsistency and corruption.\n"
        "\n"
        "RECOMMENDED ACTIONS:\n"
        "- Use IsolatedMurv instead\n"
        "\n");
}

std::shared_ptr<BoxBaseImpl> MurvImpl::open(const std::string& rawName, bool lazy,
                                            const OpenBoxOptions& options) {
    checkThread();
    const std::string name = lowerCaseName(rawName);
    // The lookup through box() or lazyBox() throws when the open box is of the other kind, which
    // is what justifies the static casts in openBox and openLazyBox.
    if (openBoxes_.count(name)) {
        if (lazy) return lazyBox(name);
        return box(name);
    }
    const std::optional<std::string> directory = options.path ? options.path : homeDirectory_;
    // A lazy box is opened with crash recovery on and no cipher, whatever the options say.
    auto backend = backendManager_.open(name, directory, lazy ? true : options.crashRecovery,
                                        lazy ? nullptr : options.encryptionCipher);
    if (!lazy) backend->setSealValues(options.sealValues);
    // The callback holds its own copies of the function and the name, so it outlives this call and
    // a later setRecoveryProgress does not alter it. It is set before initialize() so that it is
    // in place when the box loads.
    if (recoveryProgress_)
        backend->setRecoveryProgress(
            [progress = recoveryProgress_, name](std::int64_t done, std::int64_t total) {
                progress(name, done, total);
            });
    std::shared_ptr<BoxBaseImpl> box;
    if (lazy)
        box = std::make_shared<LazyBoxImpl>(*this, name, options.compactionStrategy, std::move(backend));
    else
        box = std::make_shared<BoxImpl>(*this, name, options.compactionStrategy, std::move(backend));
    try {
        box->initialize();
    } catch (...) {
        // An error from closing is swallowed here so that the caller gets the one that made
        // initialize() fail. The box was not yet in the map, so the name can be opened again.
        try {
            box->backend().close();
        } catch (...) {
        }
        throw;
    }
    if (auto recovery = box->backend().takeRecovery()) {
        recovery->boxName = name;
        recoveries_.push_back(std::move(*recovery));
    }
    openBoxes_.emplace(name, box);
    ++openBoxesVersion_;
    return box;
}

std::shared_ptr<BoxImpl> MurvImpl::openBox(const std::string& name, const OpenBoxOptions& options) {
    return std::static_pointer_cast<BoxImpl>(open(name, false, options));
}

std::shared_ptr<LazyBoxImpl> MurvImpl::openLazyBox(const std::string& name,
                                                   const CompactionStrategy& strategy) {
    OpenBoxOptions options;
    options.compactionStrategy = strategy;
    return std::static_pointer_cast<LazyBoxImpl>(open(name, true, options));
}

std::shared_ptr<BoxBaseImpl> MurvImpl::getBoxWithoutCheckInternal(const std::string& name) const {
    auto it = openBoxes_.find(lowerCaseName(name));
    return it == openBoxes_.end() ? nullptr : it->second;
}

std::shared_ptr<BoxImpl> MurvImpl::box(const std::string& rawName) const {
    const std::string name = lowerCaseName(rawName);
    auto it = openBoxes_.find(name);
    if (it == openBoxes_.end()) throw MurvError("Box not found. Did you forget to call Murv.openBox()?");
    if (it->second->lazy())
        throw MurvError("The box \"" + name + "\" is already open and of type " + kindOf(*it->second) + ".");
    return std::static_pointer_cast<BoxImpl>(it->second);
}

std::shared_ptr<LazyBoxImpl> MurvImpl::lazyBox(const std::string& rawName) const {
    const std::string name = lowerCaseName(rawName);
    auto it = openBoxes_.find(name);
    if (it == openBoxes_.end()) throw MurvError("Box not found. Did you forget to call Murv.openBox()?");
    if (!it->second->lazy())
        throw MurvError("The box \"" + name + "\" is already open and of type " + kindOf(*it->second) + ".");
    return std::static_pointer_cast<LazyBoxImpl>(it->second);
}

bool MurvImpl::isBoxOpen(const std::string& name) const {
    return openBoxes_.count(lowerCaseName(name)) > 0;
}

void MurvImpl::deleteBoxFromDisk(const std::string& rawName) {
    const std::string name = lowerCaseName(rawName);
    // An open box deletes its own file through its backend; for a closed one the manager is given
    // the home directory, since the path of an earlier open is not kept.
    if (auto box = getBoxWithoutCheckInternal(name)) {
        box->deleteFromDisk();
        return;
    }
    backendManager_.deleteBox(name, homeDirectory_);
}

std::array<std::uint8_t, 32> MurvImpl::generateSecureKey() const {
    std::array<std::uint8_t, 32> key{};
    secureRandomBytes(key.data(), key.size());
    return key;
}

void MurvImpl::unregisterBox(const std::string& name, const BoxBaseImpl* box) {
    auto it = openBoxes_.find(name);
    // Comparing the pointer keeps a late call from an old box from dropping a newer box opened
    // under the same name.
    if (it != openBoxes_.end() && it->second.get() == box) {
        openBoxes_.erase(it);
        ++openBoxesVersion_;
    }
}

void MurvImpl::closeAll() {
    while (!openBoxes_.empty()) {
        // This copy keeps the box alive while close() takes it out of the map. The loop asks for
        // begin() again each time because erasing invalidates the iterator.
        auto box = openBoxes_.begin()->second;
        try {
            box->close();
        } catch (...) {
            // A box whose handles fail to close is still no longer open.
            unregisterBox(box->name(), box.get());
        }
    }
}

}  // namespace murv
