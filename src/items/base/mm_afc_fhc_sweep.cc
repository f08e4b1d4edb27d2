#include "items/base/mm_afc_fhc_sweep.h"

#include "platform/instrument_lte_afc_records.h"
#include "platform/instrument_lte_fhc_records.h"

namespace QUORCalibrationLibrary {

uint8_t MmAfcFhcStepCount(uint32_t lteAfcFhcWord) {
    return static_cast<uint8_t>((lteAfcFhcWord >> 2) & 0xFF);
}

bool MmAfcFhcSweepChosen(int handleId, const CheckedCalls& calls, uint32_t lteAfcFhcWord) {
    if ((lteAfcFhcWord & 0x1) == 0) {
        return false;
    }
    LteFhcSpecificSettings settings{};
    calls.VANTIX_LTE_GET_SpecificSettings_r(handleId, &settings);
    return settings.afcFhc != 0;
}

MmAfcFhcSweep RunMmAfcFhcSweep(int handleId, unsigned int timeoutMs, const CheckedCalls& calls,
                               const MmAfcFhcSweepSetUp& setUp,
                               const std::function<void()>& fetchRefused) {
    LteAfcFhcPreset preset{};
    preset.ulFrequency = setUp.ulFrequency;
    preset.frequencyOffset = setUp.frequencyOffset;
    preset.ulPowerDbm = setUp.ulPowerDbm;
    preset.capIdCount = setUp.stepCount;
    calls.VANTIX_LTE_AFC_FHC_PreSetting_r(handleId, &preset);
    calls.VANTIX_LTE_AFC_FHC_Initiate_r(handleId);

    ErfFhcAfcTxRequest request{};
    request.band = setUp.bandNumber;
    request.ulFrequency = setUp.ulFrequency;
    request.txPower = static_cast<int16_t>(setUp.ulPowerDbm * 256);
    ErfFhcAfcTxConfirm confirm{};
    calls.QUOR_ERf_FhcAfcTxCal_r(handleId, timeoutMs, &request, &confirm);

    MmAfcFhcSweep sweep;
    const uint8_t count = setUp.stepCount < kMmAfcFhcMaxSteps ? setUp.stepCount : kMmAfcFhcMaxSteps;
    for (uint8_t i = 0; i < count; ++i) {
        sweep.capIds[i] = confirm.capIds[i];
    }
    if (fetchRefused) {
        if (!AnsweredCalls().VANTIX_LTE_AFC_FHC_FetchResult_r(handleId, count,
                                                              sweep.errorsHz.data())) {
            fetchRefused();
            // A hook that returned leaves no points to evaluate.
            return MmAfcFhcSweep{};
        }
    } else {
        calls.VANTIX_LTE_AFC_FHC_FetchResult_r(handleId, count, sweep.errorsHz.data());
    }
    sweep.count = count;
    return sweep;
}

}  // namespace QUORCalibrationLibrary
