// The shop with the shipped data over the recording graphics and sound doubles, run by the screen
// manager as the program registers it, between a stand-in level-play screen and a stand-in
// trophies screen. Buttons are clicked at their centres (the data places them by their centres).
#include "screens/t_shop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "dialogs/win_question.h"
#include "dialogs/win_shop.h"
#include "dialogs/win_tips.h"
#include "engine/config.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/timing.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/level_engine.h"
#include "tests/support/log_lines.h"
#include "tests/support/pointer_input.h"
#include "tests/support/screen_engine.h"
#include "tests/support/temp_dir.h"

namespace {

// With kSettleFrames of 90, a settle spans 90 × 16 = 1440 ms of game time.
constexpr int kFrameMs = 16;
constexpr int kSettleFrames = 90;  // longer than any window's or fade's effect
// A point on the shop's wall, off every control.
constexpr int kRestX = 560, kRestY = 520;

// Stands in for level play and the trophies screen: counts its frames, keeps its Create
// parameter and, as the trophies screen does, can change back to the profile's return_module.
struct StandIn : T_Modul {
    explicit StandIn(int param) : param(param) {}
    void Process() override {
        ++frames;
        if (returnAtOnce) {
            g_modulManager.PushRequest({ModulRequest::Delete, kScreenTrophies, 0});
            g_modulManager.PushRequest({ModulRequest::Change, Profiles_GetActive()->return_module, 0});
        }
    }
    int param;
    int frames = 0;
    bool returnAtOnce = false;
};

// The module manager owns the screens. The fixture keeps only raw pointers to them, noted by the
// factories as each screen is made.
class ShopTest : public ScreenEngineTest {
protected:
    ShopTest() : ScreenEngineTest("shop", kFrameMs, kSettleFrames, kRestX, kRestY) {}

    void SetUp() override {
        ScreenEngineTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so it has to be
        // checked here before the engine is used.
        if (HasFatalFailure()) return;
        Profiles_Init(nullptr, std::make_unique<TProfile>());
        TProfile& p = profile();
        p = TProfile{};
        p.items = {1};
        // With tips on, a tip window could open with the shop and take the clicks meant for its
        // buttons, so only the tip test turns them on.
        p.showTips = false;

        // The pointer is replaced at each Create and isn't reset when the manager deletes the
        // shop. After the shop may have left, ask ShopAlive() before using it.
        g_modulManager.RegisterModule(kScreenShop, [this](int param) {
            std::unique_ptr<T_Modul> made = T_Shop::Create(param);
            shop = static_cast<T_Shop*>(made.get());
            return made;
        });
        // Level play is created but not made current, so its frame count stays at 0 until
        // something changes to it. The tests use that count to tell whether the shop went back to
        // level play.
        g_modulManager.RegisterModule(kScreenGame, [this](int param) {
            auto made = std::make_unique<StandIn>(param);
            game = made.get();
            return made;
        });
        g_modulManager.RegisterModule(kScreenTrophies, [this](int param) {
            auto made = std::make_unique<StandIn>(param);
            made->returnAtOnce = trophiesReturn;
            trophies = made.get();
            return made;
        });
        // Level play lives behind the shop, as after a level's end.
        g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
    }
    static TProfile& profile() { return *Profiles_GetActive(); }

