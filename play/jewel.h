// The device (a jewel in the data) the visitor at the counter orders. It stands on the shelf with
// a price that falls with the visitor's patience, in whole price steps and never below one step.
// When the visitor is served the device is made: it flies to the middle of the screen and on to
// the customer, who is served when it arrives, while its price flies to the score panel and is
// paid when it arrives. A failed visitor's device fades away unpaid. The device order starts with
// a placeholder, like the task list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TBinaryReader;
class TBinaryWriter;

enum class JewelState : int { None = 0, Appear = 1, Shown = 2, Made = 3, Disappear = 4 };

constexpr std::int32_t kNoDevice = -1;  // the placeholder, and a visitor's id when the player owns none

// Reads the price step and loads the shelf's sprites and texts.
void Jewel_Init();
void Jewel_Release();
// The device order for n visitors from the profile's owned and new devices.
void Jewel_SetupLevel(int n);
void Jewel_Next();
// The visitor was served: the shown device is made and starts its flight. Acts once per device;
// later calls leave the flight alone.
void Jewel_Created();
void Jewel_Disappear();
// The price now, from the share of patience left.
int Jewel_GetPrice();
// price x factor, truncated.
int Jewel_GetFullPrice();
void Jewel_SetPriceFactor(float factor);
// Once per play frame: the shelf's price text.
void Jewel_UpdatePrice();
// Once per drawn frame: the shelf (appearing, shown, disappearing).
void Jewel_Update();
// Once per drawn frame after the level's particles: the made device's flight.
void Jewel_UpdateCreated();

JewelState Jewel_GetState();
// The device has been made and its flight has not ended.
bool Jewel_IsFlying();
const std::vector<std::int32_t>& Jewel_GetOrder();
int Jewel_GetPosition();
float Jewel_GetPriceFactor();
int Jewel_GetPriceStep();
// The texts the shelf shows: "item_price", "item_price_big", "item_name".
std::string Jewel_GetText(const char* name);

// The saved fields: price, factor, price step, the device order and the position.
struct JewelSave {
    std::int32_t price = 0;
    float factor = 1.0f;
    std::int32_t step = 1;
    std::vector<std::int32_t> order;
    std::int32_t position = 0;
};
void Jewel_Save(TBinaryWriter& out);
// Reads and checks the fields: a price step of at least 1, a usable factor and price, the
// placeholder first, devices of the data, the position on one of them. False, with the reader
// marked failed and a log line, otherwise.
bool Jewel_Read(TBinaryReader& in, JewelSave& save);
// The device at the position stands on the shelf.
void Jewel_Apply(const JewelSave& save);
bool Jewel_Load(TBinaryReader& in);
