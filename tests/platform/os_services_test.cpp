/*
 * Checks atomic file writes and the clean-up of what interrupted ones leave, by comparing whole
 * folder listings and file contents. The write tests look for the complete target with nothing
 * beside it, or for nothing at all when the folder is absent. The clean-up test makes real
 * leftovers in child processes, adds near misses by hand, and expects only the leftovers to go.
 */
#include "platform/os_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sorted, because a directory is listed in no fixed order. Folders and links are included.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, WritesOfAnySizeArriveWholeAndLeaveOnlyTheTarget) {
    // Around the point where gathered writes go to the file.
    const std::size_t sizes[] = {0, 1, 64 * 1024 - 1, 64 * 1024, 200 * 1024 + 3};
    std::string dir = testutil::MakeTempDir();
    std::string path = dir + "/Player.sav";
    // The path is the same each time, so every commit after the first replaces an existing file.
    // Size 0 commits without a single write.
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string expected;
        {
            os::AtomicFile file(path);
            ASSERT_TRUE(file.IsOpen());
            // In small pieces, as a save's fields come.
            for (std::size_t i = 0; i < size; i += 7) {
                // The letter changes with the offset, so a lost or swapped piece shows. The last
                // piece may be short: 65535 bytes end with one byte at offset 65534.
                std::string piece(std::min<std::size_t>(7, size - i), static_cast<char>('a' + i % 26));
                expected += piece;
                ASSERT_TRUE(file.Write(piece.data(), piece.size()));
            }
            EXPECT_TRUE(file.Commit());
            EXPECT_FALSE(file.Commit()) << "a committed file is closed";
        }
        EXPECT_EQ(testutil::ReadFile(path), expected);
        EXPECT_EQ(Names(dir), std::vector<std::string>{"Player.sav"});
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AtomicFile, AMissingFolderRefusesAndMakesNothing) {
    std::string dir = testutil::MakeTempDir();
    // Nothing creates the parent folder, so the object starts closed and each later call on it
    // reports failure.
    os::AtomicFile file(dir + "/absent/profiles.lua");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(os::WriteFileAtomic(dir + "/absent/profiles.lua", "x"));
    EXPECT_TRUE(Names(dir).empty());
}

// What a kill between the write and the rename leaves: the child writes and dies without
// running a destructor.
std::string LeaveTemporaryBehind(const std::string& path) {
    pid_t child = ::fork();
    if (child == 0) {
        // Never deleted, and _exit skips the clean-up of a normal exit, so the temporary stays in
        // the folder.
        auto* file = new os::AtomicFile(path);
        file->Write("half", 4);
        ::_exit(file->IsOpen() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string folder = path.substr(0, path.rfind('/'));
    std::string stem = path.substr(path.rfind('/') + 1);
    // The leftover's name is the target's name with something added. An empty result means none
    // was found.
    for (const std::string& name : Names(folder))
        if (name != stem && name.rfind(stem, 0) == 0) return name;
    return "";
}

TEST(RemoveStaleTemporaries, TakesTheTemporariesOfCutShortWritesAndNothingElse) {
    std::string dir = testutil::MakeTempDir();
    std::vector<std::string> stale;
    for (const char* target : {"profiles.lua", "screen.lua", "Player.sav"}) {
        std::string name = LeaveTemporaryBehind(dir + "/" + target);
        ASSERT_FALSE(name.empty()) << target;
        stale.push_back(name);
    }
    // Made by hand to have digits and both letter cases in the six-character ending.
    stale.push_back("options.lua.tmp0aZ9bY");

    // Each name just misses the pattern: no ending or one of five or seven characters, a hyphen or
    // underscore among the six, nothing before the dot, or TMP in capitals.
    const std::vector<std::string> kept = {
        "profiles.lua",  "profiles.lua.bad",      "profiles.lua.tmp",  "profiles.lua.tmpABCDE",
        ".tmpABCDEF",    "profiles.lua.tmpABCDEFG", "notes.tmp-ABCDE",   "notes.tmpAB_DEF",
        "notes.TMPABCDEF", "Glimmerhold.log",
    };
    for (const std::string& name : stale) testutil::WriteFile(dir + "/" + name, "left");
    for (const std::string& name : kept) testutil::WriteFile(dir + "/" + name, "mine");
    // Named like ours but not a plain file: a folder, and a link whose target must survive.
    fs::create_directory(dir + "/saves.tmpABCDEF");
    testutil::WriteFile(dir + "/target", "mine");
    fs::create_symlink(dir + "/target", dir + "/link.tmpABCDEF");

    // The result holds bare names, not paths, and its order is not part of the check.
    std::vector<std::string> removed = os::RemoveStaleTemporaries(dir);
    std::sort(removed.begin(), removed.end());
    std::sort(stale.begin(), stale.end());
    EXPECT_EQ(removed, stale);

    std::vector<std::string> expected = kept;
    for (const char* name : {"saves.tmpABCDEF", "target", "link.tmpABCDEF"}) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    // Comparing the full listing catches a file wrongly removed as well as one wrongly left.
    EXPECT_EQ(Names(dir), expected);
    EXPECT_EQ(testutil::ReadFile(dir + "/target"), "mine");

    EXPECT_TRUE(os::RemoveStaleTemporaries(dir + "/absent").empty());
}

}  // namespace
