/*
 * Checks how a level's customers are drawn up, brought on one after another, and saved. Setting up
 * takes ids from the profile and the Lua counts and puts them into one sequence behind a
 * placeholder; Customer_Next then steps through it. Drawing carries a customer from appearing to
 * waiting and from leaving to gone, so the tests draw in a loop until they reach the state they
 * need. Fake powers report to one global record, which shows when a bonus customer's power is
 * made, called and destroyed. Lua counts and profile lists have to be set before the sequence is.
 */
#include "play/customer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/play/visitor_fixture.h"

namespace {

using visitortest::Fields;
using visitortest::MemoryReader;
using visitortest::MemoryWriter;

// What the bonus customers' powers were asked to do.
struct PowerLog {
    // The kinds passed to the maker, in call order: bonus id 103 arrives as 3 and 106 as 6, the id
    // less 100.
    std::vector<int> made;
    int updates = 0;
    int served = 0;
    int renders = 0;
    // Powers constructed less powers destroyed, so 0 after a departure means the customer's power
    // is gone too.
    int alive = 0;
} g_powers;

// The counts live outside the object because the customer code owns it and destroys it; a test
// could not read them from the power afterwards.
class FakePower : public TCustomerPower {
public:
    FakePower() { ++g_powers.alive; }
    ~FakePower() override { --g_powers.alive; }
    void Update() override { ++g_powers.updates; }
    void OnServed() override { ++g_powers.served; }
    void Render() override { ++g_powers.renders; }
};

class CustomerTest : public visitortest::VisitorTest {
protected:
    void SetUp() override {
        VisitorTest::SetUp();
        // The record is global and outlasts a test, so without this the counts of an earlier test
        // would add to those of the next.
        g_powers = PowerLog{};
        Customer_SetBonusCustomerMaker([](int kind) -> std::unique_ptr<TCustomerPower> {
            g_powers.made.push_back(kind);
            return std::make_unique<FakePower>();
        });
        Customer_Init();
    }
    // A reference, so assignments through it change the active profile itself. There has to be an
    // active one, as the pointer is not checked.
    static TProfile& Profile() { return *Profiles_GetActive(); }
    // The result includes the placeholder at index 0: two visitors give three entries.
    static std::vector<std::int32_t> Sequence(int n) {
        Customer_SetupSequence(n);
        return Customer_GetSequence();
    }
    // Draws until the customer's effect is over.
    static void RenderUntil(CustomerState state) {
        // The limit of 20 draws turns a state that is never reached into a failure instead of an
        // endless loop. The ASSERT leaves this helper only; the calling test runs on.
        for (int i = 0; i < 20 && Customer_GetState() != state; ++i) Customer_Render();
        ASSERT_EQ(Customer_GetState(), state);
    }
    static std::vector<unsigned char> Saved() {
        MemoryWriter out;
        Customer_Save(out);
        return out.bytes;
    }
};

// False for the placeholder -1 as well as for bonus ids, which start at 100 in these tests.
bool Ordinary(std::int32_t id) { return id >= 1 && id <= 6; }

TEST_F(CustomerTest, WithoutBonusCustomersALevelGetsDistinctOrdinaryOnes) {
    // The profile does have bonus customers to offer, so their absence below is due to the level's
    // count of 0.
    Profile().bonus_visitors = {100, 101};
    Profile().new_bonus_visitors = {102};
    // Several seeds, because a single lucky shuffle could hide a repeated customer.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        std::vector<std::int32_t> sequence = Sequence(2);  // number[2] = 0
        ASSERT_EQ(sequence.size(), 3u);
        EXPECT_EQ(sequence[0], -1);
        EXPECT_TRUE(Ordinary(sequence[1]) && Ordinary(sequence[2])) << seed;
        EXPECT_NE(sequence[1], sequence[2]) << seed;
    }
}

