/*
 * Checks how the field's elements (basic ones, boxes, stones and borders) answer events, draw
 * themselves and read their Lua data. A test makes an element through the factory, puts it into
 * the middle cell of a 3 by 3 level, sends it an event and looks at whether the cell is now empty.
 * Side effects are read from the recording host, which keeps actions, particles and collected
 * elements, and from the quads recorded at drawing. Recolouring and flashing advance with the
 * draws, by the frame time set in hge. The records add up until cleared, so tests clear them
 * before the step they measure.
 */
#include "play/elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "play/element_factory.h"
#include "tests/play/play_fixture.h"

namespace {

using namespace playtest;

// The middle cell of the 3 by 3 level, so it has a neighbour on each side.
constexpr int kX = 1, kY = 1;
// The field's origin, one whole 40 px cell and half a cell: 160 across and 110 down.
constexpr float kCentreX = 100 + 40 + 20, kCentreY = 50 + 40 + 20;

class ElementsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The factory gives null for a type without a creator, so Make depends on this call.
        RegisterElementCreators();
        ASSERT_TRUE(InitLevel(LevelText(3, 3)));
    }
    // Makes an element through the factory and puts it into cell (1, 1).
    TElement* Make(int type, int a, int b) {
        // The cell takes ownership. The returned pointer is borrowed and must not be used once an
        // event has destroyed the element.
        GameField::CellAt(kX, kY).PutElement(ElementFactory::Create(type, a, b), kX, kY);
        return GameField::CellAt(kX, kY).GetElement();
    }
    // Sends the event as the field would deliver it; true when the element was destroyed.
    bool Send(int kind, int param = 0) {
        // After the flush the answer can be read off the cell: an element that was destroyed has
        // left it empty.
        GameField::PostEvent(kind, param, kX, kY);
        GameField::FlushEvents();
        return GameField::CellAt(kX, kY).IsEmpty();
    }
    // Gives -1 for a missing sprite, so a test can compare without dereferencing null.
    static int Handle(const TSprite* sprite) { return sprite ? sprite->GetHandle() : -1; }
    // Loading a name again has to give the handle the element's own sprite has; the comparisons
    // rest on that.
    static int SpriteNamed(const char* name) { return VID_LoadSprite(name); }
    // Besides recording quads, a draw moves a running recolour or flash on by hge.frameSeconds.
    void DrawAtCentre(TElement* e) { e->Render(kCentreX, kCentreY, 0, 1, 0); }
};

// --- Factory ---

TEST_F(ElementsTest, FactoryMakesTheFourTypesWithTheirFlags) {
    struct Case {
        int type;
        bool movable, border, takesBonus, obstacle;
        int colour;
    } const cases[] = {
        {kElementBasic, true, false, true, false, 3},
        {kElementBox, false, false, false, true, kNoColour},
        {kElementStone, false, false, false, true, kNoColour},
        {kElementBorder, false, true, false, false, kNoColour},
    };
    for (const Case& c : cases) {
        // The 3 is the kind of a basic element and the colour of a box. The box still reports
        // kNoColour, because its colour decides which groups hurt it and not which group it
        // belongs to.
        std::unique_ptr<TElement> e = ElementFactory::Create(c.type, 3, 2);
        ASSERT_NE(e, nullptr) << c.type;
        EXPECT_EQ(e->IsMovable(), c.movable) << c.type;
        EXPECT_EQ(e->IsBorder(), c.border) << c.type;
        EXPECT_EQ(e->CanTakeBonus(), c.takesBonus) << c.type;
        EXPECT_EQ(e->IsObstacle(), c.obstacle) << c.type;
        EXPECT_EQ(e->Colour(), c.colour) << c.type;
    }
    // Unknown types, above or below the registered ones, give null, so a caller with unchecked
    // data has to test the result.
    EXPECT_EQ(ElementFactory::Create(7, 0, 0), nullptr);
    EXPECT_EQ(ElementFactory::Create(-1, 0, 0), nullptr);

    // A later registration replaces the earlier one.
    ElementFactory::Register(kElementBorder, [](int, int) { return Stone(); });
    EXPECT_TRUE(ElementFactory::Create(kElementBorder, 0, 0)->IsObstacle());
    // The creators are shared by all users of the factory, so the replaced one is put back before
    // the test ends.
    RegisterElementCreators();
    EXPECT_TRUE(ElementFactory::Create(kElementBorder, 0, 0)->IsBorder());
}

