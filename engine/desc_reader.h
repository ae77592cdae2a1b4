// Typed reads of one description of the engine data (a font, a control, a text, an image): a
// table found by a path of keys from the globals. Every look-up is raw, so nothing the data holds
// can run code or raise a Lua error outside a protected call. A read that doesn't find its value
// (missing or of another type) leaves the caller's variable as it was; a required one also marks
// the whole description as failed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

struct lua_State;

// Where a value sits in its table: a Lua index (1 is the first position) or a string key.
class KDescKey {
public:
    KDescKey(int index) : index_(index) {}
    KDescKey(const char* key) : key_(key) {}
    void Push(lua_State* L) const;

private:
    int index_ = 0;
    const char* key_ = nullptr;
};

class KDescReader {
public:
    // Finds globals[path[0]][path[1]]... in the settings store's state; Found is false when a
    // step is not a table. The stack is put back when the reader goes.
    explicit KDescReader(std::initializer_list<std::string_view> path);
    ~KDescReader();
    KDescReader(const KDescReader&) = delete;
    KDescReader& operator=(const KDescReader&) = delete;

    bool Found() const { return found_; }
    // Found, and every required value read.
    bool Ok() const { return found_ && ok_; }

    // Optional reads; true when the value was there. A number is also text, and a flag is a
    // boolean or a number (non-zero is true).
    bool Read(KDescKey at, int& value);
    bool Read(KDescKey at, float& value);
    bool Read(KDescKey at, bool& value);
    bool Read(KDescKey at, std::string& value);
    // `count` integers of the list under `at`, each kept where it doesn't read; true when all did.
    bool ReadList(KDescKey at, int* values, int count);
    // As ReadList, but all or nothing.
    bool ReadWholeList(KDescKey at, int* values, int count);
    // The description itself as such a list.
    bool ReadWholeList(int* values, int count);

    // Required reads: the value, or T{} with the description marked as failed.
    template <class T>
    T Need(KDescKey at) {
        T value{};
        if (!Read(at, value)) ok_ = false;
        return value;
    }

    // Reads of the subtable under `at` until Leave; false (and nothing to leave) when there is none.
    bool Enter(KDescKey at);
    void Leave();

private:
    // Pushes the value under `at` in the current table.
    void Push(KDescKey at);
    template <class Take>
    bool ReadAt(KDescKey at, Take take);

    static constexpr int kMaxDepth = 4;

    lua_State* L_ = nullptr;
    int top_ = 0;  // the stack as found
    int tables_[kMaxDepth] = {};  // the description, then the entered subtables
    int depth_ = 0;
    bool found_ = false;
    bool ok_ = true;
};
