#pragma once
// The functionality check's part of a simulated phone and its instrument (quorsim/func_check.h):
// the truth a test sets, the LUT selected per RAT, the chamber and what was sent.

#include <cstdint>
#include <optional>

#include "bench/model/per_handle_store.h"
#include "quorsim/func_check.h"

namespace quorsim {
namespace func_check {

enum class Lut : std::uint8_t { kNone, kOtfc, kDefault };

struct FuncCheckPhone {
    FuncCheckTruth truth;
    Seen seen;
    Lut lut[2] = {Lut::kNone, Lut::kNone};  // per RAT select
    int nextEntry = 0;                      // the first entry of the next parameter page
    bool chamberReady = false;
    std::optional<float> chamberTarget;
    float chamberC = 25.0f;
};

PerHandleStore<FuncCheckPhone>& FuncCheckPhones();

// The shift the LUT in force puts on a reading of the RAT's PUSCH at (band, UL frequency).
LutShift ShiftAt(const FuncCheckPhone& phone, std::uint8_t rat, std::uint16_t band,
                 std::uint32_t ulKhz);

}  // namespace func_check
}  // namespace quorsim
