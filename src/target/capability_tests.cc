#include "target/capability_tests.h"

#include <cstring>

#include "target/mmrf_capability_agent.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kLteItemEtModuleSupport = 6;
constexpr size_t kLteItemDpdSupport = 14;
constexpr size_t kNrItemDpdSupportInfo = 5;
constexpr size_t kNrItemEtSupportInfo = 6;
constexpr unsigned int kLteCapabilityTimeoutMs = 3000;
constexpr QUOR_CAPABILITY_REQ_T kLteCapabilityRequest{56, 268};
// The masked generation word of LTE RF generation 3.
constexpr uint32_t kLabTuningGenerationWord = 12;

uint32_t MmrfItem(IItemHandle& handle, size_t item) {
    S_MMRF_UE_CAPABILITY block;
    return handle.GetMmrfUeCapability(&block)->items[item];
}

bool Bits(uint32_t word, uint32_t mask) {
    return (word & mask) == mask;
}

// Valid, with the word's two low bits masked at least `minimum`.
bool VersionAtLeast(uint32_t word, uint32_t minimum) {
    return IsCapable(word) && (word & ~3u) >= minimum;
}

bool SupportedByType(uint32_t word, int type) {
    switch (type) {
        case 0:
            return Bits(word, 0x1 | 0x4);
        case 1:
            return Bits(word, 0x1 | 0x8);
        default:
            return false;
    }
}

}  // namespace

bool IsMmrfAfcSetGetSupported(IItemHandle& handle) {
    return Bits(MmrfItem(handle, kMmrfItemSupportMmrfAfcNvram), 0x1);
}

uint8_t GetMmrfAfcVersion(IItemHandle& handle) {
    return static_cast<uint8_t>((MmrfItem(handle, kMmrfItemSupportMmrfAfcNvram) >> 2) & 0xFF);
}

bool IsLteCloadCalSupported(IItemHandle& handle) {
    return Bits(MmrfItem(handle, kMmrfItemSupport32kLess), 0x1);
}

bool IsMmrfAfcSingleToneSupportedByType(IItemHandle& handle, int type) {
    return SupportedByType(MmrfItem(handle, kMmrfItemSupportRxAfcCal), type);
}

bool IsMmrfAfcSingleToneSupported(IItemHandle& handle) {
    return Bits(MmrfItem(handle, kMmrfItemSupportMmAfc), 0x1);
}

bool IsMmrfTmsSupportedByType(IItemHandle& handle, int type) {
    return SupportedByType(MmrfItem(handle, kMmrfItemReserved108), type);
}

bool IsShareRouteSupported(IItemHandle& handle) {
    return Bits(MmrfItem(handle, kMmrfItemSupportEnDataShared), 0x1);
}

bool IsFullTempCompensationTableSupported(IItemHandle& handle) {
    return Bits(MmrfItem(handle, kMmrfItemSupportPaPdSubbandIniValue), 0x1);
}

bool IsPaTemperatureCompensationSupported(IItemHandle& handle) {
    return Bits(MmrfItem(handle, kMmrfItemFhcGetTempCompensationInfo), 0x1);
}

bool IsCaUsageByRouteQuerySupported(IItemHandle& handle) {
    return Bits(MmrfItem(handle, kMmrfItemQueryCaUsageByRoute), 0x1);
}

bool IsMultiPortRequired(IItemHandle& handle) {
    return !Bits(MmrfItem(handle, kMmrfItemSupportEnTasCalibration), 0x1 | 0x4);
}

bool IsEtDpdFcInitDeinitSupported(IItemHandle& handle) {
    return Bits(MmrfItem(handle, kMmrfItemSupportEnEtdpdFcInitDeinitElvar), 0x3);
}

bool IsGsmCloadCalSupported(IItemHandle& handle) {
    S_GGE_UE_CAPABILITY gge;
    return Bits(handle.GetGgeUeCapability(&gge)->calibrationItems[kGgeItemRemove32kXo], 0x3);
}

bool IsEtDpdCapabilityPresent(IItemHandle& handle) {
    const S_LTE_UE_CAPABILITY& lte = handle.GetLteUeCapability()->capability;
    S_NR_UE_CAPABILITY_RECORD nr;
    const uint32_t* nrItems = handle.GetNrUeCapability(&nr)->capability.calibrationItems;
    return VersionAtLeast(lte.calibrationItems[kLteItemEtModuleSupport], 28) ||
           VersionAtLeast(lte.calibrationItems[kLteItemDpdSupport], 28) ||
           VersionAtLeast(nrItems[kNrItemEtSupportInfo], 16) ||
           VersionAtLeast(nrItems[kNrItemDpdSupportInfo], 16);
}

void CopyMmrfUeCapability(IItemHandle& handle, uint32_t items[127]) {
    S_MMRF_UE_CAPABILITY block;
    std::memcpy(items, handle.GetMmrfUeCapability(&block)->items, sizeof block.items);
}

bool QueryLabTuningSupport(uint32_t handleId) {
    constexpr char kCapabilityCommand[] = "QUOR_ERf_GetRfCapability_r";
    const int id = static_cast<int>(handleId);
    // Only the target's "no such function" says the platform is too old; a support query or a
    // capability query that failed says nothing about the platform, and reading it as "too
    // old" would switch off every capability query of the handle and run on zero records.
    const QUOR_RESULT support = QuorApi().QUOR_QueryIfFunctionSupportedByTarget_r(
        id, kLteCapabilityTimeoutMs, kCapabilityCommand);
    if (support == kQuorFunctionNotSupported) {
        return false;
    }
    if (support != 0) {
        ThrowTargetCommandFailure(handleId, "QUOR_QueryIfFunctionSupportedByTarget_r", support,
                                  RAT_INDEX_LTE);
    }
    S_LTE_UE_CAPABILITY capability{};
    const QUOR_RESULT result = QuorApi().QUOR_ERf_GetRfCapability_r(
        id, kLteCapabilityTimeoutMs, &kLteCapabilityRequest, sizeof kLteCapabilityRequest,
        &capability, sizeof capability);
    if (result != 0) {
        ThrowTargetCommandFailure(handleId, kCapabilityCommand, result, RAT_INDEX_LTE);
    }
    return (capability.calibrationItems[kLteItemGenerationVersion] & ~3u) >=
           kLabTuningGenerationWord;
}

}  // namespace QUORCalibrationLibrary
