/*
 * Pins the byte form of frames and how a run of them is decoded. Helpers write frames with the
 * real writer, or seal a hand-made body with a matching length and checksum, and then collect what
 * the decoder delivers. Two kinds of failure are kept apart: a frame whose length or checksum is
 * wrong ends decoding and its offset is returned, while a frame with a good checksum but
 * unreadable content throws. In both cases the frames before it have already been handed over.
 */
#include <gtest/gtest.h>

#include "murv/binary/frame_helper.h"
#include "murv/crypto/crc32.h"
#include "murv/crypto/murv_aes_cipher.h"
#include "murv/util/murv_error.h"
#include "murv_test_util.h"

namespace murv {
namespace {

using test::concat;
using test::hex;

std::vector<std::uint8_t> writeFrames(const std::vector<Frame>& frames, const MurvCipher* cipher = nullptr) {
    BinaryWriterImpl writer(test::engineRegistry());
    for (const auto& f : frames) writer.writeFrame(f, cipher);
    const auto bytes = writer.toBytes();
    return {bytes.begin(), bytes.end()};
}

// Frame bytes around a body (key and value part): the length in front, the CRC behind.
std::vector<std::uint8_t> sealed(const std::vector<std::uint8_t>& body, std::uint32_t seed = 0) {
    // The length counts itself and the checksum, so a body of 5 bytes gives 13. Both numbers are
    // written lowest byte first, and the checksum covers the length field too. The seed is 0 for a
    // plain frame and the cipher's key CRC for an encrypted one.
    std::vector<std::uint8_t> out(4);
    const auto n = static_cast<std::uint32_t>(body.size() + 8);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(n >> (8 * i));
    out.insert(out.end(), body.begin(), body.end());
    const std::uint32_t crc = Crc32::compute(out.data(), out.size(), seed);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return out;
}

// The result is -1 when all bytes were decoded, otherwise the offset where the first bad frame
// starts; frames holds those delivered up to then.
struct Decoded {
    std::int64_t result;
    std::vector<Frame> frames;
};

Decoded decodeAll(const std::vector<std::uint8_t>& bytes, const MurvCipher* cipher = nullptr) {
    Decoded d;
    d.result = FrameHelper::framesFromBytes(
        bytes, [&d](Frame&& f) { d.frames.push_back(std::move(f)); }, test::engineRegistry(), cipher);
    return d;
}

MurvAesCipher cipherFor(std::uint8_t fill) {
    std::vector<std::uint8_t> key(32, fill);
    return MurvAesCipher(std::span<const std::uint8_t>(key));
}

TEST(Frames, KnownByteVectors) {
    struct Case {
        const char* name;
        Frame frame;
        std::string bytes;
    };
    // The first case counts out as 4 bytes of length (0E is 14), key type 00, 4 bytes of key,
    // value type 00 and 4 of checksum. In the last, the integer 1 follows its type 01 as an 8-byte
    // double, lowest byte first and ending in F0 3F. A deletion ends after its key and has no
    // value type.
    const std::vector<Case> cases = {
        {"integer key 0, null", Frame::withValue(0, Value()), "0E 00 00 00 00 00 00 00 00 00 C5 58 43 FD"},
        {"text key a, true", Frame::withValue("a", Value(true)), "0D 00 00 00 01 01 61 03 01 6E 7F A5 87"},
        {"deletion of a", Frame::deletion("a"), "0B 00 00 00 01 01 61 3C 81 07 BD"},
        {"integer key 1, integer 1", Frame::withValue(1, Value(1)),
         "16 00 00 00 00 01 00 00 00 01 00 00 00 00 00 00 F0 3F 96 2E F3 2F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryWriterImpl writer(test::engineRegistry());
        const std::size_t length = writer.writeFrame(c.frame);
        const auto expected = hex(c.bytes);
        EXPECT_EQ(length, expected.size());
        EXPECT_EQ(std::vector<std::uint8_t>(writer.toBytes().begin(), writer.toBytes().end()), expected);

        BinaryReaderImpl reader(expected, test::engineRegistry());
        const auto read = reader.readFrame(nullptr, false, 40);
        ASSERT_TRUE(read);
        Frame want = c.frame;
        want.length = static_cast<std::uint32_t>(expected.size());
        EXPECT_EQ(*read, want);
        EXPECT_EQ(read->offset, 40);
        EXPECT_EQ(read->deleted, c.frame.deleted);
        EXPECT_EQ(reader.usedBytes(), expected.size());
    }
}

TEST(Frames, DeletionSizes) {
    EXPECT_EQ(writeFrames({Frame::deletion(7)}).size(), 13u);
    EXPECT_EQ(writeFrames({Frame::deletion("abcd")}).size(), 14u);
}

TEST(Frames, DecodingAppliesEveryGoodFrameInOrder) {
    EXPECT_EQ(decodeAll({}).result, -1);
    const auto bytes =
        writeFrames({Frame::withValue(1, Value("x")), Frame::deletion(1), Frame::withValue("k", Value())});
    const Decoded d = decodeAll(bytes);
    EXPECT_EQ(d.result, -1);
    ASSERT_EQ(d.frames.size(), 3u);
    EXPECT_EQ(d.frames[0].offset, 0);
    EXPECT_EQ(d.frames[1].offset, *d.frames[0].length);
    EXPECT_TRUE(d.frames[1].deleted);
    // A null value is a value, not a deletion.
    EXPECT_FALSE(d.frames[2].deleted);
    EXPECT_TRUE(d.frames[2].value.isNull());
    EXPECT_EQ(d.frames[2].offset, *d.frames[0].length + *d.frames[1].length);
}

TEST(Frames, BadTailIsReportedAtItsOffset) {
    const auto good = writeFrames({Frame::withValue(1, Value(1)), Frame::withValue(2, Value(2))});
    const auto goodLength = static_cast<std::int64_t>(good.size());
    const std::vector<std::vector<std::uint8_t>> tails = {
        hex("0E"),
        hex("0E 00"),
        hex("0E 00 00"),                             // 1 to 3 stray bytes
        hex("07 00 00 00 00 00 00 00"),              // length below 8
        hex("FF 00 00 00 00 00 00 00 00 00 00 00"),  // length past the end of the file
        concat({hex("0E 00 00 00 00 00 00 00 00 00"), hex("00 00 00 00")}),  // wrong checksum
    };
    for (const auto& tail : tails) {
        SCOPED_TRACE(testing::PrintToString(tail));
        // Good frames follow the tail to show that decoding does not search for the next one. With
        // a single stray 0E the length also takes three bytes of the frame behind it: 0E 16 00 00
        // is 5646, far past the end.
        const Decoded d = decodeAll(concat({good, tail, good}));
        EXPECT_EQ(d.result, goodLength);
        EXPECT_EQ(d.frames.size(), 2u);
    }
}

TEST(Frames, AnyFlippedByteMakesItsFrameBad) {
    const auto first = writeFrames({Frame::withValue("first", Value::list({Value(1), Value("a")}))});
    const auto second = writeFrames({Frame::withValue(9, Value::stringList({"b", "c"}))});
    for (std::size_t i = 0; i < second.size(); ++i) {
        // The masks flip the lowest bit, the highest bit and all eight. A CRC-32 detects any
        // change confined to 32 neighbouring bits, so one altered byte in the body or checksum
        // cannot go unnoticed.
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            auto damaged = second;
            damaged[i] ^= mask;
            const Decoded d = decodeAll(concat({first, damaged}));
            ASSERT_EQ(d.result, static_cast<std::int64_t>(first.size())) << "byte " << i;
            ASSERT_EQ(d.frames.size(), 1u);
            EXPECT_EQ(d.frames[0].key, Key("first"));
        }
    }
}

TEST(Frames, EncryptedBoxNeedsItsOwnKey) {
    const auto cipher = cipherFor(1);
    const auto other = cipherFor(2);
    // The value takes 11 bytes before encryption: a type, a 4-byte length and 6 letters. It is
    // stored as an IV and one block, which makes a frame of 45 bytes, and the deletion, having no
    // value to encrypt, keeps its 13.
    const auto bytes = writeFrames({Frame::withValue(1, Value("secret")), Frame::deletion(1)}, &cipher);
    // Without the right key the checksum starts from another value and fails on the first frame,
    // so a wrong key shows as a bad frame at offset 0 and not as a padding error.
    EXPECT_EQ(decodeAll(bytes).result, 0);
    EXPECT_EQ(decodeAll(bytes, &other).result, 0);
    const Decoded d = decodeAll(bytes, &cipher);
    EXPECT_EQ(d.result, -1);
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].value, Value("secret"));
    EXPECT_TRUE(d.frames[1].deleted);
    // The key stays readable; the value does not.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("secret"), std::string::npos);
    // The checksum of an encrypted frame is the plain CRC of the key digest and the frame.
    EXPECT_EQ(bytes.size(), 4u + 5 + 16 + 16 * (11 / 16 + 1) + 4 + 13);
}

