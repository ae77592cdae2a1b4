/*
 * Writes and reads small binary files in fresh temporary folders and checks both the bytes on disk
 * and the state of the streams. One Sample passes through the same TransferSample in either
 * direction, while SampleBytes spells out the expected bytes by hand, so the format is checked
 * apart from the code that produces it. The other tests cut files short, leave folders out or
 * refuse a value. They rest on one rule: after a failure a stream stays failed, and a variable it
 * could not fill keeps its old value. The atomic writer adds a second one: the target changes only
 * at Commit.
 */
#include "shell/streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Holds the field types the streams carry. In memory the compiler may pad it, but on disk the
// fields follow each other without gaps, which is why they are transferred one by one.
struct Sample {
    std::int32_t count = 0;
    std::int32_t negative = 0;
    float speed = 0.0f;
    bool armed = false;
    std::uint8_t flag = 0;
    float limit = 0.0f;
};

// One serialiser for both directions, as the game's objects have.
template <class Stream>
void TransferSample(Sample& s, Stream& stream) {
    // The order of these calls is the file layout. Swapping two fields would change writing and
    // reading alike, so a round trip would still pass and only the comparison with SampleBytes
    // would notice.
    Transfer(stream, s.count);
    Transfer(stream, s.negative);
    Transfer(stream, s.speed);
    Transfer(stream, s.armed);
    Transfer(stream, s.flag);
    Transfer(stream, s.limit);
}
// 18 bytes with no padding; it is also the length SampleBytes needs, because its text contains
// zero bytes.
constexpr int kSampleBytes = 4 + 4 + 4 + 1 + 1 + 4;

// The count has four different bytes, so their order shows on disk; the negative number, the byte
// above 0x7F and the infinity would show up a wrong sign or a conversion.
Sample Filled() {
    Sample s;
    s.count = 0x01020304;
    s.negative = -2;
    s.speed = 1.5f;
    s.armed = true;
    s.flag = 0xAB;
    s.limit = -INFINITY;
    return s;
}

// Each value differs from its counterpart in Filled, so a field left untouched can be told from
// one that was read.
Sample Stale() {
    Sample s;
    s.count = 77;
    s.negative = 88;
    s.speed = 9.0f;
    s.armed = false;
    s.flag = 5;
    s.limit = 3.0f;
    return s;
}

// Floats are compared exactly, which suits 1.5 and infinity; a NaN would never equal itself here.
void ExpectSame(const Sample& a, const Sample& b) {
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.negative, b.negative);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.armed, b.armed);
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.limit, b.limit);
}

std::string SampleBytes() {
    // The lowest byte comes first: 1.5f is 0x3FC00000 and minus infinity is 0xFF800000. Without
    // the explicit length the string would end at the first zero byte, after only 8 bytes.
    return std::string("\x04\x03\x02\x01"
                       "\xFE\xFF\xFF\xFF"
                       "\x00\x00\xC0\x3F"
                       "\x01"
                       "\xAB"
                       "\x00\x00\x80\xFF",
                       kSampleBytes);
}

