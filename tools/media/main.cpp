// glimmer_media: makes the game's media from the manifest.
//   glimmer_media <manifest.lua> <data folder> <work folder> [--contact-sheet <png>] [-j <jobs>]
// Each entry is remade only when its evaluated text or this program changed (a stamp per entry
// in the work folder holds the hash) or its output is missing; entries are made in parallel.
// Outputs no entry claims any more are removed from <data folder>/media.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "contact_sheet.h"
#include "font.h"
#include "manifest.h"
#include "picture.h"
#include "sound.h"

namespace fs = std::filesystem;
using namespace media;

namespace {

constexpr const char* kFontsFile = "media/fonts.lua";
constexpr const char* kIndexFile = "media/index.lua";

uint64_t Fnv(const std::string& text, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes only when the text differs, so the file's time changes only with its contents.
void WriteIfChanged(const fs::path& path, const std::string& text) {
    if (fs::exists(path) && ReadFile(path) == text) return;
    fs::create_directories(path.parent_path());
    fs::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw MediaError("can't write " + path.string());
    }
    fs::rename(part, path);
}

std::string Hex(uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

struct Paths {
    fs::path data, work;
    fs::path Stamp(const Entry& e) const { return work / "stamps" / (e.name + ".stamp"); }
};

void Make(const Entry& e, const Paths& paths) {
    fs::path out = paths.data / e.file;
    fs::path part = out;
    part += ".part";
    if (e.kind == "picture") {
        MakePicture(e.desc, part.string());
    } else if (e.kind == "font") {
        fs::path frag = paths.work / e.fragment;
        fs::path fragPart = frag;
        fragPart += ".part";
        MakeFont(e.name, e.desc, part.string(), fragPart.string(), e.file);
        fs::rename(fragPart, frag);
    } else if (e.kind == "sound") {
        MakeSound(e.desc, part.string());
    } else if (e.kind == "music") {
        MakeMusic(e.desc, part.string());
    }
    e.desc.CheckAllUsed(e.name);
    fs::rename(part, out);
}

bool UpToDate(const Entry& e, const Paths& paths, const std::string& hash) {
    if (!fs::exists(paths.data / e.file)) return false;
    if (!e.fragment.empty() && !fs::exists(paths.work / e.fragment)) return false;
    return ReadFile(paths.Stamp(e)) == hash;
}

std::string FontsFile(const std::vector<Entry>& entries, const Paths& paths) {
    std::string text =
        "-- Made by glimmer_media from data/media.lua; do not edit. The generated fonts' atlases,\n"
        "-- glyph sprites and glyph data, merged into the engine data by k_engine_data.lua.\n"
        "local fonts = {\n";
    for (const Entry& e : entries) {
        if (e.kind != "font") continue;
        text += "[\"" + e.name + "\"] = " + ReadFile(paths.work / e.fragment) + ",\n";
    }
    text +=
        "}\n"
        "local out = { TEXTURES = {}, SPRITES = {}, FONTS = {} }\n"
        "for name, f in pairs(fonts) do\n"
        "  out.TEXTURES[name] = f.texture\n"
        "  out.SPRITES[name] = f.sprite\n"
        "  out.FONTS[name] = f.font\n"
        "end\n"
        "return out\n";
    return text;
}

std::string IndexFile(const std::vector<Entry>& entries) {
    std::string text = "-- Made by glimmer_media: every entry of data/media.lua and the file made for it.\nreturn {\n";
    for (const Entry& e : entries) {
        text += "  { name = \"" + e.name + "\", kind = \"" + e.kind + "\", file = \"" + e.file + "\"";
        if (e.kind == "picture") {
            SheetGeometry g = PictureGeometry(e.desc);
            text += ", w = " + std::to_string(g.cellW) + ", h = " + std::to_string(g.cellH) +
                    ", frames = " + std::to_string(g.frames) + ", cols = " + std::to_string(g.cols);
        }
        text += " },\n";
    }
    return text + "}\n";
}

// Removes generated files that no entry makes any more.
void RemoveStale(const std::vector<Entry>& entries, const Paths& paths) {
    std::set<fs::path> keep = {paths.data / kFontsFile, paths.data / kIndexFile};
    std::set<fs::path> keepWork;
    for (const Entry& e : entries) {
        keep.insert(paths.data / e.file);
        keepWork.insert(paths.Stamp(e));
        if (!e.fragment.empty()) keepWork.insert(paths.work / e.fragment);
    }
    auto sweep = [](const fs::path& root, const std::set<fs::path>& wanted) {
        if (!fs::is_directory(root)) return;
        std::vector<fs::path> doomed;
        for (const auto& f : fs::recursive_directory_iterator(root))
            if (f.is_regular_file() && !wanted.count(f.path())) doomed.push_back(f.path());
        for (const auto& p : doomed) {
            std::fprintf(stderr, "media: removing %s\n", p.string().c_str());
            fs::remove(p);
        }
    };
    sweep(paths.data / "media", keep);
    sweep(paths.work / "stamps", keepWork);
    sweep(paths.work / "fonts", keepWork);
}

int Usage() {
    std::fprintf(stderr, "usage: glimmer_media <manifest.lua> <data folder> <work folder> [--contact-sheet <png>] [-j <jobs>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string sheet;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc) {
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != 3) return Usage();
    Paths paths{fs::absolute(positional[1]), fs::absolute(positional[2])};
    try {
        // A data/media folder in the sources would be linked here at configure time; writing and
        // sweeping through that link would change the sources.
        if (fs::is_symlink(paths.data / "media"))
            throw MediaError((paths.data / "media").string() + " is a link (is there a data/media in the sources?); "
                             "generated media need a folder of their own");
        std::vector<Entry> entries = LoadManifest(positional[0]);
        // Made here, before the workers start, so no two threads race to create a folder.
        for (const Entry& e : entries) fs::create_directories((paths.data / e.file).parent_path());
        fs::create_directories(paths.work / "stamps");
        fs::create_directories(paths.work / "fonts");
        // The program's own bytes are part of every stamp: a changed recipe remakes everything.
        uint64_t self = Fnv(ReadFile("/proc/self/exe"));
        std::vector<std::string> hashes;
        std::vector<size_t> todo;
        for (size_t i = 0; i < entries.size(); ++i) {
            hashes.push_back(Hex(Fnv(entries[i].kind + "\n" + entries[i].desc.Canonical(), self)));
            if (!UpToDate(entries[i], paths, hashes[i])) todo.push_back(i);
        }
        std::atomic<size_t> next{0};
        std::mutex report;
        std::vector<std::string> failures;
        auto worker = [&] {
            for (size_t t; (t = next++) < todo.size();) {
                const Entry& e = entries[todo[t]];
                try {
                    Make(e, paths);
                    WriteIfChanged(paths.Stamp(e), hashes[todo[t]]);
                } catch (const std::exception& ex) {
                    std::lock_guard<std::mutex> lock(report);
                    failures.push_back(e.name + ": " + ex.what());
                }
            }
        };
        std::vector<std::thread> pool;
        for (unsigned j = 0; j < std::min<size_t>(jobs, todo.size()); ++j) pool.emplace_back(worker);
        for (auto& th : pool) th.join();
        for (const std::string& f : failures) std::fprintf(stderr, "media: error: %s\n", f.c_str());
        if (!failures.empty()) return 1;
        WriteIfChanged(paths.data / kFontsFile, FontsFile(entries, paths));
        WriteIfChanged(paths.data / kIndexFile, IndexFile(entries));
        RemoveStale(entries, paths);
        std::printf("media: %zu of %zu entries made\n", todo.size(), entries.size());
        if (!sheet.empty()) DrawContactSheet(entries, paths.data.string(), sheet);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "media: error: %s\n", ex.what());
        return 1;
    }
    return 0;
}