TEST(Frames, ErrorsInsideAGoodFrameAreThrownAfterEarlierFramesApplied) {
    const auto good = writeFrames({Frame::withValue(1, Value(1))});
    const auto cipher = cipherFor(3);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> frame;
        std::string message;
        const MurvCipher* cipher = nullptr;
    };
    // Each body is sealed with a correct checksum, so the decoder gets as far as its content.
    // Where a length claims more than the frame holds, as 09 with a single letter behind it,
    // reading must stop before the checksum and not take its bytes as data.
    const std::vector<Case> cases = {
        {"key tag 2", sealed(hex("02 00 00 00 00")), "Unsupported key type. Frame might be corrupted."},
        {"frame too short for a key", sealed({}), "Not enough bytes available."},
        {"integer key cut by the checksum", sealed(hex("00 01 00")), "Not enough bytes available."},
        {"text key longer than the frame", sealed(hex("01 09 61")), "Not enough bytes available."},
        {"value running into the checksum", sealed(hex("00 01 00 00 00 04 09 00 00 00 61")),
         "Not enough bytes available."},
        {"text key not UTF-8", sealed(hex("01 01 FF")), "Invalid UTF-8 byte sequence."},
        {"unknown value type", sealed(hex("00 01 00 00 00 16")), "Cannot read, unknown typeId: 22."},
        {"bad padding",
         sealed(concat({hex("00 01 00 00 00"), std::vector<std::uint8_t>(32, 0)}), cipher.keyCrc()),
         "Invalid or corrupted pad block", &cipher},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Frame> applied;
        std::vector<std::uint8_t> file;
        // The earlier frame needs the same cipher: a plain one would fail its checksum, and
        // decoding would return 0 before reaching the case.
        if (c.cipher) {
            file = concat({writeFrames({Frame::withValue(1, Value(1))}, c.cipher), c.frame});
        } else {
            file = concat({good, c.frame});
        }
        try {
            FrameHelper::framesFromBytes(
                file, [&](Frame&& f) { applied.push_back(std::move(f)); }, test::engineRegistry(), c.cipher);
            FAIL() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(applied.size(), 1u);
    }
}

