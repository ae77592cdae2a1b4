// The few operating-system services the engine takes directly: single-instance lock, message box,
// local time, folders and files, a millisecond clock. POSIX stand-ins for what the original took
// from the system; paths use '/'.
#pragma once

#include <cstdint>
#include <string>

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
// Writes the whole text to a temporary file beside `path`, then renames it over `path`.
bool WriteFileAtomic(const std::string& path, const std::string& contents);
// Creates and removes a uniquely named file in `dir`: true when the folder is writable.
bool ProbeWritable(const std::string& dir);

std::uint32_t TimeMs();  // monotonic milliseconds
void SleepMs(int ms);

}  // namespace os
