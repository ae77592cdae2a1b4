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
// The bounds of a device's price, its price step and a bonus customer's price factor: the data
// is kept to them and a saved game is checked against them, and their product fits an int.
constexpr std::int32_t kMaxDevicePrice = 100000;
constexpr float kMaxPriceFactor = 10.0f;

// Reads the price step (kept to 1..kMaxDevicePrice) and loads the shelf's sprites and texts.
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
// A factor that is no number, below 0 or above kMaxPriceFactor is logged and kept to the bounds
// (1.0 for no number).
void Jewel_SetPriceFactor(float factor);
// Once per play frame: the shelf's price text.
void Jewel_UpdatePrice();
// Once per drawn frame: the shelf (appearing, shown, disappearing).
void Jewel_Update();
// Once per drawn frame after the level's particles: the made device's flight.
void Jewel_UpdateCreated();
// Ends a flight that is still on its way: the customer is served and the price paid where they
// were not yet.
void Jewel_EndFlight();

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
// Reads and checks the fields: a price and price step within their bounds, a factor that is a
// number in 0..kMaxPriceFactor, the placeholder first, devices of the data, the position on one
// of them. False, with the reader marked failed and a log line, otherwise.
bool Jewel_Read(TBinaryReader& in, JewelSave& save);
// The device at the position stands on the shelf.
void Jewel_Apply(const JewelSave& save);
