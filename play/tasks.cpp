#include "play/tasks.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/fx.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "play/customer.h"
#include "play/jewel.h"
#include "play/visitor_common.h"
#include "play/visitor_host.h"
#include "play/visitor_timer.h"
#include "shell/color.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"
#include "shell/orb_act.h"
#include "shell/profile.h"
#include "shell/sprite_object.h"
#include "shell/streams.h"

namespace {

constexpr const char* kTag = "TASKS";
constexpr int kColours = 6;             // colour indexes of the element kinds, 0..5
constexpr int kMaxSatisfaction = 5;     // a served visitor in the best mood
constexpr int kFailedSatisfaction = 1;  // what a failed visitor still counts
constexpr int kNotGiven = -1000;
constexpr int kFillMargin = 2;    // the gauge's fill stops short of the top by this much
constexpr int kHighlightRows = 2;  // the bright line over the fill
constexpr int kHighlightAlpha = 150;
constexpr int kMouseDevice = 3;
constexpr int kLeftButton = 4;
constexpr int kWakeUpFirstRepeatMs = 100;
// A served visitor's successor waits for the made device's flight at most this long, as the
// level's scripts wait on an effect: a flight that never ends (a frame not drawn) can't hold the
// level forever.
constexpr int kFlightWaitFrames = 1800;

struct Display {
    bool ready = false;
    std::unique_ptr<TSprite> empty;  // "task_indicator_black"
    std::unique_ptr<TSprite> done;
    std::unique_ptr<TSprite> fill[kColours];
    std::unique_ptr<TSprite> bright[kColours];
    std::unique_ptr<TSprite> collect[kColours];
    // The current visitor's element pictures and their colours, in slot order.
    std::vector<std::unique_ptr<TSprite>> subtaskSprites;
    std::vector<int> subtaskColours;
    std::vector<std::unique_ptr<TSprite>> collectedSprites;
    CFX slotFx[kMaxSubtasks];
    CFX addFx[kMaxSubtasks];
    float elementScale = 1.0f;
    std::unique_ptr<ORB_Act> wakeUp;
};

struct TaskManager {
    std::vector<VisitorTask> list{VisitorTask{}};
    int current = 0;
    bool active = false;
    TaskPhase phase = TaskPhase::StartPause;
    TaskPhase lastPhase = TaskPhase::StartPause;
    int startStep = 0;
    int appearStep = 0;
    int failStep = 0;
    int completeStep = 0;
    int startPause = 0;
    int appearPause = 0;
    int failPause = 0;
    int completePause = 0;
    int flightWait = 0;  // frames the complete phase has waited for the device's flight
    Display display;
} g_tasks;

// "tasks".key[index] as a point.
TPointF TasksPoint(const char* key, int index) {
    LuaValue point = g_gameLua.GetGlobal("tasks").Field(key).Index(index);
    return {point.Index(1).ToFloat(), point.Index(2).ToFloat()};
}

int ElementColour(int kind) { return g_gameLua.CallFunction("getElementColor", kind); }
bool KnownColour(int colour) { return colour >= 0 && colour < kColours; }

bool PastEnd() { return g_tasks.current >= static_cast<int>(g_tasks.list.size()); }

VisitorTask* Current() {
    if (g_tasks.current < 0 || PastEnd()) return nullptr;
    return &g_tasks.list[g_tasks.current];
}

std::vector<SubTask>& Subtasks() {
    static std::vector<SubTask> none;
    VisitorTask* task = Current();
    return task ? task->subtasks : none;
}

int SlotCount() { return std::min(static_cast<int>(Subtasks().size()), kMaxSubtasks); }

bool Full(const SubTask& s) { return s.collected >= s.needed; }

int SlotColour(int slot) {
    const std::vector<int>& colours = g_tasks.display.subtaskColours;
    return slot < static_cast<int>(colours.size()) ? colours[slot] : 0;
}

void DrawAt(TSprite* sprite, float x, float y, float scale = 1.0f) {
    if (sprite) sprite->Draw(x, y, 0.0f, scale, scale);
}

TColor FxColor(const CFX& fx) { return TColor(fx.GetColorA(), fx.GetColorR(), fx.GetColorG(), fx.GetColorB()); }

void StartSlotEffects(const char* prefix) {
    for (int s = 0; s < SlotCount(); ++s)
        g_tasks.display.slotFx[s].StartByName(Numbered(prefix, s), kNotGiven, kNotGiven, kNotGiven, kNotGiven);
}

// Steps the current visitor's slot effects; true when all are over (at once without subtasks).
bool StepSlotEffects() {
    bool allOver = true;
    for (int s = 0; s < SlotCount(); ++s)
        if (!g_tasks.display.slotFx[s].Update(-1.0f)) allOver = false;
    return allOver;
}

// Counts down; true in the frame in which the count reaches 0 or less.
bool CountDown(int& countdown) {
    countdown -= g_frameDelta;
    return countdown <= 0;
}

void Tasks_BuildSubtaskSprites() {
    Display& d = g_tasks.display;
    d.subtaskSprites.clear();
    d.subtaskColours.clear();
    for (const SubTask& s : Subtasks()) {
        d.subtaskSprites.push_back(d.ready ? MakeElementSprite(s.kind) : nullptr);
        int colour = ElementColour(s.kind);
        d.subtaskColours.push_back(KnownColour(colour) ? colour : 0);
    }
}

// The element and bonus respawners and the HUD follow the visitor at the counter.
void FollowCurrentVisitor() {
    TVisitorHost& host = VisitorHost();
    host.SetVisitorNumber(g_tasks.current);
    host.ReloadRespawners(g_tasks.current);
}

void Tasks_NextVisitor() {
    ++g_tasks.current;
    if (PastEnd()) {
        g_tasks.current = static_cast<int>(g_tasks.list.size());
        g_tasks.phase = TaskPhase::StartPause;
        g_tasks.lastPhase = TaskPhase::StartPause;
        return;
    }
    const VisitorTask& task = g_tasks.list[g_tasks.current];
    Timer_SetMax(task.time);
    Timer_SetLeft(task.time);
    Customer_Next();
    Jewel_Next();
    Tasks_BuildSubtaskSprites();
    g_tasks.display.collectedSprites.clear();
    FollowCurrentVisitor();
    g_tasks.phase = TaskPhase::Appear;
}

void Tasks_UpdateStartPause() {
    if (g_tasks.startStep == 0) {
        if (PastEnd()) return;  // the level is over
        g_tasks.startPause = GameInt("task_start_pause_1");
        g_tasks.startStep = 1;
    }
    if (CountDown(g_tasks.startPause)) {
        g_tasks.startStep = 0;
        Tasks_NextVisitor();
    }
}

void Tasks_UpdateAppear() {
    switch (g_tasks.appearStep) {
    case 0:
        StartSlotEffects("task_appear_");
        g_tasks.appearStep = 2;
        break;
    case 2:
        if (StepSlotEffects()) {
            g_tasks.appearPause = GameInt("task_start_pause_2");
            g_tasks.appearStep = 4;
        }
        break;
    default:
        if (CountDown(g_tasks.appearPause)) {
            g_tasks.phase = TaskPhase::Active;
            g_tasks.active = true;
            g_tasks.appearStep = 0;
        }
        break;
    }
}

void AddSatisfaction(int points) {
    VisitorHost().AddSatisfaction(points);
    TProfile* profile = Profiles_GetActive();
    profile->total_visitor_satisfaction += points;
    profile->total_visitors_served += 1;
}

void Tasks_CheckProgress() {
    Display& d = g_tasks.display;
    if (d.wakeUp && d.wakeUp->IsTriggered()) Timer_SetPaused(false);
    for (CFX& fx : d.addFx) fx.Update(-1.0f);

    TVisitorHost& host = VisitorHost();
    // A potion on its way to the timer may still change the outcome: no decision until it lands.
    if (host.HasPendingFlights()) return;
    const std::vector<SubTask>& subtasks = Subtasks();
    bool served = std::all_of(subtasks.begin(), subtasks.end(), Full);
    if (served) {
        // Saved while the task is still active, so a resumed game takes this decision again.
        host.SaveLevelGame();
        Jewel_Created();
        Timer_SetPaused(true);
        g_tasks.active = false;
        AddSatisfaction(kMaxSatisfaction - Timer_GetMoodIndex());
        g_tasks.phase = TaskPhase::Complete;
        return;
    }
    if (Timer_GetLeft() <= 0) {
        host.SaveLevelGame();
        Customer_Leave();
        Jewel_Disappear();
        g_tasks.active = false;
        AddSatisfaction(kFailedSatisfaction);
        g_tasks.phase = TaskPhase::Fail;
    }
}

void Tasks_UpdateFail() {
    switch (g_tasks.failStep) {
    case 0:
        StartSlotEffects("task_disappear_");
        g_tasks.failStep = 1;
        break;
    case 1:
        if (StepSlotEffects()) {
            g_tasks.failPause = GameInt("task_fail_pause");
            g_tasks.failStep = 2;
        }
        break;
    default:
        if (CountDown(g_tasks.failPause)) {
            g_tasks.failStep = 0;
            Tasks_NextVisitor();
        }
        break;
    }
}

void Tasks_UpdateComplete() {
    switch (g_tasks.completeStep) {
    case 0:
        StartSlotEffects("task_disappear_");
        Jewel_Created();
        Timer_SetPaused(true);
        g_tasks.completeStep = 1;
        break;
    case 1:
        if (StepSlotEffects()) {
            g_tasks.completePause = GameInt("task_complete_pause");
            g_tasks.completeStep = 2;
        }
        break;
    default:
        // The next visitor replaces the device and the customer: it waits for the made device to
        // reach its customer and its price the panel, so neither the gift nor the payment is lost.
        if (!CountDown(g_tasks.completePause)) break;
        if (Jewel_IsFlying()) {
            if (++g_tasks.flightWait < kFlightWaitFrames) break;
            LOG_Print(LOG_WARNING, kTag, "Tasks_UpdateComplete",
                      "the made device's flight did not end; it is landed and the next visitor comes");
            Jewel_EndFlight();
        }
        g_tasks.flightWait = 0;
        Profiles_GetActive()->devices_sold += 1;
        if (Timer_GetMoodIndex() == 0) Profiles_GetActive()->happy_customers += 1;
        g_tasks.completeStep = 0;
        Tasks_NextVisitor();
        break;
    }
}

// --- Drawing ---

struct SlotPoints {
    TPointF element;
    TPointF indicator;
};

SlotPoints PointsOf(int slot) {
    return {TasksPoint("element_postions", slot + 1), TasksPoint("indicator_postions", slot + 1)};
}

void DrawElementAndGauge(int slot, const SlotPoints& at) {
    Display& d = g_tasks.display;
    if (slot < static_cast<int>(d.subtaskSprites.size()))
        DrawAt(d.subtaskSprites[slot].get(), at.element.x, at.element.y, d.elementScale);
    DrawAt(d.empty.get(), at.indicator.x, at.indicator.y);
}

// The fill gauge of a slot not yet full: `margin` keeps the fill under the highlight line.
void DrawFill(int slot, const SubTask& s, const SlotPoints& at, int margin, bool highlight) {
    Display& d = g_tasks.display;
    int colour = SlotColour(slot);
    TSprite* fill = d.fill[colour].get();
    if (!fill) return;
    int h = static_cast<int>(fill->GetHeight());
    int w = static_cast<int>(fill->GetWidth());
    int f = std::max(static_cast<int>(static_cast<long long>(s.collected) * h / s.needed) - margin, 1);
    int top = h - f;
    float x = at.indicator.x;
    float y = at.indicator.y;
    fill->SetRect(0, top, w, f);
    DrawAt(fill, x, y + static_cast<float>(top));
    if (highlight) {
        fill->SetRect(0, top - kHighlightRows, w, kHighlightRows);
        fill->SetColor(kHighlightAlpha, 255, 255, 255);
        DrawAt(fill, x, y + static_cast<float>(top - kHighlightRows));
    }
    fill->SetRect(kNotGiven, kNotGiven, kNotGiven, kNotGiven);
    fill->SetColor(255, 255, 255, 255);
    if (!highlight) return;
    const CFX& add = d.addFx[slot];
    TSprite* bright = d.bright[colour].get();
    if (add.IsOver() || !bright) return;
    bright->SetColor(add.GetColorA(), 255, 255, 255);
    bright->SetRect(0, top, w, f);
    DrawAt(bright, x, y + static_cast<float>(top));
    bright->SetRect(kNotGiven, kNotGiven, kNotGiven, kNotGiven);
    bright->SetColor(255, 255, 255, 255);
}

void Tasks_RenderAppear() {
    for (int s = 0; s < SlotCount(); ++s) {
        ScopedColor tint(FxColor(g_tasks.display.slotFx[s]));
        DrawElementAndGauge(s, PointsOf(s));
    }
}

void Tasks_RenderActive() {
    Display& d = g_tasks.display;
    const std::vector<SubTask>& subtasks = Subtasks();
    for (int s = 0; s < SlotCount(); ++s) {
        SlotPoints at = PointsOf(s);
        if (Full(subtasks[s])) {
            DrawAt(d.done.get(), at.indicator.x, at.indicator.y);
            continue;
        }
        DrawElementAndGauge(s, at);
        DrawFill(s, subtasks[s], at, kFillMargin, true);
    }
    for (size_t k = 0; k < d.collectedSprites.size(); ++k) {
        TPointF at = TasksPoint("collected_element_coords", static_cast<int>(k) + 1);
        DrawAt(d.collectedSprites[k].get(), at.x, at.y);
    }
}

void Tasks_RenderFail() {
    const std::vector<SubTask>& subtasks = Subtasks();
    for (int s = 0; s < SlotCount(); ++s) {
        ScopedColor tint(FxColor(g_tasks.display.slotFx[s]));
        SlotPoints at = PointsOf(s);
        if (Full(subtasks[s])) {
            DrawAt(g_tasks.display.done.get(), at.indicator.x, at.indicator.y);
            continue;
        }
        DrawElementAndGauge(s, at);
        DrawFill(s, subtasks[s], at, 0, false);
    }
}

void Tasks_RenderComplete() {
    for (int s = 0; s < SlotCount(); ++s) {
        ScopedColor tint(FxColor(g_tasks.display.slotFx[s]));
        TPointF at = TasksPoint("indicator_postions", s + 1);
        DrawAt(g_tasks.display.done.get(), at.x, at.y);
    }
}

// The slot just filled: its sound, the sparks that fly off the gauge and the element's picture
// among the visitor's collected ones.
void LaunchFilledSlot(int slot) {
    Display& d = g_tasks.display;
    SND_Play("task_filled", kNotGiven);
    LuaValue tasks = g_gameLua.GetGlobal("tasks");
    int count = tasks.Field("sprites_to_launch").ToInt();
    float pause = tasks.Field("delta_pause").ToFloat();
    int colour = SlotColour(slot);
    TPointF at = TasksPoint("indicator_postions", slot + 1);
    TVisitorHost& host = VisitorHost();
    for (int k = 0; k < count; ++k) {
        CFX fx("element_collected", at.x, at.y, kFxParamNotGiven, kFxParamNotGiven);
        fx.SetPause(static_cast<int>(static_cast<float>(k) * pause), 0.0f);
        std::unique_ptr<TSprite> spark = d.collect[colour] ? d.collect[colour]->Clone() : nullptr;
        if (spark) host.AddFxAction(CreateFxEffectFromCfx(fx), std::move(spark));
    }
    if (d.ready) d.collectedSprites.push_back(CreateSpriteObject(Numbered("collected_element_", colour)));
    int placed = static_cast<int>(d.collectedSprites.size());
    if (placed == 0) return;
    TPointF where = TasksPoint("collected_element_coords", placed);
    host.AddParticles("device_element_add", static_cast<int>(where.x), static_cast<int>(where.y));
}

constexpr SaveCheck kCheck(kTag, "Tasks_Read", "tasks");

}  // namespace

