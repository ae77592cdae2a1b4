// Finding a WAV's samples from its first bytes, and a playback's walk through them: wrapping,
// ending, and reads that fail.
#include "platform/sound_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v, low byte first, which is how RIFF stores its numbers; the casts
// drop the higher bits. 44100 is 0xAC44 and goes out as 0x44, 0xAC.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// One chunk before it is written. Riff takes the size field from declared when that is set, but
// writes and pads the body by its real length, so a case can claim more bytes than the file holds.
struct Chunk {
    std::string tag;
    Bytes body;
    std::optional<std::uint32_t> declared;  // a size field that lies
};

// Builds the 16-byte format body, working out the frame size and byte rate from the other fields
// so that they agree: 2 channels of 16 bits give 2 * 16 / 8 = 4 bytes a frame and 44100 * 4 =
// 176400 bytes a second.
Chunk Format(std::uint16_t tag = 1, std::uint16_t channels = 2, std::uint32_t rate = 44100, std::uint16_t bits = 16,
             std::size_t extra = 0) {
    Bytes f;
    std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * align);
    Put16(f, align);
    Put16(f, bits);
    f.resize(f.size() + extra, 0);
    return {"fmt ", f, std::nullopt};
}
Chunk Data(std::size_t bytes) { return {"data", Bytes(bytes, 0x5A), std::nullopt}; }
Chunk Other(const char* tag, std::size_t bytes) { return {tag, Bytes(bytes, 0x11), std::nullopt}; }

// A RIFF file of the chunks, each padded to an even size; the RIFF size is the true one unless given.
Bytes Riff(const std::vector<Chunk>& chunks, std::optional<std::uint32_t> riffSize = std::nullopt) {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Chunk& c : chunks) {
        b.insert(b.end(), c.tag.begin(), c.tag.end());
        Put32(b, c.declared.value_or(static_cast<std::uint32_t>(c.body.size())));
        b.insert(b.end(), c.body.begin(), c.body.end());
        // The pad byte is not counted in the size field: a body of 5 declares 5 but takes 8 + 5 +
        // 1 = 14 bytes of the file.
        if (c.body.size() % 2) b.push_back(0);
    }
    // The RIFF size leaves out the tag and the size field itself, hence the 8: a format chunk and
    // 4000 bytes of samples make a file of 4044 bytes that declares 4036.
    std::uint32_t size = riffSize.value_or(static_cast<std::uint32_t>(b.size() - 8));
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return b;
}