    // Input is updated before the manager runs the screens, so they see this frame's pointer and
    // keys. Clearing the quads first leaves hge.quads with just what this frame drew. The defaults
    // rest the pointer with nothing held, so a plain Frame() after a press also serves as the
    // release.
    void Frame(int x = kRestX, int y = kRestY, bool leftDown = false, bool escapeDown = false) {
        pointer.Set(static_cast<float>(x), static_cast<float>(y), leftDown, escapeDown);
        INP_Update();
        SCRCONV_Update();
        hge.quads.clear();
        g_modulManager.Process();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Hover, press and release are separate frames at one point, because a click is made of
    // changes between frames. The settle frames then move the pointer off the button and let a
    // window finish opening or closing, so the result can be checked on return.
    void Click(int x, int y) {
        Frame(x, y);
        Frame(x, y, true);
        Frame(x, y);
        Frames(kSettleFrames);
    }
    void Click(TGuiButton& button) { Click(static_cast<int>(button.GetX()), static_cast<int>(button.GetY())); }
    void Escape() {
        // One frame with the key down and one with it up, so that a later Escape counts as a new
        // press.
        Frame(kRestX, kRestY, false, true);
        Frame();
        Frames(kSettleFrames);
    }
    // Made and faded in, ready to shop.
    void Open() {
        // Create comes before Change, since only a screen that exists can become current.
        g_modulManager.PushRequest({ModulRequest::Create, kScreenShop, 0});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenShop, 0});
        Frames(kSettleFrames);
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->GetState(), ShopState::Open);
        // Drops the sounds of the opening, so that Started() counts only what the test itself sets
        // off.
        snd.ClearRecord();
    }
    // Held by the test too: the shop lets a window go once it has closed.
    template <typename Window>
    std::shared_ptr<Window> Dialog() {
        // The cast gives null both when no window is open and when the open one is of another
        // type, so one null check in a test covers both.
        return std::dynamic_pointer_cast<Window>(shop->GetOpenDialog());
    }
    // Whether the shop screen still exists: changing to it makes it current again.
    bool ShopAlive() {
        // This has side effects: the log lines collected so far are lost, and a shop that exists
        // becomes the current screen. If it doesn't exist, the manager logs the missing module,
        // and that line is the answer.
        logtest::g_lines.clear();
        g_modulManager.PushRequest({ModulRequest::Change, kScreenShop, 0});
        Frame();
        return logtest::Logged("No Module to Process") == 0;
    }

    T_Shop* shop = nullptr;
    StandIn* game = nullptr;
    StandIn* trophies = nullptr;
    bool trophiesReturn = false;
};

TEST_F(ShopTest, GemCounterCountsDownOneGemPerIntervalOfTheData) {
    const int device = 5;
    profile().coins = 40;
    Open();
    ASSERT_EQ(shop->GetDevicePrice(device), 30) << "the case is laid out for 40 gems down to 10";
    EXPECT_EQ(shop->GetShownGems(), 40);

    Click(shop->GetDeviceButton(device));
    std::shared_ptr<WinShopAskBuy> ask = Dialog<WinShopAskBuy>();
    ASSERT_NE(ask, nullptr) << "an affordable device asks first";
    EXPECT_EQ(ask->GetDevice(), device);
    // Opening the question takes no gems; they go only after the yes.
    EXPECT_EQ(profile().coins, 40);

    TGuiButton& yes = ask->GetYesButton();
    const int x = static_cast<int>(yes.GetX()), y = static_cast<int>(yes.GetY());
    // The yes is clicked by hand, because the settle frames of Click() would let the counter run
    // on unobserved. The loop after it stops on the very frame in which the coins drop from 40 to
    // 10, while the counter still shows 40.
    Frame(x, y);
    Frame(x, y, true);
    Frame(x, y);
    for (int i = 0; i < kSettleFrames && profile().coins != 10; ++i) Frame();
    ASSERT_EQ(profile().coins, 10);
    EXPECT_EQ(profile().new_items, std::vector<int>{device});
    EXPECT_EQ(Started("artifact_created"), 1) << "shop_artifact";
    ASSERT_EQ(shop->GetShownGems(), 40) << "the counter moves from the next frame on";

    // Frames of 1 ms from here, so the frame of each step is its time.
    g_frameDelta = 1;
    // The expected frame of each step is worked out from the same script function the shop's data
    // supplies, called with the gems still to go before that step. If it gave 5 for 30 and 4 for
    // 29, the first steps would fall on frames 1, 6 and 10. The loop adds 30 entries and leaves
    // `at` one interval past the last step.
    std::vector<int> expected;
    int at = 1;  // the first step comes at once
    for (int left = 30; left > 0; --left) {
        expected.push_back(at);
        at += g_gameLua.CallFunction("shop_jewel_decreese_delatime", left);
    }
    std::vector<int> steps;
    int shown = shop->GetShownGems();
    // Watching 100 frames beyond the last interval lets a surplus step, below 10 gems, show up as
    // an extra entry in `steps`.
    for (int frame = 1; frame <= at + 100; ++frame) {
        Frame();
        if (shop->GetShownGems() == shown) continue;
        EXPECT_EQ(shop->GetShownGems(), shown - 1) << "one gem a step";
        shown = shop->GetShownGems();
        steps.push_back(frame);
    }
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(shown, 10);
}
TEST_F(ShopTest, PotionAtItsPriceOneGemShortAndAtNinetyNine) {
    struct Case {
        int coinsBelowPrice;  // coins = price - this
        int count;
        bool bought;
        const char* sound;  // nullptr: none
    };
    // For a price of 10 the cases give 10, 9 and 60 coins. The last has 50 gems to spare, so only
    // the full stock can be the reason for the refusal.
    const Case cases[] = {
        {0, 3, true, "shop_potion"},
        {1, 3, false, "shop_no_money"},
        {-50, kShopMaxPotions, false, nullptr},
    };
    Open();
    for (int n = 1; n <= kShopPotionKinds; ++n) {
        for (const Case& c : cases) {
            SCOPED_TRACE("potion " + std::to_string(n) + ", count " + std::to_string(c.count) + ", coins price - " +
                         std::to_string(c.coinsBelowPrice));
            const int price = shop->GetPotionPrice(n);
            // Keeps the case that is one gem short above zero, so the player is short of the price
            // and not simply penniless.
            ASSERT_GT(price, 1);
            TProfile& p = profile();
            // All three kinds start from the same count, so a purchase credited to the wrong kind
            // is noticed. Buying kind 2 from a count of 3 must give 3, 4, 3.
            p.potions_1 = p.potions_2 = p.potions_3 = c.count;
            p.coins = price - c.coinsBelowPrice;
            const int coins = p.coins;
            snd.ClearRecord();
            Click(shop->GetPotionButton(n));
            int* counts[] = {&p.potions_1, &p.potions_2, &p.potions_3};
            for (int k = 1; k <= kShopPotionKinds; ++k)
                EXPECT_EQ(*counts[k - 1], c.count + (c.bought && k == n ? 1 : 0)) << "potion " << k;
            EXPECT_EQ(p.coins, c.bought ? coins - price : coins);
            if (c.bought) {
                EXPECT_EQ(p.coins, 0);
            }
            // Both sounds are checked in each case, so a wrong one fails as well as a lacking one.
            // The null test has to come first, because a std::string can't be built from nullptr.
            for (const char* sound : {"shop_potion", "shop_no_money"})
                EXPECT_EQ(Started(sound), c.sound && std::string(c.sound) == sound ? 1 : 0) << sound;
            EXPECT_EQ(shop->GetOpenDialog(), nullptr);
        }
    }
}

