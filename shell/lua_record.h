// Records kept as Lua tables (profiles): read from the table on a Lua stack, written back as the
// text of a table constructor. Text that comes from the player (a profile's name) goes into
// generated Lua only through LuaEscape or LuaQuote, so it can never end the literal it stands in.
#pragma once

#include <string>

struct lua_State;

class TLuaRecord {
public:
    std::string name;
    int id = 0;

    // A new copy, owned by the caller.
    virtual TLuaRecord* Clone() const = 0;
    virtual ~TLuaRecord() = default;
    // Reads the record from the table on the top of the stack; the stack is left as it was.
    virtual void Load(lua_State* L) = 0;
    // The record as the text of a Lua table constructor.
    virtual std::string Save() const = 0;
};

// The contents of a double-quoted Lua string literal that reads back as exactly `text`:
// backslash and double quote get a backslash, bytes below 32 become \ddd, everything else is kept.
std::string LuaEscape(const std::string& text);
// LuaEscape's text between double quotes.
std::string LuaQuote(const std::string& text);