TEST_F(ElementsTest, BasicElementShowsItsKindsSprite) {
    TElement* e = Make(kElementBasic, 4, 0);
    EXPECT_EQ(Handle(e->GetVisual()), SpriteNamed("element_4"));
    hge.ClearRecord();
    DrawAtCentre(e);
    ASSERT_EQ(hge.quads.size(), 1u);
}

// --- Basic element ---

TEST_F(ElementsTest, BasicElementAnswersEachKind) {
    // Each row hits a new element of kind 2. That is why ColourDestroyed destroys it with param 2
    // and leaves it with 3; 42 stands for a kind the element doesn't handle.
    struct Case {
        int kind, param;
        bool destroyed;
        int actions;
        const char* particles;
    } const cases[] = {
        {FieldEvent::Collected, 2, true, 0, nullptr},
        {FieldEvent::NeighbourHit, 2, false, 0, nullptr},
        {FieldEvent::ColourDestroyed, 2, true, 1, "bonus_colordestroyer"},
        {FieldEvent::ColourDestroyed, 3, false, 0, nullptr},
        {FieldEvent::BombBlast, 0, true, 1, nullptr},
        {FieldEvent::Destroyed, 0, true, 0, "spell_destroyer"},
        {FieldEvent::ObstacleHit, 0, true, 0, "spell_destroyer"},
        {FieldEvent::BonusExpired, 0, false, 0, nullptr},
        {FieldEvent::Flash, 0, false, 0, nullptr},
        {42, 0, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        // The host's lists grow with each event, so they are emptied to let a row count its own
        // effects alone.
        host.actions.clear();
        host.particles.clear();
        host.collected.clear();
        Make(kElementBasic, 2, 0);
        EXPECT_EQ(Send(c.kind, c.param), c.destroyed) << c.kind << " " << c.param;
        EXPECT_EQ(static_cast<int>(host.actions.size()), c.actions) << c.kind;
        EXPECT_EQ(host.particles.size(), c.particles ? 1u : 0u) << c.kind;
        // The size check above doesn't stop the test when it fails, so the list is tested again
        // before its first entry is read.
        if (c.particles && !host.particles.empty()) {
            EXPECT_EQ(host.particles[0].name, c.particles);
            EXPECT_EQ(host.particles[0].x, 160);
            EXPECT_EQ(host.particles[0].y, 110);
        }
        EXPECT_EQ(host.collected.size(), c.kind == FieldEvent::Collected ? 1u : 0u);
    }
    // The last row collects nothing and the lists were cleared for it, so the one entry found
    // below comes from the Send that follows.
    ASSERT_EQ(host.collected.size(), 0u);
    Make(kElementBasic, 2, 0);
    Send(FieldEvent::Collected, 2);
    ASSERT_EQ(host.collected.size(), 1u);
    EXPECT_EQ(host.collected[0].x, kCentreX);
    EXPECT_EQ(host.collected[0].y, kCentreY);
    EXPECT_EQ(host.collected[0].kind, 2);
}

TEST_F(ElementsTest, CloneEffectsPlayACopyOfTheVisualFromTheCentre) {
    TElement* e = Make(kElementBasic, 5, 0);
    // Noted beforehand, because the blast destroys the element and its visual with it.
    int visual = Handle(e->GetVisual());
    Send(FieldEvent::BombBlast);
    ASSERT_EQ(host.actions.size(), 1u);
    // The host holds the effect with a sprite of its own, which lets the picture play on after the
    // element is gone.
    EXPECT_EQ(Handle(host.actions[0].second.get()), visual);
    TPointF at = host.actions[0].first->GetPos();
    EXPECT_EQ(at.x, kCentreX);
    EXPECT_EQ(at.y, kCentreY);
}

TEST_F(ElementsTest, AppearedMakesTheCellBusyWithTheAppearEffect) {
    Make(kElementBasic, 1, 0);
    GameField::CellAt(kX, kY).OnEvent(FieldEvent::Appeared, 0);
    TCell& cell = GameField::CellAt(kX, kY);
    EXPECT_TRUE(cell.HasEffect());
    EXPECT_TRUE(cell.IsBusy());
    EXPECT_FALSE(cell.IsFalling());
    // While the appear effect runs the cell shows no colour, although the element in it is of kind
    // 1.
    EXPECT_EQ(cell.Colour(), kNoColour);
}

TEST_F(ElementsTest, TheBonusAnswersFirstAndMayHoldTheElement) {
    TElement* e = Make(kElementBasic, 2, 0);
    // Returning false is how a bonus holds its element: the event is answered, but the element is
    // not destroyed.
    auto refusing = std::make_unique<TestBonus>(true, 1000, [](TestBonus&, int, int) { return false; });
    // The cell takes the bonus over in the next step, so a plain pointer is kept to read its
    // record later. It stays valid because the refusing bonus keeps the element, and itself,
    // alive.
    TestBonus* bonus = refusing.get();
    GameField::CellAt(kX, kY).SetBonus(std::move(refusing), kX, kY);

    EXPECT_FALSE(Send(FieldEvent::Collected, 2));
    EXPECT_TRUE(host.collected.empty());
    // A neighbour's hit wouldn't destroy a basic element anyway; it is sent to show below that the
    // bonus hears of it too.
    EXPECT_FALSE(Send(FieldEvent::NeighbourHit, 2));
    // The effects of the blow play although the element stays.
    EXPECT_FALSE(Send(FieldEvent::Destroyed));
    EXPECT_EQ(host.ParticlesNamed("spell_destroyer"), 1);
    EXPECT_FALSE(Send(FieldEvent::ColourDestroyed, 2));
    EXPECT_EQ(host.ParticlesNamed("bonus_colordestroyer"), 1);
    // Each of the four events reached the bonus exactly once, in the order sent, including those
    // the element itself would have survived.
    EXPECT_EQ(bonus->events, (std::vector<int>{FieldEvent::Collected, FieldEvent::NeighbourHit, FieldEvent::Destroyed,
                                               FieldEvent::ColourDestroyed}));
    EXPECT_EQ(GameField::CellAt(kX, kY).GetElement(), e);
}

TEST_F(ElementsTest, AnotherColoursDestroyerStillFiresTheBonus) {
    Make(kElementBasic, 2, 0);
    // The bonus blasts the next cell only, so the element's own answer shows beside the blast.
    GameField::CellAt(kX, kY).SetBonus(std::make_unique<TestBonus>(true, 1000,
                                                                   [](TestBonus& self, int kind, int) {
                                                                       if (kind == FieldEvent::ColourDestroyed)
                                                                           GameField::PostEvent(FieldEvent::BombBlast, 0,
                                                                                                self.GetX() + 1,
                                                                                                self.GetY());
                                                                       // The bonus would let the element go, so if the
                                                                       // element stays it is by its own comparison of
                                                                       // colours, 3 against 2.
                                                                       return true;
                                                                   }),
                                       kX, kY);
    // Gives the blast something to destroy; in an empty cell it would leave no trace to check.
    GameField::CellAt(kX + 1, kY).PutElement(ElementFactory::Create(kElementBasic, 4, 0), kX + 1, kY);
    GameField::CellAt(kX, kY).OnEvent(FieldEvent::ColourDestroyed, 3);
    EXPECT_FALSE(GameField::CellAt(kX, kY).IsEmpty()) << "another colour: the element stays";
    EXPECT_TRUE(GameField::CellAt(kX + 1, kY).IsEmpty()) << "the bonus did fire";
}

TEST_F(ElementsTest, BonusFollowsItsElementAndAgesWithIt) {
    TElement* e = Make(kElementBasic, 1, 0);
    auto bonus = std::make_unique<TestBonus>(true, 0, nullptr);
    TestBonus* b = bonus.get();
    e->SetBonus(std::move(bonus));
    EXPECT_EQ(b->GetX(), kX);
    // An element holds one bonus at a time, so it takes no other until this one is gone.
    EXPECT_FALSE(e->CanTakeBonus());
    e->SetPos(2, 0);
    EXPECT_EQ(b->GetX(), 2);
    EXPECT_EQ(b->GetY(), 0);
    e->SetPos(kX, kY);
    e->Update(16);  // lifetime 0: expires at the first update
    // The element has dropped the expired bonus, so b must not be used from here on.
    EXPECT_EQ(e->GetBonus(), nullptr);
    EXPECT_TRUE(e->CanTakeBonus());

    // The place freed by the expired bonus can be filled again. The element is movable by itself,
    // so the refusal comes from the lock.
    e->SetBonus(Lock());
    EXPECT_FALSE(e->IsMovable()) << "a lock holds the element";
}

// --- Recolour and flash ---

class RecolourTest : public ElementsTest {
protected:
    void SetUp() override {
        ElementsTest::SetUp();
        hge.frameSeconds = 0.2f;  // each half lasts 300 ms: two draws
    }
};

TEST_F(RecolourTest, RecolourRunsBothHalvesAndChangesKindHalfWay) {
    // Recolouring to its own kind must run the full effect too, not end early because nothing
    // would change.
    for (int target : {5, 2}) {  // to another kind, and to its own
        TElement* e = Make(kElementBasic, 2, 0);
        auto* basic = dynamic_cast<TElementBasic*>(e);
        ASSERT_NE(basic, nullptr);
        EXPECT_FALSE(Send(FieldEvent::Recolour, target));
        // The phase is 1 in the first half, 2 in the second and 0 when no recolour is running.
        EXPECT_EQ(basic->GetRecolourPhase(), 1);
        EXPECT_EQ(e->Colour(), kNoColour);

        // No colour while it changes: in no group and struck by no colour destroyer.
        CellList group;
        GameField::FindGroup(kX, kY, group);
        EXPECT_TRUE(group.empty());
        EXPECT_FALSE(Send(FieldEvent::ColourDestroyed, 2));
        EXPECT_FALSE(Send(FieldEvent::ColourDestroyed, target));
        // The element reports kNoColour just now, so a plain comparison with the param would match
        // and destroy it. This must not happen.
        EXPECT_FALSE(Send(FieldEvent::ColourDestroyed, kNoColour));

        DrawAtCentre(e);  // 200 ms of the first half
        EXPECT_EQ(basic->GetRecolourPhase(), 1);
        EXPECT_EQ(basic->GetKind(), 2);
        // Cleared right before the draw that changes the kind, so that both pictures are known to
        // come from that one draw.
        hge.ClearRecord();
        DrawAtCentre(e);  // the first half ends; the second starts in the same draw
        EXPECT_EQ(basic->GetRecolourPhase(), 2);
        EXPECT_EQ(basic->GetKind(), target);
        EXPECT_EQ(Handle(e->GetVisual()), SpriteNamed(("element_" + std::to_string(target)).c_str()));
        EXPECT_EQ(hge.quads.size(), 2u) << "the old picture and then the new one";
        // The second half also lasts 300 ms, and two more draws of 200 ms are enough to finish it.
        // The element's colour is back only then.
        DrawAtCentre(e);
        DrawAtCentre(e);
        EXPECT_EQ(basic->GetRecolourPhase(), 0);
        EXPECT_EQ(e->Colour(), target);
    }
}

TEST_F(RecolourTest, ASecondRecolourRestartsTheFirstHalf) {
    auto* basic = dynamic_cast<TElementBasic*>(Make(kElementBasic, 1, 0));
    Send(FieldEvent::Recolour, 3);
    DrawAtCentre(basic);
    // Sent 200 ms into the first half. Had the time not started again, the next draw would reach
    // 400 ms, pass the 300 ms mark and show phase 2.
    Send(FieldEvent::Recolour, 6);
    DrawAtCentre(basic);
    EXPECT_EQ(basic->GetRecolourPhase(), 1) << "200 ms into the restarted half";
    DrawAtCentre(basic);
    // Now 400 ms of the restarted half are over, so the kind has changed, and to the later target
    // 6 instead of 3.
    EXPECT_EQ(basic->GetKind(), 6);
}

TEST_F(RecolourTest, RecolourTurnsTheDrawByTheEffect) {
    TElement* e = Make(kElementBasic, 1, 0);
    Send(FieldEvent::Recolour, 3);
    hge.ClearRecord();
    e->Render(kCentreX, kCentreY, 0, 1, 0);  // 200 ms: 60 degrees of element_recolor_1
    ASSERT_EQ(hge.quads.size(), 1u);
    // At 60 degrees the 40 px top edge rises by 40 * sin 60, about 34.6 px, which clears the limit
    // of 30. The unchanged length shows that the picture was turned and not stretched.
    const hgeQuad& q = hge.quads[0];
    // The top edge is turned off the horizontal; its length stays the element's 40 px.
    EXPECT_GT(std::abs(q.v[1].y - q.v[0].y), 30.0f);
    EXPECT_NEAR(std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y), 40.0f, 0.1f);
}

