// A screen a test doesn't run, standing in for it in the screen manager: it counts the frames it
// runs as the current screen into the test's counter (the manager may delete it before the test
// looks) and runs the test's step in each of them.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "shell/modul_manager.h"

class StandInScreen : public T_Modul {
public:
    explicit StandInScreen(int* frames = nullptr, std::function<void()> eachFrame = {})
        : frames_(frames), eachFrame_(std::move(eachFrame)) {}

    void Process() override {
        if (frames_) ++*frames_;
        if (eachFrame_) eachFrame_();
    }

private:
    int* frames_;
    std::function<void()> eachFrame_;
};
