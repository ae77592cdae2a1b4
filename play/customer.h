// The customer at the counter: the visitor's picture in the magic sphere, a thought cloud whose
// colour follows the visitor's mood, and for a bonus customer a sign and its power. Every level
// gets a sequence of customer ids after a placeholder: newly opened bonus customers first, then
// the other opened bonus customers and ordinary customers mixed. Ids of 100 and more are bonus
// customers of kind id - 100; their powers live in their own module, which hands the customer
// manager its maker (Customer_SetBonusCustomerMaker).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/color.h"

class TBinaryReader;
class TBinaryWriter;

constexpr int kBonusCustomerBase = 100;  // a customer id from here on is a bonus customer

enum class CustomerState : int { None = 0, Appearing = 1, Waiting = 2, LeavingServed = 3, LeavingFailed = 4 };

// What the customer manager asks of a bonus customer's power. It lives from the customer's coming
// to its serving or failure.
class TCustomerPower {
public:
    virtual ~TCustomerPower() = default;
    // Once per play frame while the customer waits.
    virtual void Update() = 0;
    // The made device reached the customer.
    virtual void OnServed() = 0;
    // After the customer, while it waits.
    virtual void Render() = 0;
};
// Makes the power of a bonus customer kind, or none for a kind that has no power.
using BonusCustomerMaker = std::function<std::unique_ptr<TCustomerPower>(int kind)>;
// Without a maker every bonus customer behaves as an ordinary one.
void Customer_SetBonusCustomerMaker(BonusCustomerMaker maker);

// Reads the counter point and loads the sphere, its support, the cloud and the sign.
void Customer_Init();
void Customer_Release();
// The level's sequence for n visitors (shuffles the profile's opened bonus customers in place).
void Customer_SetupSequence(int n);
void Customer_Next();
// The made device reached the customer: it leaves served. Only a customer still at the counter
// (appearing or waiting) can be served.
void Customer_Served();
// The visitor failed: the customer leaves without its gift.
void Customer_Leave();
// Once per play frame: the bonus customer's power while the customer waits.
void Customer_Update();
void Customer_Render();
// "customer"."cloud_colors"[m + 1] as {a, r, g, b}.
TColor Customer_GetCloudColor(int mood);

CustomerState Customer_GetState();
const std::vector<std::int32_t>& Customer_GetSequence();
int Customer_GetPosition();
bool Customer_HasPower();

// The saved fields: the sequence and the position.
struct CustomerSave {
    std::vector<std::int32_t> sequence;
    std::int32_t position = 0;
};
void Customer_Save(TBinaryWriter& out);
// Reads and checks the fields: the placeholder first, every other id a customer of the data, the
// position on one of them. False, with the reader marked failed and a log line, otherwise.
bool Customer_Read(TBinaryReader& in, CustomerSave& save);
// The customer at the position waits at the counter (a bonus customer's power is made anew).
void Customer_Apply(const CustomerSave& save);
