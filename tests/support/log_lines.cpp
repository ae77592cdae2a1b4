#include "tests/support/log_lines.h"

namespace logtest {

std::vector<std::string> g_lines;

void Capture(const char* line) { g_lines.emplace_back(line); }

int Logged(const std::string& part) {
    int n = 0;
    for (const auto& line : g_lines)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace logtest