TEST(WavHead, FindsTheSamplesOrLeavesTheFileToTheMixer) {
    Chunk hugeData = Data(0);
    hugeData.declared = 0xFFFFFFFF;  // written by a recorder that never came back to fill it in
    Chunk bigData = Data(100);
    bigData.declared = 5000000;
    struct Case {
        const char* name;
        Bytes file;
        std::size_t headBytes;  // how much of the file the parser sees; the rest only counts in size
        std::optional<std::uint64_t> dataOffset;  // nothing: not found
        std::uint32_t dataBytes;
    };
    Bytes plain = Riff({Format(), Data(4000)});
    // The same bytes as plain; the difference is the head of 44 bytes in the table, which stops
    // exactly where the samples begin.
    Bytes beyondHead = Riff({Format(), Data(4000)});
    Bytes metadataFirst = Riff({Other("LIST", 5), Format(), Other("fact", 4), Data(400)});
    Bytes longFormat = Riff({Format(1, 2, 44100, 16, 2), Data(400)});
    Bytes twoData = Riff({Format(), Data(400), Data(800)});
    Bytes zeroRiffSize = Riff({Format(), Data(400)}, 0);
    // Counts the form name (4), the format chunk (24), the data header (8) and 200 of the 400
    // sample bytes, so the RIFF form ends in the middle of the samples although the file goes on.
    Bytes riffCutsSamples = Riff({Format(), Data(400)}, 4 + 24 + 8 + 200);
    Bytes formatAfterData = Riff({Data(400), Format()});
    Bytes noData = Riff({Format(), Other("LIST", 30)});
    // Fourteen bytes stop just before the bits-per-sample field, which starts at offset 14 of the
    // format body.
    Bytes shortFormat = Riff({{"fmt ", Bytes(14, 1), std::nullopt}, Data(400)});
    Bytes truncated = Riff({Format(), bigData});
    Bytes unfilled = Riff({Format(), hugeData});
    Bytes notWave = Riff({Format(), Data(400)});
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    Bytes notRiff = Riff({Format(), Data(400)});
    std::memcpy(notRiff.data(), "RIFX", 4);
    // The LIST chunk takes 3008 bytes, so the format chunk starts at 3020 and a head of 2000 bytes
    // ends inside the metadata.
    Bytes dataPastHead = Riff({Other("LIST", 3000), Format(), Data(400)});

    const Case cases[] = {
        {"plain", plain, plain.size(), 44, 4000},
        {"samples past the head", beyondHead, 44, 44, 4000},
        {"odd-sized metadata first", metadataFirst, metadataFirst.size(), 12 + 14 + 24 + 12 + 8, 400},
        {"format chunk with an extension", longFormat, longFormat.size(), 46, 400},
        {"the first of two data chunks", twoData, twoData.size(), 44, 400},
        {"RIFF size zero means unknown", zeroRiffSize, zeroRiffSize.size(), 44, 400},
        {"RIFF size cuts the samples", riffCutsSamples, riffCutsSamples.size(), std::nullopt, 0},
        {"format after the samples", formatAfterData, formatAfterData.size(), std::nullopt, 0},
        {"no data chunk", noData, noData.size(), std::nullopt, 0},
        {"format chunk too short", shortFormat, shortFormat.size(), std::nullopt, 0},
        {"file ends inside the samples", truncated, truncated.size(), std::nullopt, 0},
        {"data size never filled in", unfilled, unfilled.size(), std::nullopt, 0},
        {"not a WAVE form", notWave, notWave.size(), std::nullopt, 0},
        {"not RIFF", notRiff, notRiff.size(), std::nullopt, 0},
        {"data chunk header past the head", dataPastHead, 2000, std::nullopt, 0},
        {"cut inside the RIFF header", plain, 10, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The head is a view into the case's file, cut to headBytes; the full size goes to the
        // parser separately, so it can judge samples that it cannot see.
        std::span<const std::uint8_t> head(c.file.data(), std::min(c.headBytes, c.file.size()));
        std::optional<WavLayout> layout = ParseWavHead(head, c.file.size());
        // An assertion that ends the test, since the checks below read the layout and the expected
        // offset, and both must be there.
        ASSERT_EQ(layout.has_value(), c.dataOffset.has_value());
        if (!layout) continue;
        EXPECT_EQ(layout->dataOffset, *c.dataOffset);
        EXPECT_EQ(layout->dataBytes, c.dataBytes);
        EXPECT_EQ(layout->format, 1);
        EXPECT_EQ(layout->channels, 2);
        EXPECT_EQ(layout->rate, 44100u);
        EXPECT_EQ(layout->blockAlign, 4);
        EXPECT_EQ(layout->bitsPerSample, 16);
    }
}

TEST(WavHead, OnlyTheOutputsOwnFormatPlaysUnconverted) {
    auto layout = [](std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     std::uint32_t dataBytes = 4000) {
        WavLayout l;
        l.format = tag;
        l.channels = channels;
        l.rate = rate;
        l.bitsPerSample = bits;
        l.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
        l.dataBytes = dataBytes;
        return l;
    };
    // The 4000 data bytes are also a whole number of 8-byte frames (500), so this case can fail
    // only on the frame size, which does not match 2 * 16 / 8 = 4.
    WavLayout oddAlign = layout(1, 2, 44100, 16);
    oddAlign.blockAlign = 8;
    struct Case {
        const char* name;
        WavLayout layout;
        bool plays;
    } cases[] = {
        {"16-bit stereo at the output rate", layout(1, 2, 44100, 16), true},
        {"another rate", layout(1, 2, 22050, 16), false},
        {"mono", layout(1, 1, 44100, 16), false},
        {"8-bit", layout(1, 2, 44100, 8), false},
        {"24-bit", layout(1, 2, 44100, 24), false},
        {"float", layout(3, 2, 44100, 32), false},
        {"extensible header", layout(0xFFFE, 2, 44100, 16), false},
        {"a part frame at the end", layout(1, 2, 44100, 16, 4002), false},
        {"frames padded out", oddAlign, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaysUnconverted(c.layout, 44100, 2), c.plays) << c.name;
}

// Letters for bytes, so a case reads as the stream it hands out; reads of the bytes in
// [failFrom, failTo) come up short.
class LetterSource : public SoundSource {
public:
    // The default range starts at the largest offset, which no byte of the text reaches, so such a
    // source fails nowhere.
    explicit LetterSource(std::string text, std::uint64_t failFrom = ~0ull, std::uint64_t failTo = ~0ull)
        : text_(std::move(text)), failFrom_(failFrom), failTo_(failTo) {}
    // Copies up to the end of the text or the first failing byte and returns how many bytes it
    // got; the rest of the buffer stays untouched. With [5, 8) failing, 4 bytes from offset 2 give
    // 3, and 4 bytes from offset 6 give 0.
    std::size_t ReadAt(std::uint64_t offset, void* into, std::size_t bytes) const override {
        std::size_t done = 0;
        auto* out = static_cast<char*>(into);
        while (done < bytes && offset + done < text_.size()) {
            std::uint64_t at = offset + done;
            if (at >= failFrom_ && at < failTo_) break;
            out[done] = text_[at];
            ++done;
        }
        return done;
    }

private:
    std::string text_;
    std::uint64_t failFrom_, failTo_;
};

TEST(SoundCursor, HandsOutItsBytesInOrderThenWrapsOrFallsSilent) {
    struct Case {
        const char* name;
        LetterSource source;
        std::uint64_t offset;
        std::uint32_t bytes;
        bool loop;
        std::vector<std::size_t> fills;
        std::vector<std::string> expected;  // '.' for silence
        std::vector<bool> finished;         // after each fill
    };
    const std::string text = "__abcdefghij__";  // the samples, between other chunks
    // In the failed-read case d, e and f cannot be read. The second fill starts at e and is silent
    // throughout, even for g and h, yet the third starts at i: the position moves by what was
    // asked, not by what was read. The file cut short likewise finishes only once all 10 declared
    // bytes have been passed.
    Case cases[] = {
        {"loop wraps inside a fill", LetterSource(text), 2, 10, true, {4, 4, 4}, {"abcd", "efgh", "ijab"}, {0, 0, 0}},
        {"loop shorter than a fill", LetterSource(text), 2, 10, true, {25}, {"abcdefghijabcdefghijabcde"}, {0}},
        {"loop wraps on a fill's edge", LetterSource(text), 2, 10, true, {10, 2}, {"abcdefghij", "ab"}, {0, 0}},
        {"one-shot ends inside a fill", LetterSource(text), 2, 10, false, {6, 6, 3}, {"abcdef", "ghij..", "..."},
         {0, 1, 1}},
        {"one-shot ends on a fill's edge", LetterSource(text), 2, 10, false, {5, 5}, {"abcde", "fghij"}, {0, 1}},
        {"a failed read is silence and keeps time", LetterSource(text, 5, 8), 2, 10, true, {4, 4, 4},
         {"abc.", "....", "ijab"}, {0, 0, 0}},
        {"a file cut short under a one-shot", LetterSource("__abcdef"), 2, 10, false, {8, 4}, {"abcdef..", "...."},
         {0, 1}},
        {"nothing to play", LetterSource(text), 2, 0, false, {3}, {"..."}, {1}},
        {"nothing to loop", LetterSource(text), 2, 0, true, {3}, {"..."}, {0}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundCursor cursor;
        EXPECT_TRUE(cursor.Finished());  // until started
        cursor.Start(c.source, c.offset, c.bytes, c.loop);
        // Holds for the cases of 0 bytes too: a one-shot with nothing to play is finished by its
        // first fill, not by Start.
        EXPECT_FALSE(cursor.Finished());
        for (std::size_t i = 0; i < c.fills.size(); ++i) {
            // The question marks would show through wherever Fill left a byte unwritten; silence
            // has to be written as zeros.
            std::string out(c.fills[i], '?');
            cursor.Fill(reinterpret_cast<std::uint8_t*>(out.data()), out.size());
            std::replace(out.begin(), out.end(), '\0', '.');
            EXPECT_EQ(out, c.expected[i]) << "fill " << i;
            EXPECT_EQ(cursor.Finished(), c.finished[i]) << "fill " << i;
        }
    }
}

// The first run stops after 7 of 10 bytes, so a position kept over Finish and Start would show:
// the second run would begin at h instead of a.
TEST(SoundCursor, StartingAgainBeginsAtTheFirstByte) {
    LetterSource source("abcdefghij");
    SoundCursor cursor;
    cursor.Start(source, 0, 10, false);
    std::string out(10, '?');
    cursor.Fill(reinterpret_cast<std::uint8_t*>(out.data()), 7);
    cursor.Finish();
    EXPECT_TRUE(cursor.Finished());
    cursor.Start(source, 0, 10, false);
    EXPECT_FALSE(cursor.Finished());
    cursor.Fill(reinterpret_cast<std::uint8_t*>(out.data()), 10);
    EXPECT_EQ(out, "abcdefghij");
    EXPECT_TRUE(cursor.Finished());
}

}  // namespace
