/*
 * Wraps POSIX file, folder and environment calls for tests. Setup trouble such as a folder that
 * can't be made or entered throws, while the two scoped classes put the old state back in their
 * destructors.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace testutil {

std::string MakeTempDir(const std::string& hint) {
    const char* home = ::getenv("GLIMMER_TEST_HOME");
    std::string tmpl = std::string(home ? home : "/tmp") + "/" + hint + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    return name.data();
}

void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    // A failed open shows up here as well, since writing to an unopened stream leaves it failed.
    if (!out) throw std::runtime_error("can't write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that can't be opened reads as an empty string, not as an error.
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

ScopedChdir::ScopedChdir(const std::string& dir) {
    char buf[4096];
    previous_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    if (::chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed: " + dir);
}

ScopedChdir::~ScopedChdir() {
    if (::chdir(previous_.c_str()) != 0) {
    }
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = ::getenv(name);
    hadValue_ = old != nullptr;
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (old) previous_ = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    // Tells a variable that was set but empty from one that was not set, which has to be removed
    // again.
    if (hadValue_)
        ::setenv(name_.c_str(), previous_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

}  // namespace testutil
