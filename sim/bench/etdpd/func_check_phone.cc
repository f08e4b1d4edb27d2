/*
 * Keeps one record per handle in a shared store, where a test puts the truth and the simulation
 * looks up the LUT shift for a reading.
 */
#include "bench/etdpd/func_check_phone.h"

namespace quorsim {
namespace func_check {

PerHandleStore<FuncCheckPhone>& FuncCheckPhones() {
    static PerHandleStore<FuncCheckPhone> phones;
    return phones;
}

LutShift ShiftAt(const FuncCheckPhone& phone, std::uint8_t rat, std::uint16_t band,
                 std::uint32_t ulKhz) {
    // RAT codes above 1 share the second selection, but the row match below still compares the
    // code as given.
    const Lut lut = phone.lut[rat > 1 ? 1 : rat];
    if (lut == Lut::kNone) {
        return LutShift{};
    }
    for (const FrequencyKpi& row : phone.truth.kpi) {
        if (row.rat == rat && row.band == band && row.ulKhz == ulKhz) {
            return lut == Lut::kOtfc ? row.otfc : row.defaultLut;
        }
    }
    // No matching row means no shift, not an error.
    return LutShift{};
}

void SetTruth(int handle, const FuncCheckTruth& truth) {
    FuncCheckPhones().Update(handle, [&](FuncCheckPhone& phone) {
        phone.truth = truth;
        phone.chamberC = truth.chamberStartC;
    });
}

Seen SeenBy(int handle) {
    return FuncCheckPhones().Read(handle, [](const FuncCheckPhone& phone) { return phone.seen; });
}

}  // namespace func_check
}  // namespace quorsim
