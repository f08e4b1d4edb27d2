// Instrument library stand-in: TD-SCDMA. The AFC and Tx power measurements read the phone's
// current transmission through the link on the UARFCN they expect it on; the generator sends
// the downlink cell of the phone's received-power reports (NV band, power, UARFCN), whose
// P-CCPCH level the TD-SCDMA settings give.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "bench/tdscdma/tdscdma_instrument_state.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::SimRat;
using quorsim::TdscdmaInstrumentState;
using quorsim::TdscdmaMeasurements;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

// The phone's TD-SCDMA transmission on the UARFCN.
int FindTransmission(int handle, std::uint32_t uarfcn) {
    Bench& bench = Bench::Instance();
    const quorsim::PhoneRfState state = bench.Phone(handle)->Rf();
    if (!state.transmitting || state.rat != SimRat::kTdscdma ||
        std::fabs(state.frequencyMHz - quorsim::TdscdmaFrequencyMHz(uarfcn)) > 0.1) {
        return bench.Instrument().Fail(
            handle, quorsim::kInstrumentNoSignal,
            quorsim::Format("no TD-SCDMA transmission at UARFCN %u", uarfcn));
    }
    return quorsim::kInstrumentOk;
}

void SetGenerator(int handle, const quorsim::GeneratorState& generator) {
    Bench::Instance().InstrumentRfState().SetGenerator(handle, generator);
}

quorsim::GeneratorState Generator(int handle) {
    return Bench::Instance().InstrumentRfState().Generator(handle);
}

}  // namespace

