// Instrument library stand-in: WCDMA. The generator sends the downlink of the phone's
// frequency measurement and the cell of its received-power measurements; the Tx power
// measurement reads the phone's current transmission through the link, on the band and
// uplink channel it is set up for, once initiated.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_instrument_state.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::SimRat;
using quorsim::WcdmaInstrumentState;
using quorsim::WcdmaTxMeasurement;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

int Refuse(int handle, const std::string& detail) {
    return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument, detail);
}

// The generator on the downlink UARFCN of a band; its level and on state as they are.
int TuneDownlink(int handle, int band, std::uint32_t uarfcn) {
    const std::optional<double> downlink = quorsim::WcdmaDownlinkMHz(band, uarfcn);
    if (!downlink) {
        return Refuse(handle, quorsim::Format("band %d downlink UARFCN %u", band, uarfcn));
    }
    Bench& bench = Bench::Instance();
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.band = band;
    generator.channel = uarfcn;
    generator.frequencyMHz = *downlink;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    return quorsim::kInstrumentOk;
}

// The generator on at a level, on the carrier it is tuned to.
void SendAt(int handle, double levelDbm) {
    Bench& bench = Bench::Instance();
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.on = true;
    generator.levelDbm = levelDbm;
    bench.InstrumentRfState().SetGenerator(handle, generator);
}

// The band of a band index (0 is band 1); null for one the bench does not know, which the
// call refuses with its last-error record.
const quorsim::WcdmaBand* BandOfIndex(int handle, unsigned int bandIndex) {
    const quorsim::WcdmaBand* band = quorsim::FindWcdmaBand(static_cast<int>(bandIndex) + 1);
    if (band == nullptr) {
        Refuse(handle, quorsim::Format("band index %u", bandIndex));
    }
    return band;
}