TEST(Frames, BytesLeftInTheValuePartAreSkipped) {
    // Key 5 and a null value end the content, and FF FF is left over. The next frame is found by
    // the stated length, not by where the value ended.
    const auto bytes = concat({sealed(hex("00 05 00 00 00 00 FF FF")), writeFrames({Frame::deletion(5)})});
    const Decoded d = decodeAll(bytes);
    EXPECT_EQ(d.result, -1);
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_TRUE(d.frames[0].value.isNull());
    EXPECT_FALSE(d.frames[0].deleted);
}

TEST(Frames, LazyReadSkipsTheValue) {
    const auto cipher = cipherFor(4);
    for (const MurvCipher* c :
         {static_cast<const MurvCipher*>(nullptr), static_cast<const MurvCipher*>(&cipher)}) {
        // An unknown type id in the value part does not matter when it is not decoded.
        const auto bytes =
            c ? writeFrames({Frame::withValue("k", Value("v"))}, c) : sealed(hex("01 01 6B 16"));
        BinaryReaderImpl reader(bytes, test::engineRegistry());
        const auto frame = reader.readFrame(c, true, 99);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->lazy);
        EXPECT_FALSE(frame->deleted);
        EXPECT_TRUE(frame->value.isNull());
        EXPECT_EQ(frame->key, Key("k"));
        EXPECT_EQ(frame->length, static_cast<std::uint32_t>(bytes.size()));
        EXPECT_EQ(frame->offset, 99);
        // Skipping must still pass over the value and the checksum, or the next read would begin
        // inside this frame.
        EXPECT_EQ(reader.availableBytes(), 0u);
    }
}

