// The media lint: everything the engine data names exists in the built data folder and loads
// the way the engine will load it. It walks the tables, so entries added later are checked
// without touching this file.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <lua.hpp>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kData = GLIMMER_DATA_DIR;
const std::string kManifest = std::string(GLIMMER_SOURCE_DIR) + "/data/media.lua";

// Runs a data file in a fresh standard Lua state from a given folder, as the engine does.
class LuaFile {
public:
    // The working folder changes while the chunk runs, so relative paths inside it resolve against
    // `folder`, and then changes back. Failures are kept in error_ instead of thrown; callers
    // check it before they use the tables.
    LuaFile(const std::string& folder, const std::string& file) : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        char here[4096];
        bool back = ::getcwd(here, sizeof here) != nullptr;
        if (::chdir(folder.c_str()) != 0) {
            error_ = "can't enter " + folder;
            return;
        }
        // On failure Lua leaves the message on top of the stack. That is a string, so the next
        // line takes no result from it.
        if (luaL_dofile(L_, file.c_str()) != 0) error_ = lua_tostring(L_, -1);
        // luaL_ref pops the returned table and keeps it in the registry, so it outlives the
        // clearing of the stack below. A chunk that returns no table leaves result_ at LUA_NOREF,
        // and Push("") is then false.
        if (lua_gettop(L_) > 0 && lua_istable(L_, -1)) result_ = luaL_ref(L_, LUA_REGISTRYINDEX);
        lua_settop(L_, 0);
        if (back && ::chdir(here) != 0) error_ = "can't return to the folder";
    }
    ~LuaFile() { lua_close(L_); }
    lua_State* L() const { return L_; }
    const std::string& error() const { return error_; }

    // Pushes the global `name` (or the chunk's result when empty); true when it is a table.
    bool Push(const std::string& name) const {
        if (name.empty())
            lua_rawgeti(L_, LUA_REGISTRYINDEX, result_);
        else
            lua_getglobal(L_, name.c_str());
        // On success the table stays on the stack for the caller to pop; on failure the stack is
        // as it was before.
        if (lua_istable(L_, -1)) return true;
        lua_pop(L_, 1);
        return false;
    }

private:
    lua_State* L_;
    std::string error_;
    int result_ = LUA_NOREF;
};

// Calls `visit(key)` with the table's value on top of the stack, for each string key.
void ForEachEntry(lua_State* L, const std::function<void(const std::string&)>& visit) {
    // lua_next takes the previous key from the top and pushes the next key and value. `visit` must
    // therefore leave the stack as it found it, and the table must be on top at the start.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The type is checked before lua_tostring, which would turn a number key into a string in
        // place and confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) {
            std::string key = lua_tostring(L, -2);
            visit(key);
        }
        lua_pop(L, 1);
    }
}

std::string FieldStr(lua_State* L, const char* key) {
    lua_getfield(L, -1, key);
    // lua_isstring also accepts numbers, which come back as text. The text is copied before the
    // pop, because the pointer belongs to the Lua value.
    std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return v;
}

double FieldNum(lua_State* L, const char* key, double fallback = -1) {
    lua_getfield(L, -1, key);
    // A missing or non-numeric field gives the fallback; the default of -1 is no possible size, so
    // the checks on sizes catch it.
    double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : fallback;
    lua_pop(L, 1);
    return v;
}

double ItemNum(lua_State* L, int i) {
    lua_rawgeti(L, -1, i);
    // A missing item reads as -1 too, so a sprite without a width fails the test that it is above
    // 0.
    double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1;
    lua_pop(L, 1);
    return v;
}

std::string ItemStr(lua_State* L, int i) {
    lua_rawgeti(L, -1, i);
    std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return v;
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A picture read into RGBA bytes, so tests can look at its pixels.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool ok = false;
    // Rows are packed without padding, four bytes to a pixel with alpha last: in a picture 10
    // wide, pixel (2, 1) has its alpha at (10 + 2) * 4 + 3 = 51. The caller keeps x and y inside
    // the picture.
    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
    bool AnyVisible(int x0, int y0, int cw, int ch) const {
        // The cell is clipped at the right and bottom edges, so one that lies wholly past them
        // counts as blank.
        for (int y = y0; y < y0 + ch && y < h; ++y)
            for (int x = x0; x < x0 + cw && x < w; ++x)
                if (Alpha(x, y) > 0) return true;
        return false;
    }
};

