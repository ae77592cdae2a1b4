/*
 * Gives the process its own folder and reads and writes whole files in it. The first call to Home
 * makes the folder, points the environment at it and registers its removal; later calls return the
 * same path. That first call must come before code that looks up those variables.
 */
#include "tests/fuzz/fuzz_home.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace fuzz {

namespace {

void RemoveHome() {
    std::string cmd = "rm -rf '" + Home() + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
}

}  // namespace

const std::string& Home() {
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string& home = *new std::string([] {
        const char* tmp = ::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/glimmer-fuzz-XXXXXX";
        // mkdtemp fills in the X's in place, so pattern is the real path from here on. Going on
        // after a failure would leave the user's own HOME in use.
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        ::setenv("HOME", pattern.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::atexit(RemoveHome);
        return pattern;
    }());
    return home;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteFile(const std::string& path, const std::string& text) {
    WriteFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A missing or empty file gives an empty string, not an error.
    s << in.rdbuf();
    return s.str();
}

void QuietLog(const char*) {}

}  // namespace fuzz