void Tasks_InitDisplay() {
    Display& d = g_tasks.display;
    d.empty = CreateSpriteObject("task_indicator_black");
    d.done = CreateSpriteObject("task_indicator_done");
    for (int c = 0; c < kColours; ++c) {
        d.fill[c] = CreateSpriteObject(Numbered("task_indicator_fill_", c));
        d.bright[c] = CreateSpriteObject(Numbered("task_indicator_bright_", c));
        d.collect[c] = CreateSpriteObject(Numbered("task_indicator_collect_", c));
    }
    d.elementScale = g_gameLua.GetGlobal("tasks").Field("element_scale").ToFloat();
    d.wakeUp = std::make_unique<ORB_Act>(ORB_Act::kPressed, kWakeUpFirstRepeatMs);
    d.wakeUp->AddKey(kMouseDevice, kLeftButton);
    d.ready = true;
    Tasks_BuildSubtaskSprites();
}

void Tasks_ReleaseDisplay() { g_tasks.display = Display{}; }

void Tasks_LoadLevel(const LuaValue& level) {
    LuaValue tasks = level.Field("tasks");
    int n = tasks.Length();
    VisitorHost().SetVisitorTotal(n);
    g_tasks.list.assign(1, VisitorTask{});
    for (int i = 1; i <= n; ++i) {
        LuaValue entry = tasks.Index(i);
        VisitorTask task;
        task.time = entry.Field("time").ToInt();
        // What a saved game may hold is what a level can give: both keep to the same bounds.
        if (task.time < 0 || task.time > kMaxPatienceMs) {
            LOG_Print(LOG_ERROR, kTag, "Tasks_LoadLevel", "visitor %d: patience %d ms kept to 0..%d", i, task.time,
                      kMaxPatienceMs);
            task.time = std::clamp(task.time, 0, kMaxPatienceMs);
        }
        int m = entry.Length();
        for (int j = 1; j <= m; ++j) {
            LuaValue pair = entry.Index(j);
            SubTask s{pair.Index(1).ToInt(), pair.Index(2).ToInt(), 0};
            // A visitor shows ten slots at most, each in one of the six colours; what doesn't fit
            // could never be drawn, so it is left out rather than half shown.
            if (static_cast<int>(task.subtasks.size()) == kMaxSubtasks) {
                LOG_Print(LOG_ERROR, kTag, "Tasks_LoadLevel", "visitor %d: more than %d subtasks, the rest left out",
                          i, kMaxSubtasks);
                break;
            }
            if (!KnownColour(ElementColour(s.kind))) {
                LOG_Print(LOG_ERROR, kTag, "Tasks_LoadLevel", "visitor %d: kind %d has no colour, left out", i,
                          s.kind);
                continue;
            }
            if (s.needed < 0 || s.needed > kMaxNeeded) {
                LOG_Print(LOG_ERROR, kTag, "Tasks_LoadLevel", "visitor %d: %d of kind %d kept to 0..%d", i, s.needed,
                          s.kind, kMaxNeeded);
                s.needed = std::clamp(s.needed, 0, kMaxNeeded);
            }
            task.subtasks.push_back(s);
        }
        g_tasks.list.push_back(std::move(task));
    }
    g_tasks.active = false;
    g_tasks.current = 0;
    g_tasks.phase = TaskPhase::StartPause;
    g_tasks.lastPhase = TaskPhase::StartPause;
    Jewel_SetupLevel(n);
    Customer_SetupSequence(n);
    g_tasks.startStep = g_tasks.appearStep = g_tasks.failStep = g_tasks.completeStep = 0;
    g_tasks.flightWait = 0;
    Tasks_BuildSubtaskSprites();
    g_tasks.display.collectedSprites.clear();
}

