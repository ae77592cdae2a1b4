// The shop's three small windows: not enough gems, the question before a device is bought (yes 2,
// no 3, its result data the device number) and the look at a device already owned (OK 0). Each is
// made anew when the shop shows it; Escape closes any of them with 1.
#pragma once

#include "shell/gui_controls.h"
#include "shell/win_base.h"

// OK closes without a result.
class WinShopCannotBuy : public WinBase {
public:
    WinShopCannotBuy();
    void OnShow() override;

    TGuiButton& GetOkButton() { return ok_; }

protected:
    void Process() override;

private:
    TGuiText text_;
    TGuiButton ok_;
};

// Device i's picture, scaled by its entry of "win_ask_buy_device_scale", and its name.
class WinShopDevice : public WinBase {
public:
    const TGuiText& GetName() const { return name_; }
    const TGuiImage& GetImage() const { return image_; }
    int GetDevice() const { return device_; }
    void OnShow() override;

protected:
    WinShopDevice(const char* window, const char* image, const char* name, const char* question, int device);

    TGuiImage image_;
    TGuiText name_;
    TGuiText question_;
    int device_;
};

class WinShopAskBuy : public WinShopDevice {
public:
    explicit WinShopAskBuy(int device);

    void* GetResultData() override { return &device_; }
    TGuiButton& GetYesButton() { return yes_; }
    TGuiButton& GetNoButton() { return no_; }

protected:
    void Process() override;

private:
    TGuiButton yes_;
    TGuiButton no_;
};

class WinShopBought : public WinShopDevice {
public:
    explicit WinShopBought(int device);

    TGuiButton& GetOkButton() { return ok_; }

protected:
    void Process() override;

private:
    TGuiButton ok_;
};
