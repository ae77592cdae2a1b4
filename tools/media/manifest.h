// The media manifest (data/media.lua): a Lua file run with the standard libraries whose global
// MEDIA lists the entries, each a table with a name, a kind and the kind's fields. Where an
// entry's outputs go follows from its kind and name alone.
#pragma once

#include <string>
#include <vector>

#include "value.h"

namespace media {

struct Entry {
    std::string name, kind;
    Value desc;
    std::string file;      // main output, relative to the data folder
    std::string fragment;  // fonts only: glyph data, relative to the work folder
};

std::vector<Entry> LoadManifest(const std::string& path);

}  // namespace media