void Tasks_Update() {
    g_tasks.lastPhase = g_tasks.phase;
    switch (g_tasks.phase) {
    case TaskPhase::StartPause: Tasks_UpdateStartPause(); break;
    case TaskPhase::Appear: Tasks_UpdateAppear(); break;
    case TaskPhase::Active: Tasks_CheckProgress(); break;
    case TaskPhase::Fail: Tasks_UpdateFail(); break;
    case TaskPhase::Complete: Tasks_UpdateComplete(); break;
    }
}

void Tasks_Render() {
    if (!g_tasks.display.ready) return;
    switch (g_tasks.lastPhase) {
    case TaskPhase::Appear: Tasks_RenderAppear(); break;
    case TaskPhase::Active: Tasks_RenderActive(); break;
    case TaskPhase::Fail: Tasks_RenderFail(); break;
    case TaskPhase::Complete: Tasks_RenderComplete(); break;
    case TaskPhase::StartPause: break;
    }
}

bool Tasks_IsActive() { return g_tasks.active; }

bool Tasks_AllVisitorsDone() { return PastEnd(); }

int Tasks_GetVisitorIndex() { return g_tasks.current; }

float Tasks_GetProgress() {
    long long collected = 0;
    long long needed = 0;
    for (const SubTask& s : Subtasks()) {
        collected += s.collected;
        needed += s.needed;
    }
    if (needed <= 0) return 1.0f;
    return static_cast<float>(static_cast<double>(collected) / static_cast<double>(needed));
}

