// Input actions: handles into a fixed table, each bound to up to eight (device, key) pairs of the
// input layer and asked once per frame whether it went down (with auto-repeat), came up, or was
// pressed twice in quick succession. A fresh or reset action ignores a press that is already held
// until every binding has been released.
#pragma once

constexpr int kMaxActions = 1000;
constexpr int kMaxActionBindings = 8;

void ACT_InitAll();
// firstRepeatMs is both the repeat interval and the first repeat's delay; negative: no repeat.
int ACT_Create(int firstRepeatMs);
void ACT_Delete(int id);
void ACT_Add(int id, int device, int key);
void ACT_SetFirstRepeatTime(int id, int ms);

bool ACT_IsDown(int id);
bool ACT_IsUp(int id);
bool ACT_IsDoubleDown(int id);

void ACT_ResetFull(int id);
void ACT_ResetAll();