// Leaves `ok` false and the size 0 when the file can't be loaded or converted, so callers test
// `ok` before they look at pixels.
Picture LoadPicture(const std::string& path) {
    Picture p;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return p;
    // RGBA32 is red, green, blue, alpha in memory order on any machine, which is what Alpha relies
    // on.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return p;
    p.w = c->w;
    p.h = c->h;
    p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
    // Copied row by row, because the surface's pitch may be wider than its pixels.
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.rgba[static_cast<size_t>(y) * p.w * 4], static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                    static_cast<size_t>(p.w) * 4);
    SDL_FreeSurface(c);
    p.ok = true;
    return p;
}

// Where frame n of a sprite lies: along the row from (x, y), then on from the left edge of the
// following rows (the engine's animated sprites read frames so).
void FramePosition(int texW, int x, int y, int w, int h, int n, int& fx, int& fy) {
    // For a texture 64 wide and 16-wide frames from x 32, two frames fit the first row. Frame 1
    // lies at (48, y) and frame 2 at (0, y + h). Frame 7 has rest 5, and with four columns that
    // gives (16, y + 2h).
    int firstRow = w > 0 ? (texW - x) / w : 0;
    if (n < firstRow) {
        fx = x + n * w;
        fy = y;
        return;
    }
    int cols = w > 0 ? texW / w : 1;
    int rest = n - firstRow;
    fx = (rest % cols) * w;
    fy = y + h * (1 + rest / cols);
}

struct ManifestEntry {
    std::string name, kind;
};

std::vector<ManifestEntry> ManifestEntries() {
    LuaFile manifest(GLIMMER_SOURCE_DIR "/data", kManifest);
    std::vector<ManifestEntry> out;
    // EXPECT and not ASSERT: an ASSERT returns without a value, which a function with a result
    // can't do.
    EXPECT_EQ(manifest.error(), "");
    if (!manifest.Push("MEDIA")) return out;
    lua_State* L = manifest.L();
    // Lua lists count from 1. Each entry is popped before the next, so the list is back on top for
    // lua_objlen.
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        out.push_back({FieldStr(L, "name"), FieldStr(L, "kind")});
        lua_pop(L, 1);
    }
    return out;
}

class MediaTest : public ::testing::Test {
protected:
    // Runs once for the suite. The dummy audio driver is chosen before SDL_Init, which reads the
    // variable, and a driver already set in the environment is kept.
    static void SetUpTestSuite() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        IMG_Init(IMG_INIT_PNG);
    }
    static void TearDownTestSuite() {
        IMG_Quit();
        SDL_Quit();
    }
};

// Compares the manifest with the index the generator wrote, in two passes: each index entry must
// have its file, with pictures of the right sheet size, and then each manifest entry must appear
// in the index.
TEST_F(MediaTest, EveryManifestEntryWasMadeWithItsSheetSize) {
    std::vector<ManifestEntry> entries = ManifestEntries();
    ASSERT_FALSE(entries.empty());
    LuaFile index(kData, "media/index.lua");
    ASSERT_EQ(index.error(), "");
    ASSERT_TRUE(index.Push(""));
    lua_State* L = index.L();
    std::map<std::string, int> made;
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        std::string name = FieldStr(L, "name"), file = FieldStr(L, "file");
        // The kind is part of the key, so a picture and a sound of the same name don't stand in
        // for each other.
        made[name + "/" + FieldStr(L, "kind")] = i;
        EXPECT_TRUE(Exists(kData + "/" + file)) << name << ": " << file;
        if (FieldStr(L, "kind") == "picture") {
            Picture p = LoadPicture(kData + "/" + file);
            ASSERT_TRUE(p.ok) << file << ": " << IMG_GetError();
            int frames = static_cast<int>(FieldNum(L, "frames")), cols = static_cast<int>(FieldNum(L, "cols"));
            // Rounds up: 3 frames in 2 columns take (3 + 2 - 1) / 2 = 2 rows, the last one partly
            // empty.
            int rows = (frames + cols - 1) / cols;
            EXPECT_EQ(p.w, cols * FieldNum(L, "w")) << file;
            EXPECT_EQ(p.h, rows * FieldNum(L, "h")) << file;
        }
        lua_pop(L, 1);
    }
    for (const ManifestEntry& e : entries) EXPECT_TRUE(made.count(e.name + "/" + e.kind)) << e.name << " was not made";
}

