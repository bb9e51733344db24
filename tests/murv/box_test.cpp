/*
 * Drives the box engine on real files: a test writes through a box, often closes it, and opens the
 * file again to see what survived. A box file is a run of frames, each a four-byte little-endian
 * length, a key, a value and a four-byte checksum, and the keystore holds the offset and length of
 * the live frame of a key. Tests of damage close the box first, change the bytes with readFile and
 * writeFile, then reopen, because opening a name that is already open just returns the open box.
 * Recovery reports collect in the engine until clearRecoveries, so tests that count them in a loop
 * clear them for each round.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "murv/backend/lock_props.h"
#include "murv/box/murv_list.h"
#include "murv/crypto/crc32.h"
#include "murv/crypto/murv_aes_cipher.h"
#include "murv/io/frame_io_helper.h"
#include "murv/murv.h"
#include "murv/util/murv_error.h"
#include "murv/util/murv_log.h"
#include "murv_test_dir.h"
#include "murv_test_util.h"

using namespace murv;
using murv_test::readFile;
using murv_test::writeFile;

namespace {

// Gives a test its own folder and engine. dir is declared before engine and so is destroyed after
// it, and closeAll releases boxes that a failed assertion left open while the folder still exists.
struct EngineTest : ::testing::Test {
    murv_test::TempDir dir;
    MurvImpl engine;
    void SetUp() override { engine.init(dir.path()); }
    void TearDown() override { engine.closeAll(); }
    std::string file(const std::string& name) { return dir.file(name); }
};

// Runs f and gives the message of the error it throws (a MurvError's without its prefix), or ""
// when it throws none.
template <class F>
std::string murvErrorOf(F&& f) {
    // MurvError has to be caught first, since what() of the general handler would bring its prefix
    // along and the exact comparisons in the tests would fail.
    try {
        f();
    } catch (const MurvError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// A value that no adapter can write, so encoding it throws. Tests put it at a chosen place in a
// batch to make exactly that frame fail. It equals nothing, not even itself, so a comparison
// cannot pass by accident if one stays in a box.
struct NoAdapterValue : CustomValue {
    std::string typeName() const override { return "NoAdapterValue"; }
    bool equals(const CustomValue&) const override { return false; }
    std::size_t hash() const override { return 0; }
    std::string toString() const override { return "?"; }
};

// The 32-byte key is one repeated byte: the same fill gives a cipher that opens the box again,
// another fill gives a wrong key.
std::shared_ptr<const MurvCipher> cipherOf(std::uint8_t fill) {
    std::vector<std::uint8_t> key(32, fill);
    return std::make_shared<MurvAesCipher>(std::span<const std::uint8_t>(key));
}

// Gives one frame of a box file a new stored value and makes its checksum right again, so that
// only the value is at fault. keyBytes: the size of the frame's key on disk.
void replaceStoredValue(std::vector<std::uint8_t>& bytes, const Frame& frame, std::size_t keyBytes,
                        const std::vector<std::uint8_t>& value, std::uint32_t keyCrc) {
    // The length field counts the whole frame, itself and the checksum included: an 8-byte key
    // with a 1-byte value gives 4 + 8 + 1 + 4 = 17.
    const auto at = static_cast<std::ptrdiff_t>(frame.offset);
    const auto length = static_cast<std::uint32_t>(4 + keyBytes + value.size() + 4);
    std::vector<std::uint8_t> rebuilt;
    const auto putU32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) rebuilt.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    putU32(length);
    rebuilt.insert(rebuilt.end(), bytes.begin() + at + 4,
                   bytes.begin() + at + 4 + static_cast<long>(keyBytes));
    rebuilt.insert(rebuilt.end(), value.begin(), value.end());
    // The checksum covers the length, key and value gathered so far and starts from keyCrc, which
    // is 0 for a box without a cipher. The argument is computed before putU32 appends, so the
    // checksum does not cover itself.
    putU32(Crc32::compute(rebuilt.data(), rebuilt.size(), keyCrc));
    // The old frame is removed by its old length. If the new value differs in size, every later
    // frame moves and offsets taken earlier no longer fit them, so several changes to one file
    // must go from back to front.
    bytes.erase(bytes.begin() + at, bytes.begin() + at + *frame.length);
    bytes.insert(bytes.begin() + at, rebuilt.begin(), rebuilt.end());
}

}  // namespace

TEST_F(EngineTest, NamesAreCaseInsensitiveAndOneOpenServesAll) {
    auto box = engine.openBox("MixedCase");
    EXPECT_EQ(box->name(), "mixedcase");
    EXPECT_EQ(engine.box("MIXEDCASE"), box);
    EXPECT_TRUE(engine.isBoxOpen("mixedcase"));
    EXPECT_EQ(box->path(), file("mixedcase.murv"));
    OpenBoxOptions other;
    other.path = dir.file("elsewhere");
    other.encryptionCipher = cipherOf(1);
    // The box is already open, so its path and cipher stay as they were and the new options have
    // no effect; the other folder is not even created.
    EXPECT_EQ(engine.openBox("mixedCASE", other), box);
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));
}

TEST_F(EngineTest, LookupErrorsNameTheBoxAndItsKind) {
    EXPECT_EQ(murvErrorOf([&] { engine.box("missing"); }),
              "Box not found. Did you forget to call Murv.openBox()?");
    EXPECT_EQ(murvErrorOf([&] { engine.lazyBox("missing"); }),
              "Box not found. Did you forget to call Murv.openBox()?");
    auto normal = engine.openBox("plain");
    normal->put("k", 1);
    // The message names the box in lower case, as stored, and not as the caller spelled it.
    EXPECT_EQ(murvErrorOf([&] { engine.openLazyBox("Plain"); }),
              "The box \"plain\" is already open and of type Box<dynamic>.");
    // The refused lazy open must leave the open normal box working.
    EXPECT_EQ(normal->get("k"), Value(1));
    engine.openLazyBox("lazy");
    EXPECT_EQ(murvErrorOf([&] { engine.box("lazy"); }),
              "The box \"lazy\" is already open and of type LazyBox<dynamic>.");
}

TEST_F(EngineTest, NoDirectoryBeforeInit) {
    MurvImpl fresh;
    EXPECT_EQ(murvErrorOf([&] { fresh.openBox("x"); }),
              "You need to initialize Murv or provide a path to store the box.");
    // Deleting without a folder fails with a standard exception and not with the text that openBox
    // gives.
    EXPECT_THROW(fresh.deleteBoxFromDisk("x"), std::invalid_argument);
    OpenBoxOptions withPath;
    // A path in the options stands in for init, for this box alone.
    withPath.path = dir.path();
    EXPECT_NO_THROW(fresh.openBox("x", withPath)->close());
}

TEST_F(EngineTest, ValuesSurviveReopenAndANullIsAValue) {
    {
        auto box = engine.openBox("store");
        box->putAll({{"a", Value::map({{"n", 2}})}, {7, "seven"}, {"nothing", nullptr}});
        box->put("a", "replaced");
        box->deleteKey(7);
        // A stored null is a value, so the default is not used; only a key that is absent falls
        // back to it.
        EXPECT_EQ(box->get("nothing", "default"), Value(nullptr));
        EXPECT_EQ(box->get("absent", "default"), Value("default"));
        box->close();
    }
    auto box = engine.openBox("store");
    EXPECT_EQ(box->keys(), (std::vector<Key>{"a", "nothing"}));
    EXPECT_EQ(box->get("a"), Value("replaced"));
    EXPECT_TRUE(box->containsKey("nothing"));
    // The file holds five frames, two of them live. The count is one for the overwritten "a" and
    // one for the deleted 7, so 2 and not 3: the deletion's own frame is not counted.
    EXPECT_EQ(box->keystore().staleFrameCount(), 2);  // loading counts replaced frames too
}

TEST_F(EngineTest, KeysOutsideTheFormatAreRefusedBeforeAnyChange) {
    auto box = engine.openBox("limits");
    box->put("ok", 1);
    const auto before = readFile(box->path());
    // Integer keys must lie in 0 to 4294967295, and text keys must be valid UTF-8 of at most 255
    // bytes. The last one is a UTF-8 lead byte without its continuation.
    for (const Key& bad :
         {Key(4294967296LL), Key(-1), Key(std::string(256, 'x')), Key(std::string("\xC3"))}) {
        // The good pair comes first on purpose: the whole batch has to be checked before anything
        // is applied, or "fine" would be left in the box.
        EXPECT_THROW(box->putAll({{"fine", 2}, {bad, 1}}), MurvError);
    }
    box->put(4294967295LL, "max");
    box->put(std::string(255, 'y'), "long");
    // "ok" and the two keys exactly on the limits; nothing from the refused batches.
    EXPECT_EQ(box->length(), 3);
    EXPECT_FALSE(box->containsKey("fine"));
    box->close();
    EXPECT_EQ(engine.openBox("limits")->get(4294967295LL), Value("max"));
    EXPECT_GT(readFile(file("limits.murv")).size(), before.size());
}

TEST_F(EngineTest, DefaultCompactionRule) {
    EXPECT_FALSE(defaultCompactionStrategy(0, 60));
    // 61 / 406 is 0.1502 and 61 / 407 is 0.1499, so the pair encloses the ratio at which the
    // answer changes. 60 stale frames are too few whatever the ratio, and a first argument of 0
    // must work as well.
    EXPECT_TRUE(defaultCompactionStrategy(406, 61));
    EXPECT_FALSE(defaultCompactionStrategy(407, 61));
    EXPECT_TRUE(defaultCompactionStrategy(0, 61));
}

TEST_F(EngineTest, WritesCompactWhenTheStrategySaysSoAndOffsetsFollow) {
    OpenBoxOptions options;
    // A limit of three makes the moment of compaction predictable: overwriting "b" is the first
    // stale frame, deleting "c" the second, overwriting "a" the third.
    options.compactionStrategy = [](int, int stale) { return stale >= 3; };
    auto box = engine.openBox("c", options);
    box->putAll({{"a", 1}, {"b", 2}, {"c", 3}});
    box->put("b", 20);
    box->deleteKey("c");
    EXPECT_EQ(box->keystore().staleFrameCount(), 2);
    box->put("a", 10);  // third stale frame: compacts
    EXPECT_EQ(box->keystore().staleFrameCount(), 0);

    // Live frames only, in the order of their old offsets (b, then a), offsets summing up.
    const Frame* b = box->keystore().get("b");
    const Frame* a = box->keystore().get("a");
    // The live frame of "b" was written before that of "a", so it is copied first and starts the
    // new file.
    EXPECT_EQ(b->offset, 0);
    EXPECT_EQ(a->offset, static_cast<std::int64_t>(*b->length));
    EXPECT_EQ(std::filesystem::file_size(box->path()), *a->length + *b->length);
    EXPECT_FALSE(std::filesystem::exists(file("c.murvc")));

    box->put("d", 4);
    // The write position has to follow the shortened file. With the old one, the new frame would
    // land behind a gap and the next open would find damage.
    EXPECT_EQ(box->keystore().get("d")->offset, static_cast<std::int64_t>(*a->length + *b->length));
    box->close();
    auto again = engine.openBox("c");
    EXPECT_EQ(again->toMap(), (std::vector<std::pair<Key, Value>>{{"a", 10}, {"b", 20}, {"d", 4}}));
    // A count of 0 after loading shows that neither replaced frames nor the deletion of "c"
    // remained in the file.
    EXPECT_EQ(again->keystore().staleFrameCount(), 0);
}

TEST_F(EngineTest, CompactWithoutStaleFramesLeavesTheFileAlone) {
    auto box = engine.openBox("still");
    box->putAll({{"a", 1}, {"b", 2}});
    // The time is compared as well as the bytes, because rewriting the file with identical content
    // would pass a comparison of bytes alone.
    const auto before = std::filesystem::last_write_time(box->path());
    const auto bytes = readFile(box->path());
    box->compact();
    EXPECT_EQ(readFile(box->path()), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(box->path()), before);
}

TEST_F(EngineTest, ClearEmptiesFileAndIndexWithEvents) {
    auto box = engine.openBox("clr");
    box->putAll({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}});
    int deletions = 0;
    // deleted is a bool, so each deletion event adds one and other events add nothing.
    box->watch().subscribe([&](const BoxEvent& e) { deletions += e.deleted; });
    EXPECT_EQ(box->clear(), 5);
    EXPECT_EQ(deletions, 5);
    EXPECT_EQ(std::filesystem::file_size(box->path()), 0u);
    // The next frame must start at offset 0 again; written at the old end, it would follow a hole
    // and be lost on reopening.
    box->put("f", 6);
    box->close();
    EXPECT_EQ(engine.openBox("clr")->keys(), std::vector<Key>{"f"});
}

TEST_F(EngineTest, ClosedBoxRefusesWorkButKeepsItsEntries) {
    auto box = engine.openBox("closing");
    box->put("a", 1);
    box->close();
    EXPECT_FALSE(std::filesystem::exists(file("closing.lock")));
    // The empty batches are included because the check for a closed box has to come before any
    // shortcut for having nothing to do.
    for (auto op : std::vector<std::function<void()>>{[&] { box->keys(); }, [&] { box->get("a"); },
                                                      [&] { box->length(); }, [&] { box->putAll({}); },
                                                      [&] { box->deleteAll({}); }, [&] { box->clear(); }})
        EXPECT_EQ(murvErrorOf(op), "Box has already been closed.");
    // Unlike the calls above, toMap still answers from the entries in memory.
    EXPECT_EQ(box->toMap().size(), 1u);
    EXPECT_NO_THROW(box->close());
    EXPECT_FALSE(engine.isBoxOpen("closing"));
}

TEST_F(EngineTest, FailedWriteOnANormalBoxIsUndoneInMemory) {
    // Watched boxes apply a write before the file takes it and undo it after; unwatched ones
    // write first. Both must end in the same state.
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        auto box = engine.openBox(watched ? "undo" : "undo2");
        box->put("k", "old");
        const auto size = std::filesystem::file_size(box->path());
        std::vector<BoxEvent> events;
        // Subscribing is what makes the box a watched one, so this line chooses which of the two
        // write paths runs.
        if (watched) box->watch().subscribe([&](const BoxEvent& e) { events.push_back(e); });
        // The first frame of the batch cannot be written. "k" already exists and must get its old
        // value back, while "n" is new and must vanish.
        EXPECT_THROW(box->putAll({{"k", Value::make<NoAdapterValue>()}, {"n", 1}}), MurvError);
        EXPECT_EQ(box->get("k"), Value("old"));
        EXPECT_FALSE(box->containsKey("n"));
        EXPECT_EQ(box->keystore().staleFrameCount(), 1);  // stays raised by the write
        EXPECT_EQ(std::filesystem::file_size(box->path()), size);
        if (watched) {
            ASSERT_FALSE(events.empty());
            // Undoing is announced too: the listener was told of "n" when it was applied, so the
            // last event must report its deletion.
            EXPECT_TRUE(events.back().deleted);  // "n" taken back out
        }
        // A key new to the box and written twice in the failed batch is gone again.
        EXPECT_THROW(box->putAll({{"m", 1}, {"m", Value::make<NoAdapterValue>()}}), MurvError);
        EXPECT_FALSE(box->containsKey("m"));
    }
}

TEST_F(EngineTest, FailedLargeBatchOverExistingKeysIsUndoneLikeAWatchedOne) {
    // A large unwatched batch goes into the index while the file takes it; when a frame fails,
    // the entries it replaced (one of them twice) come back, and the keys it added go again.
    std::vector<std::pair<Key, Value>> old;
    // Of the 3,000 distinct keys in the batch, k0 to k99 already exist, so the undo has to restore
    // some entries and remove others.
    for (int i = 0; i < 100; ++i) old.emplace_back("k" + std::to_string(i), "old" + std::to_string(i));
    std::vector<std::pair<Key, Value>> failing;
    for (int i = 0; i < 3000; ++i) failing.emplace_back("k" + std::to_string(i), i);
    // This makes k5 appear twice in the batch. Undoing must return to the value from before the
    // batch, "old5", and not to 5, which the batch itself put there.
    failing.emplace_back("k5", "again");
    // Far enough into the batch that many entries before it, and some behind it, may already be in
    // the index when it fails.
    failing[2500].second = Value::make<NoAdapterValue>();
    std::vector<std::pair<std::vector<std::pair<Key, Value>>, int>> outcomes;
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        auto box = engine.openBox(watched ? "bigundo" : "bigundo2");
        if (watched) box->watch().subscribe([](const BoxEvent&) {});
        box->putAll(old);
        const auto before = box->toMap();
        const auto size = std::filesystem::file_size(box->path());
        EXPECT_THROW(box->putAll(failing), MurvError);
        EXPECT_EQ(box->toMap(), before);
        EXPECT_EQ(std::filesystem::file_size(box->path()), size);
        outcomes.emplace_back(box->toMap(), box->keystore().staleFrameCount());
        // The box goes on as before.
        box->put("k5", "new");
        EXPECT_EQ(box->get("k5"), Value("new"));
    }
    // Beside the entries, the stale counts must agree, so that compaction later starts at the same
    // point whichever path a failed write took.
    EXPECT_EQ(outcomes[0], outcomes[1]);
}

TEST_F(EngineTest, LargeBatchesAndFilesCrossTheWriteAndReadBlocks) {
    // A batch is written in pieces of about 1 MB and a file read in blocks of 1 MB: frames that
    // straddle a block, a value larger than a block, and a failure after pieces already reached
    // the file must all come out as if the batch were one write.
    auto box = engine.openBox("large");
    box->put("first", "kept");
    const auto sizeBefore = std::filesystem::file_size(box->path());
    std::vector<std::pair<Key, Value>> batch;
    // Values of 997 to 1003 bytes keep frame ends from falling into step with the blocks, so
    // frames straddle them. Together they make about 3 MB, several pieces' worth.
    for (int i = 0; i < 3000; ++i) batch.emplace_back("k" + std::to_string(i), std::string(997 + i % 7, 'x'));
    auto failing = batch;
    // Standing last, the unwritable value fails after earlier pieces have reached the file, which
    // must then be cut back to its size from before the batch.
    failing.emplace_back("bad", Value::make<NoAdapterValue>());
    EXPECT_THROW(box->putAll(failing), MurvError);
    EXPECT_EQ(std::filesystem::file_size(box->path()), sizeBefore);
    EXPECT_EQ(box->length(), 1);

    // 3 MiB, so this one value spans several read blocks.
    batch.emplace_back("huge", std::string(3 << 20, 'h'));
    box->putAll(batch);
    box->flush();
    box->put("after", "the batch");
    box->flush();
    const auto expected = box->toMap();
    box->close();
    auto again = engine.openBox("large");
    EXPECT_EQ(again->toMap(), expected);
    const auto whole = std::filesystem::file_size(again->path());
    again->close();

    // Cut inside a frame beyond the first block: every frame before the cut survives.
    std::filesystem::resize_file(file("large.murv"), 1500000);
    auto cut = engine.openBox("large");
    // At a little over 1,000 bytes a frame, 1,500,000 bytes hold somewhat fewer than 1,500 frames.
    // More than 1,000 shows that reading went on past the first block.
    EXPECT_GT(cut->length(), 1000);
    EXPECT_LT(cut->length(), 1600);
    EXPECT_EQ(cut->get("first"), Value("kept"));
    EXPECT_LT(std::filesystem::file_size(cut->path()), 1500000u);
    // Guards the test itself: had the file been shorter than the cut, resize_file would have
    // lengthened it.
    EXPECT_LT(1500000u, whole);
    // One report, so only the cut file needed recovery; the earlier open of the whole file found
    // nothing wrong.
    ASSERT_EQ(engine.recoveries().size(), 1u);
}

// A large batch is encoded in runs on helper threads and written in order; a run of large
// values is finished by the writing thread. Every frame must sit where its index says, in a plain
// and in an encrypted box, and a frame that cannot be written in the middle of the batch must
// leave the file as it was although later runs were already encoded.
TEST_F(EngineTest, LargeBatchesEncodedInRunsLandFrameByFrameOrNotAtAll) {
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted);
        OpenBoxOptions options;
        if (encrypted) options.encryptionCipher = cipherOf(3);
        const std::string name = encrypted ? "runs_secret" : "runs";
        std::vector<std::pair<Key, Value>> batch;
        for (int i = 0; i < 6000; ++i) {
            // Every 97th value has 500,000 bytes and the others 20 to 5,019, so runs of very
            // different size are encoded side by side and can finish out of order.
            const std::size_t size = i % 97 == 0 ? 500000 : 20 + (i * 37) % 5000;
            batch.emplace_back("k" + std::to_string(i), std::string(size, static_cast<char>('a' + i % 26)));
        }
        {
            auto box = engine.openBox(name, options);
            box->put("first", "kept");
            const auto sizeBefore = std::filesystem::file_size(box->path());
            auto failing = batch;
            // An ordinary small value, with thousands of entries on either side of it.
            failing[2500].second = Value::make<NoAdapterValue>();
            EXPECT_THROW(box->putAll(failing), MurvError);
            EXPECT_EQ(std::filesystem::file_size(box->path()), sizeBefore);
            EXPECT_EQ(box->length(), 1);
            // The same box takes the good batch right after the failed one, so nothing of the
            // failure may linger in its write position.
            box->putAll(batch);
            const Frame* last = box->keystore().get("k5999");
            ASSERT_NE(last, nullptr);
            // The last frame has to end exactly at the end of the file. An offset wrong by a
            // single byte anywhere before it would add up to here.
            EXPECT_EQ(static_cast<std::uintmax_t>(last->offset + *last->length),
                      std::filesystem::file_size(box->path()));
            box->close();
        }
        if (encrypted) {
            auto again = engine.openBox(name, options);
            ASSERT_EQ(again->length(), 6001);
            for (const auto& [key, value] : batch) ASSERT_EQ(again->get(key), value);
            again->close();
        } else {
            // A lazy box reads each value at the place its frame recorded.
            auto lazy = engine.openLazyBox(name);
            // The 6,000 entries of the batch and "first".
            ASSERT_EQ(lazy->length(), 6001);
            for (const auto& [key, value] : batch) ASSERT_EQ(lazy->get(key), std::optional<Value>(value));
            lazy->close();
        }
    }
}

TEST_F(EngineTest, BatchWithARepeatedKeyKeepsTheLastValueAndItsPlaceInTheFile) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        const std::string name = watched ? "batch" : "batch2";
        auto box = engine.openBox(name);
        if (watched) box->watch().subscribe([](const BoxEvent&) {});
        box->put("a", 0);
        box->putAll({{"a", 1}, {"b", 2}, {"a", 3}});
        EXPECT_EQ(box->get("a"), Value(3));
        // Stale are the frame from before the batch (0) and the first of the two inside it (1).
        EXPECT_EQ(box->keystore().staleFrameCount(), 2);
        const Frame* a = box->keystore().get("a");
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->length.has_value());
        // The index must point at the second frame of "a", the last in the file, although "b" was
        // written between the two.
        EXPECT_EQ(static_cast<std::uintmax_t>(a->offset + *a->length),
                  std::filesystem::file_size(box->path()));
        box->close();
        auto again = engine.openBox(name);
        EXPECT_EQ(again->toMap(), (std::vector<std::pair<Key, Value>>{{"a", 3}, {"b", 2}}));
        again->close();
    }
}

TEST_F(EngineTest, LazyBoxReadsValuesFromTheFile) {
    {
        auto lazy = engine.openLazyBox("docs");
        lazy->putAll({{"a", "alpha"}, {"b", Value::list({1, "x"})}});
        lazy->put("a", "again");
        // A lazy box returns an optional, so an absent key gives nullopt, which cannot be confused
        // with a stored null.
        EXPECT_EQ(lazy->get("a"), std::optional<Value>("again"));
        EXPECT_EQ(lazy->get("none"), std::nullopt);
        EXPECT_TRUE(lazy->keystore().get("a")->lazy);
        lazy->close();
    }
    auto lazy = engine.openLazyBox("docs");
    EXPECT_EQ(lazy->keys(), (std::vector<Key>{"a", "b"}));
    EXPECT_EQ(lazy->get("b"), std::optional<Value>(Value::list({1, "x"})));
    // A frame damaged behind the box's back is reported on reading.
    auto bytes = readFile(lazy->path());
    const Frame* a = lazy->keystore().get("a");
    // The length takes four bytes and the key "a" three (tag, length, character), so offset 8 lies
    // inside the value, just behind its type byte. The checksum no longer fits, and since the
    // value was not kept in memory, get must notice.
    bytes[static_cast<std::size_t>(a->offset) + 8] ^= 0xFF;
    writeFile(lazy->path(), bytes);
    EXPECT_EQ(murvErrorOf([&] { lazy->get("a"); }),
              "Could not read value from box. Maybe your box is corrupted.");
}

TEST_F(EngineTest, EncryptedBoxRoundTripsAndAWrongKeyFailsWithoutRecovery) {
    OpenBoxOptions right;
    right.encryptionCipher = cipherOf(7);
    // With recovery on, frames that fail under a wrong key would be treated as damage and the file
    // rebuilt without them. Opening with an uncertain key therefore needs this off.
    right.crashRecovery = false;
    {
        auto box = engine.openBox("secret", right);
        box->put("pin", "1234");
        box->close();
    }
    const auto bytes = readFile(file("secret.murv"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("1234"), std::string::npos);

    OpenBoxOptions wrong = right;
    wrong.encryptionCipher = cipherOf(8);
    // The frame checksums are seeded from the key, so a wrong key shows up as a bad checksum.
    EXPECT_EQ(murvErrorOf([&] { engine.openBox("secret", wrong); }),
              "Wrong checksum in murv file. Box may be corrupted.");
    EXPECT_FALSE(engine.isBoxOpen("secret"));
    // The failed attempt must not have changed a byte, or the right key could not open the box
    // afterwards.
    EXPECT_EQ(readFile(file("secret.murv")), bytes);
    EXPECT_EQ(engine.openBox("secret", right)->get("pin"), Value("1234"));
}

// A large box decodes (and in an encrypted box decrypts) its values on worker threads while it
// loads, a small one on the calling thread alone. Both must load the same records, and a damaged
// frame must stop both the same way: the error of the first damaged frame in the file, whichever
// thread met it.
TEST_F(EngineTest, LargeAndSmallBoxesLoadAlikeAndFailAtTheFirstDamagedFrame) {
    // Adding 100000 and dropping the leading 1 pads to five digits: 3 becomes "r00003". With every
    // key the same size, replaceStoredValue can be given one constant.
    const auto keyOf = [](int i) {
        const std::string digits = std::to_string(100000 + i);
        return Key("r" + digits.substr(1));
    };
    constexpr std::size_t keyBytes = 8;  // tag, length and six characters
    enum class Damage { checksum, truncatedValue, unknownType };
    const std::string unknownType = "Cannot read, unknown typeId: 250.";
    struct Case {
        const char* name;
        // The first number of a pair indexes targets below: 0 the early frame, 1 the late one, 2
        // the last in the file.
        std::vector<std::pair<int, Damage>> damage;  // which of early, late, last frame; how
        std::string error;
        std::string plainError;  // of the same damage in a box without a cipher
    };
    const std::string shortValue = "Not enough bytes available.";
    const std::string badChecksum = "Wrong checksum in murv file. Box may be corrupted.";
    // Where two frames are damaged, the expected error belongs to the one that comes first in the
    // file, even if a worker reaches the other sooner. Pairs in both orders keep either kind of
    // error from simply winning.
    const std::vector<Case> cases = {
        {"value that does not decode", {{1, Damage::unknownType}}, unknownType, unknownType},
        {"value that does not decrypt",
         {{1, Damage::truncatedValue}},
         "Encrypted value length is not a multiple of 16.",
         shortValue},
        {"last frame, a short text",
         {{2, Damage::truncatedValue}},
         "Encrypted value is too short.",
         shortValue},
        {"decrypt error first",
         {{0, Damage::truncatedValue}, {1, Damage::unknownType}},
         "Encrypted value length is not a multiple of 16.",
         shortValue},
        {"decode error first",
         {{0, Damage::unknownType}, {2, Damage::truncatedValue}},
         unknownType,
         unknownType},
        {"checksum first", {{0, Damage::checksum}, {1, Damage::unknownType}}, badChecksum, badChecksum},
        {"checksum behind", {{0, Damage::unknownType}, {1, Damage::checksum}}, unknownType, unknownType},
    };
    for (const auto& [count, encrypted] :
         std::vector<std::pair<int, bool>>{{40, true}, {4000, true}, {40, false}, {4000, false}}) {
        // 4,000 records make about 700 kB of file
        SCOPED_TRACE(std::to_string(count) + (encrypted ? " encrypted" : " plain"));
        const std::shared_ptr<const MurvCipher> cipher = encrypted ? cipherOf(9) : nullptr;
        const std::uint32_t keyCrc = encrypted ? cipher->keyCrc() : 0;
        OpenBoxOptions options;
        options.encryptionCipher = cipher;
        options.crashRecovery = false;
        const std::string name = "load" + std::to_string(count) + (encrypted ? "e" : "p");
        // Deletions and overwrites make the order of the frames matter.
        const auto fill = [&](BoxImpl& box) {
            std::vector<std::pair<Key, Value>> records;
            for (int i = 0; i < count; ++i)
                records.emplace_back(keyOf(i),
                                     Value::map({{"i", i}, {"text", std::string(60 + i % 50, 'a')}}));
            box.putAll(records);
            // Every seventh record is deleted, and the loop below writes every fifth from 1 on.
            // Some meet: 21 is deleted and then written again, so it must be present after
            // loading.
            for (int i = 0; i < count; i += 7) box.deleteKey(keyOf(i));
            records.clear();
            for (int i = 1; i < count; i += 5) records.emplace_back(keyOf(i), "again " + std::to_string(i));
            box.putAll(records);
        };
        auto plain = engine.openBox(name + "plain");
        fill(*plain);
        // The box without a cipher supplies the expected records for the encrypted one too.
        const auto expected = plain->toMap();
        std::vector<Frame> targets;  // an early frame, a late one and the last one of the file
        {
            auto secret = engine.openBox(name, options);
            fill(*secret);
            // Records 3 and count - 2 are neither deleted nor rewritten. The last index is the
            // final one the rewriting loop reaches: for 40 it is 1 + 38 / 5 * 5 = 36, for 4,000 it
            // is 3996.
            for (const int i : {3, count - 2, 1 + (count - 2) / 5 * 5})
                targets.push_back(*secret->keystore().peek(keyOf(i)));
            ASSERT_EQ(static_cast<std::uintmax_t>(targets[2].offset + *targets[2].length),
                      std::filesystem::file_size(secret->path()));
            secret->close();
        }
        const auto original = readFile(file(name + ".murv"));
        EXPECT_EQ(engine.openBox(name, options)->toMap(), expected);
        // Without closing, the next openBox would return the open box and never read the damaged
        // file.
        engine.closeAll();

        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto bytes = original;
            // From the back, so that a changed length leaves the earlier frames in place.
            for (auto it = c.damage.rbegin(); it != c.damage.rend(); ++it) {
                const Frame& frame = targets[static_cast<std::size_t>(it->first)];
                const auto at = static_cast<std::size_t>(frame.offset);
                // The stored value without the length and key in front of it and the checksum
                // behind it; in an encrypted box these bytes are ciphertext.
                const std::vector<std::uint8_t> value(
                    bytes.begin() + static_cast<long>(at + 4 + keyBytes),
                    bytes.begin() + static_cast<long>(at + *frame.length - 4));
                if (it->second == Damage::checksum) {
                    // Changes the last byte of the checksum only, so key and value themselves are
                    // still good.
                    bytes[at + *frame.length - 1] ^= 0x40;
                } else if (it->second == Damage::truncatedValue) {
                    // One byte is dropped and the checksum made to match, so the frame passes that
                    // check and fails only when its value is decrypted or decoded.
                    replaceStoredValue(bytes, frame, keyBytes, {value.begin(), value.end() - 1}, keyCrc);
                } else {
                    const std::uint8_t noSuchType = 250;
                    std::vector<std::uint8_t> stored{noSuchType};
                    if (encrypted) {
                        // Room is made for the largest possible result first; encrypt returns the
                        // size it really used, and the second resize trims to it.
                        stored.resize(cipher->encryptedSizeBound(1));
                        stored.resize(cipher->encrypt(&noSuchType, 1, stored.data(), 0));
                    }
                    replaceStoredValue(bytes, frame, keyBytes, stored, keyCrc);
                }
            }
            writeFile(file(name + ".murv"), bytes);
            const std::string& error = encrypted ? c.error : c.plainError;
            // Only the start is compared, as a message may go on with further advice after the
            // expected text.
            EXPECT_EQ(murvErrorOf([&] { engine.openBox(name, options); }).substr(0, error.size()), error);
            // A failed open must not leave the name registered, or the next case would get that
            // box instead of reading its own file.
            EXPECT_FALSE(engine.isBoxOpen(name));
        }
        // With recovery on, a bad checksum costs only its own frame.
        auto bytes = original;
        // Byte 6 is the first character of the key, behind the four-byte length and the key's tag
        // and length.
        bytes[static_cast<std::size_t>(targets[1].offset + 6)] ^= 0x01;
        writeFile(file(name + ".murv"), bytes);
        options.crashRecovery = true;
        auto recovered = expected;
        // The damaged record was written only once, so no older frame of it can bring back an
        // earlier value and it is simply missing.
        std::erase_if(recovered, [&](const auto& kv) { return kv.first == targets[1].key; });
        EXPECT_EQ(engine.openBox(name, options)->toMap(), recovered);
        engine.closeAll();
        engine.clearRecoveries();
    }
}

// A value of a megabyte or more stays in the file when the box opens and is read, in runs on the
// helper threads, when first asked for; its leading members can be read from the front of its
// frame alone. What comes back, and what a damaged value throws, must be a plain read's.
TEST_F(EngineTest, LargeValuesStaySealedUntilAskedAndReadAsAPlainReadWould) {
    // Lowers the file size from which boxes seal large values, so that files of a few megabytes
    // take this path.
    FrameIoHelper::setSealingBoxFromForTests(1);
    // The setting is shared by the whole process. The destructor puts it back on every way out,
    // including a failed ASSERT, so later tests do not run with the lowered limit.
    struct Reset {
        ~Reset() { FrameIoHelper::setSealingBoxFromForTests(std::int64_t{64} << 20); }
    } reset;
    std::vector<Value> rows;
    for (int i = 0; i < 40000; ++i)
        rows.push_back(Value::list({"86990" + std::to_string(i), 12.5 + i, nullptr,
                                    "ÇAĞRI İLAÇ Ş " + std::to_string(i % 97), i % 3 == 0}));
    // The order of members matters: "kind" and "at" stand before the long rows and can be read
    // from the front, while "after" stands behind them.
    const Value big =
        Value::map({{"kind", "purchases"}, {"at", 5}, {"rows", Value::list(rows)}, {"after", "end"}});
    const Value flat = Value::list(std::vector<Value>(rows.begin(), rows.begin() + 35000));
    for (const bool encrypted : {true, false}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        OpenBoxOptions options;
        options.encryptionCipher = encrypted ? cipherOf(3) : nullptr;
        options.crashRecovery = false;
        const std::string name = encrypted ? "sealede" : "sealedp";
        {
            auto box = engine.openBox(name, options);
            box->putAll({{"big", big}, {"flat", flat}, {"small", Value::map({{"n", 1}})}});
            box->close();
        }
        auto box = engine.openBox(name, options);
        EXPECT_TRUE(box->keystore().peek("big")->sealed);
        EXPECT_TRUE(box->keystore().peek("flat")->sealed);
        EXPECT_FALSE(box->keystore().peek("small")->sealed);

        const Frame& sealed = *box->keystore().peek("big");
        const auto front = box->backend().readFrontMembers(sealed, {"at", "kind", "absent"}, {"rows"});
        // "absent" lies behind the rows, if anywhere: the front cannot tell.
        EXPECT_FALSE(front);
        // The first list names the members whose values are wanted, the second those of which only
        // the number of elements is. The result follows the stored order, "kind" before "at", and
        // not the order asked for.
        const auto leading = box->backend().readFrontMembers(sealed, {"at", "kind"}, {"rows"});
        ASSERT_TRUE(leading);
        EXPECT_EQ(leading->members,
                  (std::vector<std::pair<std::string, Value>>{{"kind", "purchases"}, {"at", 5}}));
        EXPECT_EQ(leading->lengths, (std::vector<std::pair<std::string, std::size_t>>{{"rows", 40000}}));
        // Reading the front must not load the value as a side effect.
        EXPECT_TRUE(box->keystore().peek("big")->sealed);

        // Stale frames in front move the sealed ones when the file is compacted.
        for (int i = 0; i < 3; ++i) box->put("small", Value::map({{"n", i}}));
        box->compact();
        // The values are read for the first time after compaction, so the offsets of sealed frames
        // must have been moved along with their bytes.
        EXPECT_EQ(box->get("flat"), flat);
        EXPECT_EQ(box->get("big"), big);
        // Once get has decoded it, the value stays in memory and the frame counts as sealed no
        // more.
        EXPECT_FALSE(box->keystore().peek("big")->sealed);
        box->close();

        // One text in the middle of the rows that is no UTF-8, its checksum made right again.
        auto bytes = readFile(file(name + ".murv"));
        auto reopened = engine.openBox(name, options);
        // The frame is looked up afresh because compaction may have moved it since it was last
        // peeked at.
        const Frame frame = *reopened->keystore().peek("big");
        reopened->close();
        auto encoded = murv::test::encode(big);
        const std::string marker = "86990" + std::to_string(20000);
        // The marker is the first text of row 20000, "8699020000", which occurs once. The byte
        // overwritten inside it becomes 0xFF, which is never valid in UTF-8.
        const auto at = std::search(encoded.begin(), encoded.end(), marker.begin(), marker.end());
        ASSERT_NE(at, encoded.end());
        *(at + 2) = 0xFF;
        std::vector<std::uint8_t> stored = encoded;
        if (encrypted) {
            stored.resize(options.encryptionCipher->encryptedSizeBound(encoded.size()));
            stored.resize(
                options.encryptionCipher->encrypt(encoded.data(), encoded.size(), stored.data(), 0));
        }
        // The key "big" takes 5 bytes on disk: tag, length and three characters.
        replaceStoredValue(bytes, frame, 5, stored, encrypted ? options.encryptionCipher->keyCrc() : 0);
        writeFile(file(name + ".murv"), bytes);
        // Opening succeeds, because the checksum is right and a sealed value is not decoded yet;
        // the bad text is met only when the value is asked for.
        auto damaged = engine.openBox(name, options);
        EXPECT_EQ(murvErrorOf([&] { damaged->get("big"); }), "Invalid UTF-8 byte sequence.");
        // The damage stays confined to its own value.
        EXPECT_EQ(damaged->get("flat"), flat);
        engine.closeAll();
    }
}

// A box opened with every value sealed (a file of 256 KiB or more) keeps each value in the file,
// checked, until it is asked for; a read through leaves it there; writes, deletions and
// compaction see the same box as a plain open.
TEST_F(EngineTest, EveryValueSealedGivesWhatAPlainOpenGives) {
    std::vector<std::pair<Key, Value>> entries;
    // 400 texts of 1,000 bytes come to at least 400,000 bytes, above the 262,144 from which
    // sealing every value applies.
    for (int i = 0; i < 400; ++i)
        entries.emplace_back("n" + std::to_string(1000 + i),
                             Value::map({{"title", "Not " + std::to_string(i)},
                                         {"text", std::string(1000, static_cast<char>('a' + i % 26))},
                                         {"order", i}}));
    for (const bool encrypted : {true, false}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        OpenBoxOptions options;
        options.encryptionCipher = encrypted ? cipherOf(4) : nullptr;
        const std::string name = encrypted ? "allsealede" : "allsealedp";
        {
            auto box = engine.openBox(name, options);
            box->putAll(entries);
            box->deleteKey("n1003");
            box->close();
        }
        // The expected content comes from an ordinary open of the same file, which must be closed
        // again before the sealed open can read it.
        auto plain = engine.openBox(name, options)->toMap();
        engine.closeAll();
        ASSERT_EQ(plain.size(), entries.size() - 1);

        options.sealValues = true;
        auto box = engine.openBox(name, options);
        EXPECT_TRUE(box->keystore().peek("n1000")->sealed);
        EXPECT_FALSE(box->containsKey("n1003"));
        std::vector<Value> through;
        // The deleted key is skipped without a call, and the others arrive in the order they were
        // asked for.
        box->readThrough({"n1001", "n1003", "n1002"}, [&](const Value& v) { through.push_back(v); });
        // Calling get here also unseals these two, which the check on "n1001" further down relies
        // on.
        EXPECT_EQ(through, (std::vector<Value>{box->get("n1001"), box->get("n1002")}));
        // What a read through gave stays in the file; what get read stays in memory.
        box->readThrough({"n1010"}, [](const Value&) {});
        EXPECT_TRUE(box->keystore().peek("n1010")->sealed);
        EXPECT_FALSE(box->keystore().peek("n1001")->sealed);
        // Overwrites a value that is still sealed, so its old frame has to go stale without ever
        // having been decoded.
        box->put("n1004", Value::map({{"title", "yeni"}}));
        // Most values are still sealed at this point and have to be carried into the new file from
        // the old one.
        box->compact();
        auto now = plain;
        for (auto& [key, value] : now)
            if (key == Key("n1004")) value = Value::map({{"title", "yeni"}});
        std::vector<std::pair<Key, Value>> read;
        for (const Key& key : box->keys()) read.emplace_back(key, box->get(key));
        EXPECT_EQ(read, now);
        engine.closeAll();
    }
}

TEST_F(EngineTest, CutAtEveryByteRecoversTheWholeFramesBeforeTheCut) {
    // ends[i] is the file size after the frame with index i, and so the only places where a cut
    // falls between frames.
    std::vector<std::size_t> ends;
    std::vector<std::uint8_t> full;
    {
        auto box = engine.openBox("cut");
        box->put("a", 1);
        ends.push_back(std::filesystem::file_size(box->path()));
        box->put(2, Value::map({{"x", "long text value"}}));
        ends.push_back(std::filesystem::file_size(box->path()));
        box->deleteKey("a");
        ends.push_back(std::filesystem::file_size(box->path()));
        box->put("c", 3.5);
        ends.push_back(std::filesystem::file_size(box->path()));
        box->close();
        full = readFile(file("cut.murv"));
    }
    // The keys left after one, two, three and four whole frames, integers before text. A cut one
    // byte short of ends[2] loses the deletion, so "a" is back and the keys are those of entry 1.
    const std::vector<std::vector<Key>> keysAfter{{"a"}, {2, "a"}, {2}, {2, "c"}};
    // Normal boxes decode the whole file at once; lazy ones scan keys block by block.
    for (const bool lazy : {false, true}) {
        // Runs up to and including the full size, so the undamaged file is tried as well as the
        // empty one.
        for (std::size_t cut = 0; cut <= full.size(); ++cut) {
            writeFile(file("cut.murv"), std::vector<std::uint8_t>(full.begin(), full.begin() + cut));
            std::size_t whole = 0;
            while (whole < ends.size() && ends[whole] <= cut) ++whole;
            // whole counts the frames that end at or before the cut.
            const std::vector<Key> expected = whole == 0 ? std::vector<Key>{} : keysAfter[whole - 1];
            std::shared_ptr<BoxBaseImpl> box;
            if (lazy)
                box = engine.openLazyBox("cut");
            else
                box = engine.openBox("cut");
            ASSERT_EQ(box->keys(), expected) << "cut at " << cut << (lazy ? " lazy" : "");
            // Recovery has to shorten the file to the end of the last whole frame. If the torn
            // rest stayed, the frame written next would stand behind it, which the reopening below
            // would show.
            ASSERT_EQ(std::filesystem::file_size(box->path()), whole == 0 ? 0 : ends[whole - 1]);
            box->put("new", true);
            box->close();
            auto again = engine.openBox("cut");
            ASSERT_EQ(again->get("new"), Value(true)) << "cut at " << cut;
            ASSERT_EQ(again->length(), static_cast<int>(expected.size()) + 1);
            again->close();
        }
    }
}

TEST_F(EngineTest, RecoveryKeepsTheWholeFileBesideTheBoxAndTheIntactFramesBehindTheDamage) {
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        engine.clearRecoveries();
        OpenBoxOptions options;
        if (encrypted) options.encryptionCipher = cipherOf(3);
        std::vector<std::uintmax_t> ends;
        {
            auto box = engine.openBox("torn", options);
            // The last frame is long enough to be checked from running checksums, seeded with the
            // key's checksum in the encrypted box.
            for (int i = 0; i < 5; ++i) {
                // Four small numbers and one long text; ends[i] marks where frame i stops.
                box->put("k" + std::to_string(i), i < 4 ? Value(i) : Value(std::string(20000, 'v')));
                ends.push_back(std::filesystem::file_size(box->path()));
            }
            box->close();
        }
        auto bytes = readFile(file("torn.murv"));
        // ends[1] is where the third frame starts, and byte 6 of it is the "k" of its key.
        bytes[ends[1] + 6] ^= 0x01;  // inside the third frame
        writeFile(file("torn.murv"), bytes);

        auto box = engine.openBox("torn", options);
        EXPECT_EQ(box->keys(), (std::vector<Key>{"k0", "k1", "k3", "k4"}));
        const std::uintmax_t third = ends[2] - ends[1];
        EXPECT_EQ(std::filesystem::file_size(file("torn.murv")), bytes.size() - third);
        EXPECT_EQ(box->get("k4"), Value(std::string(20000, 'v')));
        ASSERT_EQ(engine.recoveries().size(), 1u);
        const RecoveryReport& r = engine.recoveries().front();
        EXPECT_EQ(r.boxName, "torn");
        // Counts only the undisturbed bytes in front of the damage; the two frames rescued behind
        // it are reported separately.
        EXPECT_EQ(r.keptBytes, static_cast<std::int64_t>(ends[1]));
        EXPECT_EQ(r.originalSize, static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(r.intactFramesKept, 2u);  // the fourth and fifth
        EXPECT_EQ(r.damagedStretches, 1u);
        // The copy has to be the damaged file byte for byte, taken before the rebuild, so that
        // nothing is lost even if a frame was given up.
        EXPECT_EQ(readFile(r.copyPath), bytes);
        EXPECT_EQ(r.copyPath.rfind(file("torn.murv.bad-"), 0), 0u) << r.copyPath;
        // Writing goes on at the end of the rebuilt file, and it opens again without damage.
        box->put("k5", 5);
        box->close();
        // Empties the list so that the check after reopening sees new reports only.
        engine.clearRecoveries();
        box = engine.openBox("torn", options);
        EXPECT_TRUE(engine.recoveries().empty());
        EXPECT_EQ(box->keys(), (std::vector<Key>{"k0", "k1", "k3", "k4", "k5"}));
        // The second round uses the same name with a cipher, so the plain file must be gone first.
        box->deleteFromDisk();
        std::filesystem::remove(r.copyPath);
    }
}

// One flipped byte anywhere in a middle frame (its length, key, value or checksum), or two
// damaged frames apart: every other record stays, in a normal and in a lazy box.
TEST_F(EngineTest, RecoveryResynchronisesOnTheNextGoodFrame) {
    struct Case {
        const char* name;
        // A position of -1 means the last byte of the frame, which belongs to its checksum.
        std::vector<std::pair<int, int>> flips;  // frame index, byte inside it
        std::vector<Key> left;
    };
    const std::vector<Case> cases = {
        {"length", {{3, 0}}, {"k0", "k1", "k2", "k4", "k5", "k6"}},
        {"key", {{3, 6}}, {"k0", "k1", "k2", "k4", "k5", "k6"}},
        {"value", {{3, 10}}, {"k0", "k1", "k2", "k4", "k5", "k6"}},
        {"checksum", {{3, -1}}, {"k0", "k1", "k2", "k4", "k5", "k6"}},
        {"two stretches", {{1, 8}, {5, 2}}, {"k0", "k2", "k3", "k4", "k6"}},
    };
    for (const bool lazy : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lazy ? " lazy" : " normal"));
            engine.clearRecoveries();
            // Starts with 0, so ends[i] is where frame i begins and ends[i + 1] where it stops.
            std::vector<std::uintmax_t> ends{0};
            {
                auto box = engine.openBox("resync");
                for (int i = 0; i < 7; ++i) {
                    box->put("k" + std::to_string(i), "value " + std::to_string(i));
                    ends.push_back(std::filesystem::file_size(box->path()));
                }
                box->close();
            }
            auto bytes = readFile(file("resync.murv"));
            // All flips are made in one file before it is opened, so two damaged frames have to be
            // handled in a single recovery.
            for (const auto& [frame, at] : c.flips)
                bytes[at >= 0 ? ends[frame] + at : ends[frame + 1] - 1] ^= 0x10;
            writeFile(file("resync.murv"), bytes);
            std::vector<Key> keys;
            if (lazy) {
                auto box = engine.openLazyBox("resync");
                keys = box->keys();
                EXPECT_EQ(box->get("k6"), Value("value 6"));
                box->deleteFromDisk();
            } else {
                auto box = engine.openBox("resync");
                keys = box->keys();
                EXPECT_EQ(box->get("k6"), Value("value 6"));
                box->deleteFromDisk();
            }
            EXPECT_EQ(keys, c.left);
            ASSERT_EQ(engine.recoveries().size(), 1u);
            // The flipped frames have good ones between them, so each forms a stretch of its own.
            EXPECT_EQ(engine.recoveries().front().damagedStretches, c.flips.size());
            std::filesystem::remove(engine.recoveries().front().copyPath);
        }
    }
}

TEST_F(EngineTest, WithoutRecoveryADamagedFileIsNeitherCutNorCopied) {
    {
        auto box = engine.openBox("kept");
        box->put("a", 1);
        box->close();
    }
    auto bytes = readFile(file("kept.murv"));
    // A single byte cannot hold even the length of a frame, so it reads as a torn write at the
    // end.
    bytes.push_back(0x42);
    writeFile(file("kept.murv"), bytes);
    OpenBoxOptions strict;
    strict.crashRecovery = false;
    EXPECT_THROW(engine.openBox("kept", strict), MurvError);
    EXPECT_EQ(readFile(file("kept.murv")), bytes);
    EXPECT_TRUE(engine.recoveries().empty());
    // With recovery off, no copy may appear beside the box either.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".bad-"), std::string::npos);
}

TEST_F(EngineTest, FilesAreReadableByTheirOwnerOnly) {
    // The file exists beforehand with wider permissions, so opening has to tighten them and not
    // only create new files correctly.
    writeFile(file("old.murv"), {});
    std::filesystem::permissions(file("old.murv"), std::filesystem::perms(0644));  // an earlier version's
    auto fresh = engine.openBox("fresh");
    auto old = engine.openBox("old");
    // Masks out the owner's bits; what remains must be empty for box and lock files alike.
    const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    for (const char* name : {"fresh.murv", "fresh.lock", "old.murv", "old.lock"})
        EXPECT_EQ(std::filesystem::status(file(name)).permissions() & others, std::filesystem::perms::none)
            << name;
}

TEST_F(EngineTest, CompactionOfAShortenedFileFailsAndCanBeAskedAgain) {
    auto box = engine.openBox("short");
    // Four writes to one key leave three stale frames, so compact has work to do.
    for (int i = 0; i < 4; ++i) box->put("k", i);
    box->put("z", "last");
    const auto size = std::filesystem::file_size(box->path());
    // Three bytes fewer cut into the four-byte checksum of "z", the last frame.
    std::filesystem::resize_file(box->path(), size - 3);  // shortened behind the box's back
    EXPECT_EQ(murvErrorOf([&] { box->compact(); }), "Could not compact box: Unexpected EOF.");
    // The count must survive the failure: with 0 stale frames a later compact would leave the file
    // alone.
    EXPECT_EQ(box->keystore().staleFrameCount(), 3);
    EXPECT_FALSE(std::filesystem::exists(file("short.murvc")));
    // A normal box keeps its values in memory, so "z" can still be read although its frame is
    // torn.
    EXPECT_EQ(box->get("z"), Value("last"));
    box->close();
    // The cut frame goes at the next open; everything before it stays.
    EXPECT_EQ(engine.openBox("short")->toMap(), (std::vector<std::pair<Key, Value>>{{"k", 3}}));
}

TEST_F(EngineTest, LockFileTextDecidesTheIsolatedWarningOnly) {
    std::vector<std::string> logged;
    auto previous = setLogSink([&](std::string_view m) { logged.emplace_back(m); });
    // Only a lock file that says true warns. Text that is not JSON and a null count as false and
    // must not stop the box from opening.
    for (const char* text : {"{\"isolated\":true}", "garbage", "{\"isolated\":null}"}) {
        const auto bytes = std::string(text);
        writeFile(file("iso.lock"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        engine.openBox("iso")->close();
    }
    // Restored before the checks, because a failing ASSERT returns at once and would leave the
    // sink holding a reference to a local vector.
    setLogSink(previous);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("⚠️ WARNING: MURV MULTI-ISOLATE RISK DETECTED ⚠️", 0), 0u);
    EXPECT_EQ(LockProps::fromJson(" { \"isolated\" : true } ").isolated, true);
    EXPECT_EQ(LockProps::fromJson("[true]").isolated, false);
}

TEST_F(EngineTest, DamagedMiddleFrameKeepsTheFramesAroundIt) {
    {
        auto box = engine.openBox("mid");
        box->put("a", 1);
        box->put("b", 2);
        box->put("c", 3);
        box->close();
    }
    auto bytes = readFile(file("mid.murv"));
    // The three frames have one-character keys and number values and so the same size; a third of
    // the file is one frame and also where the second starts.
    const std::size_t frame = bytes.size() / 3;
    bytes[frame + 6] ^= 0x01;  // inside the second frame
    writeFile(file("mid.murv"), bytes);
    OpenBoxOptions strict;
    strict.crashRecovery = false;
    EXPECT_EQ(murvErrorOf([&] { engine.openBox("mid", strict); }),
              "Wrong checksum in murv file. Box may be corrupted.");
    EXPECT_EQ(readFile(file("mid.murv")), bytes);
    auto box = engine.openBox("mid");  // the failed open can be tried again
    EXPECT_EQ(box->keys(), (std::vector<Key>{"a", "c"}));
    // Exactly the damaged frame is gone from the rebuilt file.
    EXPECT_EQ(std::filesystem::file_size(box->path()), 2 * frame);
}

TEST_F(EngineTest, InterruptedCompactionLosesNoAcknowledgedRecord) {
    std::vector<std::uint8_t> original, compacted;
    {
        auto box = engine.openBox("cmp");
        // Each of five keys is written four times, so the last values are 15 to 19 and 15 frames
        // are stale, too few for the default rule to compact unasked.
        for (int i = 0; i < 20; ++i) box->put("k" + std::to_string(i % 5), i);
        box->close();
        original = readFile(file("cmp.murv"));
        box = engine.openBox("cmp");
        box->compact();
        box->close();
        compacted = readFile(file("cmp.murv"));
        ASSERT_LT(compacted.size(), original.size());
    }
    const std::vector<std::pair<Key, Value>> expected{
        {"k0", 15}, {"k1", 16}, {"k2", 17}, {"k3", 18}, {"k4", 19}};
    struct State {
        const char* what;
        bool boxFile;
        std::size_t compactionBytes;
    };
    // Each place a compaction can stop: copying (partial file beside the box file), copied but not
    // yet moved, and moved after the old box file was gone.
    for (const State& s :
         {State{"partial", true, compacted.size() / 2}, State{"copied", true, compacted.size()},
          State{"empty", true, 0}, State{"moved", false, compacted.size()}}) {
        std::filesystem::remove(file("cmp.murv"));
        if (s.boxFile) writeFile(file("cmp.murv"), original);
        // Only the first compactionBytes are written, which imitates a copy that stopped there.
        writeFile(file("cmp.murvc"),
                  std::vector<std::uint8_t>(compacted.begin(), compacted.begin() + s.compactionBytes));
        auto box = engine.openBox("cmp");
        EXPECT_EQ(box->toMap(), expected) << s.what;
        // A compaction file left behind would be found again by a later open, when the box has
        // newer records than it does.
        EXPECT_FALSE(std::filesystem::exists(file("cmp.murvc"))) << s.what;
        box->close();
    }
}

TEST_F(EngineTest, TrailingSeparatorNamesTheSameFolder) {
    OpenBoxOptions withSep;
    withSep.path = dir.path() + std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
    auto box = engine.openBox("sep", withSep);
    box->put("a", 1);
    // The path must come out without a doubled separator, equal to the one built from the plain
    // folder name.
    EXPECT_EQ(box->path(), file("sep.murv"));
}

TEST_F(EngineTest, DeletingBoxes) {
    auto box = engine.openBox("gone");
    box->put("a", 1);
    // Deleting by name closes the box if it is open, and the name is matched without regard to
    // case.
    engine.deleteBoxFromDisk("GONE");
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(murvErrorOf([&] { engine.box("gone"); }),
              "Box not found. Did you forget to call Murv.openBox()?");
    EXPECT_FALSE(std::filesystem::exists(file("gone.murv")));
    EXPECT_FALSE(std::filesystem::exists(file("gone.lock")));

    // Here the box is not open, so the files are found by name alone, a leftover compaction file
    // among them.
    for (const char* ext : {".murv", ".murvc", ".lock"}) writeFile(file(std::string("closed") + ext), {1});
    engine.deleteBoxFromDisk("closed");
    for (const char* ext : {".murv", ".murvc", ".lock"})
        EXPECT_FALSE(std::filesystem::exists(file(std::string("closed") + ext)));
    EXPECT_NO_THROW(engine.deleteBoxFromDisk("never"));
}

TEST_F(EngineTest, SecureKeysAreFreshEachTime) {
    // Two calls in a row must differ, which would catch a generator that starts from the same
    // state each time.
    EXPECT_NE(engine.generateSecureKey(), engine.generateSecureKey());
}

TEST_F(EngineTest, AnOpenBoxIsLockedAgainstOtherProcesses) {
    auto box = engine.openBox("shared");
    box->put("a", 1);
    const auto lockText = readFile(file("shared.lock"));
    EXPECT_EQ(std::string(lockText.begin(), lockText.end()), "{\"isolated\":false}");
    // Opens the same box in a child process and returns its exit code: 0 when the value was read,
    // 1 when opening threw, 2 for a wrong value, and -1 when the child did not exit normally.
    auto childOpens = [&] {
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                // The child needs an engine of its own: the inherited one already holds the box as
                // open and would hand it out without trying the lock.
                MurvImpl other;
                other.init(dir.path());
                const bool ok = other.openBox("shared")->get("a") == Value(1);
                // _exit ends the child without running destructors or the fixture's TearDown,
                // which would otherwise close boxes in the folder the parent is still using.
                _exit(ok ? 0 : 2);
            } catch (...) {
                _exit(1);
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(childOpens(), 1);
    EXPECT_TRUE(std::filesystem::exists(file("shared.lock")));  // the failed open leaves it be
    box->close();
    // Closing releases the lock, so the same attempt now succeeds.
    EXPECT_EQ(childOpens(), 0);
}

TEST_F(EngineTest, ReferenceListsResolveAgainstOpenNormalBoxes) {
    // A list of this kind stores a box name and keys, not values, so it can only be resolved while
    // that box is open.
    const MurvListRef ref{"people", {"b", "missing", 3}};
    EXPECT_EQ(murvErrorOf([&] { resolveMurvList(ref, engine); }),
              "To use this list, you have to open the box \"people\" first.");
    auto people = engine.openBox("people");
    people->putAll({{"b", "Berk"}, {3, "Ece"}});
    // The order of the keys is kept, and a key the box does not have is left out without an error.
    EXPECT_EQ(resolveMurvList(ref, engine), (std::vector<Value>{"Berk", "Ece"}));
    // The box must be closed first, because one name cannot be open as a normal and a lazy box at
    // the same time.
    people->close();
    engine.openLazyBox("people");
    EXPECT_EQ(murvErrorOf([&] { resolveMurvList(ref, engine); }),
              "The box \"people\" is a lazy box. You can only use MurvLists with normal boxes.");
}

TEST_F(EngineTest, AClosedBoxCannotDeleteTheFileOfItsSuccessor) {
    auto old = engine.openBox("reused");
    old->close();
    auto current = engine.openBox("reused");
    current->put("a", 1);
    // Both boxes share one path, but the old one no longer owns the file, so its deletion must do
    // nothing to it.
    old->deleteFromDisk();
    EXPECT_TRUE(std::filesystem::exists(current->path()));
    EXPECT_TRUE(current->isOpen());
}

// A box of five 14 MiB values with one flipped byte: the recovery takes about one pass over the
// file, counted in bytes checked (checksums and places looked at), and keeps every other value
// byte for byte. The flip lies in the middle of a value, where the damaged frame's length still
// reads, or in its length, where the search goes byte by byte through the whole frame.
TEST_F(EngineTest, ABadByteInALargeBoxIsRepairedInOnePass) {
    std::vector<std::pair<Key, Value>> entries{{"a", Value::map({{"n", 1}})}};
    // A fixed seed makes the content look random yet be the same on every run, so the counted
    // bytes can be compared with a limit.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 5; ++i) {
        Bytes bytes(14 << 20);
        for (std::size_t at = 0; at < bytes.size(); at += 8) {
            // One xorshift step. A state that is not 0 never becomes 0, so the values do not
            // collapse into runs of zeros.
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            std::memcpy(bytes.data() + at, &state, 8);
        }
        entries.emplace_back("f" + std::to_string(i), Value::byteList(std::move(bytes)));
    }
    entries.emplace_back("z", "last");
    std::optional<Frame> stored;
    {
        auto box = engine.openBox("attachments");
        box->putAll(entries);
        // Copied out because the frame is needed for offsets and sizes after the box is closed.
        stored = *box->keystore().peek("f2");
        box->close();
    }
    const Frame& damaged = *stored;
    const std::vector<std::uint8_t> pristine = readFile(file("attachments.murv"));
    ASSERT_GE(pristine.size(), std::size_t{64} << 20);
    struct Case {
        const char* name;
        std::size_t at;
    };
    // With 14 MiB of value, the third length byte is 0xE0; the flip makes it 0xC0, so the frame
    // appears 2 MiB shorter and seems to end inside its own value.
    for (const Case& c : {Case{"value", static_cast<std::size_t>(damaged.offset) + *damaged.length / 2},
                          Case{"length", static_cast<std::size_t>(damaged.offset) + 2}}) {
        SCOPED_TRACE(c.name);
        engine.clearRecoveries();
        auto bytes = pristine;
        bytes[c.at] ^= 0x20;
        writeFile(file("attachments.murv"), bytes);

        // The counter runs on for the whole process, so only the difference across the open
        // belongs to this recovery.
        const std::uint64_t before = FrameIoHelper::checkedBytes();
        auto box = engine.openBox("attachments");
        const std::uint64_t checked = FrameIoHelper::checkedBytes() - before;
        // Two file sizes plus 1 MiB leave room for reading the file once and searching the damaged
        // frame. Checking a long stretch anew at each possible start would go far beyond it.
        EXPECT_LE(checked, 2 * bytes.size() + (1 << 20)) << "checked " << checked << " of " << bytes.size();

        ASSERT_EQ(engine.recoveries().size(), 1u);
        const RecoveryReport& r = engine.recoveries().front();
        EXPECT_EQ(r.keptBytes, damaged.offset);
        EXPECT_EQ(r.damagedStretches, 1u);
        EXPECT_EQ(r.intactFramesKept, 3u);  // f3, f4 and z
        EXPECT_EQ(std::filesystem::file_size(r.copyPath), bytes.size());
        // The file shrinks by exactly the true length of the frame, taken before the damage, even
        // when the stored length was the byte that changed.
        EXPECT_EQ(std::filesystem::file_size(file("attachments.murv")), bytes.size() - *damaged.length);
        EXPECT_FALSE(box->containsKey("f2"));
        for (const auto& [key, value] : entries) {
            if (key == Key("f2")) continue;
            // Compared with == inside EXPECT_TRUE so that a failure prints the key and not two
            // values of 14 MiB.
            EXPECT_TRUE(box->get(key) == value) << key.toString();
        }
        box->close();
        // Each copy is as large as the box, so it is removed before the next case makes another.
        std::filesystem::remove(r.copyPath);
    }
}