TEST_F(ShopTest, OwnedDeviceShowsItsWindowAndPoorPlayerHearsNo) {
    // Device 3 is among the items and device 5 among the new items; both have to count as owned.
    profile().items = {1, 3};
    profile().new_items = {5};
    profile().coins = 500;
    Open();
    for (int device : {3, 5}) {
        SCOPED_TRACE("device " + std::to_string(device));
        snd.ClearRecord();
        Click(shop->GetDeviceButton(device));
        std::shared_ptr<WinShopBought> bought = Dialog<WinShopBought>();
        ASSERT_NE(bought, nullptr) << "never the question for a device owned";
        EXPECT_EQ(bought->GetDevice(), device);
        std::string name;
        // The expected name is read from the game's texts, under a key such as "name3", so
        // rewording the data doesn't break the test.
        INI_GetStr(name, "texts", "DEVICE", ("name" + std::to_string(device)).c_str());
        EXPECT_EQ(bought->GetName().GetText(), name);
        Click(bought->GetOkButton());
        EXPECT_EQ(bought->GetResult(), DialogResult::Ok);
        EXPECT_EQ(shop->GetOpenDialog(), nullptr) << "let go once closed";
    }
    // The player could have paid, so unchanged coins and a single 5 in new_items show that an
    // owned device isn't sold twice.
    EXPECT_EQ(profile().coins, 500);
    EXPECT_EQ(profile().new_items, std::vector<int>{5});

    // The coins change while the shop is open, so the click has to be judged by the profile's
    // current amount. One gem short is the nearest case to being able to buy.
    profile().coins = shop->GetDevicePrice(7) - 1;
    snd.ClearRecord();
    Click(shop->GetDeviceButton(7));
    std::shared_ptr<WinShopCannotBuy> poor = Dialog<WinShopCannotBuy>();
    ASSERT_NE(poor, nullptr);
    EXPECT_EQ(Started("shop_no_money"), 1);
    Click(poor->GetOkButton());
    EXPECT_EQ(shop->GetOpenDialog(), nullptr);
    EXPECT_EQ(profile().new_items, std::vector<int>{5});
}

