// The game's own Lua state (game data, formulas, the user's options, profiles and high scores)
// and LuaValue, a handle on one slot of its stack whose conversions throw on a type mismatch.
// Values live in stack slots 1 to 20 only; releasing a value leaves a marker in its slot, and the
// markers on the top of the stack are popped at once. Every call into Lua is protected: a Lua
// error comes back from lua_pcall and is thrown as one of the ORBE errors on our side.
#pragma once

#include <string>
#include <vector>

struct lua_State;

constexpr int kLuaValueSlots = 20;

class ORBE_LuaError {
public:
    ORBE_LuaError() = default;
    explicit ORBE_LuaError(std::string message) : message_(std::move(message)) {}
    virtual ~ORBE_LuaError() = default;
    std::string GetMessage() const { return message_; }

private:
    std::string message_;
};

class ORBE_LuaCreationError : public ORBE_LuaError {
public:
    ORBE_LuaCreationError();
};

class ORBE_LuaDoFileError : public ORBE_LuaError {
public:
    explicit ORBE_LuaDoFileError(const std::string& path, std::string luaMessage = "");
    // What Lua reported (file, line, error); kept apart so the message stays the path alone.
    const std::string& GetLuaMessage() const { return luaMessage_; }

private:
    std::string luaMessage_;
};

class ORBE_LuaConvertError : public ORBE_LuaError {
public:
    ORBE_LuaConvertError(const std::string& wantedType, const std::string& foundType);
};

class ORBE_LuaIndexError : public ORBE_LuaError {
public:
    explicit ORBE_LuaIndexError(const std::string& foundType);
};

class LuaFile;

// Owns its stack slot from creation to destruction; not copied. Made only by LuaFile::GetGlobal,
// LuaValue::Index and LuaValue::Field, usually as a chain of temporaries:
//   g_gameLua.GetGlobal("game").Field("timer_glass_dxy").Index(1).ToFloat()
class LuaValue {
public:
    ~LuaValue();
    LuaValue(const LuaValue&) = delete;
    LuaValue& operator=(const LuaValue&) = delete;

    int ToInt() const;
    float ToFloat() const;
    bool ToBool() const;
    std::string ToString() const;  // a number is turned into its text in the slot itself
    int Length() const;
    LuaValue Index(int i) const;
    LuaValue Field(const std::string& key) const;

private:
    friend class LuaFile;
    LuaValue(std::vector<int>* useCounts, lua_State* L, int slot);
    // Takes the value just pushed; a slot above 20 pops it and throws std::out_of_range.
    static LuaValue AtTop(std::vector<int>* useCounts, lua_State* L);
    std::string TypeName() const;
    void Release();

    std::vector<int>* useCounts_;
    lua_State* L_;
    int slot_;
};

class LuaFile {
public:
    LuaFile();
    ~LuaFile();
    LuaFile(const LuaFile&) = delete;
    LuaFile& operator=(const LuaFile&) = delete;

    // A new state with the standard libraries; one opened before is closed first.
    void Open();
    // Stays owned here and valid for the whole run.
    lua_State* GetState() const { return L_; }

    // Runs a data file of the game with the standard libraries.
    void DoFile(const std::string& path);
    // Runs a user file (outside input) in an empty environment, binary chunks refused, then copies
    // only the named globals into the game's state. Fails as DoFile does; nothing is copied then.
    void DoUserFile(const std::string& path, const std::vector<std::string>& globals);

    LuaValue GetGlobal(const std::string& name);

    // Calls a global Lua function with int arguments for its one number result (0 when it returns
    // something else), truncated toward zero. A Lua error inside is logged with its traceback and
    // thrown as ORBE_LuaError carrying the Lua message.
    int CallFunction(const std::string& name, int arg);
    int CallFunction2(const std::string& name, int arg1, int arg2);

private:
    int Call(const std::string& name, const int* args, int count);

    lua_State* L_ = nullptr;
    std::vector<int> useCounts_;
};

extern LuaFile g_gameLua;

// LuaFile::DoUserFile over any state, for modules handed a bare state: false with `error` set
// when the file can't be read or fails, and then nothing is copied.
bool Lua_DoUserFile(lua_State* L, const std::string& path, const std::vector<std::string>& globals,
                    std::string& error);