int AgcPreSetting(const char* function, int handleId, const WcdmaAgcTesterSetting* setting) {
    const std::string fields =
        setting == nullptr ? "" : quorsim::Format("cell=%.3f", setting->cellPowerDbm);
    if (auto early = quorsim::BeginCheckedCall(function, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return Refuse(handleId, "AGC tester set-up record");
    }
    SendAt(handleId, setting->cellPowerDbm);
    return quorsim::kInstrumentOk;
}

int AgcChangeCellBand(const char* function, int handleId, unsigned int bandIndex) {
    if (auto early =
            quorsim::BeginCheckedCall(function, handleId, quorsim::Format("band=%u", bandIndex))) {
        return *early;
    }
    const quorsim::WcdmaBand* band = BandOfIndex(handleId, bandIndex);
    if (band == nullptr) {
        return quorsim::kInstrumentInvalidArgument;
    }
    return TuneDownlink(handleId, band->number, quorsim::WcdmaMidDownlink(*band));
}

int AgcChangeChannel(const char* function, int handleId, unsigned short uarfcn) {
    if (auto early =
            quorsim::BeginCheckedCall(function, handleId, quorsim::Format("uarfcn=%u", uarfcn))) {
        return *early;
    }
    return TuneDownlink(handleId, Bench::Instance().InstrumentRfState().Generator(handleId).band,
                        uarfcn);
}

int AgcChangeCellPower(const char* function, int handleId, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(function, handleId,
                                               quorsim::Format("power=%.3f", powerDbm))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handleId);
    generator.levelDbm = powerDbm;
    bench.InstrumentRfState().SetGenerator(handleId, generator);
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_WCDMA_AFC_PreSetting_r(int handleId, const WcdmaAfcPreSetting* setting,
                                  unsigned int size) {
    std::string fields = quorsim::Format("size=%u", size);
    if (setting != nullptr) {
        fields += quorsim::Format(" uarfcn=%u power=%.3f", setting->downlinkUarfcn,
                                  setting->downlinkPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || size != sizeof *setting) {
        return Refuse(handleId, "AFC pre-setting record");
    }
    const quorsim::WcdmaBand* band = quorsim::WcdmaBandOfDownlink(setting->downlinkUarfcn);
    if (band == nullptr) {
        return Refuse(handleId, quorsim::Format("downlink UARFCN %u", setting->downlinkUarfcn));
    }
    SendAt(handleId, setting->downlinkPowerDbm);
    return TuneDownlink(handleId, band->number, setting->downlinkUarfcn);
}

// The Rx cell: the same generator for the main and the diversity port; the measurement
// follows the port the DUT last switched to for each path.
int VANTIX_WCDMA_AGC_PreSetting_r(int handleId, const WcdmaAgcTesterSetting* setting) {
    return AgcPreSetting(__func__, handleId, setting);
}

int VANTIX_WCDMA_AGC_ChangeCellBand_r(int handleId, unsigned int bandIndex) {
    return AgcChangeCellBand(__func__, handleId, bandIndex);
}

int VANTIX_WCDMA_AGC_ChangeChannel_r(int handleId, unsigned short uarfcn) {
    return AgcChangeChannel(__func__, handleId, uarfcn);
}

int VANTIX_WCDMA_AGC_ChangeCellPower_r(int handleId, double powerDbm) {
    return AgcChangeCellPower(__func__, handleId, powerDbm);
}

int VANTIX_WCDMA_AGC_RXD_PreSetting_r(int handleId, const WcdmaAgcTesterSetting* setting) {
    return AgcPreSetting(__func__, handleId, setting);
}

int VANTIX_WCDMA_AGC_RXD_ChangeCellBand_r(int handleId, unsigned int bandIndex) {
    return AgcChangeCellBand(__func__, handleId, bandIndex);
}

int VANTIX_WCDMA_AGC_RXD_ChangeChannel_r(int handleId, unsigned short uarfcn) {
    return AgcChangeChannel(__func__, handleId, uarfcn);
}

int VANTIX_WCDMA_AGC_RXD_ChangeCellPower_r(int handleId, double powerDbm) {
    return AgcChangeCellPower(__func__, handleId, powerDbm);
}

int VANTIX_WCDMA_APC_PreSetting_Ex_r(int handleId, const WcdmaApcPreSettingEx* setting) {
    const std::string fields =
        setting == nullptr ? "" : quorsim::Format("trigger=%u", setting->triggerType);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return Refuse(handleId, "APC pre-setting record");
    }
    WcdmaInstrumentState().Update(handleId, [](WcdmaTxMeasurement& tx) {
        tx.setUp = true;
        tx.initiated = false;
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_APC_ChangeBand_r(int handleId, unsigned int bandIndex) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("band=%u", bandIndex))) {
        return *early;
    }
    const quorsim::WcdmaBand* band = BandOfIndex(handleId, bandIndex);
    if (band == nullptr) {
        return quorsim::kInstrumentInvalidArgument;
    }
    WcdmaInstrumentState().Update(handleId, [band](WcdmaTxMeasurement& tx) {
        tx.band = band->number;
        tx.uplinkUarfcn = band->midUplink;
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_APC_ChangeChannel_r(int handleId, unsigned short uarfcn) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("uarfcn=%u", uarfcn))) {
        return *early;
    }
    const int band = WcdmaInstrumentState().Get(handleId).band;
    if (!quorsim::WcdmaUplinkMHz(band, uarfcn)) {
        return Refuse(handleId, quorsim::Format("band %d uplink UARFCN %u", band,
                                                static_cast<unsigned int>(uarfcn)));
    }
    WcdmaInstrumentState().Update(handleId,
                                  [uarfcn](WcdmaTxMeasurement& tx) { tx.uplinkUarfcn = uarfcn; });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_APC_ChangeExpectedPower_r(int handleId, int expectedDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("expected=%d", expectedDbm))) {
        return *early;
    }
    WcdmaInstrumentState().Update(
        handleId, [expectedDbm](WcdmaTxMeasurement& tx) { tx.expectedDbm = expectedDbm; });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_APC_Initiate(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    const WcdmaTxMeasurement tx = WcdmaInstrumentState().Get(handleId);
    if (!tx.setUp || tx.band == 0) {
        return Refuse(handleId, "APC measurement not set up");
    }
    WcdmaInstrumentState().Update(handleId, [](WcdmaTxMeasurement& held) { held.initiated = true; });
    return quorsim::kInstrumentOk;
}

int VANTIX_WCDMA_APC_FetchResult(int handleId, double* powerDbm) {
    if (powerDbm != nullptr) {
        *powerDbm = kNoValue;
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const WcdmaTxMeasurement measurement = WcdmaInstrumentState().Get(handleId);
    if (powerDbm == nullptr || !measurement.initiated) {
        return Refuse(handleId, "APC fetch without an initiated measurement");
    }
    WcdmaInstrumentState().Update(handleId,
                                  [](WcdmaTxMeasurement& held) { held.initiated = false; });
    const quorsim::PhoneRfState state = bench.Phone(handleId)->Rf();
    const std::optional<double> uplink =
        quorsim::WcdmaUplinkMHz(measurement.band, measurement.uplinkUarfcn);
    const std::optional<std::vector<double>> powers = quorsim::MeasureSlotPowersDbm(bench, handleId);
    if (!uplink || !powers || state.rat != SimRat::kWcdma ||
        std::fabs(state.frequencyMHz - *uplink) > 0.1) {
        return bench.Instrument().Fail(
            handleId, quorsim::kInstrumentNoSignal,
            quorsim::Format("no WCDMA transmission at UARFCN %u of band %d",
                            measurement.uplinkUarfcn, measurement.band));
    }
    *powerDbm = powers->front();
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
