/*
 * Talks to the operating system: finds and creates per-user folders, detects a second running
 * instance, shows messages, handles files and tells the time. AtomicFile replaces a file through a
 * temporary beside it: Write gathers bytes, Flush sends them to the temporary, and Commit syncs it
 * and renames it over the target. Without a successful Commit the target keeps its old contents. A
 * process that dies before the rename leaves its temporary behind, and RemoveStaleTemporaries
 * later finds it by its name.
 */
#include "platform/os_services.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace os {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "";
}

// A relative path in the variable counts as unset. Returns an empty string when there is no home
// folder to fall back on or a level can't be made.
std::string XdgFolder(const char* var, const char* fallbackUnderHome) {
    const char* value = std::getenv(var);
    std::string dir;
    if (value && *value == '/') {
        dir = value;
    } else {
        std::string home = HomeFolder();
        if (home.empty()) return "";
        dir = home + "/" + fallbackUnderHome;
    }
    // Create each level: the folder is "created if missing" like a special folder.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        // For "/home/a/.config" this makes "/home", "/home/a" and then the whole path. Starting at
        // 1 skips the root, whose prefix would be empty.
        if (pos == dir.size() || dir[pos] == '/') {
            std::string part = dir.substr(0, pos);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return "";
        }
    }
    return dir;
}

constexpr const char* kTempMarker = ".tmp";
constexpr std::size_t kTempMarkerLength = 4;
constexpr std::size_t kTempRandomChars = 6;  // what mkstemp fills in
// Write gathers this many bytes before it calls the system, so many small writes stay cheap.
constexpr std::size_t kPendingLimit = 64 * 1024;
constexpr const char* kSetAsideSuffix = ".bad";

// "<target>.tmp" and six ASCII letters or digits, the target's name not empty.
bool IsTemporaryName(const std::string& name) {
    // The tail is 4 + 6 = 10 characters: "save.dat.tmpAb12Z9" has 18, so ".tmp" must start at 8. A
    // bare ".tmpAb12Z9" is refused.
    std::size_t tail = kTempMarkerLength + kTempRandomChars;
    if (name.size() <= tail || name.compare(name.size() - tail, kTempMarkerLength, kTempMarker) != 0) return false;
    for (std::size_t i = name.size() - kTempRandomChars; i < name.size(); ++i) {
        char c = name[i];
        bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ascii) return false;
    }
    return true;
}

// A rename is an entry of the folder: until the folder is synced the old name may come back after
// a power cut. A file system that can't sync folders (EINVAL) has nothing more to offer.
void SyncFolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // No slash means the current folder; a slash at 0 means the root, for which substr would give
    // an empty name.
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string RuntimeFolder() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (value && *value == '/') return value;
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp == '/' ? tmp : "/tmp";
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

// The lock belongs to the open descriptor, so the kernel drops it even after a crash, and a
// leftover file blocks nobody.
bool InstanceLock::Acquire(const std::string& name) {
    Release();
    // One lock per user and name: the file name carries the user id so users never collide.
    std::string safe;
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    path_ = RuntimeFolder() + "/" + safe + "-" + std::to_string(::getuid()) + ".lock";
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return true;  // can't make the lock file: don't keep the player out
    // LOCK_NB fails at once instead of waiting for the other instance to quit.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

// The file stays on disk: unlinking it could let two processes lock different files of the same
// name.
void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

void MessageBox(const std::string& text, const std::string& caption, bool errorIcon) {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool headless = (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) ||
                    (!(display && *display) && !(wayland && *wayland));
    if (headless) return;
    SDL_ShowSimpleMessageBox(errorIcon ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                             caption.c_str(), text.c_str(), nullptr);
}

LocalTime GetLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string CurrentDirectory() {
    std::vector<char> buf(4096);
    if (!::getcwd(buf.data(), buf.size())) return "";
    return buf.data();
}

std::string DocumentsFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string AppDataFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

// Makes the last level only, and returns false when the path already exists.
bool CreateDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }
bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool CopyFileIfMissing(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL joins the check and the creation in one step, so an existing target is never
    // overwritten.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char buf[8192];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) break;
        // A short write counts as a failure too.
        if (n < 0 || ::write(out, buf, static_cast<size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0) ok = false;
    // A partial copy left here would pass for a finished one, and the next call would refuse to
    // replace it.
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// The temporary lies in the target's folder because rename can't cross file systems. A failure
// here shows up as false from Write and Commit.
AtomicFile::AtomicFile(const std::string& path) : path_(path) {
    std::string tmpl = path + kTempMarker + std::string(kTempRandomChars, 'X');
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        failed_ = true;
        return;
    }
    // mkstemp makes it private; the file it replaces was an ordinary user file.
    ::fchmod(fd_, 0644);
    tempPath_ = name.data();
}

AtomicFile::~AtomicFile() { Abandon(); }

// Does nothing after Commit, which has already reset the descriptor; otherwise the unfinished
// temporary is discarded.
void AtomicFile::Abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

// True means accepted, not yet on disk. After one failure, later calls are refused.
bool AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0) failed_ = true;
    if (failed_) return false;
    pending_.append(static_cast<const char*>(data), size);
    if (pending_.size() >= kPendingLimit) Flush();
    return !failed_;
}

// Loops because write may take only part of the data. The buffer is emptied even on failure.
bool AtomicFile::Flush() {
    std::size_t done = 0;
    while (!failed_ && done < pending_.size()) {
        ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            failed_ = true;
        else
            done += static_cast<std::size_t>(n);
    }
    pending_.clear();
    return !failed_;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an incomplete file.
    bool ok = Flush() && ::fsync(fd_) == 0;
    // close stands first so that a failed flush can't skip it and leak the descriptor.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok) ok = ::rename(tempPath_.c_str(), path_.c_str()) == 0;
    if (ok)
        SyncFolderOf(path_);
    else
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
    failed_ = !ok;
    return ok;
}

bool WriteFileAtomic(const std::string& path, const std::string& contents) {
    AtomicFile file(path);
    // When Write fails, Commit is skipped and the destructor removes the temporary.
    return file.Write(contents.data(), contents.size()) && file.Commit();
}

// Call it while nobody is writing in the folder: a temporary still in use matches by name as well
// and would be deleted.
std::vector<std::string> RemoveStaleTemporaries(const std::string& dir) {
    std::vector<std::string> removed;
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return removed;
    while (const dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (!IsTemporaryName(name)) continue;
        std::string path = dir + "/" + name;
        struct stat st {};
        // lstat: a link or a folder of that name is not ours, whatever it is called.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            removed.push_back(name);
    }
    ::closedir(folder);
    return removed;
}

std::string SetAsidePath(const std::string& path) { return path + kSetAsideSuffix; }

// An earlier file set aside under the same name is replaced.
bool SetAside(const std::string& path) { return ::rename(path.c_str(), SetAsidePath(path).c_str()) == 0; }

// Creates and removes a real file, so a read-only mount is noticed as well as missing permission.
bool ProbeWritable(const std::string& dir) {
    std::string tmpl = dir + "/.probe-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(name.data());
    return true;
}

// Wraps after 2^32 ms, about 49.7 days; unsigned subtraction of two readings still gives the right
// gap across one wrap.
std::uint32_t TimeMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void KeepFreedMemoryReturned() {
#if defined(__GLIBC__)
    // Setting the trim threshold fixes both thresholds at their defaults: blocks from 128 KiB are
    // mapped on their own and unmapped when freed.
    constexpr int kTrimThreshold = 128 * 1024;
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace os
