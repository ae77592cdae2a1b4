/*
 * Keeps caught lines in one process-wide list and searches it by plain, case-sensitive substring,
 * so an empty `part` matches each line held.
 */
#include "tests/support/log_lines.h"

namespace logtest {

std::vector<std::string> g_lines;

void Capture(const char* line) { g_lines.emplace_back(line); }

std::vector<std::string> Matching(const std::string& part) {
    std::vector<std::string> lines;
    for (const auto& line : g_lines)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

int Logged(const std::string& part) { return static_cast<int>(Matching(part).size()); }

}  // namespace logtest
