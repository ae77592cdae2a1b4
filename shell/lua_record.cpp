#include "shell/lua_record.h"

#include <cstdio>

std::string LuaEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            // Always three digits: a digit that follows in the text can't join the escape.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(byte));
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

std::string LuaQuote(const std::string& text) { return '"' + LuaEscape(text) + '"'; }
