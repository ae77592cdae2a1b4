/*
 * Fills fixed arrays of control descriptions from the Lua tables "gui" and "gui_ld" and hands out
 * pointers to them by name. Each kind's Init passes a KindInfo to LoadKind, which walks the keys
 * of both tables and lets ReadRecord fill one slot per key through the ReadSd or ReadLd overload
 * for the record's type. A record counts only when its used flag is set, which happens after a
 * complete read. Sprites aren't loaded here at start; GUI_LoadSdSprites does that on demand and
 * keeps the handles in the shared record.
 */
#include "engine/gui_tables.h"

#include <algorithm>
#include <type_traits>

#include "engine/desc_reader.h"
#include "engine/font.h"
#include "engine/gui_edit.h"
#include "engine/gui_static.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/video.h"

namespace {

constexpr const char* kSharedTable = "gui";
constexpr const char* kLocalTable = "gui_ld";

// The arrays have a fixed size and place, so pointers from the GUI_Find functions keep pointing at
// the same slot. Running a kind's Init again rewrites its slots in place.
struct GuiTables {
    GuiButtonSd buttonSd[kGuiButtonSd];
    GuiButtonLd buttonLd[kGuiButtonLd];
    GuiCheckSd checkSd[kGuiCheckSd];
    GuiCheckLd checkLd[kGuiCheckLd];
    GuiEditSd editSd[kGuiEditSd];
    GuiEditLd editLd[kGuiEditLd];
    GuiListSd listSd[kGuiListSd];
    GuiListLd listLd[kGuiListLd];
    GuiSliderSd sliderSd[kGuiSliderSd];
    GuiSliderLd sliderLd[kGuiSliderLd];
} g_gui;

// The limit is 99 bytes, not characters; FNT_Utf8CutLength picks the length for a longer text.
std::string Cut(std::string text) {
    if (text.size() > static_cast<size_t>(kGuiNameLength))
        text.resize(static_cast<size_t>(FNT_Utf8CutLength(text.c_str(), kGuiNameLength)));
    return text;
}

// Positions of a description count from 0 (S[n], L[n]); Lua's index is n + 1. Every integer,
// text and flag is required unless read as optional.
int Int(KDescReader& r, int pos) { return r.Need<int>(pos + 1); }
std::string Str(KDescReader& r, int pos) { return Cut(r.Need<std::string>(pos + 1)); }
// A flag left out is a broken description, not false: a control missing its visible flag would
// load as an invisible one.
bool Flag(KDescReader& r, int pos) { return r.Need<bool>(pos + 1); }
// Missing or not text: empty.
std::string OptStr(KDescReader& r, int pos) {
    std::string value;
    r.Read(pos + 1, value);
    return Cut(value);
}
bool OptFlag(KDescReader& r, int pos) {
    bool value = false;
    r.Read(pos + 1, value);
    return value;
}

// Fills values[0] to values[count - 1]; the rest stay 0 from the cleared record. The count may not
// exceed kGuiMaxSdValues, which the 28 values of a list reach exactly.
void ReadValues(KDescReader& r, GuiSharedDesc& sd, int count) {
    for (int i = 0; i < count; ++i) sd.values[i] = Int(r, i);
}

// The names must fit kGuiMaxSdSprites, which is 20; a check with ten states uses them all.
void ReadSprites(KDescReader& r, GuiSharedDesc& sd, int firstPos, int count) {
    sd.spriteCount = count;
    for (int i = 0; i < count; ++i) sd.spriteNames[i] = Str(r, firstPos + i);
}

// Like the other readers, this one fills the record as it goes and asks r.Ok() once at the end. A
// false result can leave the record half filled, so ReadRecord clears it.
bool ReadSd(KDescReader& r, GuiButtonSd& sd) {
    ReadValues(r, sd, 16);
    ReadSprites(r, sd, 16, 2);
    sd.coverFx = OptStr(r, 18);
    sd.uncoverFx = OptStr(r, 19);
    for (int i = 0; i < 4; ++i) sd.modes[i] = OptFlag(r, 20 + i);
    return r.Ok();
}

bool ReadSd(KDescReader& r, GuiCheckSd& sd) {
    ReadValues(r, sd, 16);
    int states = Int(r, 16);
    // Tested before the number is used, because it decides how many sprite names are read next.
    if (!r.Ok() || states < 1) return false;  // a check needs a look for at least its first state
    // With 12 states in the data, 10 are kept and the names come from S[17] to S[36]; those of the
    // last two states aren't read.
    sd.states = std::min(states, kGuiMaxCheckStates);
    ReadSprites(r, sd, 17, 2 * sd.states);
    return r.Ok();
}

bool ReadSd(KDescReader& r, GuiEditSd& sd) {
    ReadValues(r, sd, 16);
    ReadSprites(r, sd, 16, 2);
    return r.Ok();
}

bool ReadSd(KDescReader& r, GuiListSd& sd) {
    ReadValues(r, sd, 28);
    ReadSprites(r, sd, 28, 5);
    return r.Ok();
}

bool ReadSd(KDescReader& r, GuiSliderSd& sd) {
    ReadValues(r, sd, 10);
    ReadSprites(r, sd, 10, 2);
    return r.Ok();
}

// Reads the four entries that open every local description, so the kinds' own entries start at
// L[4].
void ReadPlace(KDescReader& r, GuiLocalDesc& ld) {
    ld.shared = Str(r, 0);
    ld.x = Int(r, 1);
    ld.y = Int(r, 2);
    ld.centred = Int(r, 3) == 0;
}

void ReadFonts(KDescReader& r, std::string (&fonts)[3], int firstPos) {
    for (int i = 0; i < 3; ++i) fonts[i] = Str(r, firstPos + i);
}

bool ReadLd(KDescReader& r, GuiButtonLd& ld) {
    ReadPlace(r, ld);
    ld.caption = Str(r, 4);
    ReadFonts(r, ld.fonts, 5);
    ld.visible = Flag(r, 8);
    ld.psAlways = OptStr(r, 9);
    ld.psCover = OptStr(r, 10);
    ld.psPress = OptStr(r, 11);
    return r.Ok();
}

bool ReadLd(KDescReader& r, GuiCheckLd& ld) {
    ReadPlace(r, ld);
    ld.caption = Str(r, 4);
    ReadFonts(r, ld.fonts, 5);
    ld.checked = Flag(r, 8);
    ld.visible = Flag(r, 9);
    return r.Ok();
}

bool ReadLd(KDescReader& r, GuiEditLd& ld) {
    ReadPlace(r, ld);
    ld.text = Str(r, 4);
    ReadFonts(r, ld.fonts, 5);
    ld.maxWidth = Int(r, 8);
    ld.digitsOnly = Int(r, 9) != 0;
    ld.visible = Flag(r, 10);
    return r.Ok();
}

bool ReadLd(KDescReader& r, GuiListLd& ld) {
    ReadPlace(r, ld);
    ld.font = Str(r, 4);
    // The clamp comes before r.Ok() is asked, so even a bad count keeps the loop below inside
    // items. A count of 12 becomes 10 and reads L[8] to L[17].
    ld.count = std::clamp(Int(r, 5), 0, kGuiMaxListItems);
    ld.selected = Int(r, 6);
    ld.visible = Flag(r, 7);
    for (int i = 0; i < ld.count; ++i) ld.items[i] = Str(r, 8 + i);
    return r.Ok();
}

bool ReadLd(KDescReader& r, GuiSliderLd& ld) {
    ReadPlace(r, ld);
    ld.minimum = Int(r, 4);
    ld.maximum = Int(r, 5);
    ld.value = Int(r, 6);
    ld.visible = Flag(r, 7);
    return r.Ok();
}

// Holds what differs between the kinds apart from their record types, so that LoadKind can serve
// all five.
struct KindInfo {
    const char* tag;
    const char* func;
    const char* key;       // the subtable of "gui" and "gui_ld"
    const char* plural;    // for the log lines
    const char* singular;
    bool overfillAlways;   // buttons report a full table even when nothing more was waiting
};

// Reads table[kind][key] into the record; false, with the record cleared, when it doesn't read.
template <class Record>
bool ReadRecord(const char* table, const KindInfo& kind, const std::string& key, Record& record) {
    record = Record{};
    KDescReader reader({table, kind.key, key});
    bool ok = false;
    // The record's type picks the table layout: types derived from GuiSharedDesc go to ReadSd, the
    // others to ReadLd.
    if constexpr (std::is_base_of_v<GuiSharedDesc, Record>)
        ok = ReadSd(reader, record);
    else
        ok = ReadLd(reader, record);
    if (!ok) {
        record = Record{};
        return false;
    }
    // The key is cut the same way as the shared name in ReadPlace, so a local description still
    // finds a shared one whose key is longer than 99 bytes.
    record.name = Cut(key);
    record.used = true;
    return true;
}

// Another key after the last one taken: the table had more than fits.
bool MoreKeys(const char* table, const char* kind) {
    std::string key;
    // Continues from the key LoadKind took last. INI_NextSubKey keeps a single position, so no
    // other walk with it may come in between.
    INI_NextSubKey(key, table, kind, true);
    return !INI_IsError();
}

void ReportFull(const KindInfo& kind, const char* which, const char* table) {
    if (kind.overfillAlways || MoreKeys(table, kind.key))
        LOG_Print(LOG_ERROR, kind.tag, kind.func, "%s %s array overfilled", which, kind.plural);
}

template <class Sd, int SdN, class Ld, int LdN>
int LoadKind(const KindInfo& kind, Sd (&shared)[SdN], Ld (&local)[LdN]) {
    // Resetting both arrays first keeps records of an earlier load from surviving beyond the new
    // ones.
    for (auto& sd : shared) sd = Sd{};
    for (auto& ld : local) ld = Ld{};

    // A shared description that doesn't read leaves its slot out of use, silently: a control that
    // names it stays inert.
    std::string key;
    int taken = 0;
    for (;;) {
        // Fullness is tested before the next key is fetched, so ReportFull can still ask whether
        // one more is waiting. For sliders that is after the tenth shared key.
        if (taken == SdN) {
            ReportFull(kind, "sd", kSharedTable);
            break;
        }
        INI_NextSubKey(key, kSharedTable, kind.key, taken > 0);
        if (INI_IsError()) break;
        ReadRecord(kSharedTable, kind, key, shared[taken]);
        // Counts keys, broken ones included. This also makes taken > 0 true from the second step
        // on, which keeps the walk moving.
        taken += 1;
    }
    LOG_Print(LOG_INFO, kind.tag, kind.func, "%i gui %s has been loaded", taken, kind.plural);

    int loaded = 0;
    bool started = false;
    for (;;) {
        if (loaded == LdN) {
            ReportFull(kind, "ld", kLocalTable);
            break;
        }
        // A separate flag is needed because loaded stays 0 while the first descriptions are
        // broken. With loaded > 0 in its place, a broken first key would start the walk over again
        // and again.
        INI_NextSubKey(key, kLocalTable, kind.key, started);
        started = true;
        if (INI_IsError()) break;
        if (!ReadRecord(kLocalTable, kind, key, local[loaded])) {
            LOG_Print(LOG_ERROR, kind.tag, kind.func, "ld %s \"%s\" is broken and was skipped", kind.singular,
                      key.c_str());
            // The slot wasn't counted, so the next key is read into it and the local records stay
            // without gaps.
            continue;
        }
        loaded += 1;
    }
    LOG_Print(LOG_INFO, kind.tag, kind.func, "%i gui local %s has been loaded", loaded, kind.plural);
    return 1;
}

template <class Record, int N>
Record* FindRecord(Record (&records)[N], const char* name) {
    if (!name) return nullptr;
    // The used test matters between good records too: a broken shared description leaves an unused
    // slot in the middle of its array. If cut names coincide, the earlier slot wins.
    for (auto& r : records)
        if (r.used && r.name == name) return &r;
    return nullptr;
}

}  // namespace