TEST_F(MediaTest, EveryTextureLoads) {
    LuaFile data(kData, "k_engine_data.lua");
    ASSERT_EQ(data.error(), "");
    ASSERT_TRUE(data.Push("TEXTURES"));
    int count = 0;
    ForEachEntry(data.L(), [&](const std::string& name) {
        ++count;
        // An ASSERT inside the lambda ends this entry's visit alone; ForEachEntry pops the value
        // and goes on to the next.
        ASSERT_TRUE(lua_isstring(data.L(), -1)) << name;
        std::string path = kData + "/" + lua_tostring(data.L(), -1);
        Picture p = LoadPicture(path);
        EXPECT_TRUE(p.ok) << name << ": " << path << ": " << IMG_GetError();
        EXPECT_GT(p.w * p.h, 0) << name;
    });
    EXPECT_GT(count, 0);
}

// Follows each sprite to its texture file by name and checks that its first frame fits across and
// its last frame fits down. The texture names are gathered first, since both tables come from the
// same Lua stack.
TEST_F(MediaTest, EverySpriteNamesATextureAndFitsIt) {
    LuaFile data(kData, "k_engine_data.lua");
    ASSERT_EQ(data.error(), "");
    lua_State* L = data.L();
    std::map<std::string, std::string> textures;
    ASSERT_TRUE(data.Push("TEXTURES"));
    ForEachEntry(L, [&](const std::string& name) { textures[name] = lua_isstring(L, -1) ? lua_tostring(L, -1) : ""; });
    lua_pop(L, 1);
    ASSERT_TRUE(data.Push("SPRITES"));
    std::map<std::string, Picture> loaded;
    ForEachEntry(L, [&](const std::string& name) {
        ASSERT_TRUE(lua_istable(L, -1)) << name;
        std::string texture = ItemStr(L, 1);
        if (texture.empty()) return;  // a sprite without texture
        ASSERT_TRUE(textures.count(texture)) << "sprite " << name << " names a missing texture " << texture;
        // Many sprites can share a sheet, so each texture is decoded once and kept for the rest of
        // the walk.
        if (!loaded.count(texture)) loaded[texture] = LoadPicture(kData + "/" + textures[texture]);
        const Picture& p = loaded[texture];
        ASSERT_TRUE(p.ok) << texture;
        int x = static_cast<int>(ItemNum(L, 2)), y = static_cast<int>(ItemNum(L, 3));
        int w = static_cast<int>(ItemNum(L, 4)), h = static_cast<int>(ItemNum(L, 5));
        int frames = static_cast<int>(ItemNum(L, 6));
        ASSERT_GT(w, 0) << name;
        ASSERT_GT(h, 0) << name;
        ASSERT_GE(frames, 1) << name;
        int fx = 0, fy = 0;
        // Frames run downwards, so if the last one fits the height the earlier ones do too. In a
        // 64 x 32 texture, 16 x 16 frames from (32, 0) have room for 2 + 4 = 6; a seventh would
        // start at y 32 and end at 48.
        FramePosition(p.w, x, y, w, h, frames - 1, fx, fy);
        EXPECT_LE(x + w, p.w) << name;
        EXPECT_LE(fy + h, p.h) << name << ": its last frame lies below " << texture;
    });
}

