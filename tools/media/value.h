// A Lua value copied out of the manifest's state into plain C++, so entries can be made on worker
// threads and hashed by their evaluated text. Readers mark what they use: a key nobody read is a
// typo in the manifest and is reported (see Value::CheckAllUsed).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

struct lua_State;

namespace media {

struct MediaError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Value {
public:
    enum class Type { Nil, Bool, Number, String, Table };

    // Copies the value at `index` of L's stack; tables with cycles or deeper than 64 are refused.
    static Value FromLua(lua_State* L, int index);

    Type type() const { return type_; }
    bool IsNil() const { return type_ == Type::Nil; }
    bool IsNumber() const { return type_ == Type::Number; }
    bool IsString() const { return type_ == Type::String; }
    bool IsTable() const { return type_ == Type::Table; }

    double AsNumber() const;
    const std::string& AsString() const;
    bool AsBool() const;

    // Table access. Sequence items are 1..n like Lua's; other keys are held by their text.
    size_t Size() const { return items_.size(); }
    const Value& operator[](size_t i) const;  // 0-based
    bool Has(const std::string& key) const;
    const Value& Get(const std::string& key) const;  // Nil when absent

    double Num(const std::string& key, double fallback) const;
    double Num(const std::string& key) const;  // required
    int Int(const std::string& key, int fallback) const;
    std::string Str(const std::string& key, const std::string& fallback) const;
    std::string Str(const std::string& key) const;  // required
    bool Bool(const std::string& key, bool fallback) const;

    // Canonical text: keys sorted, numbers exact; equal text means equal media.
    std::string Canonical() const;

    // Throws naming the first field (path from `where`) that no reader asked for.
    void CheckAllUsed(const std::string& where) const;

private:
    const Value& Touch(const std::string& key) const;

    Type type_ = Type::Nil;
    bool boolean_ = false;
    double number_ = 0;
    std::string text_;
    std::vector<Value> items_;
    std::map<std::string, Value> fields_;
    mutable bool used_ = false;
};

}  // namespace media
