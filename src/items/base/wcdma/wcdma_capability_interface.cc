#include "items/base/wcdma/wcdma_capability_interface.h"

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kSupportQueryTimeoutMs = 2000;

uint32_t Bits(uint32_t word, uint32_t first, uint32_t count) {
    return (word >> first) & ((1u << count) - 1u);
}
}  // namespace

uint32_t WcdmaBandBit(uint32_t bandIndex) {
    return bandIndex < kWcdmaBandCount ? 1u << bandIndex : 0u;
}

IWcdmaCapabilityInterface::IWcdmaCapabilityInterface(IItemHandle* owner,
                                                     bool /*constructVirtualBases*/)
    : IWorldModeIdInterface(owner) {
    ReadCapability(owner);
}

IWcdmaCapabilityInterface::~IWcdmaCapabilityInterface() = default;

void IWcdmaCapabilityInterface::ReadCapability(IItemHandle* owner) {
    if (owner != nullptr) {
        owner->GetWcdmaUeCapability(&m_wcdmaCapability);
    }
}

uint32_t IWcdmaCapabilityInterface::CalibrationItem(uint32_t item) const {
    constexpr uint32_t kItems =
        sizeof(m_wcdmaCapability.calibrationItems) / sizeof(m_wcdmaCapability.calibrationItems[0]);
    return item < kItems ? m_wcdmaCapability.calibrationItems[item] : 0u;
}

bool IWcdmaCapabilityInterface::IsElnaSupported(uint32_t, uint32_t bandIndex, uint32_t path) const {
    const uint32_t word = CalibrationItem(path != 0 ? kWcdmaCalItemElnaAdditionDiversityPath
                                                    : kWcdmaCalItemElnaAddition);
    if (!IsCapable(word) || bandIndex >= 30) {
        return false;
    }
    return ((word >> 2) >> bandIndex & 1u) != 0;
}

bool IWcdmaCapabilityInterface::IsElnaSupportedOnAnyPath(uint32_t handleId,
                                                         uint32_t bandIndex) const {
    return IsElnaSupported(handleId, bandIndex, 0) || IsElnaSupported(handleId, bandIndex, 1);
}

uint32_t IWcdmaCapabilityInterface::GetElnaPathType(uint32_t handleId, uint32_t bandIndex) const {
    const uint32_t main = IsElnaSupported(handleId, bandIndex, 0) ? 2u : 0u;
    const uint32_t diversity = IsElnaSupported(handleId, bandIndex, 1) ? 1u : 0u;
    return main | diversity;
}

uint32_t IWcdmaCapabilityInterface::GetRxGainLpmOffsetType() const {
    const uint32_t word = CalibrationItem(kWcdmaCalItemRxGainLpmOffset);
    if (!IsCapable(word)) {
        return 0;
    }
    const uint32_t a = Bits(word, 2, 5);
    const uint32_t b = Bits(word, 7, 5);
    if (a == 3 && b == 1) {
        return 1;
    }
    if (a == 6 && b == 3) {
        return 2;
    }
    return 0;
}

uint32_t IWcdmaCapabilityInterface::GetCapabilityLevel() const {
    const uint32_t word = CalibrationItem(kWcdmaCalItemNvramAccessInterface);
    return IsCapable(word) ? Bits(word, 4, 4) : 0u;
}

uint32_t IWcdmaCapabilityInterface::GetRxCapabilityLevel() const {
    const uint32_t word = CalibrationItem(kWcdmaCalItemNvramAccessInterface);
    return IsCapable(word) ? Bits(word, 8, 4) : 0u;
}

bool IWcdmaCapabilityInterface::IsPaDriftCompSupported() const {
    return IsCapable(CalibrationItem(kWcdmaCalItemApcExtend));
}

bool IWcdmaCapabilityInterface::IsWcdmaSupported(uint32_t handleId,
                                                 const char** failedQuery) const {
    if (IsWorldModeIdValid()) {
        return IsWcdmaWorldModeSupported();
    }
    const TargetSupport support =
        QueryTargetSupport(handleId, kSupportQueryTimeoutMs, "QUOR_3Grf_GetRFID");
    if (support == TargetSupport::kQueryFailed && failedQuery != nullptr) {
        *failedQuery = "QUOR_QueryIfFunctionSupportedByTarget_r";
    }
    return support == TargetSupport::kSupported;
}

}  // namespace QUORCalibrationLibrary
