// The few operating-system services the engine takes directly: single-instance lock, message box,
// local time, folders and files, a millisecond clock. POSIX stand-ins for what the original took
// from the system; paths use '/'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// Single-instance lock: an exclusive flock on a file named after the application in the runtime
// folder. Returns false when another process holds it.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool Acquire(const std::string& name);
    void Release();

private:
    int fd_ = -1;
    std::string path_;
};

// A modal box with a text and an OK button; stderr when there is no display.
void MessageBox(const std::string& text, const std::string& caption, bool errorIcon);

struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime GetLocalTime();

std::string CurrentDirectory();                 // empty on failure
std::string DocumentsFolder();                  // $XDG_DATA_HOME or ~/.local/share, created; "" if none
std::string AppDataFolder();                    // $XDG_CONFIG_HOME or ~/.config, created; "" if none
bool CreateDirectory(const std::string& path);  // true when made now
bool DeleteFile(const std::string& path);
bool FileExists(const std::string& path);
// Copies only when the destination is missing (created exclusively, never overwritten).
bool CopyFileIfMissing(const std::string& from, const std::string& to);

// A file replaced whole or not at all: the bytes go to a temporary "<path>.tmpXXXXXX" beside it
// (six letters or digits), which Commit syncs and renames over `path`, then syncs the folder so
// the rename itself survives a power cut. A writer dropped without a commit removes its temporary;
// one a kill left behind is found by RemoveStaleTemporaries.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary could not be made (a missing or read-only folder).
    bool IsOpen() const { return fd_ >= 0; }
    // False once any write failed (or the file never opened); stays so.
    bool Write(const void* data, std::size_t size);
    // True only when every write, the sync and the rename succeeded; when false `path` is as it
    // was. Either way the writer is closed afterwards.
    bool Commit();

private:
    bool Flush();
    void Abandon();

    std::string path_;
    std::string tempPath_;
    std::string pending_;  // small writes are gathered into few system calls
    int fd_ = -1;
    bool failed_ = false;
};

// The whole text through an AtomicFile.
bool WriteFileAtomic(const std::string& path, const std::string& contents);
// Removes the regular files in `dir` whose names are an AtomicFile's temporary (a kill between
// the write and the rename leaves one); nothing else is touched. Only safe while no AtomicFile is
// writing into `dir`. Returns the names removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& dir);
// Renames `path` to `path` + ".bad" (replacing an older one), so a file the game refused is
// neither read again nor lost. True when renamed.
bool SetAside(const std::string& path);
std::string SetAsidePath(const std::string& path);
// Creates and removes a uniquely named file in `dir`: true when the folder is writable.
bool ProbeWritable(const std::string& dir);

std::uint32_t TimeMs();  // monotonic milliseconds
void SleepMs(int ms);

// Large blocks freed (pictures, the driver's buffers) go back to the system rather than staying
// in the heap: left to itself the allocator raises its thresholds after each such block and keeps
// tens of megabytes it no longer uses.
void KeepFreedMemoryReturned();
// Gives back the free pages the heap holds between blocks still in use: after a screen's loading,
// which leaves the heap full of holes.
void ReturnFreeMemory();

}  // namespace os
