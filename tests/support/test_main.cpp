// Every test process gets its own temporary home, data and config folders, so no test sees
// another's files or the developer's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/glimmer-test-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (dir) {
        std::string base = dir;
        ::setenv("HOME", base.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
        ::setenv("GLIMMER_TEST_HOME", base.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (dir) {
        std::string cmd = std::string("rm -rf '") + dir + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    return rc;
}
