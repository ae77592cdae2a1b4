#include "shell/lua_record.h"

#include <cstdio>

std::string LuaQuote(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                // Always three digits: a digit that follows in the text can't join the escape.
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(byte));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}