TEST(Frames, EqualityLazyFormAndText) {
    const Frame a = Frame::withValue(1, Value("x"), 20, 5);
    Frame b = a;
    // Where a frame lies and whether its value was loaded are not part of its identity, so neither
    // equality nor the hash may take them in.
    b.offset = 77;
    b.lazy = true;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, Frame::withValue(1, Value("y"), 20, 5));
    EXPECT_NE(Frame::withValue(1, Value()), Frame::deletion(1));

    const Frame deletion = Frame::deletion("k", 11);
    // A deletion has no value to leave out, so its lazy form is the deletion itself.
    EXPECT_EQ(deletion.toLazy(), deletion);
    EXPECT_TRUE(deletion.toLazy().deleted);
    const Frame lazy = a.toLazy();
    EXPECT_TRUE(lazy.lazy);
    EXPECT_EQ(lazy.length, a.length);
    EXPECT_EQ(lazy.offset, 5);
    EXPECT_TRUE(lazy.value.isNull());

    EXPECT_EQ(a.toString(), "Frame(key: 1, value: x, length: 20, offset: 5)");
    EXPECT_EQ(lazy.toString(), "Frame.lazy(key: 1, length: 20, offset: 5)");
    EXPECT_EQ(deletion.toString(), "Frame.deleted(key: k, length: 11)");
    EXPECT_EQ(Frame::withValue(2, Value()).toString(),
              "Frame(key: 2, value: null, length: null, offset: -1)");
}

TEST(Frames, KeysOutsideTheFormatAreRefused) {
    BinaryWriterImpl writer(test::engineRegistry());
    // Integer keys have four bytes, 0 to 4294967295, and text keys one byte for their length, so
    // -1, 2^32 and 256 letters cannot be written.
    EXPECT_THROW(writer.writeFrame(Frame::deletion(Key(std::int64_t{-1}))), MurvError);
    EXPECT_THROW(writer.writeFrame(Frame::deletion(Key(std::int64_t{1} << 32))), MurvError);
    EXPECT_THROW(writer.writeFrame(Frame::deletion(Key(std::string(256, 'a')))), MurvError);
    EXPECT_EQ(writer.position(), 0u);  // nothing half-written stays behind
    EXPECT_EQ(writer.writeFrame(Frame::deletion(Key(std::string(255, 'a')))), 265u);
    EXPECT_EQ(writer.writeFrame(Frame::deletion(Key(4294967295u))), 13u);
}

// Stands in for a keystore: the decoder needs just an insert with these three arguments, and the
// calls are recorded with their flags.
struct FakeKeystore {
    std::vector<std::tuple<Frame, bool, bool>> calls;
    void insert(Frame frame, bool lazy, bool notify) { calls.emplace_back(std::move(frame), lazy, notify); }
};

TEST(Frames, DecodingIntoAKeystoreInsertsWithoutNotification) {
    FakeKeystore keystore;
    const auto bytes = writeFrames({Frame::withValue(3, Value(true))});
    EXPECT_EQ(FrameHelper::framesFromBytes(bytes, keystore, test::engineRegistry(), nullptr), -1);
    ASSERT_EQ(keystore.calls.size(), 1u);
    EXPECT_FALSE(std::get<1>(keystore.calls[0]));
    EXPECT_FALSE(std::get<2>(keystore.calls[0]));
    EXPECT_EQ(std::get<0>(keystore.calls[0]).value, Value(true));
}

}  // namespace
}  // namespace murv
