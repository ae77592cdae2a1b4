/*
 * Copies a Lua value, tables recursively, into a tree of Value objects that needs no Lua state
 * afterwards, then gives typed access to it. Readers set used_ on the nodes they reach, through
 * const methods, and CheckAllUsed walks the tree for nodes left unmarked, so it belongs after the
 * last reader. Canonical turns the same tree into text and neither reads nor sets the marks.
 */
#include "value.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>

namespace media {

namespace {

// Tables nested 64 deep still load; the 65th level throws, which also ends the recursion on a
// cycle.
constexpr int kMaxDepth = 64;

// One shared Nil stands in for a missing item or field, so lookups can return a reference.
const Value& NilValue() {
    static const Value nil;
    return nil;
}

// Whole numbers below 1e15 print without a fraction, so 3.0 gives "3"; others get 17 significant
// digits, enough to tell any two doubles apart, so 0.1 gives "0.10000000000000001".
std::string NumberText(double n) {
    char buf[40];
    if (n == std::floor(n) && std::fabs(n) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", n);
    else
        std::snprintf(buf, sizeof buf, "%.17g", n);
    return buf;
}

// Escaping quotes and backslashes keeps a text from passing for the punctuation around it in
// Canonical.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

Value Value::FromLua(lua_State* L, int index) {
    // The depth travels in a thread-local counter so the public signature stays simple.
    static thread_local int depth = 0;
    // Makes a relative index absolute, since the pushes below would shift what it refers to: -1
    // with five slots in use becomes 5.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    Value v;
    switch (lua_type(L, index)) {
        case LUA_TNIL:
            break;
        case LUA_TBOOLEAN:
            v.type_ = Type::Bool;
            v.boolean_ = lua_toboolean(L, index) != 0;
            break;
        case LUA_TNUMBER:
            v.type_ = Type::Number;
            v.number_ = lua_tonumber(L, index);
            break;
        case LUA_TSTRING: {
            v.type_ = Type::String;
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            v.text_.assign(s, len);
            break;
        }
        case LUA_TTABLE: {
            if (depth >= kMaxDepth) throw MediaError("manifest table nested too deep (a cycle?)");
            ++depth;
            // Lowers the depth on a throw as well, so a refused table leaves the count right for
            // the next call on this thread.
            struct DepthGuard {
                ~DepthGuard() { --depth; }
            } guard;
            v.type_ = Type::Table;
            size_t n = lua_objlen(L, index);
            for (size_t i = 1; i <= n; ++i) {
                lua_rawgeti(L, index, static_cast<int>(i));
                v.items_.push_back(FromLua(L, -1));
                lua_pop(L, 1);
            }
            lua_pushnil(L);
            while (lua_next(L, index) != 0) {
                if (lua_type(L, -2) == LUA_TNUMBER) {
                    double k = lua_tonumber(L, -2);
                    // Keys 1..n were already copied into items_. With n = 3, key 2 is skipped,
                    // while 10 and 2.5 become fields "10" and "2.5".
                    if (k == std::floor(k) && k >= 1 && k <= static_cast<double>(n)) {
                        // Drops the value but leaves the key, which lua_next needs to find the
                        // following pair.
                        lua_pop(L, 1);
                        continue;
                    }
                    v.fields_[NumberText(k)] = FromLua(L, -1);
                } else if (lua_type(L, -2) == LUA_TSTRING) {
                    v.fields_[lua_tostring(L, -2)] = FromLua(L, -1);
                } else {
                    throw MediaError("manifest table has a key that is neither text nor number");
                }
                lua_pop(L, 1);
            }
            break;
        }
        default:
            throw MediaError(std::string("manifest holds a value of type ") +
                             lua_typename(L, lua_type(L, index)) + ", which media can't use");
    }
    return v;
}

double Value::AsNumber() const {
    used_ = true;
    if (type_ != Type::Number) throw MediaError("expected a number");
    return number_;
}

const std::string& Value::AsString() const {
    used_ = true;
    if (type_ != Type::String) throw MediaError("expected a text");
    return text_;
}

bool Value::AsBool() const {
    used_ = true;
    if (type_ == Type::Bool) return boolean_;
    if (type_ == Type::Number) return number_ != 0;
    throw MediaError("expected a boolean");
}

const Value& Value::operator[](size_t i) const {
    used_ = true;
    if (i >= items_.size()) return NilValue();
    items_[i].used_ = true;
    return items_[i];
}

// Doesn't mark the field as used, so testing for a key is not enough to satisfy CheckAllUsed.
bool Value::Has(const std::string& key) const { return fields_.count(key) != 0; }

// Marks both this table and the field found; the named getters all go through here.
const Value& Value::Touch(const std::string& key) const {
    used_ = true;
    auto it = fields_.find(key);
    if (it == fields_.end()) return NilValue();
    it->second.used_ = true;
    return it->second;
}

const Value& Value::Get(const std::string& key) const { return Touch(key); }

// The fallback covers only an absent key. A value of another type throws, even a text such as "3".
double Value::Num(const std::string& key, double fallback) const {
    const Value& v = Touch(key);
    if (v.IsNil()) return fallback;
    if (!v.IsNumber()) throw MediaError("field '" + key + "' must be a number");
    return v.number_;
}

double Value::Num(const std::string& key) const {
    const Value& v = Touch(key);
    if (!v.IsNumber()) throw MediaError("field '" + key + "' must be a number");
    return v.number_;
}

int Value::Int(const std::string& key, int fallback) const {
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(Num(key, fallback)));
}

std::string Value::Str(const std::string& key, const std::string& fallback) const {
    const Value& v = Touch(key);
    if (v.IsNil()) return fallback;
    if (!v.IsString()) throw MediaError("field '" + key + "' must be a text");
    return v.text_;
}

std::string Value::Str(const std::string& key) const {
    const Value& v = Touch(key);
    if (!v.IsString()) throw MediaError("field '" + key + "' must be a text");
    return v.text_;
}

bool Value::Bool(const std::string& key, bool fallback) const {
    const Value& v = Touch(key);
    if (v.IsNil()) return fallback;
    // Numbers pass too, and 0 counts as false here, unlike in Lua.
    return v.AsBool();
}

std::string Value::Canonical() const {
    switch (type_) {
        case Type::Nil:
            return "nil";
        case Type::Bool:
            return boolean_ ? "true" : "false";
        case Type::Number:
            return NumberText(number_);
        case Type::String:
            return Quote(text_);
        case Type::Table: {
            std::string out = "{";
            for (const Value& item : items_) out += item.Canonical() + ",";
            // The map iterates in key order, so the order in which Lua listed the keys has no
            // effect: {3, b=true, a="x"} gives {3,"a"="x","b"=true,}.
            for (const auto& [key, value] : fields_) out += Quote(key) + "=" + value.Canonical() + ",";
            return out + "}";
        }
    }
    return "";
}

// A node's own mark is checked by its parent, so the root's is not looked at. Reading a table
// doesn't mark its contents, hence the recursion into used nodes.
void Value::CheckAllUsed(const std::string& where) const {
    if (type_ != Type::Table) return;
    for (size_t i = 0; i < items_.size(); ++i) {
        // Paths count from 1 as Lua does: the first item under "sfx" is "sfx[1]".
        std::string at = where + "[" + std::to_string(i + 1) + "]";
        if (!items_[i].used_) throw MediaError("unused item " + at);
        items_[i].CheckAllUsed(at);
    }
    for (const auto& [key, value] : fields_) {
        if (!value.used_) throw MediaError("unknown field '" + key + "' in " + where);
        value.CheckAllUsed(where + "." + key);
    }
}

}  // namespace media
