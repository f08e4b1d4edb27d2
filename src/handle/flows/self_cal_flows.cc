#include "handle/flows/self_cal_flows.h"

#include "foundation/config/config_rows.h"
#include "handle/flows/flow_capability.h"
#include "handle/library_handle.h"
#include "items/mmrf/mmrf_nr_fr2_dpd_class.h"
#include "items/mmrf/mmrf_nr_fr2_self_cal_class.h"
#include "items/multirat/rf_self_cal_class.h"
#include "items/multirat/self_cal_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

// The multi-mode RAT index of the self-calibration item and its two stages.
constexpr uint32_t kMultiModeRat = 6;
constexpr uint16_t kPreSelfCal = 0;
constexpr uint16_t kPostSelfCal = 1;

// support_RfSelf_cal_v7 of the multi-mode RF capability: parameter bit 0 the pre stage, bit 1
// the post stage.
constexpr size_t kMmrfItemSupportRfSelfCalV7 = 28;
constexpr uint32_t kPreStageBit = 0x1;
constexpr uint32_t kPostStageBit = 0x2;

// The NR capability items of FR2: self-calibration, and DPD whose parameter names its form.
constexpr size_t kNrItemFr2RfSelfCal = 13;
constexpr size_t kNrItemFr2DpdSupportInfo = 15;
constexpr uint32_t kFr2DpdParameter = 2;

// The RAT indexes the bypass bitmap names (0 GSM to 6 multi-mode) fill its low 8 bits.
constexpr uint32_t kBypassRatBits = 0xFF;

constexpr E_START_CONFIG_FLAG kAfcFlags[] = {START_FLAG_GGE_AFC,      START_FLAG_WCDMA_AFC,
                                             START_FLAG_TDSCDMA_AFC,  START_FLAG_LTE_AFC,
                                             START_FLAG_C2K_DCXO_AFC, START_FLAG_C2K_AFC};

constexpr E_START_CONFIG_FLAG kRxTxFlags[] = {
    START_FLAG_GGE_AGC,     START_FLAG_GGE_AGC_W_COEFFICIENT,
    START_FLAG_GSM_APC,     START_FLAG_WCDMA_AGC,
    START_FLAG_WCDMA_APC,   START_FLAG_TDSCDMA_AGC,
    START_FLAG_TDSCDMA_APC, START_FLAG_LTE_AGC,
    START_FLAG_LTE_APC,     START_FLAG_NR_AGC,
    START_FLAG_NR_APC,      START_FLAG_C2K_AGC,
    START_FLAG_C2K_APC};

template <size_t N>
bool AnyFlag(QUORCalibrationLibrary_HANDLE& handle, const E_START_CONFIG_FLAG (&flags)[N]) {
    for (const E_START_CONFIG_FLAG flag : flags) {
        if (handle.GetStartConfig().Flag(flag)) {
            return true;
        }
    }
    return false;
}

bool Flag(QUORCalibrationLibrary_HANDLE& handle, E_START_CONFIG_FLAG flag) {
    return handle.GetStartConfig().Flag(flag);
}

bool SelfCalBypassed(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorErrorStatus status(999, ITEM_INDEX_SELF_CAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL, nullptr);
    ConfigReader reader(handle.GetCfg(), status);
    return (static_cast<uint32_t>(reader.Integer(self_cal_rows::kBypassBitmap)) & kBypassRatBits) !=
           0;
}

bool StageSupported(QUORCalibrationLibrary_HANDLE& handle, uint32_t stageBit) {
    const uint32_t word = MmrfCapabilityOf(handle).items[kMmrfItemSupportRfSelfCalV7];
    return IsCapable(word) && (CapabilityValue(word) & stageBit) != 0;
}

// The gates every multi-mode step shares, once its own flags hold: the bypass bitmap, then
// the phone's stage. Both are read only for a step that has something to do.
int32_t RunMmrfSelfCal(QUORCalibrationLibrary_HANDLE& handle, uint16_t stage) {
    if (SelfCalBypassed(handle) ||
        !StageSupported(handle, stage == kPreSelfCal ? kPreStageBit : kPostStageBit)) {
        return 0;
    }
    CRfSelfCalClass item(&handle, handle.GetHandleId(), kMultiModeRat, stage);
    return static_cast<int32_t>(item.RunCalibration(false));
}

uint32_t NrItem(QUORCalibrationLibrary_HANDLE& handle, size_t item) {
    S_NR_UE_CAPABILITY_RECORD nr{};
    return handle.GetNrUeCapability(&nr)->capability.calibrationItems[item];
}

}  // namespace

int32_t RunMmrfPreSelfCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    return AnyFlag(handle, kAfcFlags) ? RunMmrfSelfCal(handle, kPreSelfCal) : 0;
}

int32_t RunMmrfPostSelfCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    return AnyFlag(handle, kRxTxFlags) ? RunMmrfSelfCal(handle, kPostSelfCal) : 0;
}

int32_t RunMmrfPreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    return Flag(handle, START_FLAG_MMRF_FR1_PRE_SELF_CAL) ? RunMmrfSelfCal(handle, kPreSelfCal) : 0;
}

int32_t RunMmrfPostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle) {
    return Flag(handle, START_FLAG_MMRF_FR1_POST_SELF_CAL) ? RunMmrfSelfCal(handle, kPostSelfCal)
                                                           : 0;
}

int32_t RunNrFr2PreSelfCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_FR2_PRE_SELF_CAL) ||
        !IsCapable(NrItem(handle, kNrItemFr2RfSelfCal))) {
        return 0;
    }
    CRfFR2SelfCalClass item(&handle, handle.GetHandleId());
    return static_cast<int32_t>(item.RunCalibration(false));
}

int32_t RunNrFr2DpdCalibration(QUORCalibrationLibrary_HANDLE& handle) {
    if (!Flag(handle, START_FLAG_NR_FR2_DPD)) {
        return 0;
    }
    const uint32_t word = NrItem(handle, kNrItemFr2DpdSupportInfo);
    if (!IsCapable(word) || CapabilityValue(word) != kFr2DpdParameter) {
        return 0;
    }
    CNrFr2DpdClass item(&handle, handle.GetHandleId());
    return static_cast<int32_t>(item.RunCalibration(false));
}

}  // namespace QUORCalibrationLibrary