int GUI_BUTTON_Init() {
    static const KindInfo kind{"K_GUI_BUTTON", "GUI_BUTTON_Init", "BUTTONS", "buttons", "button", true};
    return LoadKind(kind, g_gui.buttonSd, g_gui.buttonLd);
}

int GUI_CHECK_Init() {
    static const KindInfo kind{"K_GUI_CHECK", "GUI_CHECK_Init", "CHECKS", "checks", "check", false};
    return LoadKind(kind, g_gui.checkSd, g_gui.checkLd);
}

int GUI_EDIT_Init() {
    static const KindInfo kind{"K_GUI_EDIT", "GUI_EDIT_Init", "EDITS", "edits", "edit", false};
    if (LoadKind(kind, g_gui.editSd, g_gui.editLd) != 1) return 0;  // no typing without its tables
    GUI_EDIT_MakeTypingActions();
    return 1;
}

int GUI_LIST_Init() {
    static const KindInfo kind{"K_GUI_LIST", "GUI_LIST_Init", "LISTS", "lists", "list", false};
    return LoadKind(kind, g_gui.listSd, g_gui.listLd);
}

int GUI_SLIDER_Init() {
    static const KindInfo kind{"K_GUI_SLIDER", "GUI_SLIDER_Init", "SLIDERS", "sliders", "slider", false};
    return LoadKind(kind, g_gui.sliderSd, g_gui.sliderLd);
}

