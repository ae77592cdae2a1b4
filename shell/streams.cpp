#include "shell/streams.h"

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/log.h"
#include "platform/os_services.h"

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "save files hold IEEE 754 single floats");

namespace {

constexpr int kStackBufferBytes = 64;  // every field fits; bigger blocks take the heap

void PutLittle32(unsigned char* bytes, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t GetLittle32(const unsigned char* bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return v;
}

// Reads 4 bytes into a buffer: the caller's field changes only when all of them came.
bool ReadLittle32(TBinaryReader& in, std::uint32_t& v) {
    unsigned char bytes[4];
    if (!in.Read(bytes, 4)) return false;
    v = GetLittle32(bytes);
    return true;
}

void WriteLittle32(TBinaryWriter& out, std::uint32_t v) {
    unsigned char bytes[4];
    PutLittle32(bytes, v);
    out.Write(bytes, 4);
}

}  // namespace

TFileWriter::TFileWriter(const std::string& path, Mode mode) {
    if (mode == kTruncate) {
        file_ = std::fopen(path.c_str(), "wb");
    } else {
        atomic_ = std::make_unique<os::AtomicFile>(path);
        if (!atomic_->IsOpen()) atomic_.reset();
    }
    if (!IsOpen()) MarkFailed();
}

// Out of line: the atomic file's type is complete only here. Its own destructor drops an
// uncommitted temporary.
TFileWriter::~TFileWriter() {
    if (file_) std::fclose(file_);
}

int TFileWriter::Write(const void* data, int size) {
    if (!IsOpen() || size < 0) {
        MarkFailed();
        return 0;
    }
    if (size == 0) return 1;
    bool written = atomic_ ? atomic_->Write(data, static_cast<std::size_t>(size))
                           : std::fwrite(data, static_cast<std::size_t>(size), 1, file_) == 1;
    if (written) return 1;
    MarkFailed();
    return 0;
}

bool TFileWriter::Commit() {
    if (!IsOpen()) return false;
    bool ok = !Failed();
    if (atomic_) {
        // A failed field must not reach the target, even if the bytes after it were written.
        ok = ok && atomic_->Commit();
        atomic_.reset();
    } else {
        ok = ok && std::fflush(file_) == 0;
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
    }
    if (!ok) MarkFailed();
    return ok;
}

void ClearInterruptedSaves(const std::string& dir) {
    for (const std::string& name : os::RemoveStaleTemporaries(dir))
        LOG_Print(LOG_INFO, "STREAMS", "ClearInterruptedSaves", "removed \"%s\", left by a save that was cut short",
                  name.c_str());
}

TFileReader::TFileReader(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) Fail();
}

TFileReader::~TFileReader() {
    if (file_) std::fclose(file_);
}

int TFileReader::Read(void* data, int size) {
    if (!file_ || Failed() || size < 0) {
        Fail();
        return 0;
    }
    if (size == 0) return 1;
    // Through a buffer, so a block cut short by the end of the file leaves no partial bytes.
    unsigned char small[kStackBufferBytes];
    std::vector<unsigned char> large;
    unsigned char* buffer = small;
    if (size > kStackBufferBytes) {
        large.resize(static_cast<std::size_t>(size));
        buffer = large.data();
    }
    if (std::fread(buffer, static_cast<std::size_t>(size), 1, file_) != 1) {
        Fail();
        return 0;
    }
    std::memcpy(data, buffer, static_cast<std::size_t>(size));
    return 1;
}

bool TFileReader::AtEnd() {
    if (!file_) return true;
    int c = std::fgetc(file_);
    if (c == EOF) return true;
    std::ungetc(c, file_);
    return false;
}

void Transfer(TBinaryWriter& out, const std::int32_t& value) {
    WriteLittle32(out, static_cast<std::uint32_t>(value));
}

void Transfer(TBinaryWriter& out, const float& value) {
    WriteLittle32(out, std::bit_cast<std::uint32_t>(value));
}

void Transfer(TBinaryWriter& out, const std::uint8_t& value) { out.Write(&value, 1); }

void Transfer(TBinaryWriter& out, const bool& value) {
    std::uint8_t byte = value ? 1 : 0;
    out.Write(&byte, 1);
}

void Transfer(TBinaryReader& in, std::int32_t& value) {
    std::uint32_t v;
    if (ReadLittle32(in, v)) value = static_cast<std::int32_t>(v);
}

void Transfer(TBinaryReader& in, float& value) {
    std::uint32_t v;
    if (ReadLittle32(in, v)) value = std::bit_cast<float>(v);
}

void Transfer(TBinaryReader& in, std::uint8_t& value) {
    std::uint8_t byte;
    if (in.Read(&byte, 1)) value = byte;
}

void Transfer(TBinaryReader& in, bool& value) {
    // Never copied into the bool itself: a bool holding 2 is undefined behaviour.
    std::uint8_t byte;
    if (in.Read(&byte, 1)) value = byte != 0;
}
