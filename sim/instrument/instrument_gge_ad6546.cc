// Instrument library stand-in: the AD6546 trim measurements. Each needs its set-up and the
// DUT's phone transmitting on the set-up's channel; what it reads follows the trim the phone
// holds in force for the band's coefficient entry (quorsim/control.h, Ad6546Truth), through
// the DUT's Tx link.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "bench/model/bench.h"
#include "bench/gsm/gsm_ad6546_state.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/simulated_phone.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::SimRat;

namespace {

// The coefficient entry of a band: GSM450 shares GSM850's.
int EntryOf(int band) {
    return band <= 1 ? 0 : band - 1;
}

// The trims the phone holds in force: a command's, else those its stored record gave it.
Ad6546TxCoefEncoded TrimsInForce(Bench& bench, int handle) {
    if (auto commanded = quorsim::GsmAd6546State::Instance().Commanded(handle)) {
        return *commanded;
    }
    const auto record = bench.Phone(handle)->Record(quorsim::kRfSpecialCoefLid, 1);
    if (record) {
        if (auto stored = quorsim::Ad6546TrimsOfRecord(*record)) {
            return *stored;
        }
    }
    return Ad6546TxCoefEncoded{};
}

// A trim measurement: the phone's burst on the set-up's channel, read by `read` from the
// band's entry and the trims in force.
template <typename Read>
int MeasureTrim(const char* function, int handleId, int band, int arfcn, bool setUp,
                double* measuredDbm, Read read) {
    if (measuredDbm != nullptr) {
        *measuredDbm = std::numeric_limits<double>::quiet_NaN();
    }
    if (auto early = quorsim::BeginCheckedCall(function, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const int access = quorsim::MeasurementAccess(bench, handleId);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, access, function);
    }
    if (measuredDbm == nullptr || !setUp || !quorsim::IsGsmBand(band)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "no set-up or no place for the measured power");
    }
    const quorsim::PhoneRfState state = bench.Phone(handleId)->Rf();
    const std::optional<double> uplink =
        quorsim::GsmUplinkMHz(band, static_cast<std::uint32_t>(arfcn));
    if (!uplink || !state.transmitting || state.rat != SimRat::kGsm || state.band != band ||
        std::fabs(state.frequencyMHz - *uplink) > 0.1) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       quorsim::Format("no burst at ARFCN %d", arfcn));
    }
    const quorsim::Ad6546Truth truth = bench.Rf().Truth(handleId).ad6546;
    const int entry = EntryOf(band);
    *measuredDbm = read(truth, entry, TrimsInForce(bench, handleId).entry[entry]) +
                   quorsim::LinkGainDb(bench, handleId, SimRat::kGsm, 0, state.frequencyMHz) +
                   bench.Rf().Noise(handleId, quorsim::NoiseQuantity::kPower);
    return quorsim::kInstrumentOk;
}

// A trim measurement's set-up: kept for the DUT when it names a GSM band.
template <typename Setting>
int KeepSetUp(const char* function, int handleId, const Setting* setting, std::string fields,
              void (quorsim::GsmAd6546State::*keep)(int, const Setting&)) {
    if (auto early = quorsim::BeginCheckedCall(function, handleId, std::move(fields))) {
        return *early;
    }
    if (setting == nullptr || !quorsim::IsGsmBand(setting->band)) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   quorsim::Format("no set-up for %s", function));
    }
    (quorsim::GsmAd6546State::Instance().*keep)(handleId, *setting);
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_GGE_TxFbDac_PreSettings_r(int handleId, const S_GGE_TX_FB_DAC_PRESETTING* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("band=%d arfcn=%d pcl=%d tsc=%d", setting->band, setting->arfcn,
                                 setting->pcl, setting->tsc);
    }
    return KeepSetUp(__func__, handleId, setting, fields, &quorsim::GsmAd6546State::SetFbDacSetUp);
}

int VANTIX_GGE_TxFbDac_Iteration_r(int handleId, double* measuredDbm) {
    const auto setUp = quorsim::GsmAd6546State::Instance().FbDacSetUp(handleId);
    return MeasureTrim(
        __func__, handleId, setUp ? setUp->band : 0, setUp ? setUp->arfcn : 0, setUp.has_value(),
        measuredDbm,
        [](const quorsim::Ad6546Truth& truth, int entry, const Ad6546TxCoefEncoded::Entry& trims) {
            return truth.fbDacReferenceDbm[entry] +
                   truth.dbPerFbDacCode *
                       (truth.fbDacCode[entry] - quorsim::Ad6546FbDacCode(trims.fbDac));
        });
}

int VANTIX_GGE_TXSlopeSkew_PreSettings_r(int handleId,
                                         const S_GGE_TX_SLOPE_SKEW_PRESETTING* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("band=%d arfcn=%d pcl=%d tsc=%d mcs=%d", setting->band,
                                 setting->arfcn, setting->pcl, setting->tsc, setting->mcs);
    }
    return KeepSetUp(__func__, handleId, setting, fields,
                     &quorsim::GsmAd6546State::SetSlopeSkewSetUp);
}

int VANTIX_GGE_TXSlopeSkew_Iteration(int handleId, double* measuredDbm) {
    const auto setUp = quorsim::GsmAd6546State::Instance().SlopeSkewSetUp(handleId);
    return MeasureTrim(
        __func__, handleId, setUp ? setUp->band : 0, setUp ? setUp->arfcn : 0, setUp.has_value(),
        measuredDbm,
        [](const quorsim::Ad6546Truth& truth, int entry, const Ad6546TxCoefEncoded::Entry& trims) {
            return truth.skewReferenceDbm[entry] +
                   truth.dbPerSkewCode *
                       (quorsim::Ad6546SkewCode(trims.slopeSkew) - truth.skewCode[entry]);
        });
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
