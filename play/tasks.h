// The visitors of one level and their tasks. Each visitor wants so many elements of one or more
// kinds and has a patience time; the task manager brings the visitors to the counter one after
// another and runs each through five phases: start pause, appear, active (the task takes
// elements), then fail or complete. It decides serving and failing, scores the visitor's
// satisfaction, hands each new visitor to the timer, the customer and the device offer, and
// draws one slot per subtask. The task list starts with an empty placeholder, so the first
// visitor is position 1 and "all done" is the position past the end.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/drawable.h"

class LuaValue;
class TBinaryReader;
class TBinaryWriter;

constexpr int kMaxSubtasks = 10;  // one slot and one add effect per subtask
constexpr int kMaxNeeded = 999;   // elements of one kind a visitor may want

enum class TaskPhase : int { StartPause = 0, Appear = 1, Active = 2, Fail = 3, Complete = 4 };

struct SubTask {
    std::int32_t kind = 0;
    std::int32_t needed = 0;
    std::int32_t collected = 0;  // never above needed
    bool operator==(const SubTask&) const = default;
};

struct VisitorTask {
    std::vector<SubTask> subtasks;  // in slot order
    std::int32_t time = 0;          // patience, ms
    bool operator==(const VisitorTask&) const = default;
};

// The slots' sprites, effects and the wake-up click (the level screen is built / destroyed).
void Tasks_InitDisplay();
void Tasks_ReleaseDisplay();

// The level's "tasks": entry i has "time" and {kind, count} pairs. Also sets up the level's
// device order and customer sequence for its visitors. A patience beyond kMaxPatienceMs or a count
// beyond kMaxNeeded is logged and kept to its bound, so a saved game holds only what the checks of
// its reading accept.
void Tasks_LoadLevel(const LuaValue& level);

// Once per play frame, after the timer and before the customer.
void Tasks_Update();
// Once per drawn frame, after the timer and before the customer.
void Tasks_Render();

bool Tasks_IsActive();
bool Tasks_AllVisitorsDone();
// 0 before the first visitor, then 1..n.
int Tasks_GetVisitorIndex();
// Collected over needed of the current visitor's subtasks; 1.0 when nothing is needed.
float Tasks_GetProgress();
// The task takes elements and the first subtask of the kind is not full yet.
bool Tasks_IsNeeded(int kind);
// Where the element picture of the first subtask of the kind stands; (0, 0) when there is none.
TPointF Tasks_GetElementTarget(int kind);
// A collected element's flight arrived: the first subtask of its kind takes up to `amount`.
void Tasks_ElementCollected(int kind, int amount);

TaskPhase Tasks_GetPhase();
const std::vector<VisitorTask>& Tasks_GetList();

// The saved fields: every task of the list (the placeholder included) and the position.
struct TasksSave {
    std::vector<VisitorTask> list;
    std::int32_t current = 0;
};
void Tasks_Save(TBinaryWriter& out);
// Reads the fields and checks them against the loaded level: as many tasks as it has, at most
// 10 subtasks each, kinds with a colour, counts in 0..kMaxNeeded and collected ones up to them,
// patience in 0..kMaxPatienceMs, the position on a visitor. False, with the reader marked failed
// and a log line, when they can't be used.
bool Tasks_Read(TBinaryReader& in, TasksSave& save);
// The visitor at the position resumes in its active phase.
void Tasks_Apply(const TasksSave& save);