// Counts the folder's entries, which shows whether a temporary file was left beside the target.
int FilesIn(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// Only the fixed-width types compile; a platform-sized field can't reach the disk.
template <class Stream, class T>
concept Transferable = requires(Stream& s, T& v) { Transfer(s, v); };
// A call that fits no overload makes the concept false instead of stopping the build. long is 4
// bytes on 64-bit Windows and 8 on 64-bit Linux, so a file holding one could not be shared between
// them.
static_assert(!Transferable<TBinaryWriter, long>);
static_assert(!Transferable<TBinaryReader, std::size_t>);
static_assert(!Transferable<TBinaryReader, double>);
static_assert(Transferable<TBinaryReader, std::int32_t> && Transferable<TBinaryWriter, bool>);

TEST(Streams, RoundTripKeepsFieldsAndWritesLittleEndianRaw) {
    std::string path = testutil::MakeTempDir() + "/save.bin";
    Sample saved = Filled();
    {
        // The block ends the writer's life, so the file is closed before it is read back.
        TFileWriter out(path);
        ASSERT_TRUE(out.IsOpen());
        TransferSample(saved, out);
        EXPECT_FALSE(out.Failed());
    }
    EXPECT_EQ(testutil::ReadFile(path), SampleBytes());

    Sample loaded = Stale();
    TFileReader in(path);
    ASSERT_TRUE(in.IsOpen());
    TransferSample(loaded, in);
    EXPECT_FALSE(in.Failed());
    // Not failing only shows that there were enough bytes; this shows that there were no more than
    // that.
    EXPECT_TRUE(in.AtEnd());
    ExpectSame(loaded, saved);
}

TEST(Streams, FloatBitsSurviveExactly) {
    std::string path = testutil::MakeTempDir() + "/f.bin";
    // Negative zero, NaN, the smallest subnormal, the largest finite float and a fraction with no
    // exact binary form: values that a detour through text or arithmetic could alter.
    const float values[] = {-0.0f, NAN, 1e-45f, 3.4028235e38f, 0.1f};
    {
        TFileWriter out(path);
        for (float v : values) Transfer(out, v);
    }
    TFileReader in(path);
    for (float v : values) {
        float got = 0.0f;
        Transfer(in, got);
        // The bits are compared because NaN is unequal to itself and -0.0f equals 0.0f.
        std::uint32_t a, b;
        std::memcpy(&a, &v, 4);
        std::memcpy(&b, &got, 4);
        EXPECT_EQ(a, b);
    }
    EXPECT_FALSE(in.Failed());
}

TEST(Streams, PlainWriterTruncatesAnExistingFile) {
    std::string path = testutil::MakeTempDir() + "/save.bin";
    // The old content is longer than the new, so any of the 100 bytes left standing after the 4
    // written would show.
    testutil::WriteFile(path, std::string(100, 'x'));
    {
        TFileWriter out(path);
        std::int32_t v = 7;
        Transfer(out, v);
    }
    EXPECT_EQ(testutil::ReadFile(path), std::string("\x07\0\0\0", 4));
}

TEST(Streams, BlocksOfAnySizeUseOneTransfer) {
    std::string path = testutil::MakeTempDir() + "/block.bin";
    unsigned char block[200];
    // The cast keeps the product modulo 256, so i = 37 gives 259 - 256 = 3; no value repeats
    // within the 200 bytes, and a shifted block would not match.
    for (int i = 0; i < 200; ++i) block[i] = static_cast<unsigned char>(i * 7);
    {
        TFileWriter out(path);
        // The result counts blocks, not bytes: 1 for all 200 bytes, and 1 for an empty block too,
        // which is no failure.
        EXPECT_EQ(out.Write(block, 200), 1);
        EXPECT_EQ(out.Write(block, 0), 1);
    }
    unsigned char back[200] = {};
    TFileReader in(path);
    EXPECT_EQ(in.Read(back, 200), 1);
    EXPECT_EQ(std::memcmp(back, block, 200), 0);
}

TEST(Streams, MissingFolderLeavesWriterClosedAndNoFile) {
    std::string dir = testutil::MakeTempDir();
    std::string path = dir + "/absent/save.bin";
    // Neither mode may create the missing folder, and a writer that never opened answers 0 to a
    // write and false to a commit.
    for (auto mode : {TFileWriter::kTruncate, TFileWriter::kAtomic}) {
        TFileWriter out(path, mode);
        EXPECT_FALSE(out.IsOpen());
        EXPECT_TRUE(out.Failed());
        std::int32_t v = 1;
        EXPECT_EQ(out.Write(&v, 4), 0);
        EXPECT_FALSE(out.Commit());
    }
    EXPECT_FALSE(testutil::Exists(dir + "/absent"));
}

TEST(Streams, MissingFileLeavesReaderClosedAndDestinationUnchanged) {
    std::string path = testutil::MakeTempDir() + "/none.bin";
    TFileReader in(path);
    EXPECT_FALSE(in.IsOpen());
    EXPECT_TRUE(in.Failed());
    // The value is there to be kept: a failed read must not clear its destination.
    std::int32_t v = 42;
    EXPECT_EQ(in.Read(&v, 4), 0);
    EXPECT_EQ(v, 42);
}

// A file cut anywhere: the field that no longer fits and every one after it stay as they were,
// and the reader says so.
TEST(Streams, ShortFilesAreReportedAndLeaveTheFieldsPastTheCut) {
    // The fields end at bytes 4, 8, 12, 13, 14 and 18, so the cuts fall both on these borders and
    // inside fields. A cut at 7 leaves count whole and 3 bytes of negative, hence one field read.
    struct Case {
        int bytes;
        int fieldsRead;  // complete fields before the cut
    } cases[] = {
        {0, 0}, {1, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {12, 3}, {13, 4}, {14, 5}, {17, 5},
    };
    std::string dir = testutil::MakeTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string path = dir + "/cut" + std::to_string(c.bytes) + ".bin";
        testutil::WriteFile(path, SampleBytes().substr(0, static_cast<std::size_t>(c.bytes)));

        Sample raw = Stale();
        {
            TFileReader in(path);
            ASSERT_TRUE(in.IsOpen());
            TransferSample(raw, in);
            EXPECT_TRUE(in.Failed());
        }
        Sample full = Filled(), stale = Stale();
        EXPECT_EQ(raw.count, c.fieldsRead > 0 ? full.count : stale.count);
        EXPECT_EQ(raw.negative, c.fieldsRead > 1 ? full.negative : stale.negative);
        EXPECT_EQ(raw.speed, c.fieldsRead > 2 ? full.speed : stale.speed);
        // With 7 bytes on disk, armed would need only one of the 3 left over, yet it stays stale
        // because the reader has already failed at negative.
        EXPECT_EQ(raw.armed, c.fieldsRead > 3 ? full.armed : stale.armed);
        EXPECT_EQ(raw.flag, c.fieldsRead > 4 ? full.flag : stale.flag);
        // The longest cut, 17 bytes, still lacks the last byte of limit, so this field is never
        // read.
        EXPECT_EQ(raw.limit, stale.limit);
    }
}

TEST(Streams, FirstBlockPastTheEndFailsAndLaterReadsStayFailed) {
    std::string path = testutil::MakeTempDir() + "/six.bin";
    testutil::WriteFile(path, std::string("\x01\x02\x03\x04\x05\x06", 6));
    TFileReader in(path);
    std::int32_t a = 0, b = 99;
    EXPECT_EQ(in.Read(&a, 4), 1);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Read(&b, 4), 0);  // only 2 bytes left: none of them land in b
    EXPECT_EQ(b, 99);
    EXPECT_TRUE(in.Failed());
    std::uint8_t c = 9;
    // Two bytes are left and one is asked for, but the earlier failure sticks.
    EXPECT_EQ(in.Read(&c, 1), 0);
    EXPECT_EQ(c, 9);

    unsigned char big[100];
    std::memset(big, 0x5A, sizeof big);
    // Here the very first block is longer than the whole file, and still nothing of it reaches the
    // buffer.
    TFileReader again(path);
    EXPECT_EQ(again.Read(big, 100), 0);
    EXPECT_EQ(big[0], 0x5A);
}

