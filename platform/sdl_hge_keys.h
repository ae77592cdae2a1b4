// The SDL service's keyboard and text translation; SdlKeyToVirtualKey is in sdl_hge.h.
#pragma once

// Decodes the UTF-8 character at the start of `text` and sets `length` to the bytes it takes; a
// broken sequence gives 0 and a length of 1, so the rest still decodes.
int DecodeCodePoint(const char* text, int* length);
