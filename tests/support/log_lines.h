// Engine log lines caught for tests that look for a message: LOG_SetSink(logtest::Capture) sends
// every line to logtest::g_lines, which a test clears when it starts.
#pragma once

#include <string>
#include <vector>

namespace logtest {

extern std::vector<std::string> g_lines;
void Capture(const char* line);
// How many caught lines hold `part`.
int Logged(const std::string& part);
// The caught lines that hold `part`.
std::vector<std::string> Matching(const std::string& part);

}  // namespace logtest