// The single results are dropped, so a static table that stops early doesn't make this fail.
int GUI_Init() {
    GUI_BUTTON_Init();
    GUI_CHECK_Init();
    GUI_SLIDER_Init();
    GUI_LIST_Init();
    GUI_EDIT_Init();
    GUI_STATIC_Init();
    return 1;
}

void GUI_Close() {}

// Shared records are returned writable because GUI_LoadSdSprites stores handles in them; local
// ones are const.
GuiButtonSd* GUI_FindButtonSd(const char* name) { return FindRecord(g_gui.buttonSd, name); }
const GuiButtonLd* GUI_FindButtonLd(const char* name) { return FindRecord(g_gui.buttonLd, name); }
GuiCheckSd* GUI_FindCheckSd(const char* name) { return FindRecord(g_gui.checkSd, name); }
const GuiCheckLd* GUI_FindCheckLd(const char* name) { return FindRecord(g_gui.checkLd, name); }
GuiEditSd* GUI_FindEditSd(const char* name) { return FindRecord(g_gui.editSd, name); }
const GuiEditLd* GUI_FindEditLd(const char* name) { return FindRecord(g_gui.editLd, name); }
GuiListSd* GUI_FindListSd(const char* name) { return FindRecord(g_gui.listSd, name); }
const GuiListLd* GUI_FindListLd(const char* name) { return FindRecord(g_gui.listLd, name); }
GuiSliderSd* GUI_FindSliderSd(const char* name) { return FindRecord(g_gui.sliderSd, name); }
const GuiSliderLd* GUI_FindSliderLd(const char* name) { return FindRecord(g_gui.sliderLd, name); }

bool GUI_LoadSdSprites(GuiSharedDesc& sd) {
    if (sd.spritesLoaded) return true;
    for (int i = 0; i < sd.spriteCount; ++i) {
        sd.sprites[i] = VID_LoadSprite(sd.spriteNames[i].c_str());
        // spritesLoaded stays false, so the next call begins again with the first name.
        if (sd.sprites[i] < 0) return false;
    }
    sd.spritesLoaded = true;
    return true;
}
