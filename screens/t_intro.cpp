#include "screens/t_intro.h"

#include <string>

#include "engine/desc_reader.h"
#include "engine/input.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/video.h"
#include "shell/lua_file.h"
#include "shell/screen_fade.h"

namespace {

constexpr float kOwnPosition = -10000.0f;
constexpr int kNotGiven = -1000;
constexpr int kSkipFirstRepeatMs = 100;
constexpr int kTextFadeMs = 300;
constexpr int kSoundsAtPercent = 33;
constexpr int kMenuAtPercent = 66;
constexpr int kLastPercent = 100;

constexpr const char* kLogoPrefix = "logo_";
constexpr const char* kAppearFx = "intro_appear";
constexpr const char* kDisappearFx = "intro_disappear";

int IntroValue(const char* key) { return g_gameLua.GetGlobal("intro").Field(key).ToInt(); }

// Asked of the data first: running out of logos is the sequence's normal end, not a failed load
// for the log. A logo that is described but won't load is still the engine's error to report.
int LoadLogo(int number) {
    std::string name = kLogoPrefix + std::to_string(number);
    if (!KDescReader({"SPRITES", name}).Found()) return -1;
    return VID_LoadSprite(name.c_str());
}

void StartEffect(CFX& effect, const char* name) {
    effect.StartByName(name, kNotGiven, kNotGiven, kNotGiven, kNotGiven);
}

}  // namespace

std::unique_ptr<T_Modul> T_Intro::Create(int /*param*/) { return std::make_unique<T_Intro>(); }

T_Intro::T_Intro()
    : background_("intro_back"),
      bar_("intro_progress_bar"),
      loadingText_("intro_loading"),
      anyKeyText_("intro_anykey"),
      skip_(ORB_Act::kPressed, kSkipFirstRepeatMs) {
    bar_.SetRect(0, 0, 1, static_cast<int>(bar_.GetHeight()));
    loadingText_.SetVisible(true, 0);
    anyKeyText_.SetVisible(false, 0);
    skip_.AddKey(kDeviceMouse, kMouseRight);
    skip_.AddKey(kDeviceMouse, kMouseLeft);
    skip_.AddKey(kDeviceKeyboard, kAnyKey);
}

T_Intro::~T_Intro() {
    if (logo_ != -1) VID_DeleteSprite(logo_);
}

void T_Intro::Process() {
    Update();
    Draw();
}

bool T_Intro::StayIsOver() {
    // The wait is not stepped in a frame the key ends it.
    return skip_.IsTriggered() || wait_.Step();
}

void T_Intro::Update() {
    switch (state_) {
    case kStartMusic:
        SND_PlayMusic("music_1", kNotGiven, kNotGiven);
        state_ = kNextLogo;
        break;
    case kNextLogo:
        logo_ = LoadLogo(++logoNumber_);
        if (logo_ == -1) {
            state_ = kStartLoadingPicture;
        } else {
            StartEffect(effect_, kAppearFx);
            state_ = kLogoAppearing;
        }
        break;
    case kLogoAppearing:
        // Keys are not asked while the logo comes in, so one pressed then cannot shorten its stay.
        if (effect_.Update(-1.0f)) {
            wait_.Set(IntroValue("logo_time_to_live"));
            state_ = kLogoShown;
        }
        break;
    case kLogoShown:
        if (StayIsOver()) state_ = kLogoStartDisappear;
        break;
    case kLogoStartDisappear:
        StartEffect(effect_, kDisappearFx);
        state_ = kLogoDisappearing;
        break;
    case kLogoDisappearing:
        if (effect_.Update(-1.0f)) {
            VID_DeleteSprite(logo_);
            logo_ = -1;
            state_ = kNextLogo;
        }
        break;
    case kStartLoadingPicture:
        StartEffect(effect_, kAppearFx);
        state_ = kLoadingPictureAppearing;
        break;
    case kLoadingPictureAppearing:
        if (effect_.Update(-1.0f)) state_ = kLoading;
        break;
    case kLoading:
        LoadingStep();
        break;
    case kWaitForKey:
        if (StayIsOver()) state_ = kStartFadeOut;
        break;
    case kStartFadeOut:
        ScreenFade_Start(true, "screen_out");
        state_ = kFadingOut;
        break;
    case kFadingOut:
        // Once: the requests leave this screen in the manager's next pass.
        if (!handedOver_ && !SCRCONV_IsFadingDark()) {
            handedOver_ = true;
            g_modulManager.PushRequest({ModulRequest::Delete, kScreenIntro, 0});
            g_modulManager.PushRequest({ModulRequest::Change, kScreenMainMenu, 0});
        }
        break;
    default:
        break;
    }
}

void T_Intro::LoadingStep() {
    int width = static_cast<int>(bar_.GetWidth() * static_cast<float>(percent_) * 0.01f);
    if (width <= 1) width = 1;
    bar_.SetRect(0, 0, width, static_cast<int>(bar_.GetHeight()));
    if (percent_ == kSoundsAtPercent) {
        // Every sound of the table: the effects' group and the music's (looped samples and modules).
        SND_LoadAll(SND_SAMPLE);
        SND_LoadAll(SND_MUSIC);
    }
    // The menu is built at the start of the next frame while this screen stays current.
    if (percent_ == kMenuAtPercent) g_modulManager.PushRequest({ModulRequest::Create, kScreenMainMenu, 0});
    if (++percent_ > kLastPercent) {
        loadingText_.SetVisible(false, kTextFadeMs);
        anyKeyText_.SetVisible(true, kTextFadeMs);
        wait_.Set(IntroValue("time_wait_to_click"));
        state_ = kWaitForKey;
    }
}

void T_Intro::Draw() {
    VID_Clear(0, 0, 0);
    bool fading = !effect_.IsOver();
    if (fading) VID_SetGlobalColor(effect_.GetColorA(), effect_.GetColorR(), effect_.GetColorG(), effect_.GetColorB());
    if (state_ >= kLoadingPictureAppearing) {
        background_.Draw(kOwnPosition, kOwnPosition, 0, 1, 1);
        bar_.Draw(kOwnPosition, kOwnPosition, 0, 1, 1);
        loadingText_.Render(kOwnPosition, kOwnPosition, 0, 1, 1);
        anyKeyText_.Render(kOwnPosition, kOwnPosition, 0, 1, 1);
    } else if (logo_ != -1) {
        VID_DrawInt(logo_, kNotGiven, kNotGiven, 0);
    }
    if (fading) VID_ResetGlobalColor();
}
