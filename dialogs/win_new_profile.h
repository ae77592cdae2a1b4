// The name and the avatar (male or female) of a new player. The chosen sex starts female at every
// showing; a click strictly inside an avatar chooses it. The profiles window reads the choice.
#pragma once

#include <memory>

#include "dialogs/win_input_name.h"
#include "shell/sprite_object.h"

class WinNewProfile : public WinInputName {
public:
    static constexpr int kMale = 0;
    static constexpr int kFemale = 1;

    WinNewProfile();

    void OnShow() override;
    int GetSex() const { return sex_; }

protected:
    void Process() override;
    void RenderOverControls() override;

private:
    // Whether the pointer is strictly inside the avatar drawn at its own place on the window.
    bool IsOver(const TSprite& avatar) const;

    ORB_Act avatarClick_;
    std::unique_ptr<TSprite> male_;
    std::unique_ptr<TSprite> female_;
    std::unique_ptr<TSprite> frame_;
    std::unique_ptr<TSprite> hoverFrame_;
    int sex_ = kFemale;
};