TEST_F(ShopTest, NoOrCancelInTheQuestionBuysNothing) {
    profile().coins = 300;
    Open();
    // Both answers are given in the same visit, so the second round also shows that a declined
    // device can be asked about again.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "no");
        Click(shop->GetDeviceButton(2));
        std::shared_ptr<WinShopAskBuy> ask = Dialog<WinShopAskBuy>();
        ASSERT_NE(ask, nullptr);
        if (escape)
            Escape();
        else
            Click(ask->GetNoButton());
        // The window has already closed here; its result can still be read because `ask` shares
        // ownership of it.
        EXPECT_EQ(ask->GetResult(), escape ? DialogResult::Cancel : DialogResult::No);
        EXPECT_EQ(shop->GetOpenDialog(), nullptr);
        EXPECT_EQ(profile().coins, 300);
        EXPECT_TRUE(profile().new_items.empty());
        EXPECT_EQ(shop->GetState(), ShopState::Open) << "the Escape that closed the window doesn't leave";
    }
}

TEST_F(ShopTest, TheLastDifferentDeviceHandsOverToTheTrophiesScreen) {
    struct Case {
        const char* what;
        std::vector<int> items;
        bool trophyHeld;
        int buy;
        bool handOver;
    };
    // The duplicate list has 15 entries but only 14 different devices, and buying device 15 makes
    // 16 entries with 15 different ones. Counting entries would therefore go wrong where counting
    // different devices doesn't. The list of thirteen also buys device 15, which shows that the
    // number of devices decides and not which one is bought last.
    std::vector<int> fourteen(14);
    std::iota(fourteen.begin(), fourteen.end(), 1);
    std::vector<int> withDuplicate = fourteen;
    withDuplicate.insert(withDuplicate.begin(), 2);
    std::vector<int> thirteen(fourteen.begin(), fourteen.end() - 1);
    const Case cases[] = {
        {"the fifteenth", fourteen, false, 15, true},
        {"a duplicate in the profile", withDuplicate, false, 15, true},
        {"trophy already held", fourteen, true, 15, false},
        {"the fourteenth", thirteen, false, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_modulManager.PushRequest({ModulRequest::Create, kScreenShop, 0});
        trophies = nullptr;
        profile().items = c.items;
        profile().new_items.clear();
        profile().trophies[kTrophyAllDevices] = c.trophyHeld;
        profile().new_trophy = 0;
        profile().number_visit_shop = 0;
        // Set to level play beforehand, so that finding kScreenShop there later proves the shop
        // wrote it before handing over.
        profile().return_module = kScreenGame;
        profile().coins = 999;
        Open();
        Click(shop->GetDeviceButton(c.buy));
        std::shared_ptr<WinShopAskBuy> ask = Dialog<WinShopAskBuy>();
        ASSERT_NE(ask, nullptr);
        Click(ask->GetYesButton());
        if (!c.handOver) {
            EXPECT_EQ(trophies, nullptr);
            EXPECT_EQ(shop->GetState(), ShopState::Open);
            continue;
        }
        ASSERT_NE(trophies, nullptr) << "made by the shop once its fade to dark is over";
        EXPECT_EQ(trophies->param, kTrophyAllDevices);
        EXPECT_GT(trophies->frames, 0) << "and current";
        EXPECT_EQ(profile().new_trophy, kTrophyAllDevices);
        EXPECT_EQ(profile().return_module, kScreenShop);
        EXPECT_FALSE(profile().trophies[kTrophyAllDevices]) << "the trophies screen sets it as it presents it";
        // Level play must not have been current even for one frame between the shop and the
        // trophies.
        EXPECT_EQ(game->frames, 0);
        ASSERT_TRUE(ShopAlive()) << "kept under the trophies screen";
        // Back from the trophies: the same visit goes on.
        Frames(kSettleFrames);
        EXPECT_EQ(shop->GetState(), ShopState::Open);
        // The visit count was reset to 0 for this case, so coming back from the trophies must not
        // have raised it to 2.
        EXPECT_EQ(profile().number_visit_shop, 1) << "one visit, counted once";
    }
}

TEST_F(ShopTest, ContinueAndEscapeLeaveToLevelPlay) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "continue");
        Open();
        const int before = game->frames;
        if (escape)
            Escape();
        else
            Click(shop->GetContinueButton());
        EXPECT_GT(game->frames, before) << "level play is current again";
        EXPECT_EQ(game->param, 0) << "and the one that was there";
        EXPECT_FALSE(ShopAlive()) << "the shop is gone";
        // ShopAlive() has just asked for a screen that is gone, so level play is made current
        // again before the next round.
        g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    }
}

