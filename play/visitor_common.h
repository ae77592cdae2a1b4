// What the visitor modules (patience timer, tasks, customer, device offer) and the level's saved
// game share: an effect started by name with no parameters, a sprite drawn at its own place, and
// the checks of a part of the saved game. Every refusal is one log line naming the part and why,
// and it fails the reader, so nothing of the record is applied.
#pragma once

class CFX;
class TBinaryReader;
class TSprite;

void StartFx(CFX& fx, const char* name);
// Nothing for no sprite.
void DrawOwn(TSprite* sprite);

// The checks of one part: `tag` and `function` place the log line, `part` names what was read
// ("saved <part> rejected: <why> (<value>)").
class SaveCheck {
public:
    constexpr SaveCheck(const char* tag, const char* function, const char* part)
        : tag_(tag), function_(function), part_(part) {}

    // Logs and fails the reader; false.
    bool Reject(TBinaryReader& in, const char* why, long long value) const;
    // The file ended inside the part (the reader has failed already); false.
    bool CutShort() const;
    // True when lo <= value <= hi, else rejected.
    bool Within(TBinaryReader& in, const char* why, long long value, long long lo, long long hi) const;
    // As Within, and a NaN or an infinity is always rejected.
    bool FloatWithin(TBinaryReader& in, const char* why, float value, float lo, float hi) const;

private:
    const char* tag_;
    const char* function_;
    const char* part_;
};
