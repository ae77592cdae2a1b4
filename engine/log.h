// The engine's log: time-stamped lines handed to the graphics service's log file. The time stamp
// is the log clock, which advances by the clamped frame delta: game time since open, not wall time.
#pragma once

#include <cstdint>
#include <string>

constexpr int LOG_ERROR = 0;
constexpr int LOG_INFO = 1;
constexpr int LOG_WARNING = 2;

constexpr int kLogBufferSize = 256;  // message and finished line, terminator included

void LOG_Print(int level, const char* tag, const char* func, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void LOG_PrintTime(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LOG_PrintPlain(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LOG_ResetClock();
void LOG_AddTime();

// The clock as "HH:MM:SS:mmm".
std::string LOG_TimeText(std::int32_t clockMs);
std::int32_t LOG_GetClock();

// Where the lines go; the engine points it at the graphics service. Tests may capture them.
using LogSink = void (*)(const char* line);
void LOG_SetSink(LogSink sink);
