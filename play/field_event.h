// The one message of the field: something happened to the element in cell (x, y). Events are
// posted to the field's queue and delivered wave by wave, or handed straight to a cell.
#pragma once

struct FieldEvent {
    enum Kind : int {
        Collected = 0,        // param: colour of the clicked group
        NeighbourHit = 1,     // param: colour of the removed group next to the cell
        Recolour = 2,         // param: the new colour
        ColourDestroyed = 3,  // param: the colour destroyed
        BombBlast = 4,
        Destroyed = 5,
        ObstacleHit = 6,
        BonusExpired = 7,     // a bonus sends it to itself; never passes through the field
        Appeared = 8,         // handed straight to the cell
        Flash = 9,            // handed straight to the cell
    };

    int kind = 0;
    int param = 0;
    int x = 0;
    int y = 0;
};

// A cell of the field by its column and row.
struct CellPos {
    int x = 0;
    int y = 0;
    bool operator==(const CellPos&) const = default;
};
