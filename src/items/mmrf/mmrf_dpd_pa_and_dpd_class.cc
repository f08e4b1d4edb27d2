#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kItemTexts[] = {
    "GSM RF DPD PA AND DPD CAIBRATION", "TDSCDMA RF DPD PA AND DPD CAIBRATION",
    "C2K RF DPD PA AND DPD CAIBRATION", "WCDMA RF DPD PA AND DPD CAIBRATION",
    "LTE RF DPD PA AND DPD CAIBRATION", "LTE RF DPD PA AND DPD CAIBRATION",
};
constexpr uint32_t kRatIndices = sizeof kItemTexts / sizeof kItemTexts[0];

}  // namespace

CMmrfDpdPaAndDpdClass::CMmrfDpdPaAndDpdClass(uint32_t ratIndex)
    : m_ratMask(ratIndex < 32 ? 1u << ratIndex : 0u),
      m_itemText(ratIndex < kRatIndices ? kItemTexts[ratIndex] : ""),
      m_ratIndex(static_cast<uint8_t>(ratIndex)) {}

CMmrfDpdPaAndDpdClass::~CMmrfDpdPaAndDpdClass() = default;

namespace {

// Truncated toward zero and held to the 32-bit range (a non-number gives 0).
int32_t Truncated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double low = static_cast<double>(std::numeric_limits<int32_t>::min());
    const double high = static_cast<double>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::clamp(std::trunc(value), low, high));
}

}  // namespace

int32_t CMmrfDpdPaAndDpdClass::DbToQ5Of(double db) {
    return Truncated(db * 32.0);
}

double CMmrfDpdPaAndDpdClass::Q5ToDbOf(int16_t value) {
    return value * 0.03125;
}

int32_t CMmrfDpdPaAndDpdClass::DbToQ5(double db, uint8_t) const {
    return DbToQ5Of(db);
}

int16_t CMmrfDpdPaAndDpdClass::DbToQ5Short(double db, uint8_t) const {
    return static_cast<int16_t>(std::clamp<int32_t>(
        DbToQ5Of(db), std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

double CMmrfDpdPaAndDpdClass::Q5ToDb(int16_t value, uint8_t) const {
    return Q5ToDbOf(value);
}

double CMmrfDpdPaAndDpdClass::Q5ToDb(uint16_t value, uint8_t) const {
    return value * 0.03125;
}

int32_t CMmrfDpdPaAndDpdClass::DbToTenths(double db) const {
    return Truncated(db * 10.0);
}

double CMmrfDpdPaAndDpdClass::TenthsToDb(int32_t tenths) const {
    return tenths / 10.0;
}

}  // namespace QUORCalibrationLibrary