TEST_F(ShopTest, OneTipPerVisitTheFirstThenByVisitNumber) {
    struct Case {
        int visitsBefore;
        int tip;  // -1: none
    };
    // Visits 1 to 8 are due tips 5 to 12, one each, and the ninth has none left. The cases take
    // both ends of that range and the visit just past it.
    const Case cases[] = {{0, 5}, {1, 6}, {7, 12}, {8, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("visit " + std::to_string(c.visitsBefore + 1));
        profile().showTips = true;
        profile().tips = {};
        // Only the first visit's tip is still due on later visits when it was never shown.
        if (c.visitsBefore > 0) profile().tips[5] = true;
        profile().number_visit_shop = c.visitsBefore;
        g_modulManager.PushRequest({ModulRequest::Create, kScreenShop, 0});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenShop, 0});
        Frames(kSettleFrames);
        EXPECT_EQ(profile().number_visit_shop, c.visitsBefore + 1);
        std::shared_ptr<WinTips> tip = Dialog<WinTips>();
        if (c.tip < 0) {
            EXPECT_EQ(tip, nullptr);
            // The flag is static and so outlives a shop. The case before this one showed a tip, so
            // a false here means the new visit has reset it.
            EXPECT_FALSE(T_Shop::WasTipShown());
            continue;
        }
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(profile().tips[c.tip]) << "tip " << c.tip << " shown";
        // Tip 5 is left out of this check because it was marked as shown above for the later
        // visits.
        for (int other = 6; other <= 12; ++other) {
            if (other != c.tip) {
                EXPECT_FALSE(profile().tips[other]) << "tip " << other;
            }
        }
        // Closed, no second tip comes in the same visit, though the next is due.
        profile().tips[c.tip + 1 <= 12 ? c.tip + 1 : 6] = false;
        Click(tip->GetCloseButton());
        Frames(kSettleFrames);
        EXPECT_EQ(shop->GetOpenDialog(), nullptr);
    }
}

TEST_F(ShopTest, CloseRequestAsksFirstAndSavesNothing) {
    Open();
    // The first request is refused and opens the question. The second, made while the question is
    // still open, is granted and sets the quit request and code.
    EXPECT_FALSE(g_modulManager.OnExit());
    ASSERT_NE(Dialog<WinQuestion>(), nullptr);
    EXPECT_FALSE(g_quitRequest);
    EXPECT_TRUE(g_modulManager.OnExit()) << "the second request consents";
    EXPECT_TRUE(g_quitRequest);
    EXPECT_EQ(g_quitCode, 1);
    EXPECT_FALSE(testutil::Exists(g_userDataDir + "/profiles.lua"));
}

}  // namespace

// The player's name sits in the band between the ring round the avatar (the back picture's ring,
// down to y 148) and the gold rule under the player (y 176), not over the ring.
TEST_F(ShopTest, PlayerNameClearsTheAvatarRing) {
    constexpr float kRingBottom = 148, kRuleTop = 176, kPanelRight = 286;
    profile().name = "Anna";
    Open();
    Frame();
    int glyphs = 0;
    // Picks the font quads of the left panel by their middle height, from y 60 down to the rule,
    // and then holds each corner to the narrower band of 148 to 176. The wider pick matters: a
    // letter drawn over the ring, say with its middle at 120, is caught and fails instead of being
    // skipped.
    for (const hgeQuad& q : hge.quads) {
        // rfind with position 0 matches only at the start of the path, so this keeps textures from
        // the fonts folder.
        if (hge.textures[q.tex].file.rfind("media/fonts/", 0) != 0) continue;
        const float midY = (q.v[0].y + q.v[2].y) / 2;
        if (q.v[0].x > kPanelRight || midY < 60 || midY > kRuleTop) continue;
        ++glyphs;
        for (const hgeVertex& v : q.v) {
            EXPECT_GE(v.y, kRingBottom);
            EXPECT_LE(v.y, kRuleTop);
        }
    }
    // The count guards the loop itself: with no glyph found, or one placed below the rule and so
    // skipped, the corner checks alone would still pass.
    EXPECT_EQ(glyphs, 4) << "one glyph a letter of the name";
}
