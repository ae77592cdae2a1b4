// Save-file streams: objects save and load their raw fields through a writer or a reader with the
// same transfer shape, so one serialiser written against `Transfer` serves both directions and the
// field order on disk is the same by construction. Fields are little-endian int32, float32 and one
// byte per bool, with nothing added by the streams.
//
// A failed transfer is sticky (`Failed()`): load into temporaries, applied only when the reader
// reports no failure and nothing is left over, so a short or inconsistent file changes nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace os {
class AtomicFile;
}

class TBinaryWriter {
public:
    // 1 when all `size` bytes were written, else 0.
    virtual int Write(const void* data, int size) = 0;
    virtual ~TBinaryWriter() = default;

    // True once any write failed (or the stream never opened); stays set.
    bool Failed() const { return failed_; }

protected:
    void MarkFailed() { failed_ = true; }

private:
    bool failed_ = false;
};

class TBinaryReader {
public:
    // 1 when all `size` bytes were read into `data`, else 0 and `data` is left as it was.
    virtual int Read(void* data, int size) = 0;
    virtual ~TBinaryReader() = default;

    // True once any read came up short (or the stream never opened); stays set, and every later
    // read fails without touching its destination.
    bool Failed() const { return failed_; }
    // For serialisers that find a value they can't accept (a count out of range...).
    void Fail() { failed_ = true; }

private:
    bool failed_ = false;
};

class TFileWriter : public TBinaryWriter {
public:
    enum Mode {
        kTruncate,  // "wb" straight onto the path: created, or truncated when it exists
        kAtomic,    // an os::AtomicFile: a temporary beside the path, renamed over it by Commit()
    };

    explicit TFileWriter(const std::string& path, Mode mode = kTruncate);
    // Closes the file. An atomic writer that was not committed removes its temporary file and
    // leaves the target as it was.
    ~TFileWriter() override;
    TFileWriter(const TFileWriter&) = delete;
    TFileWriter& operator=(const TFileWriter&) = delete;

    int Write(const void* data, int size) override;
    bool IsOpen() const { return file_ != nullptr || atomic_ != nullptr; }

    // Flushes and closes the file; an atomic writer then syncs it and renames it over the target.
    // True only when every write, the close and the rename succeeded; when false the target of an
    // atomic writer is untouched. Later writes fail.
    bool Commit();

private:
    std::FILE* file_ = nullptr;                // kTruncate
    std::unique_ptr<os::AtomicFile> atomic_;  // kAtomic
};

// Removes the temporaries that atomic saves cut short by a kill left in `dir`, each one logged.
// For the start, before anything writes into the folder.
void ClearInterruptedSaves(const std::string& dir);

class TFileReader : public TBinaryReader {
public:
    explicit TFileReader(const std::string& path);
    ~TFileReader() override;
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    int Read(void* data, int size) override;
    bool IsOpen() const { return file_ != nullptr; }
    // True when nothing is left to read.
    bool AtEnd();

private:
    std::FILE* file_ = nullptr;
};

// Typed field transfers. Only these exact types are accepted (a `long` or `size_t` field does not
// compile), so the width on disk never depends on the platform.
void Transfer(TBinaryWriter& out, const std::int32_t& value);
void Transfer(TBinaryWriter& out, const float& value);
void Transfer(TBinaryWriter& out, const std::uint8_t& value);
void Transfer(TBinaryWriter& out, const bool& value);  // one byte, 0 or 1
void Transfer(TBinaryReader& in, std::int32_t& value);
void Transfer(TBinaryReader& in, float& value);
void Transfer(TBinaryReader& in, std::uint8_t& value);
void Transfer(TBinaryReader& in, bool& value);  // any non-zero byte reads as true
template <class T>
void Transfer(TBinaryWriter&, const T&) = delete;
template <class T>
void Transfer(TBinaryReader&, T&) = delete;