// A reader of a record checks both ends: every field read, and nothing left over.
TEST(Streams, TheReaderTellsAFileReadToItsEndFromALongerOne) {
    std::string dir = testutil::MakeTempDir();
    std::string good = dir + "/good.bin", longer = dir + "/long.bin";
    testutil::WriteFile(good, SampleBytes());
    testutil::WriteFile(longer, SampleBytes() + "z");

    Sample target = Stale();
    TFileReader whole(good);
    TransferSample(target, whole);
    EXPECT_FALSE(whole.Failed());
    EXPECT_TRUE(whole.AtEnd());
    ExpectSame(target, Filled());

    TFileReader more(longer);
    TransferSample(target, more);
    // A surplus byte is no read failure, so a caller that wants an exact length has to ask AtEnd
    // as well.
    EXPECT_FALSE(more.Failed());
    EXPECT_FALSE(more.AtEnd());
}

TEST(Streams, ASerialiserThatRejectsAValueFailsEveryLaterRead) {
    std::string path = testutil::MakeTempDir() + "/count.bin";
    // The first number is 0x7FFFFFFF, readable but far above the limit of 100 checked below; the
    // second is a good 1, and must not be delivered once the serialiser has called Fail.
    testutil::WriteFile(path, std::string("\xFF\xFF\xFF\x7F\x01\x00\x00\x00", 8));
    TFileReader in(path);
    std::int32_t count = 3, next = 5;
    Transfer(in, count);
    if (count < 0 || count > 100) in.Fail();
    Transfer(in, next);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(next, 5);
}