bool Tasks_IsNeeded(int kind) {
    if (!g_tasks.active) return false;
    for (const SubTask& s : Subtasks())
        if (s.kind == kind) return !Full(s);
    return false;
}

TPointF Tasks_GetElementTarget(int kind) {
    const std::vector<SubTask>& subtasks = Subtasks();
    for (int s = 0; s < SlotCount(); ++s)
        if (subtasks[s].kind == kind) return TasksPoint("element_postions", s + 1);
    return {0.0f, 0.0f};
}

void Tasks_ElementCollected(int kind, int amount) {
    if (!g_tasks.active) return;
    std::vector<SubTask>& subtasks = Subtasks();
    auto it = std::find_if(subtasks.begin(), subtasks.end(), [kind](const SubTask& s) { return s.kind == kind; });
    if (it == subtasks.end() || Full(*it)) return;
    int slot = static_cast<int>(it - subtasks.begin());
    long long sum = static_cast<long long>(it->collected) + amount;
    it->collected = static_cast<std::int32_t>(std::clamp<long long>(sum, 0, it->needed));
    if (slot >= kMaxSubtasks) return;
    CFX& add = g_tasks.display.addFx[slot];
    if (add.IsOver()) add.StartByName("subtask_element_added", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
    if (Full(*it)) LaunchFilledSlot(slot);
}

TaskPhase Tasks_GetPhase() { return g_tasks.phase; }

const std::vector<VisitorTask>& Tasks_GetList() { return g_tasks.list; }

void Tasks_Save(TBinaryWriter& out) {
    std::int32_t count = static_cast<std::int32_t>(g_tasks.list.size());
    Transfer(out, count);
    for (const VisitorTask& task : g_tasks.list) {
        std::int32_t m = static_cast<std::int32_t>(task.subtasks.size());
        Transfer(out, m);
        for (const SubTask& s : task.subtasks) {
            Transfer(out, s.kind);
            Transfer(out, s.needed);
            Transfer(out, s.collected);
        }
        Transfer(out, task.time);
    }
    std::int32_t current = g_tasks.current;
    Transfer(out, current);
}

bool Tasks_Read(TBinaryReader& in, TasksSave& save) {
    std::int32_t count = 0;
    Transfer(in, count);
    if (in.Failed()) return kCheck.CutShort();
    // The level was loaded before its save is read: the save must be of a level of that size.
    int expected = static_cast<int>(g_tasks.list.size());
    if (count != expected) return kCheck.Reject(in, "task count differs from the level's", count);
    save.list.clear();
    for (int i = 0; i < count; ++i) {
        VisitorTask task;
        std::int32_t m = 0;
        Transfer(in, m);
        if (in.Failed()) return kCheck.CutShort();
        if (!kCheck.Within(in, "subtask count", m, 0, i == 0 ? 0 : kMaxSubtasks)) return false;
        for (int j = 0; j < m; ++j) {
            SubTask s;
            Transfer(in, s.kind);
            Transfer(in, s.needed);
            Transfer(in, s.collected);
            if (in.Failed()) return kCheck.CutShort();
            if (!KnownColour(ElementColour(s.kind))) return kCheck.Reject(in, "unknown element kind", s.kind);
            if (!kCheck.Within(in, "needed count", s.needed, 0, kMaxNeeded) ||
                !kCheck.Within(in, "collected count", s.collected, 0, s.needed))
                return false;
            task.subtasks.push_back(s);
        }
        Transfer(in, task.time);
        if (in.Failed()) return kCheck.CutShort();
        if (!kCheck.Within(in, "patience time", task.time, 0, kMaxPatienceMs)) return false;
        save.list.push_back(std::move(task));
    }
    Transfer(in, save.current);
    if (in.Failed()) return kCheck.CutShort();
    // Saved only while a visitor's task is active, so always on a visitor.
    return kCheck.Within(in, "position", save.current, 1, count - 1);
}

void Tasks_Apply(const TasksSave& save) {
    g_tasks.list = save.list;
    g_tasks.current = save.current;
    Tasks_BuildSubtaskSprites();
    g_tasks.display.collectedSprites.clear();
    FollowCurrentVisitor();
    g_tasks.startStep = g_tasks.appearStep = g_tasks.failStep = g_tasks.completeStep = 0;
    g_tasks.flightWait = 0;
    g_tasks.phase = TaskPhase::Active;
    g_tasks.lastPhase = TaskPhase::Active;
    g_tasks.active = true;
}

