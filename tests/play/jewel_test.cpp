/*
 * Follows a device from the shelf to its customer: the order built from the player's items, the
 * price worked out from patience and a factor, the flight that serves and pays, and the saved form
 * of the offer. The state sits behind free functions, so a test sets the profile first, calls
 * Jewel_SetupLevel, which reads it, and then takes devices with Jewel_Next. Three calls move time:
 * Jewel_Update for appearing and fading, Jewel_UpdateCreated for the flight, Customer_Render for
 * the customer. Payments and particles are read back from the recording host.
 */
#include "play/jewel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/play/visitor_fixture.h"

namespace {

using visitortest::Fields;
using visitortest::MemoryReader;
using visitortest::MemoryWriter;

class JewelTest : public visitortest::VisitorTest {
protected:
    void SetUp() override {
        VisitorTest::SetUp();
        Jewel_Init();
        Customer_Init();
    }
    static TProfile& Profile() { return *Profiles_GetActive(); }
    // The profile has to be filled before Jewel_SetupLevel, which builds the order from it. The
    // result opens with a placeholder of -1, so the devices count from position 1.
    static std::vector<std::int32_t> Order(std::vector<int> items, std::vector<int> fresh, int n) {
        Profile().items = std::move(items);
        Profile().new_items = std::move(fresh);
        Jewel_SetupLevel(n);
        return Jewel_GetOrder();
    }
    // The first device of a level of `n` visitors on the shelf, its customer waiting.
    static void ShowFirst(int n = 2) {
        // The customer is called before the device, as in a running level. A failed ASSERT in here
        // leaves this helper but not the test that called it.
        Jewel_SetupLevel(n);
        Customer_SetupSequence(n);
        Customer_Next();
        Jewel_Next();
        // Ten frames are the limit, so a device that never reaches Shown fails the assertion below
        // instead of hanging the run.
        for (int i = 0; i < 10 && Jewel_GetState() != JewelState::Shown; ++i) {
            Jewel_Update();
            Customer_Render();
        }
        ASSERT_EQ(Jewel_GetState(), JewelState::Shown);
        for (int i = 0; i < 10 && Customer_GetState() != CustomerState::Waiting; ++i) Customer_Render();
    }
    // Draws the flight until it has ended; how many frames it took.
    static int FlyToTheEnd() {
        int frames = 0;
        // The limit of 100 frames ends the loop even if the flight never does; callers that
        // compare the count would then see 100.
        while (Jewel_IsFlying() && frames < 100) {
            Jewel_UpdateCreated();
            ++frames;
        }
        return frames;
    }
    // The price depends on the share of patience left, so 500 of 1000 stands for one half.
    static void Patience(int max, int left) {
        Timer_SetMax(max);
        Timer_SetLeft(left);
    }
};

// The devices are sorted and the last n taken: 2, 5, 9 with n = 2 gives 5, 9. With too few, the
// lowest is repeated in front, so n = 5 gives 2, 2, 2, 5, 9. New devices among those taken then
// move to the front in rising order, as 4 and 8 do before 1 and 3.
TEST_F(JewelTest, TheOrderTakesTheBestDevicesAndPutsNewOnesFirst) {
    struct Case {
        std::vector<int> items, fresh;
        int n;
        std::vector<std::int32_t> order;
    } cases[] = {
        {{5, 2, 9}, {}, 2, {-1, 5, 9}},
        {{5, 2, 9}, {}, 5, {-1, 2, 2, 2, 5, 9}},
        {{2, 9}, {7}, 3, {-1, 7, 2, 9}},
        {{2, 9}, {7}, 2, {-1, 7, 9}},        // the new device is among the last two
        {{1, 3}, {8, 4}, 4, {-1, 4, 8, 1, 3}},
        {{5}, {}, 0, {-1}},
    };
    for (const Case& c : cases) EXPECT_EQ(Order(c.items, c.fresh, c.n), c.order) << c.n;
}

// The shelf still gets one kNoDevice for each visitor, so positions and visitors stay in step.
// Making a device that isn't there has to serve the customer directly, since no flight will come
// to do it, and nothing is paid.
TEST_F(JewelTest, APlayerWithoutDevicesGetsEmptyShelvesAndTheCustomerIsServedAtOnce) {
    EXPECT_EQ(Order({}, {}, 2), (std::vector<std::int32_t>{-1, kNoDevice, kNoDevice}));
    EXPECT_TRUE(Logged("owns no device"));
    Customer_SetupSequence(2);
    Customer_Next();
    Jewel_Next();
    EXPECT_EQ(Jewel_GetState(), JewelState::None);
    Jewel_Created();
    EXPECT_FALSE(Jewel_IsFlying());
    EXPECT_EQ(Customer_GetState(), CustomerState::LeavingServed);
    EXPECT_TRUE(host.payments.empty());
}

// The price is 100 times the factor times the share of patience left, rounded to a multiple of 20
// and raised to 20 if it comes out lower. Half patience at factor 2 gives 100; rounding before the
// factor would give 60 times 2, or 120. A tenth of the patience at factor 0.5 gives 5, which
// rounds to 0 and is raised to 20.
TEST_F(JewelTest, ThePriceFallsWithThePatienceInWholeStepsAndNeverBelowOne) {
    // Every device of the test data costs 100; the step is 20.
    ShowFirst();
    struct Case {
        int left;
        float factor;
        int price;
    } cases[] = {
        {1000, 1.0f, 100},
        {500, 1.0f, 60},   // 50 rounds half up to 60
        {490, 1.0f, 40},   // 49 rounds down to 40
        {250, 1.0f, 20},   // 25 rounds down to 20
        {0, 1.0f, 20},     // one step at the least
        {500, 2.0f, 100},  // the factor before the rounding
        {1000, 2.0f, 200},
        {100, 0.5f, 20},
    };
    for (const Case& c : cases) {
        Patience(1000, c.left);
        Jewel_SetPriceFactor(c.factor);
        EXPECT_EQ(Jewel_GetPrice(), c.price) << c.left << " x" << c.factor;
    }
    Jewel_SetPriceFactor(1.5f);
    // The full price leaves out both patience and rounding: a tenth of the patience is left here,
    // and 150 is no multiple of 20.
    EXPECT_EQ(Jewel_GetFullPrice(), 150);
}

TEST_F(JewelTest, EveryNewDeviceStartsAtFactorOneWithItsNameOnTheShelf) {
    // Set before ShowFirst, because the level's order is built there. With two visitors it becomes
    // -1, 1, 2.
    Profile().items = {1, 2};
    ShowFirst();
    EXPECT_EQ(Jewel_GetText("item_name"), "Orb of One");
    Jewel_SetPriceFactor(2.0f);
    // Taking the next device swaps the name and resets the factor at once, while the device is
    // still appearing.
    Jewel_Next();
    EXPECT_FLOAT_EQ(Jewel_GetPriceFactor(), 1.0f);
    EXPECT_EQ(Jewel_GetText("item_name"), "Flask of Two");
    EXPECT_EQ(Jewel_GetState(), JewelState::Appear);
}

TEST_F(JewelTest, TheShelfPriceFollowsOnlyWhileTheDeviceIsShown) {
    Jewel_SetupLevel(2);
    Jewel_Next();
    Patience(1000, 1000);
    Jewel_UpdatePrice();
    EXPECT_EQ(Jewel_GetText("item_price"), "") << "still appearing";
    // Five updates are enough to bring the device from Appear to Shown; before that
    // Jewel_UpdatePrice leaves the text empty.
    for (int i = 0; i < 5; ++i) Jewel_Update();
    Jewel_UpdatePrice();
    EXPECT_EQ(Jewel_GetText("item_price"), "100");
    Patience(1000, 500);
    Jewel_UpdatePrice();
    EXPECT_EQ(Jewel_GetText("item_price"), "60");
}

// The flight has two ends: the device reaches the customer, who is served, and later the price
// reaches the panel, which pays. Half the patience makes the price 60.
TEST_F(JewelTest, AMadeDeviceFliesServesItsCustomerAndIsPaidOnce) {
    ShowFirst();
    Patience(1000, 500);
    Jewel_Created();
    EXPECT_EQ(Jewel_GetState(), JewelState::Made);
    EXPECT_EQ(Jewel_GetText("item_price_big"), "60");
    Jewel_UpdateCreated();
    Jewel_UpdateCreated();
    Jewel_Created();  // the complete phase says so again while it flies
    EXPECT_EQ(Jewel_GetState(), JewelState::Made);
    // A second Jewel_Created that restarted the flight would make this count 8 instead of 6.
    int frames = FlyToTheEnd();
    // Three frames to the middle, then five until the price reaches the panel (two done above).
    EXPECT_EQ(frames + 2, 8);
    EXPECT_EQ(Jewel_GetState(), JewelState::None);
    EXPECT_EQ(host.payments, std::vector<int>{60});
    EXPECT_EQ(Customer_GetState(), CustomerState::LeavingServed);
    EXPECT_EQ(host.madeParticles, (std::vector<std::string>{"device_fly_train", "device_fly_done"}));
    // The order matters here: the burst at the customer comes before the customer starts to leave.
    EXPECT_EQ(host.particles, (std::vector<std::string>{"pers_appear", "device_fly_done", "pers_disappear"}));

    Jewel_Created();  // after the flight: nothing left to make
    EXPECT_FALSE(Jewel_IsFlying());
    FlyToTheEnd();
    EXPECT_EQ(host.payments.size(), 1u);
}

// The complete phase gives up on a flight that does not end: what had not arrived is handed
// over then, once.
TEST_F(JewelTest, AnEndedFlightServesAndPaysWhatHadNotArrivedYet) {
    // The three cases stop the flight before, between and after its steps. After 6 frames the
    // customer has been served but the price, due at frame 8, is still on its way, so
    // Jewel_EndFlight has only the payment left to hand over.
    struct Case {
        const char* what;
        int framesDrawn;  // before the flight is ended
    } cases[] = {{"never drawn", 0}, {"half way to the middle", 2}, {"at its customer", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is shared by all cases, so its records are emptied before ShowFirst sets up the
        // next level; otherwise the counts below would add up.
        host.payments.clear();
        host.particles.clear();
        ShowFirst();
        Patience(1000, 1000);
        Jewel_Created();
        for (int i = 0; i < c.framesDrawn; ++i) Jewel_UpdateCreated();
        bool servedBefore = Customer_GetState() == CustomerState::LeavingServed;
        EXPECT_EQ(servedBefore, c.framesDrawn == 6);
        Jewel_EndFlight();
        EXPECT_FALSE(Jewel_IsFlying());
        EXPECT_EQ(Customer_GetState(), CustomerState::LeavingServed);
        EXPECT_EQ(std::count(host.particles.begin(), host.particles.end(), "pers_disappear"), 1) << "served once";
        EXPECT_EQ(host.payments, std::vector<int>{100});
        Jewel_EndFlight();
        FlyToTheEnd();
        EXPECT_EQ(host.payments.size(), 1u) << "paid once";
    }
}

// NaN and infinity fall back to 1, while finite values are moved to the nearer bound, 0 or
// kMaxPriceFactor.
TEST_F(JewelTest, AFactorOutsideItsBoundsIsKeptToThem) {
    struct Case {
        float factor;
        float kept;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 1.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f},
                 {-0.5f, 0.0f},
                 {1e30f, kMaxPriceFactor},
                 {kMaxPriceFactor, kMaxPriceFactor}};
    ShowFirst();
    Patience(1000, 1000);
    for (const Case& c : cases) {
        visitortest::LogLines().clear();
        Jewel_SetPriceFactor(c.factor);
        EXPECT_FLOAT_EQ(Jewel_GetPriceFactor(), c.kept) << c.factor;
        // NaN compares unequal to everything, so the first case expects a log line too. The last
        // case, exactly at the upper bound, expects none.
        EXPECT_EQ(Logged("kept to"), c.factor != c.kept) << c.factor;
        EXPECT_EQ(Jewel_GetFullPrice(), static_cast<int>(100 * c.kept));
    }
}

// The big price text is fixed when the device is made, but the payment is worked out on arrival,
// so a factor raised in flight still counts: 100 is shown and 200 paid.
TEST_F(JewelTest, ThePaymentIsPricedWhenItArrives) {
    ShowFirst();
    Patience(1000, 1000);
    Jewel_Created();
    EXPECT_EQ(Jewel_GetText("item_price_big"), "100");
    Jewel_UpdateCreated();
    Jewel_SetPriceFactor(2.0f);  // a price enlarger acting during the flight
    FlyToTheEnd();
    EXPECT_EQ(host.payments, std::vector<int>{200});
}

TEST_F(JewelTest, AFailedVisitorsDeviceFadesAwayUnpaid) {
    ShowFirst();
    Jewel_Disappear();
    EXPECT_EQ(Jewel_GetState(), JewelState::Disappear);
    Jewel_Created();
    EXPECT_EQ(Jewel_GetState(), JewelState::Disappear) << "a device going away is not made";
    // Five updates finish the fade, and the state returns to None with no flight started.
    for (int i = 0; i < 5; ++i) Jewel_Update();
    EXPECT_EQ(Jewel_GetState(), JewelState::None);
    FlyToTheEnd();
    EXPECT_TRUE(host.payments.empty());
}

TEST_F(JewelTest, ASavedOfferStandsOnTheShelfAgain) {
    Profile().items = {2, 5};
    ShowFirst();
    Jewel_SetPriceFactor(1.5f);
    MemoryWriter out;
    Jewel_Save(out);
    Fields expected;
    // The saved order is base price, factor, price step, number of entries with the placeholder
    // included, the entries, and the position. Changing it makes existing saves unreadable.
    expected.Int(100).Float(1.5f).Int(20).Int(3).Int(-1).Int(2).Int(5).Int(1);
    EXPECT_EQ(out.bytes, expected.Bytes());

    // A different profile and a fresh level give another order, so the values checked below can
    // come only from the save.
    Profile().items = {1};
    Jewel_SetupLevel(2);
    MemoryReader in(out.bytes);
    JewelSave save;
    ASSERT_TRUE(Jewel_Read(in, save));
    EXPECT_TRUE(in.AtEnd());
    // Jewel_Read only fills the struct; Jewel_Apply puts it into the game, with the device Shown
    // at once and no appearing phase.
    Jewel_Apply(save);
    EXPECT_EQ(Jewel_GetState(), JewelState::Shown);
    EXPECT_EQ(Jewel_GetOrder(), (std::vector<std::int32_t>{-1, 2, 5}));
    EXPECT_EQ(Jewel_GetPosition(), 1);
    EXPECT_FLOAT_EQ(Jewel_GetPriceFactor(), 1.5f);
    EXPECT_EQ(Jewel_GetText("item_name"), "Flask of Two");
    Patience(1000, 1000);
    EXPECT_EQ(Jewel_GetPrice(), 160) << "150 rounds half up to 160";
}

// A level of two visitors accepts exactly three entries, the first being -1, and a position of 1
// or 2. A bad value has to fail the reader as well, so that whatever reads on from it notices.
TEST_F(JewelTest, ACorruptSaveIsRejectedWhole) {
    ShowFirst();  // a level of two visitors
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::int32_t price;
        float factor;
        std::int32_t step;
        std::vector<std::int32_t> rest;  // count, ids, position
    } cases[] = {
        {"a price step of 0", 100, 1.0f, 0, {3, -1, 1, 2, 1}},
        {"a negative price step", 100, 1.0f, -20, {3, -1, 1, 2, 1}},
        {"a negative price", -100, 1.0f, 20, {3, -1, 1, 2, 1}},
        {"a factor that is no number", 100, nan, 20, {3, -1, 1, 2, 1}},
        {"a negative factor", 100, -2.0f, 20, {3, -1, 1, 2, 1}},
        {"more devices than visitors", 100, 1.0f, 20, {4, -1, 1, 2, 2, 1}},
        {"fewer devices than visitors", 100, 1.0f, 20, {2, -1, 1, 1}},
        {"no placeholder", 100, 1.0f, 20, {3, 1, 1, 2, 1}},
        {"a device the data hasn't got", 100, 1.0f, 20, {3, -1, 10, 2, 1}},
        {"the placeholder's position", 100, 1.0f, 20, {3, -1, 1, 2, 0}},
        {"past the end", 100, 1.0f, 20, {3, -1, 1, 2, 3}},
        {"cut short", 100, 1.0f, 20, {3, -1, 1, 2}},
    };
    // Taken before the bad reads, to show that a rejected save leaves the running offer as it was.
    std::vector<std::int32_t> order = Jewel_GetOrder();
    for (const Case& c : cases) {
        Fields fields;
        fields.Int(c.price).Float(c.factor).Int(c.step);
        for (std::int32_t v : c.rest) fields.Int(v);
        MemoryReader in = fields.Reader();
        visitortest::LogLines().clear();
        JewelSave save;
        EXPECT_FALSE(Jewel_Read(in, save)) << c.what;
        EXPECT_TRUE(in.Failed()) << c.what;
        EXPECT_TRUE(Logged("saved device offer rejected")) << c.what;
        EXPECT_EQ(Jewel_GetOrder(), order) << c.what;
        EXPECT_EQ(Jewel_GetPriceStep(), 20) << c.what;
        EXPECT_FLOAT_EQ(Jewel_GetPriceFactor(), 1.0f) << c.what;
    }
}

}  // namespace