TEST_F(ElementsTest, FlashOverlayDrawsUntilItsEffectIsOver) {
    // With 200 ms a draw, the 300 ms flash is still running after the first draw and is over after
    // the second.
    hge.frameSeconds = 0.2f;
    auto* basic = dynamic_cast<TElementBasic*>(Make(kElementBasic, 3, 0));
    EXPECT_FALSE(Send(FieldEvent::Flash));
    EXPECT_TRUE(basic->IsFlashing());
    hge.ClearRecord();
    DrawAtCentre(basic);
    EXPECT_EQ(hge.quads.size(), 2u) << "the element and its flash";
    EXPECT_TRUE(basic->IsFlashing());
    DrawAtCentre(basic);
    EXPECT_FALSE(basic->IsFlashing()) << "the 300 ms flash is over";
    hge.ClearRecord();
    DrawAtCentre(basic);
    EXPECT_EQ(hge.quads.size(), 1u);
}

TEST_F(ElementsTest, AKindWithoutAShapeIndexHasNoFlash) {
    auto* basic = dynamic_cast<TElementBasic*>(Make(kElementBasic, 8, 0));
    // The message is there before any event was sent: the shape is looked up when the element is
    // made and not when it flashes.
    EXPECT_TRUE(Logged("ELEMENT.Element_GetShape: getElementShape(8) gave -2, not an index from 0 to 5"));
    // With no usable index there is no overlay to pick, so the event passes without starting a
    // flash.
    Send(FieldEvent::Flash);
    hge.ClearRecord();
    DrawAtCentre(basic);
    EXPECT_EQ(hge.quads.size(), 1u);
    EXPECT_FALSE(basic->IsFlashing());
}