TEST(Streams, BoolBytesOtherThanZeroReadAsTrue) {
    struct Case {
        unsigned char byte;
        bool value;
    } cases[] = {{0, false}, {1, true}, {2, true}, {0x80, true}, {0xFF, true}};
    std::string dir = testutil::MakeTempDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        std::string path = dir + "/b" + std::to_string(c.byte) + ".bin";
        testutil::WriteFile(path, std::string(1, static_cast<char>(c.byte)));
        // Starts as the opposite of the expected value, so a read that does nothing is caught.
        bool b = !c.value;
        TFileReader in(path);
        Transfer(in, b);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(b, c.value);
        // Written back it is a clean 0 or 1.
        std::string back = dir + "/w" + std::to_string(c.byte) + ".bin";
        {
            TFileWriter out(back);
            Transfer(out, b);
        }
        EXPECT_EQ(testutil::ReadFile(back), std::string(1, c.value ? '\x01' : '\x00'));
    }
}

TEST(Streams, AtomicWriterReplacesTheTargetOnlyOnCommit) {
    std::string dir = testutil::MakeTempDir();
    std::string path = dir + "/save.bin";
    testutil::WriteFile(path, "previous");

    {  // abandoned mid-save, as by an error: the old save stays whole, no temporary left
        TFileWriter out(path, TFileWriter::kAtomic);
        ASSERT_TRUE(out.IsOpen());
        std::int32_t v = 1;
        Transfer(out, v);
        EXPECT_EQ(testutil::ReadFile(path), "previous");
    }
    EXPECT_EQ(testutil::ReadFile(path), "previous");
    EXPECT_EQ(FilesIn(dir), 1);

    {  // a write that failed makes the commit refuse
        TFileWriter out(path, TFileWriter::kAtomic);
        std::int32_t v = 1;
        Transfer(out, v);
        // A negative size is refused and marks the writer as failed; the four good bytes before it
        // do not save the commit.
        EXPECT_EQ(out.Write(&v, -1), 0);
        EXPECT_FALSE(out.Commit());
    }
    EXPECT_EQ(testutil::ReadFile(path), "previous");
    EXPECT_EQ(FilesIn(dir), 1);

    {
        Sample s = Filled();
        TFileWriter out(path, TFileWriter::kAtomic);
        TransferSample(s, out);
        // The target is replaced here, while the writer is still alive; its end without a commit
        // would have dropped the new content.
        EXPECT_TRUE(out.Commit());
    }
    EXPECT_EQ(testutil::ReadFile(path), SampleBytes());
    EXPECT_EQ(FilesIn(dir), 1);
}

}  // namespace
