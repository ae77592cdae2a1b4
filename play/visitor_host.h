// What the visitor modules (tasks, patience timer, customer, device offer) reach in the running
// level: its counters, its saved game, its score, its respawners, its action queue and particle
// group, and the text controls they show. The level controller registers itself for its
// lifetime; with none registered the modules still run, and what they would show, count or pay
// is dropped.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "shell/color.h"
#include "shell/drawable.h"
#include "shell/fx_object.h"


// A text control as the visitor modules use one: a text, a colour, drawn at a point.
class TVisitorText : public TDrawable {
public:
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;
    virtual void SetColor(const TColor& color) = 0;
};

// Keeps its text and colour and draws nothing: what a text is until the level can show one.
class TTextHolder : public TVisitorText {
public:
    explicit TTextHolder(std::string name) : name_(std::move(name)) {}
    void Draw(float, float, float, float, float) override {}
    void SetText(const std::string& text) override { text_ = text; }
    std::string GetText() const override { return text_; }
    void SetColor(const TColor& color) override { color_ = color; }
    const std::string& GetName() const { return name_; }
    const TColor& GetColor() const { return color_; }

private:
    std::string name_;
    std::string text_;
    TColor color_;
};

// A particle system its owner moves and draws itself each frame (the device's trains); deleted
// with the object.
class TVisitorParticles {
public:
    virtual ~TVisitorParticles() = default;
    // Steps the system and draws it at (x, y).
    virtual void DrawAt(float x, float y) = 0;
};

class TVisitorHost {
public:
    virtual ~TVisitorHost() = default;

    // The level's visitor count and the number of the one at the counter (shown on the HUD).
    virtual void SetVisitorTotal(int total) = 0;
    virtual void SetVisitorNumber(int number) = 0;
    virtual void AddSatisfaction(int points) = 0;
    // Potions in flight: while there are any, a visitor is neither served nor failed.
    virtual bool HasPendingFlights() const = 0;
    // The saved game, written while a visitor's task is still active.
    virtual void SaveLevelGame() = 0;
    // Mana into the level and the profile's total.
    virtual void AddLevelScore(int amount) = 0;
    // The element and bonus respawners take the lists of this visitor of the level.
    virtual void ReloadRespawners(int visitor) = 0;
    // A self-updating system of the level's particle group.
    virtual void AddParticles(const std::string& name, int x, int y) = 0;
    // One action of the level's action queue: the effect drives the drawable until it is over.
    virtual void AddFxAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TDrawable> drawable) = 0;
    // The same for a new text control of the engine data, coloured and moved by the effect.
    virtual void AddFxTextAction(std::unique_ptr<TFxEffect> effect, const std::string& textName) = 0;
    // A text control of the engine data by name.
    virtual std::unique_ptr<TVisitorText> CreateText(const std::string& name) = 0;
    // A particle system of the engine data at (x, y), or none when it can't be made.
    virtual std::unique_ptr<TVisitorParticles> CreateParticles(const std::string& name, int x, int y) = 0;
};

// The host that answers when none is registered: counts nothing, pays nothing, shows nothing;
// its texts are holders.
class TNoVisitorHost : public TVisitorHost {
public:
    void SetVisitorTotal(int) override {}
    void SetVisitorNumber(int) override {}
    void AddSatisfaction(int) override {}
    bool HasPendingFlights() const override { return false; }
    void SaveLevelGame() override {}
    void AddLevelScore(int) override {}
    void ReloadRespawners(int) override {}
    void AddParticles(const std::string&, int, int) override {}
    void AddFxAction(std::unique_ptr<TFxEffect>, std::unique_ptr<TDrawable>) override {}
    void AddFxTextAction(std::unique_ptr<TFxEffect>, const std::string&) override {}
    std::unique_ptr<TVisitorText> CreateText(const std::string& name) override {
        return std::make_unique<TTextHolder>(name);
    }
    std::unique_ptr<TVisitorParticles> CreateParticles(const std::string&, int, int) override { return nullptr; }
};

// Not owned; null unregisters.
void VisitorHost_Set(TVisitorHost* host);
// The registered host, or the one that drops everything.
TVisitorHost& VisitorHost();