TEST_F(CustomerTest, NewBonusCustomersComeFirstAndTheGiftersWaitForTheFifthLevel) {
    RunLua("BonusCustomers.number[6] = 3");
    struct Case {
        int level;
        std::vector<std::int32_t> first;  // in this order after the placeholder
        std::set<std::int32_t> mixed;     // the bonus customers among the rest
    } cases[] = {
        {4, {101}, {102, 103}},  // 104 and 105 are passed over in both lists
        {5, {104, 101}, {}},     // one more from the shuffled list: any of 105, 102, 103
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            std::srand(seed);
            Profile().level = c.level;
            // Both lists are set again on each round because the setup reorders bonus_visitors
            // inside the profile.
            Profile().new_bonus_visitors = {104, 101};
            Profile().bonus_visitors = {105, 102, 103};
            std::vector<std::int32_t> sequence = Sequence(6);
            ASSERT_EQ(sequence.size(), 7u) << c.level;
            // Steps over the placeholder; what follows the expected first customers is the mixed
            // part.
            std::vector<std::int32_t> first(sequence.begin() + 1, sequence.begin() + 1 + c.first.size());
            EXPECT_EQ(first, c.first) << c.level << " seed " << seed;
            std::vector<std::int32_t> rest(sequence.begin() + 1 + c.first.size(), sequence.end());
            std::set<std::int32_t> bonus;
            for (std::int32_t id : rest)
                if (!Ordinary(id)) bonus.insert(id);
            if (c.level == 4) {
                EXPECT_EQ(bonus, c.mixed) << seed;
            } else {
                // Two of the three places went to 104 and 101, so one customer is left to come
                // from the list, which the setup has already shuffled in place.
                ASSERT_EQ(bonus.size(), 1u) << seed;
                EXPECT_EQ(*bonus.begin(), Profile().bonus_visitors[0]) << "the first of the shuffled list";
            }
            // Six visitors less three bonus customers: at level 4 the rest is 5 with 2 bonus, at
            // level 5 it is 4 with 1.
            EXPECT_EQ(rest.size() - bonus.size(), 3u) << "ordinary customers fill the visitors up";
        }
    }
}

TEST_F(CustomerTest, OnlyAsManyBonusCustomersAsTheLevelGets) {
    Profile().level = 9;
    Profile().new_bonus_visitors = {101, 102};
    Profile().bonus_visitors = {103};
    // Three bonus customers are at hand, but the count of 1 is used up by 101, the first of the
    // new ones.
    std::vector<std::int32_t> sequence = Sequence(3);  // number[3] = 1
    ASSERT_EQ(sequence.size(), 4u);
    EXPECT_EQ(sequence[1], 101);
    EXPECT_TRUE(Ordinary(sequence[2]) && Ordinary(sequence[3]));
}

TEST_F(CustomerTest, MoreBonusCustomersThanVisitorsAllComeAfterThePlaceholder) {
    RunLua("BonusCustomers.number[2] = 4");
    Profile().level = 9;
    Profile().bonus_visitors = {100, 101, 102, 103, 106};
    std::vector<int> before = Profile().bonus_visitors;
    std::vector<std::int32_t> sequence = Sequence(2);
    // The bonus count wins over the number of visitors: four bonus customers and the placeholder
    // make 5 entries, with no place for an ordinary one.
    ASSERT_EQ(sequence.size(), 5u);
    EXPECT_EQ(std::count_if(sequence.begin() + 1, sequence.end(), Ordinary), 0);
    std::vector<int> kept = Profile().bonus_visitors;
    // The list was written in ascending order, so sorting undoes the shuffle and shows that nobody
    // was lost or doubled.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, before) << "the profile keeps its customers, in a new order";
}

TEST_F(CustomerTest, MoreVisitorsThanOrdinaryCustomersSeeTheFacesAgain) {
    // Eight places for six ids force repeats; the setup logs this and still fills the sequence.
    std::vector<std::int32_t> sequence = Sequence(8);  // six ordinary customers
    ASSERT_EQ(sequence.size(), 9u);
    EXPECT_TRUE(std::all_of(sequence.begin() + 1, sequence.end(), Ordinary));
    EXPECT_TRUE(Logged("8 visitors, 6 ordinary customers"));
}

TEST_F(CustomerTest, ACustomerAppearsThenWaitsAndOnlyAWaitingPowerActs) {
    RunLua("BonusCustomers.number[2] = 1");
    Profile().new_bonus_visitors = {103};
    Customer_SetupSequence(2);
    Customer_Next();
    EXPECT_EQ(g_powers.made, std::vector<int>{3});
    EXPECT_EQ(Customer_GetState(), CustomerState::Appearing);
    EXPECT_EQ(host.particles, std::vector<std::string>{"pers_appear"});
    EXPECT_EQ(host.particlePoints[0], (std::pair<int, int>{700, 100})) << "at the counter point";
    EXPECT_EQ(host.actions, 1);
    Customer_Update();
    EXPECT_EQ(g_powers.updates, 0) << "no power while appearing";
    RenderUntil(CustomerState::Waiting);
    Customer_Update();
    EXPECT_EQ(g_powers.updates, 1);
    // A count of exactly 1 also shows that the draws made while the customer was appearing did not
    // reach the power.
    Customer_Render();
    EXPECT_EQ(g_powers.renders, 1);

    // The next customer is called before the leaving effect has been drawn to its end.
    Customer_Served();
    Customer_Next();  // an ordinary customer
    EXPECT_EQ(g_powers.made.size(), 1u);
    EXPECT_FALSE(Customer_HasPower());
}

