#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"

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

}  // namespace QUORCalibrationLibrary