// --- Box ---

TEST_F(ElementsTest, BoxOfOneColourBreaksOnlyUnderThatColoursGroups) {
    // For a box the factory's numbers are its colour and its hits: this one is of colour 2 and
    // takes three.
    auto* box = dynamic_cast<TElementBox*>(Make(kElementBox, 2, 3));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Handle(box->GetVisual()), SpriteNamed("bonus_box_3"));

    // A group of another colour costs no hit and plays no effect.
    EXPECT_FALSE(Send(FieldEvent::NeighbourHit, 1));
    EXPECT_EQ(box->GetHits(), 3);
    EXPECT_TRUE(host.actions.empty());

    EXPECT_FALSE(Send(FieldEvent::NeighbourHit, 2));
    EXPECT_EQ(box->GetHits(), 2);
    EXPECT_EQ(Handle(box->GetVisual()), SpriteNamed("bonus_box_2"));
    // The break effect: element.Box.num_particles pieces of the box with 3 hits.
    ASSERT_EQ(host.actions.size(), 3u);
    int piece = Handle(host.actions[0].second.get());
    // The pieces are picked from five pictures for the box's state before the hit, so any of the
    // five is accepted.
    bool aBoxPiece = false;
    for (int k = 1; k <= 5; ++k) aBoxPiece |= piece == SpriteNamed(("particle_box_3_" + std::to_string(k)).c_str());
    EXPECT_TRUE(aBoxPiece);

    // A blast has no colour and hurts a coloured box as well.
    EXPECT_FALSE(Send(FieldEvent::BombBlast));
    EXPECT_EQ(Handle(box->GetVisual()), SpriteNamed("bonus_box_1"));
    EXPECT_TRUE(Send(FieldEvent::BombBlast));
    // Three hits with three pieces each; the hit that destroys the box throws its pieces too.
    EXPECT_EQ(host.actions.size(), 9u);
}