TEST_F(CustomerTest, ACustomerServedWhileAppearingLeavesAtOnceWithItsGift) {
    RunLua("BonusCustomers.number[2] = 1");
    Profile().new_bonus_visitors = {105};
    // Customer 105 is held back before the fifth level, so at a lower one no power would be made
    // here.
    Profile().level = 5;
    Customer_SetupSequence(2);
    Customer_Next();
    Customer_Served();
    EXPECT_EQ(Customer_GetState(), CustomerState::LeavingServed);
    EXPECT_EQ(g_powers.served, 1);
    // The power is told of the serving and then destroyed within the same call, without waiting
    // for the leaving effect.
    EXPECT_EQ(g_powers.alive, 0);
    RenderUntil(CustomerState::None);
}

TEST_F(CustomerTest, ACustomerWhoHasLeftCanNoLongerBeServed) {
    // Both visitors are bonus customers: the first one fails, and the second shows that serving
    // still works afterwards.
    RunLua("BonusCustomers.number[2] = 2");
    Profile().new_bonus_visitors = {100, 101};
    Customer_SetupSequence(2);
    Customer_Next();
    RenderUntil(CustomerState::Waiting);
    // Drops the appearing effect, so that the leaving one is the single entry expected below.
    host.particles.clear();
    Customer_Leave();
    EXPECT_EQ(Customer_GetState(), CustomerState::LeavingFailed);
    EXPECT_EQ(g_powers.alive, 0);
    EXPECT_EQ(g_powers.served, 0) << "a failed customer gives nothing";
    EXPECT_EQ(host.particles, std::vector<std::string>{"visitor_leave"});
    EXPECT_EQ(host.textActions, std::vector<std::string>{"game_task_failed"});

    Customer_Served();
    EXPECT_EQ(Customer_GetState(), CustomerState::LeavingFailed);
    EXPECT_EQ(host.particles.size(), 1u) << "no leaving glitter for a served customer";
    RenderUntil(CustomerState::None);
    Customer_Served();
    EXPECT_EQ(Customer_GetState(), CustomerState::None);

    Customer_Next();
    RenderUntil(CustomerState::Waiting);
    Customer_Served();
    // The second call finds the customer already leaving and must not hand out the gift again.
    Customer_Served();
    EXPECT_EQ(g_powers.served, 1) << "served once";
}

TEST_F(CustomerTest, TheCloudTakesTheMoodsColourOnlyWhileDrawn) {
    TColor c = Customer_GetCloudColor(2);
    EXPECT_EQ(c, TColor(245, 7, 8, 9));
    Customer_SetupSequence(2);
    Customer_Next();
    RenderUntil(CustomerState::Waiting);
    Timer_SetMax(1000);
    Timer_SetShown(500);  // mood 2
    // Forgets the quads of the appearing effect, so the indices below belong to one draw.
    hge.quads.clear();
    Customer_Render();
    // Sphere, picture, cloud, support.
    ASSERT_EQ(hge.quads.size(), 4u);
    // Alpha comes first: 245 is 0xF5, then 7, 8 and 9. The support drawn next is plain white, so
    // the cloud's colour has not spread to it.
    EXPECT_EQ(hge.quads[2].v[0].col, 0xF5070809u);
    EXPECT_EQ(hge.quads[3].v[0].col, 0xFFFFFFFFu);
}

