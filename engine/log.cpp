/*
 * Formats log lines and hands them to one replaceable sink; without a sink they are dropped. The
 * variadic functions build a message of bounded length, add the stamp and mark where wanted, and
 * pass it to Emit. The stamp comes from g_log.clock, which moves only when LOG_AddTime is called,
 * so lines logged within one frame can share a time.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/timing.h"

namespace {

struct LogState {
    std::int32_t clock = 0;
    LogSink sink = nullptr;
} g_log;

void Emit(const char* line) {
    if (g_log.sink) g_log.sink(line);
}

std::string FormatMessage(const char* format, va_list args) {
    char message[kLogBufferSize];
    // vsnprintf cuts an overlong message and still terminates it, so the conversion to a string is
    // bounded.
    std::vsnprintf(message, sizeof message, format, args);
    return message;
}

// The finished line shares the message's limit of 255 characters.
std::string Cut(std::string line) {
    if (line.size() > kLogBufferSize - 1) line.resize(kLogBufferSize - 1);
    return line;
}

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

// Peels off hours, minutes and seconds by remainder: 3723004 ms leaves 123004 after 1 hour, then
// 3004 after 2 minutes, giving "01:02:03:004".
std::string LOG_TimeText(std::int32_t clockMs) {
    int hours = clockMs / 3600000;
    int rest = clockMs % 3600000;
    int minutes = rest / 60000;
    rest %= 60000;
    int seconds = rest / 1000;
    int millis = rest % 1000;
    std::string ms = (millis < 10 ? "00" : millis < 100 ? "0" : "") + std::to_string(millis);
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds) + ":" + ms;
}

void LOG_Print(int level, const char* tag, const char* func, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);
    // A level that is neither error nor warning gets the ordinary mark.
    const char* mark = level == LOG_ERROR ? " [ ERROR :( ] " : level == LOG_WARNING ? " [ WARNING :| ] " : " [ :) ] ";
    Emit(Cut("{" + LOG_TimeText(g_log.clock) + "}" + mark + tag + "." + func + ": " + message).c_str());
}

void LOG_PrintTime(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);
    Emit(Cut("{" + LOG_TimeText(g_log.clock) + "} " + message).c_str());
}

void LOG_PrintPlain(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);
    // Nothing is added to the message, so its own limit is enough and no Cut is needed.
    Emit(message.c_str());
}

void LOG_ResetClock() { g_log.clock = 0; }
void LOG_AddTime() { g_log.clock += g_frameDelta; }
std::int32_t LOG_GetClock() { return g_log.clock; }
void LOG_SetSink(LogSink sink) { g_log.sink = sink; }
