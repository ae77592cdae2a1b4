// The visitor modules' part of the saved game, in the file's order: the patience timer, the task
// list and position, the customer sequence and position, the device offer. A level's save is
// taken whole or not at all: Read fills a VisitorSave and checks every part, that the three
// positions agree and that the timer holds the current visitor's patience, and only a save that
// passed is applied, after the rest of the file has read whole too.
#pragma once

#include "play/customer.h"
#include "play/jewel.h"
#include "play/tasks.h"
#include "play/visitor_timer.h"

class TBinaryReader;
class TBinaryWriter;

struct VisitorSave {
    TimerSave timer;
    TasksSave tasks;
    CustomerSave customer;
    JewelSave jewel;
};

void VisitorSave_Write(TBinaryWriter& out);
// False, with the reader marked failed and a log line, when any part can't be used.
bool VisitorSave_Read(TBinaryReader& in, VisitorSave& save);
// The visitor at the saved position resumes in its active phase.
void VisitorSave_Apply(const VisitorSave& save);
