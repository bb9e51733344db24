/*
 * Checks the file classes against real files in a temporary directory: appends and positioned
 * reads, syncing behind a writer, locking between processes and buffered access. The tests write
 * through one handle or wrapper and compare lengths, offsets or bytes afterwards. Handles live in
 * inner blocks where closing them matters, because the next step opens the file again or expects
 * its lock to be gone.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "murv/io/background_sync.h"
#include "murv/io/buffered_file.h"
#include "murv/io/random_access_file.h"
#include "murv_test_dir.h"

using murv::RandomAccessFile;

TEST(RandomAccessFile, AppendsReadsAtOffsetsAndTruncates) {
    murv_test::TempDir dir;
    const std::string path = dir.file("a.bin");
    {
        RandomAccessFile w(path, RandomAccessFile::Mode::append);
        const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
        w.write(bytes, 6);
        w.setPosition(0);  // append mode still writes at the end
        w.write(bytes, 2);
        EXPECT_EQ(w.length(), 8);
        w.truncate(5);
        w.flush();
    }
    RandomAccessFile r(path, RandomAccessFile::Mode::read);
    EXPECT_EQ(r.length(), 5);
    std::uint8_t out[8] = {};
    // Eight bytes are asked for at offset 2 of a five-byte file: a read past the end returns the 3
    // bytes there are and does not fail.
    EXPECT_EQ(r.readAt(2, out, 8), 3u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 5);
    EXPECT_THROW(RandomAccessFile(dir.file("missing"), RandomAccessFile::Mode::read), std::system_error);
}

TEST(BackgroundSync, SyncsWhileTheWriterGoesOnAndHandsBackAFailedSync) {
    murv_test::TempDir dir;
    RandomAccessFile file(dir.file("a.bin"), RandomAccessFile::Mode::append);
    {
        murv::BackgroundSync sync(file, 0);
        // Past a megabyte the writer also starts the bytes on their way itself.
        const std::vector<std::uint8_t> piece(192 * 1024, 7);
        // Sixteen pieces of 192 KiB make 3 MiB; the sixth crosses the first megabyte.
        for (int i = 0; i < 16; ++i) {
            file.write(piece.data(), piece.size());
            sync.written(piece.size());
        }
        EXPECT_EQ(sync.finish(), nullptr);
        // Finishing again must be harmless and report nothing new.
        EXPECT_EQ(sync.finish(), nullptr);
    }
    EXPECT_EQ(file.length(), 16 * 192 * 1024);

    // A handle the disk refuses: the failure comes back to the writer instead of being lost,
    // also when the bytes were started on their way first.
    RandomAccessFile closed;
    murv::BackgroundSync failing(closed, 0);
    failing.written(2 << 20);
    const std::exception_ptr failure = failing.finish();
    ASSERT_NE(failure, nullptr);
    EXPECT_THROW(std::rethrow_exception(failure), std::system_error);
}

TEST(RandomAccessFile, ExclusiveLockRefusesAnotherProcessUntilReleased) {
    murv_test::TempDir dir;
    const std::string path = dir.file("box.lock");
    auto childCanLock = [&] {
        // The child is a separate process, as the claim needs. It leaves through _exit, which
        // skips the exit handlers and stream buffers inherited from the parent. The lock attempt
        // must fail at once: if it waited, the parent holding the lock would wait for the child
        // forever.
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                RandomAccessFile f(path, RandomAccessFile::Mode::update);
                f.lockExclusive();
                _exit(0);
            } catch (...) {
                _exit(1);
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        RandomAccessFile lock(path, RandomAccessFile::Mode::write);
        lock.lockExclusive();
        EXPECT_FALSE(childCanLock());
    }
    EXPECT_TRUE(childCanLock());
}

TEST(BufferedFileReader, GrowsForLongRunsAndTracksTheFileOffset) {
    murv_test::TempDir dir;
    const std::string path = dir.file("data");
    std::vector<std::uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    {
        RandomAccessFile w(path, RandomAccessFile::Mode::write);
        murv::BufferedFileWriter writer(w);
        for (std::size_t i = 0; i < data.size(); i += 100) writer.write(data.data() + i, 100);
        writer.flush();
    }
    RandomAccessFile f(path, RandomAccessFile::Mode::read);
    murv::BufferedFileReader reader(f, 16);
    // Four bytes are asked for, but the whole 16-byte buffer is filled, and the return value
    // counts what is available.
    EXPECT_EQ(reader.loadBytes(4), 16u);
    reader.skip(10);
    EXPECT_EQ(reader.offset(), 10);
    EXPECT_GE(reader.loadBytes(300), 300u);  // larger than the buffer: it grows
    EXPECT_EQ(reader.current()[0], 10);
    reader.skip(300);
    EXPECT_EQ(reader.offset(), 310);
    // From offset 310 of 1000 bytes, 690 remain; asking for more is answered with those.
    EXPECT_EQ(reader.loadBytes(5000), 690u);  // end of file
}

TEST(FsUtil, JoinAndTrailingSeparator) {
    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    const std::string dir = std::string("home") + sep + "boxes";
    EXPECT_EQ(murv::fs_util::trimTrailingSeparator(dir + sep), dir);
    EXPECT_EQ(murv::fs_util::trimTrailingSeparator(dir), dir);
    EXPECT_EQ(murv::fs_util::join(dir, "a.murv"), dir + sep + "a.murv");
}
