#include <cstdio>

#include "platform/sdl_hge_service.h"

namespace sdl_hge {

// The file stays open for the run; each line is flushed, so a crash or a reader sees every line.
void SdlHge::OpenLog() {
    if (logFile_ || logPath_.empty()) return;
    logFile_ = std::fopen(logPath_.c_str(), logStarted_ ? "a" : "w");
    if (logFile_) logStarted_ = true;
}

void SdlHge::CloseLog() {
    if (logFile_) std::fclose(logFile_);
    logFile_ = nullptr;
}

void SdlHge::System_Log(const char* text) {
    OpenLog();
    if (!logFile_) return;
    std::fputs(text ? text : "", logFile_);
    std::fputc('\n', logFile_);
    std::fflush(logFile_);
}

}  // namespace sdl_hge
