/*
 * Checks that the visitors' part of a save brings timer, tasks, customers and devices back
 * together, or changes none of them. Reading only fills a VisitorSave; a separate apply step hands
 * it to the four modules, and that split is what makes a half-loaded game impossible. Both tests
 * take their bytes from one scene played up to the second visitor, then load the level afresh, so
 * what matches afterwards must come from the stream.
 */
#include "play/visitor_save.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/play/visitor_fixture.h"

namespace {

using visitortest::MemoryReader;
using visitortest::MemoryWriter;

class VisitorSaveTest : public visitortest::VisitorTest {
protected:
    void SetUp() override {
        VisitorTest::SetUp();
        Tasks_InitDisplay();
        Timer_Init();
        Customer_Init();
        Jewel_Init();
    }
    static void LoadLevel() { Tasks_LoadLevel(g_gameLua.GetGlobal("level").Index(1)); }
    static void Frame() {
        Timer_Update();
        Tasks_Update();
        Customer_Render();
        Jewel_Update();
        Jewel_UpdateCreated();
    }
    // The second visitor at the counter, part-way through its task, 300 ms gone.
    static std::vector<unsigned char> SaveOfTheSecondVisitor() {
        LoadLevel();
        for (int i = 0; i < 100 && Tasks_GetVisitorIndex() < 2; ++i) {
            // The level's first task asks for three of kind 0 and two of kind 1, so these two
            // calls complete it at once. The comma keeps both under the one condition.
            if (Tasks_IsActive()) Tasks_ElementCollected(0, 3), Tasks_ElementCollected(1, 2);
            Frame();
        }
        // The visitor's index reaches 2 before his task starts, so more frames are needed until
        // elements count.
        for (int i = 0; i < 100 && !Tasks_IsActive(); ++i) Frame();
        Tasks_ElementCollected(2, 1);
        Timer_AddTime(-300);
        MemoryWriter out;
        VisitorSave_Write(out);
        return out.bytes;
    }
};

TEST_F(VisitorSaveTest, ASaveResumesTheSameVisitorEverywhere) {
    std::vector<unsigned char> bytes = SaveOfTheSecondVisitor();
    std::vector<VisitorTask> tasks = Tasks_GetList();
    std::vector<std::int32_t> customers = Customer_GetSequence();
    std::vector<std::int32_t> devices = Jewel_GetOrder();
    int left = Timer_GetLeft();

    LoadLevel();  // a resumed game loads its level first
    // Values the save doesn't hold, so a timer that isn't restored shows: the second task's 2000
    // has to replace the 10.
    Timer_SetMax(10);
    Timer_SetLeft(0);
    MemoryReader in(bytes);
    VisitorSave save;
    ASSERT_TRUE(VisitorSave_Read(in, save));
    EXPECT_TRUE(in.AtEnd());
    VisitorSave_Apply(save);
    EXPECT_EQ(Timer_GetMax(), 2000);
    EXPECT_EQ(Timer_GetLeft(), left);
    EXPECT_EQ(Tasks_GetList(), tasks);
    EXPECT_EQ(Tasks_GetVisitorIndex(), 2);
    EXPECT_TRUE(Tasks_IsActive());
    EXPECT_EQ(Customer_GetSequence(), customers);
    EXPECT_EQ(Customer_GetPosition(), 2);
    EXPECT_EQ(Customer_GetState(), CustomerState::Waiting);
    EXPECT_EQ(Jewel_GetOrder(), devices);
    EXPECT_EQ(Jewel_GetPosition(), 2);
    EXPECT_EQ(Jewel_GetState(), JewelState::Shown);
}

TEST_F(VisitorSaveTest, APartThatFailsLeavesEveryPartAsItWas) {
    std::vector<unsigned char> good = SaveOfTheSecondVisitor();
    struct Case {
        const char* what;
        // Works from the end of the stream: the last four bytes are the devices' position and the
        // four before them the last id, so size - 8 turns that id into 77, while the level has
        // devices 1 to 9. The positions become 1 where the visitor is 2.
        std::function<void(std::vector<unsigned char>&)> spoil;
    } cases[] = {
        {"the device order's last id", [](std::vector<unsigned char>& b) { b[b.size() - 8] = 77; }},
        // The device offer takes the last 36 bytes (three values, four ids and their count, the
        // position); the customers' position comes just before.
        {"the customers' position", [](std::vector<unsigned char>& b) { b[b.size() - 36 - 4] = 1; }},
        {"the devices' position", [](std::vector<unsigned char>& b) { b[b.size() - 4] = 1; }},
        {"the file ends early", [](std::vector<unsigned char>& b) { b.resize(b.size() - 2); }},
    };
    for (const Case& c : cases) {
        LoadLevel();
        Timer_SetMax(10);
        Timer_SetLeft(0);
        std::vector<VisitorTask> tasks = Tasks_GetList();
        // A copy, so each case spoils one thing only.
        std::vector<unsigned char> bytes = good;
        c.spoil(bytes);
        MemoryReader in(bytes);
        VisitorSave save;
        // Emptied so that a rejection logged by the case before can't pass for this one's.
        visitortest::LogLines().clear();
        EXPECT_FALSE(VisitorSave_Read(in, save)) << c.what;
        EXPECT_TRUE(in.Failed()) << c.what;
        EXPECT_TRUE(Logged("rejected")) << c.what;
        // Nothing is applied: the level stays as it was just loaded.
        EXPECT_EQ(Timer_GetMax(), 10) << c.what;
        EXPECT_EQ(Tasks_GetList(), tasks) << c.what;
        EXPECT_EQ(Tasks_GetVisitorIndex(), 0) << c.what;
        EXPECT_FALSE(Tasks_IsActive()) << c.what;
        EXPECT_EQ(Customer_GetPosition(), 0) << c.what;
        EXPECT_EQ(Jewel_GetPosition(), 0) << c.what;
    }
}

}  // namespace