extern "C" {

int VANTIX_TDSCDMA_AFC_PreSetting_r(int handleId, const TdscdmaAfcPreSetting* setting) {
    const std::string fields =
        setting == nullptr ? ""
                           : quorsim::Format("uarfcn=%u downlink=%.3f expected=%d", setting->uarfcn,
                                             setting->downlinkPowerDbm, setting->expectedDbm);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || !quorsim::TdscdmaBandOfUarfcn(setting->uarfcn)) {
        return Refuse(handleId, "AFC pre-setting record");
    }
    TdscdmaInstrumentState().Update(
        handleId, [setting](TdscdmaMeasurements& set) { set.afcUarfcn = setting->uarfcn; });
    quorsim::GeneratorState generator = Generator(handleId);
    generator.on = true;
    generator.levelDbm = setting->downlinkPowerDbm;
    generator.band = *quorsim::TdscdmaBandOfUarfcn(setting->uarfcn);
    generator.channel = setting->uarfcn;
    generator.frequencyMHz = quorsim::TdscdmaFrequencyMHz(setting->uarfcn);
    SetGenerator(handleId, generator);
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_AFC_FetchResult_r(int handleId, double* frequencyErrorHz) {
    if (frequencyErrorHz != nullptr) {
        *frequencyErrorHz = kNoValue;
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    const auto uarfcn = TdscdmaInstrumentState().Get(handleId).afcUarfcn;
    if (frequencyErrorHz == nullptr || !uarfcn) {
        return Refuse(handleId, "AFC fetch without a pre-setting");
    }
    if (const int found = FindTransmission(handleId, *uarfcn); found != quorsim::kInstrumentOk) {
        return found;
    }
    *frequencyErrorHz = *quorsim::MeasureFrequencyErrorHz(Bench::Instance(), handleId);
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_AGC_ChangeSetting_r(int handleId, unsigned int band) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("band=%u", band))) {
        return *early;
    }
    if (!quorsim::IsTdscdmaBand(static_cast<int>(band))) {
        return Refuse(handleId, quorsim::Format("NV band %u", band));
    }
    quorsim::GeneratorState generator = Generator(handleId);
    generator.band = static_cast<int>(band);
    generator.channel = quorsim::TdscdmaMidUarfcn(generator.band);
    generator.frequencyMHz = quorsim::TdscdmaFrequencyMHz(generator.channel);
    SetGenerator(handleId, generator);
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_AGC_EndSetting_r(int handleId, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("power=%.3f", powerDbm))) {
        return *early;
    }
    quorsim::GeneratorState generator = Generator(handleId);
    generator.on = true;
    generator.levelDbm = powerDbm;
    SetGenerator(handleId, generator);
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_AGC_RxPathLoss_Setting_r(int handleId, unsigned short uarfcn) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("uarfcn=%u", uarfcn))) {
        return *early;
    }
    quorsim::GeneratorState generator = Generator(handleId);
    if (quorsim::TdscdmaBandOfUarfcn(uarfcn) != generator.band) {
        return Refuse(handleId,
                      quorsim::Format("UARFCN %u outside NV band %d", uarfcn, generator.band));
    }
    generator.channel = uarfcn;
    generator.frequencyMHz = quorsim::TdscdmaFrequencyMHz(uarfcn);
    SetGenerator(handleId, generator);
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_AGC_PreSetting_r(int handleId, const TdscdmaAgcPreSetting* setting) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    return setting == nullptr ? Refuse(handleId, "AGC pre-setting record") : quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_GET_SpecificSettings_r(int handleId, TdscdmaSpecificSettings* settings) {
    if (settings != nullptr) {
        std::memset(settings, 0, sizeof *settings);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (settings == nullptr) {
        return Refuse(handleId, "TD-SCDMA settings record");
    }
    // One P-CCPCH level on the cell: the calibration's field and the test's field name it alike.
    settings->pccpchCalDb = TdscdmaInstrumentState().Get(handleId).pccpchCalDb;
    settings->nsftPccpchDb = settings->pccpchCalDb;
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_APC_PreSetting_r(int handleId, const TdscdmaApcPreSetting* setting) {
    const std::string fields =
        setting == nullptr
            ? ""
            : quorsim::Format("setting=%.1f count=%u", setting->setting, setting->count);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return Refuse(handleId, "APC pre-setting record");
    }
    TdscdmaInstrumentState().Update(handleId, [setting](TdscdmaMeasurements& set) {
        set.apcSetUp = true;
        set.apcSamples = std::max(1u, static_cast<std::uint32_t>(setting->count));
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_APC_ChangeBand_r(int handleId, unsigned int band) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("band=%u", band))) {
        return *early;
    }
    if (!quorsim::IsTdscdmaBand(static_cast<int>(band))) {
        return Refuse(handleId, quorsim::Format("NV band %u", band));
    }
    TdscdmaInstrumentState().Update(
        handleId, [band](TdscdmaMeasurements& set) { set.apcBand = static_cast<int>(band); });
    return quorsim::kInstrumentOk;
}

int VANTIX_TDSCDMA_APC_FetchResult_r(int handleId, const TdscdmaApcMeasurement* measurement,
                                     double* powerDbm) {
    if (powerDbm != nullptr) {
        *powerDbm = kNoValue;
    }
    const std::string fields = measurement == nullptr
                                   ? ""
                                   : quorsim::Format("uarfcn=%u expected=%d", measurement->uarfcn,
                                                     measurement->expectedDbm);
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, fields)) {
        return *early;
    }
    const TdscdmaMeasurements set = TdscdmaInstrumentState().Get(handleId);
    // The fetch names its UARFCN; a band set up by ChangeBand must hold it.
    if (measurement == nullptr || powerDbm == nullptr || !set.apcSetUp ||
        !quorsim::TdscdmaBandOfUarfcn(measurement->uarfcn) ||
        (set.apcBand && quorsim::TdscdmaBandOfUarfcn(measurement->uarfcn) != set.apcBand)) {
        return Refuse(handleId, "APC fetch outside its set-up");
    }
    if (const int found = FindTransmission(handleId, measurement->uarfcn);
        found != quorsim::kInstrumentOk) {
        return found;
    }
    *powerDbm = quorsim::MeasureSlotPowersDbm(Bench::Instance(), handleId, set.apcSamples)->front();
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
