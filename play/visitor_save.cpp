/*
 * Moves the four visitor parts to and from the saved game in one fixed order. Reading fills only
 * the caller's record and adds the checks that compare one part with another; the running modules
 * change only on apply.
 */
#include "play/visitor_save.h"

#include <algorithm>

#include "engine/log.h"
#include "shell/streams.h"

// The order must stay that of VisitorSave_Read, as the parts follow each other with no marks
// written between them here.
void VisitorSave_Write(TBinaryWriter& out) {
    Timer_Serialize(out);
    Tasks_Save(out);
    Customer_Save(out);
    Jewel_Save(out);
}

bool VisitorSave_Read(TBinaryReader& in, VisitorSave& save) {
    if (!Timer_Read(in, save.timer) || !Tasks_Read(in, save.tasks) || !Customer_Read(in, save.customer) ||
        !Jewel_Read(in, save.jewel))
        return false;
    // The three lists advance together, one entry per visitor.
    int visitor = save.tasks.current;
    if (save.customer.position != visitor || save.jewel.position != visitor) {
        LOG_Print(LOG_ERROR, "TASKS", "VisitorSave_Read",
                  "saved visitors rejected: positions differ (tasks %d, customers %d, devices %d)", visitor,
                  save.customer.position, save.jewel.position);
        in.Fail();
        return false;
    }
    // The timer took the current visitor's patience when the visitor came.
    int patience = std::clamp(save.tasks.list[static_cast<size_t>(visitor)].time, 1, kMaxPatienceMs);
    // The clamp is the one Timer_SetMax makes: a visitor with time 0 gave a timer maximum of 1,
    // and comparing with the raw 0 would refuse a good save.
    if (save.timer.max != patience) {
        LOG_Print(LOG_ERROR, "TASKS", "VisitorSave_Read", "saved visitors rejected: timer maximum %d, patience %d",
                  save.timer.max, patience);
        in.Fail();
        return false;
    }
    return true;
}

void VisitorSave_Apply(const VisitorSave& save) {
    Timer_Apply(save.timer);
    Tasks_Apply(save.tasks);
    Customer_Apply(save.customer);
    Jewel_Apply(save.jewel);
}
