// Instrument library stand-in: the LTE two-uplink contiguous CA measurement
// (bench/nsft/lte_2ulcca.h). The pre-setting puts the test case's sync downlink on the DUT's
// generator and keeps both uplinks; a fetch measures the two carriers the phone sends.

#include <cstdint>
#include <cstring>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_2ulcca.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::NsftInstrument;
using quorsim::NsftState;

extern "C" {

int VANTIX_LTE_NSFT_2ULCCA_PreSetting_r(int handleId, const Lte2UlCcaPreSetting* setting) {
    // Stays empty for a null setting, so the opening check can run before the argument is refused.
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("band=%u pcc=%u scc=%u dl=%u bw=%u/%u power=%d", setting->band,
                                 setting->pccUlFrequency, setting->sccUlFrequency,
                                 setting->dlFrequency, setting->pccBandwidth, setting->sccBandwidth,
                                 setting->downlinkPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || setting->dlFrequency == 0 || setting->pccUlFrequency == 0) {
        return quorsim::RefuseInvalidArgument(
            handleId, "LTE 2UL CCA pre-setting without an uplink or downlink");
    }
    // One update replaces the pre-setting and drops the measurement initiated under the earlier
    // one. Without the reset, a fetch could still match the old band and mask and answer for a
    // set-up that is gone; now it is refused until the next initiation.
    NsftState::Instance().Instruments().Update(handleId, [&](NsftInstrument& instrument) {
        instrument.twoUlPreSetting = *setting;
        instrument.twoUlMeasure.reset();
        instrument.drivenRxDirection.reset();
    });
    // The generator is set from the same record only after the arguments have passed, so a refused
    // pre-setting leaves the downlink as it was.
    quorsim::NsftDownlink downlink;
    downlink.band = setting->band;
    downlink.dlFrequency = setting->dlFrequency;
    downlink.powerDbm = setting->downlinkPowerDbm;
    quorsim::SetNsftDownlink(Bench::Instance(), handleId, downlink);
    return quorsim::kInstrumentOk;
}

// Arms the measurement that a fetch will later have to name. It needs a pre-setting of the same
// band and a mask other than zero; bandwidths and powers are kept but not compared with the
// pre-setting.
int VANTIX_LTE_NSFT_2ULCCA_Initiate_r(int handleId, const Lte2UlCcaMeasureCmd* measure) {
    std::string fields;
    if (measure != nullptr) {
        fields = quorsim::Format("band=%u mask=%u bw=%u/%u power=%.2f/%.2f", measure->band,
                                 measure->mask, measure->pccBandwidth, measure->sccBandwidth,
                                 measure->pccPowerDbm, measure->sccPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // A copy of the stored optional, empty if the handle has had no pre-setting. It is tested
    // before its band is read.
    const auto setting = NsftState::Instance().Instruments().Get(handleId).twoUlPreSetting;
    if (measure == nullptr || !setting || measure->band != setting->band || measure->mask == 0) {
        return quorsim::RefuseInvalidArgument(handleId,
                                              "LTE 2UL CCA measurement without its pre-setting");
    }
    NsftState::Instance().Instruments().Update(
        handleId, [&](NsftInstrument& instrument) { instrument.twoUlMeasure = *measure; });
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_NSFT_2ULCCA_FetchResult_r(int handleId, const Lte2UlCcaMeasureCmd* measure,
                                         Lte2UlCcaInstResult* result) {
    // Whatever ends the fetch, no figure is left that could pass for a measurement; the band
    // is the caller's.
    if (result != nullptr) {
        // The band is an input within the output record, so it is saved across the memset and put
        // back.
        const std::uint8_t band = result->band;
        std::memset(static_cast<void*>(result), 0, sizeof *result);
        result->band = band;
        // Zero would read as a real level or ratio, such as 0 dBm, so the measured figures are set
        // to NaN after the memset. Fields not named here stay zero.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        result->txPowerDbm = nan;
        result->modulation = {nan, nan, nan, nan, nan};
        result->aclr.unused = nan;
        for (double& v : result->aclr.aclrDb) {
            v = nan;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            result->sem.lowerPeakDbm[k] = result->sem.upperPeakDbm[k] = nan;
            result->sem.lowerDeltaDb[k] = result->sem.upperDeltaDb[k] = nan;
        }
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    // The fetch must name the band and mask that were initiated: after an initiation with mask 3,
    // a fetch with mask 1 is refused, and its result keeps the NaN figures.
    const auto initiated = NsftState::Instance().Instruments().Get(handleId).twoUlMeasure;
    if (measure == nullptr || result == nullptr || !initiated || initiated->mask != measure->mask ||
        initiated->band != measure->band) {
        return quorsim::RefuseInvalidArgument(handleId,
                                              "LTE 2UL CCA fetch of a measurement not initiated");
    }
    // The caller's command goes on to the measurement, not the stored one. Only band and mask have
    // been matched, so the two may differ in their other fields.
    return quorsim::FetchLte2UlCca(Bench::Instance(), handleId, *measure, *result);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