TEST_F(CustomerTest, ASavedCustomerWaitsAgainWithANewPower) {
    RunLua("BonusCustomers.number[3] = 1");
    Profile().new_bonus_visitors = {106};
    Customer_SetupSequence(3);
    Customer_Next();
    std::vector<std::int32_t> sequence = Customer_GetSequence();
    std::vector<unsigned char> bytes = Saved();
    // Four bytes a field: the number of entries, the entries, then the position. Here that is 1 +
    // 4 + 1 fields, 24 bytes.
    ASSERT_EQ(bytes.size(), 4u * (1 + sequence.size() + 1));

    // Moves the live state away from the saved one, so that the checks below can pass only through
    // Customer_Apply.
    Customer_SetupSequence(3);
    g_powers.made.clear();
    MemoryReader in(bytes);
    CustomerSave save;
    ASSERT_TRUE(Customer_Read(in, save));
    EXPECT_TRUE(in.AtEnd());
    Customer_Apply(save);
    EXPECT_EQ(Customer_GetSequence(), sequence);
    EXPECT_EQ(Customer_GetPosition(), 1);
    // The customer was saved while appearing but comes back waiting, so its power acts at the next
    // update without a draw in between.
    EXPECT_EQ(Customer_GetState(), CustomerState::Waiting);
    EXPECT_EQ(g_powers.made, std::vector<int>{6});
    Customer_Update();
    EXPECT_EQ(g_powers.updates, 1);
}

TEST_F(CustomerTest, ACorruptSaveIsRejectedWhole) {
    Customer_SetupSequence(3);  // number[3] = 1: four or five entries
    Customer_Next();
    std::vector<std::int32_t> sequence = Customer_GetSequence();
    struct Case {
        const char* what;
        // Laid out like a save: number of entries, entries, position. With four entries the
        // indices run from 0 to 3, so position 4 is past the end.
        std::vector<std::int32_t> fields;
    } cases[] = {
        {"shorter than the level", {3, -1, 1, 2, 1}},
        {"longer than the level can be", {5, -1, 1, 2, 3, 4, 1}},
        {"no placeholder", {4, 1, 2, 3, 4, 1}},
        {"a placeholder among the customers", {4, -1, 1, -1, 3, 1}},
        {"an ordinary id the data hasn't got", {4, -1, 1, 7, 3, 1}},
        {"a bonus id the data hasn't got", {4, -1, 1, 107, 3, 1}},
        {"an id between the two ranges", {4, -1, 1, 99, 3, 1}},
        {"the placeholder's position", {4, -1, 1, 2, 3, 0}},
        {"past the end", {4, -1, 1, 2, 3, 4}},
        {"cut short", {4, -1, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        Fields fields;
        for (std::int32_t v : c.fields) fields.Int(v);
        MemoryReader in = fields.Reader();
        // Otherwise the message of an earlier case would satisfy the check for this one.
        visitortest::LogLines().clear();
        CustomerSave save;
        EXPECT_FALSE(Customer_Read(in, save)) << c.what;
        // The reader is marked as failed even where the bytes were complete and just a value was
        // wrong.
        EXPECT_TRUE(in.Failed()) << c.what;
        EXPECT_TRUE(Logged("saved customers rejected")) << c.what;
        // Reading fills nothing but the CustomerSave, so the running level keeps its customers
        // after a rejection.
        EXPECT_EQ(Customer_GetSequence(), sequence) << c.what;
        EXPECT_EQ(Customer_GetPosition(), 1) << c.what;
        EXPECT_EQ(Customer_GetState(), CustomerState::Appearing) << c.what;
    }
    // A valid record, to show that the reader does not simply refuse everything: four entries with
    // bonus customer 104, at position 2.
    Fields good;
    for (std::int32_t v : {4, -1, 104, 1, 2, 2}) good.Int(v);
    MemoryReader in = good.Reader();
    CustomerSave save;
    EXPECT_TRUE(Customer_Read(in, save));
}

}  // namespace

TEST_F(CustomerTest, EveryBonusCustomerShowsItsSignPowerOrNot) {
    struct Case {
        const char* name;
        bool withMaker;
        std::vector<std::int32_t> bonus;
        std::size_t quads;  // the sign, then sphere, picture, cloud, support
    };
    const Case cases[] = {
        {"ordinary", true, {}, 4},
        {"bonus with a power", true, {103}, 5},
        {"bonus without a power", false, {103}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing in this test puts the maker back, so this case has to come last; the next SetUp
        // installs it again.
        if (!c.withMaker) Customer_SetBonusCustomerMaker(nullptr);
        RunLua("BonusCustomers.number[1] = " + std::to_string(c.bonus.size()));
        Profile().new_bonus_visitors = c.bonus;
        Customer_SetupSequence(1);
        Customer_Next();
        RenderUntil(CustomerState::Waiting);
        hge.quads.clear();
        Customer_Render();
        // The fake's Render counts and draws nothing, so the fifth quad is the sign, which appears
        // whether or not a power exists.
        EXPECT_EQ(hge.quads.size(), c.quads);
    }
}