TEST_F(ElementsTest, BoxAnswersEachKind) {
    // The hits column is what the box starts with. Destroyed takes a single hit, so a box with 5
    // stays with 4 and a box with 1 breaks, while ObstacleHit breaks even a box with 5.
    struct Case {
        int kind, param, hits;
        bool destroyed;
        int hitsAfter;
        int spellParticles;
    } const cases[] = {
        {FieldEvent::ObstacleHit, 0, 5, true, 4, 1},  // a visitor's strike breaks it at once
        {FieldEvent::Destroyed, 0, 5, false, 4, 1},
        {FieldEvent::Destroyed, 0, 1, true, 0, 1},
        {FieldEvent::NeighbourHit, 4, 2, false, 1, 0},  // any colour
        {FieldEvent::Collected, 0, 2, false, 2, 0},
        {FieldEvent::Recolour, 1, 2, false, 2, 0},
        {FieldEvent::ColourDestroyed, 1, 2, false, 2, 0},
        {FieldEvent::BonusExpired, 0, 2, false, 2, 0},
        {FieldEvent::Flash, 0, 2, false, 2, 0},
    };
    for (const Case& c : cases) {
        host.particles.clear();
        auto* box = dynamic_cast<TElementBox*>(Make(kElementBox, kNoColour, c.hits));
        bool destroyed = Send(c.kind, c.param);
        EXPECT_EQ(destroyed, c.destroyed) << c.kind << " hits " << c.hits;
        // A destroyed box leaves its pointer dangling, so the hits are read only when it is still
        // in the cell.
        if (!destroyed) {
            EXPECT_EQ(box->GetHits(), c.hitsAfter) << c.kind;
        }
        EXPECT_EQ(host.ParticlesNamed("spell_destroyer"), c.spellParticles) << c.kind;
    }
}