TEST_F(MediaTest, CursorsNameSprites) {
    LuaFile data(kData, "k_engine_data.lua");
    ASSERT_EQ(data.error(), "");
    lua_State* L = data.L();
    if (!data.Push("cursors")) return;  // checked once cursors are described
    lua_getfield(L, -1, "CURSORS");
    if (!lua_istable(L, -1)) return;
    std::vector<std::pair<std::string, std::string>> uses;
    // An entry that isn't a table is kept with an empty sprite name, so it is still looked up
    // below instead of being passed over.
    ForEachEntry(L, [&](const std::string& name) { uses.emplace_back(name, lua_istable(L, -1) ? ItemStr(L, 1) : ""); });
    // The names are copied by now, so the cursor tables can go and SPRITES takes their place at
    // the bottom of the stack.
    lua_settop(L, 0);
    ASSERT_TRUE(data.Push("SPRITES"));
    for (const auto& [cursor, sprite] : uses) {
        lua_getfield(L, -1, sprite.c_str());
        EXPECT_TRUE(lua_istable(L, -1)) << "cursor " << cursor << " names a missing sprite \"" << sprite << "\"";
        lua_pop(L, 1);
    }
}

// What the font module reads must agree with the atlas: one cell per symbol, symbol 0 (the
// space) blank, symbol 255 (the fallback) visible, every mapped visible character drawn, and
// the pen rules (w at least k) able to lay text out left to right.
TEST_F(MediaTest, FontDataMatchesItsAtlas) {
    LuaFile data(kData, "k_engine_data.lua");
    ASSERT_EQ(data.error(), "");
    lua_State* L = data.L();
    std::vector<std::string> manifestFonts;
    for (const ManifestEntry& e : ManifestEntries())
        if (e.kind == "font") manifestFonts.push_back(e.name);
    // FONTS stays on the stack through both walks below: first to find the manifest's fonts by
    // name, then to copy each font into a struct, so that the checks can use the stack for other
    // tables.
    ASSERT_TRUE(data.Push("FONTS"));
    for (const std::string& name : manifestFonts) {
        lua_getfield(L, -1, name.c_str());
        EXPECT_TRUE(lua_istable(L, -1)) << "generated font " << name << " is missing from FONTS";
        lua_pop(L, 1);
    }
    struct Font {
        std::string name, sprite;
        int fw, fh, dh, symbols;
        std::vector<int> w, k;
        std::map<int, int> charMap;
    };
    std::vector<Font> fonts;
    ForEachEntry(L, [&](const std::string& name) {
        Font f{name, FieldStr(L, "filename"), static_cast<int>(FieldNum(L, "fw")), static_cast<int>(FieldNum(L, "fh")),
               static_cast<int>(FieldNum(L, "dh")), static_cast<int>(FieldNum(L, "num_symbols")), {}, {}, {}};
        for (const char* list : {"w", "k"}) {
            lua_getfield(L, -1, list);
            std::vector<int>& into = list[0] == 'w' ? f.w : f.k;
            // A list that is missing stays empty and fails the size check against `symbols` later.
            for (int i = 1; lua_istable(L, -1) && i <= static_cast<int>(lua_objlen(L, -1)); ++i)
                into.push_back(static_cast<int>(ItemNum(L, i)));
            lua_pop(L, 1);
        }
        lua_getfield(L, -1, "char_map");
        if (lua_istable(L, -1)) {
            // The keys here are character codes, that is numbers, which ForEachEntry would skip.
            // lua_tonumber leaves the key unchanged, so the walk can go on from it.
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                f.charMap[static_cast<int>(lua_tonumber(L, -2))] = static_cast<int>(lua_tonumber(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
        fonts.push_back(f);
    });
    lua_settop(L, 0);
    ASSERT_FALSE(fonts.empty());
    for (const Font& f : fonts) {
        SCOPED_TRACE(f.name);
        EXPECT_GT(f.dh, 0);
        // These ASSERTs guard the indexing below: with 256 or more symbols and lists of that same
        // length, each symbol from 0 to 255 has its `w` and `k`.
        ASSERT_GE(f.symbols, 256);
        ASSERT_LE(f.symbols, 300);
        ASSERT_EQ(static_cast<int>(f.w.size()), f.symbols);
        ASSERT_EQ(static_cast<int>(f.k.size()), f.symbols);
        ASSERT_TRUE(data.Push("SPRITES"));
        lua_getfield(L, -1, f.sprite.c_str());
        ASSERT_TRUE(lua_istable(L, -1)) << "sprite " << f.sprite;
        std::string texture = ItemStr(L, 1);
        int x = static_cast<int>(ItemNum(L, 2)), y = static_cast<int>(ItemNum(L, 3));
        // The sprite's frame size must be the font's cell size, because the cells below are found
        // with fw and fh.
        EXPECT_EQ(ItemNum(L, 4), f.fw);
        EXPECT_EQ(ItemNum(L, 5), f.fh);
        EXPECT_GE(ItemNum(L, 6), 256);
        lua_settop(L, 0);
        ASSERT_TRUE(data.Push("TEXTURES"));
        // TEXTURES maps names to file paths, so the sprite's texture name is the field to read.
        std::string file = FieldStr(L, texture.c_str());
        lua_settop(L, 0);
        Picture atlas = LoadPicture(kData + "/" + file);
        ASSERT_TRUE(atlas.ok) << file;
        // Symbol s is frame s of the font's sprite. With 16-wide cells from x 0 in an atlas 256
        // wide, symbol 17 is the second cell of the second row.
        auto cell = [&](int s, int& cx, int& cy) { FramePosition(atlas.w, x, y, f.fw, f.fh, s, cx, cy); };
        int cx = 0, cy = 0;
        cell(255, cx, cy);
        // 255 is the highest symbol a character may map to, so if its cell fits the height, the
        // cells before it do too.
        ASSERT_LE(cy + f.fh, atlas.h);
        EXPECT_TRUE(atlas.AnyVisible(cx, cy, f.fw, f.fh)) << "the fallback glyph is blank";
        cell(0, cx, cy);
        EXPECT_FALSE(atlas.AnyVisible(cx, cy, f.fw, f.fh)) << "symbol 0 must be the blank space";
        // A missing space becomes -1 and fails here, where at() alone would throw.
        EXPECT_EQ(f.charMap.count(' ') ? f.charMap.at(' ') : -1, 0);
        EXPECT_EQ(f.k[0], 0);
        EXPECT_GT(f.w[0], 0);
        for (const auto& [code, s] : f.charMap) {
            ASSERT_GE(code, 0);
            ASSERT_LE(code, 65534);
            // Checked before `s` is used as an index on the lines below.
            ASSERT_GE(s, 0);
            ASSERT_LE(s, 255);
            EXPECT_GE(f.w[static_cast<size_t>(s)], f.k[static_cast<size_t>(s)]) << "U+" << std::hex << code;
            // The space, the no-break space (0xa0) and the soft hyphen (0xad) may have empty
            // cells; other characters that map to a blank cell would vanish from the text.
            bool blankByNature = code == ' ' || code == 0xa0 || code == 0xad;
            if (s == 0 || blankByNature) continue;
            cell(s, cx, cy);
            EXPECT_TRUE(atlas.AnyVisible(cx, cy, f.fw, f.fh)) << "U+" << std::hex << code << " maps to a blank cell";
        }
        // Latin-1 and the usual punctuation must be there, not fall back.
        static const int kMustMap[] = {'A', 'z', '0', '9', '%', '?', 0xe9, 0xc7, 0xfc, 0x2026, 0x2014, 0x20ac, 0x201c};
        for (int code : kMustMap)
            EXPECT_TRUE(f.charMap.count(code)) << "U+" << std::hex << code << " is not mapped";
    }
}

// Reads the format of a RIFF WAVE file: the game's sounds are 44.1 kHz, 16-bit.
bool WavFormat(const std::string& path, int& rate, int& bits) {
    std::ifstream in(path, std::ios::binary);
    char head[12];
    if (!in.read(head, 12) || std::string(head, 4) != "RIFF" || std::string(head + 8, 4) != "WAVE") return false;
    // Walks the chunks after the RIFF header until "fmt " turns up, since other chunks may come
    // before it. A file that ends first gives false through the failed read.
    while (in) {
        char chunk[8];
        if (!in.read(chunk, 8)) return false;
        // Chunk sizes are little-endian. The top byte is widened to unsigned before the shift, so
        // a large size doesn't run into an int's sign bit.
        uint32_t size = static_cast<uint8_t>(chunk[4]) | static_cast<uint8_t>(chunk[5]) << 8 |
                        static_cast<uint8_t>(chunk[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(chunk[7])) << 24;
        if (std::string(chunk, 4) == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return false;
            // The sample rate is at bytes 4 to 7 and the bits per sample at 14 and 15. Bytes 44 AC
            // 00 00 in hex give 68 + 172 * 256 = 44100.
            rate = fmt[4] | fmt[5] << 8 | fmt[6] << 16 | fmt[7] << 24;
            bits = fmt[14] | fmt[15] << 8;
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes is followed by a pad byte, so 6 are
        // skipped.
        in.seekg(size + (size & 1), std::ios::cur);
    }
    return false;
}

TEST_F(MediaTest, EverySoundLoadsWithTheMixer) {
    // The device is opened first, because Mix_LoadWAV converts each sample to the open device's
    // format.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    std::vector<std::pair<std::string, int>> files;  // path, engine sound type
    LuaFile index(kData, "media/index.lua");
    ASSERT_EQ(index.error(), "");
    ASSERT_TRUE(index.Push(""));
    lua_State* L = index.L();
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        std::string kind = FieldStr(L, "kind");
        // Type 0 sends generated music through the sample path as well, so its rate and depth are
        // checked like a sound's.
        if (kind == "sound" || kind == "music") files.emplace_back(kData + "/" + FieldStr(L, "file"), 0);
        lua_pop(L, 1);
    }
    EXPECT_FALSE(files.empty());
    LuaFile data(kData, "k_engine_data.lua");
    ASSERT_EQ(data.error(), "");
    for (const char* table : {"sounds", "sounds_lang"}) {
        // Either table may be absent; the index has already supplied files to check.
        if (!data.Push(table)) continue;
        lua_getfield(data.L(), -1, "SOUNDS");
        if (lua_istable(data.L(), -1))
            ForEachEntry(data.L(), [&](const std::string&) {
                if (lua_istable(data.L(), -1))
                    files.emplace_back(kData + "/" + ItemStr(data.L(), 1), static_cast<int>(ItemNum(data.L(), 2)));
            });
        lua_settop(data.L(), 0);
    }
    for (const auto& [path, type] : files) {
        SCOPED_TRACE(path);
        // Type 2 is loaded as music and skips the format check; the rest are decoded whole into
        // memory as samples.
        if (type == 2) {
            Mix_Music* m = Mix_LoadMUS(path.c_str());
            EXPECT_NE(m, nullptr) << Mix_GetError();
            if (m) Mix_FreeMusic(m);
            continue;
        }
        int rate = 0, bits = 0;
        if (path.size() > 4 && path.substr(path.size() - 4) == ".wav") {
            ASSERT_TRUE(WavFormat(path, rate, bits));
            EXPECT_EQ(rate, 44100);
            EXPECT_EQ(bits, 16);
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        // A file can load and still hold no sound, so the decoded length in bytes is checked too.
        EXPECT_GT(chunk->alen, 0u);
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
}

// Copies the engine data alone into a folder and runs it there. It must load without an error and
// still define FONTS, as an empty table. No SDL is needed, so this test stands outside the
// fixture.
TEST(MediaEngineData, LoadsWithoutTheGeneratedFonts) {
    // A data folder holding only the engine data: the generated file is missing.
    std::string dir = std::string(std::getenv("GLIMMER_TEST_HOME") ? std::getenv("GLIMMER_TEST_HOME") : "/tmp") + "/bare";
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    std::ifstream src(std::string(GLIMMER_SOURCE_DIR) + "/data/k_engine_data.lua", std::ios::binary);
    std::ofstream(dir + "/k_engine_data.lua", std::ios::binary) << src.rdbuf();
    LuaFile data(dir, "k_engine_data.lua");
    EXPECT_EQ(data.error(), "");
    ASSERT_TRUE(data.Push("FONTS"));
    lua_pushnil(data.L());
    // lua_next returns 0 at once, and pushes nothing, when the table has no entries.
    EXPECT_EQ(lua_next(data.L(), -2), 0) << "no fonts without the generated file";
}

}  // namespace