TEST_F(ElementsTest, BoxDrawsItsColourSmallerOverItself) {
    TElement* plain = Make(kElementBox, kNoColour, 2);
    hge.ClearRecord();
    DrawAtCentre(plain);
    EXPECT_EQ(hge.quads.size(), 1u);

    // A box with a colour adds a second quad, drawn after the box and so on top of it.
    TElement* coloured = Make(kElementBox, 4, 2);
    hge.ClearRecord();
    DrawAtCentre(coloured);
    ASSERT_EQ(hge.quads.size(), 2u);
    // elements.Box.be_scale = 0.5: the 40 px element shows 20 px wide.
    EXPECT_NEAR(hge.quads[1].v[1].x - hge.quads[1].v[0].x, 20.0f, 0.01f);
    // The scale applies to the colour picture alone; the box keeps its full 40 px.
    EXPECT_NEAR(hge.quads[0].v[1].x - hge.quads[0].v[0].x, 40.0f, 0.01f);
}

TEST_F(ElementsTest, TheFirstBoxAndStoneToAppearMarkTheirTipAnchors) {
    struct Case {
        int type;
        TipAnchor anchor;
        const char* particles;
        CellPos first, second;
    } const cases[] = {{kElementBox, kTipAnchorBox, "box_added", {2, 0}, {1, 1}},
                       {kElementStone, kTipAnchorStone, "stone_added", {0, 2}, {2, 2}}};
    for (const Case& c : cases) {
        // Two of the same type appear one after the other. The anchor is compared with the first
        // cell both times, so the second must not move it: for boxes it stays at (2, 0) when one
        // appears at (1, 1).
        for (const CellPos& at : {c.first, c.second}) {
            TCell& cell = GameField::CellAt(at.x, at.y);
            cell.PutElement(ElementFactory::Create(c.type, kNoColour, 1), at.x, at.y);
            cell.OnEvent(FieldEvent::Appeared, 0);
            EXPECT_TRUE(cell.IsBusy());
            EXPECT_EQ(host.anchors[c.anchor], c.first) << "the first one stays";
        }
        // The particles, unlike the anchor, come with each appearance and not just the first.
        EXPECT_EQ(host.ParticlesNamed(c.particles), 2);
    }
}

// --- Stone and border ---

TEST_F(ElementsTest, StoneBreaksOnlyUnderSpellsAndVisitors) {
    std::map<int, bool> breaks = {{FieldEvent::Destroyed, true}, {FieldEvent::ObstacleHit, true}};
    // Walks through the event numbers, so the kinds a stone ignores are checked as well. Flash is
    // taken as the highest number; a kind added after it would not be covered.
    for (int kind = 0; kind <= FieldEvent::Flash; ++kind) {
        // Appeared starts an effect that makes the cell busy, and the tests above cover it.
        if (kind == FieldEvent::Appeared) continue;
        host.actions.clear();
        host.particles.clear();
        // A new stone for each kind, as the one before may have been destroyed.
        Make(kElementStone, 0, 0);
        bool expected = breaks.count(kind) > 0;
        EXPECT_EQ(Send(kind, 1), expected) << kind;
        EXPECT_EQ(host.actions.size(), expected ? 2u : 0u) << "element.Stone.num_particles rock pieces";
        EXPECT_EQ(host.ParticlesNamed("spell_destroyer"), expected ? 1 : 0);
    }
}

TEST_F(ElementsTest, BorderIgnoresEverythingAndDrawsNothing) {
    TElement* border = Make(kElementBorder, 0, 0);
    // Appeared is not left out here: a border has no effect even for that. As no event destroys
    // it, the pointer stays good for the checks below.
    for (int kind = 0; kind <= FieldEvent::Flash; ++kind) EXPECT_FALSE(Send(kind, 1)) << kind;
    EXPECT_EQ(border->GetVisual(), nullptr);
    hge.ClearRecord();
    // Drawing has to cope with the missing visual and leave no quad.
    DrawAtCentre(border);
    EXPECT_TRUE(hge.quads.empty());
    EXPECT_TRUE(host.particles.empty());
}

// --- Kind lookups ---

TEST_F(ElementsTest, ColourIndexAndDrawingColourOfAKind) {
    // Alpha, red, green and blue, in the order of the colour index. Kind 4 has index 3 and so gets
    // the fourth entry, 255, 100, 190, 255.
    const TColor expected[] = {{255, 120, 255, 0},   {255, 255, 255, 50}, {255, 130, 255, 255},
                               {255, 100, 190, 255}, {255, 255, 100, 255}, {255, 255, 140, 70}};
    for (int kind = 1; kind <= 6; ++kind) {
        EXPECT_EQ(Element_GetColor(kind), kind - 1);
        EXPECT_EQ(Element_GetShape(kind), kind - 1);
        EXPECT_EQ(Element_GetARGB(kind), expected[kind - 1]) << kind;
    }
    EXPECT_EQ(Element_GetARGB(4), TColor(255, 100, 190, 255));
}

TEST_F(ElementsTest, AColourIndexOutsideTheTableIsRefused) {
    // The Lua function answers 6 for kind 9, one past the last index of 5. The value is logged and
    // replaced by kNoColour instead of being used to read the table.
    EXPECT_EQ(Element_GetColor(9), kNoColour);
    EXPECT_TRUE(Logged("ELEMENT.Element_GetColor: getElementColor(9) gave 6, not an index from 0 to 5"));
    // A kind without a colour is drawn in opaque white, which leaves a picture as it is.
    EXPECT_EQ(Element_GetARGB(9), TColor(255, 255, 255, 255));
    EXPECT_EQ(Element_GetColor(0), kNoColour);
}

TEST_F(ElementsTest, MissingGameDataRaisesTheLuaError) {
    // Made while the data is still there. Its colour matters: drawing it needs
    // elements.Box.be_scale, so the error comes at the draw.
    TElement* box = Make(kElementBox, 2, 2);
    ASSERT_TRUE(RunGameLua("elements = nil"));
    EXPECT_THROW(DrawAtCentre(box), ORBE_LuaError);
    // The shape function is needed earlier, while a basic element is being made, so here the
    // factory call itself throws.
    ASSERT_TRUE(RunGameLua("getElementShape = nil"));
    EXPECT_THROW(ElementFactory::Create(kElementBasic, 1, 0), ORBE_LuaError);
}

}  // namespace
