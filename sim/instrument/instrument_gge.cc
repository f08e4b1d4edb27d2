// Instrument library stand-in: the GSM/EDGE measurements and the generator. Measurements read
// the DUT's phone through the physical model; a failed measurement leaves its output NaN.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/co_clock_state.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "instrument/gge_burst_measurement.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::SimRat;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

std::optional<int> BeginMeasurement(const char* function, int handle, std::string fields) {
    return quorsim::BeginMeasurementCall(function, handle, std::move(fields));
}

// A Tx measurement set-up: the instrument learns the training sequence it will find.
int SetUpTxMeasurement(const char* function, int handle, unsigned int tsc) {
    if (auto early = quorsim::BeginCheckedCall(function, handle, quorsim::Format("tsc=%u", tsc))) {
        return *early;
    }
    return quorsim::kInstrumentOk;
}

int SetTxCellBand(const char* function, int handle, unsigned int band) {
    if (auto early =
            quorsim::BeginCheckedCall(function, handle, quorsim::Format("band=%u", band))) {
        return *early;
    }
    if (!quorsim::IsGsmBand(static_cast<int>(band))) {
        return Bench::Instance().Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument,
                                                   quorsim::Format("band %u", band));
    }
    Bench::Instance().InstrumentRfState().SetTxCellBand(handle, static_cast<int>(band));
    return quorsim::kInstrumentOk;
}

// The generator follows the cell's band and channel.
int TuneGenerator(int handle, int band, std::uint32_t arfcn) {
    Bench& bench = Bench::Instance();
    const std::optional<double> downlink = quorsim::GsmDownlinkMHz(band, arfcn);
    if (!downlink) {
        return bench.Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument,
                                       quorsim::Format("band %d ARFCN %u", band, arfcn));
    }
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.band = band;
    generator.channel = arfcn;
    generator.frequencyMHz = *downlink;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    return quorsim::kInstrumentOk;
}

}  // namespace

// One burst of the DUT's current transmission at an ARFCN of the cell band, first slot.
int MeasureBurst(const char* function, int handleId, unsigned int arfcn, double expectedDbm,
                 unsigned int pcl, double* measuredDbm) {
    if (measuredDbm != nullptr) {
        *measuredDbm = kNoValue;
    }
    if (auto early = BeginMeasurement(
            function, handleId,
            quorsim::Format("arfcn=%u expected=%.3f pcl=%u", arfcn, expectedDbm, pcl))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (measuredDbm == nullptr) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "null measured power");
    }
    const int band = bench.InstrumentRfState().TxCellBand(handleId);
    const quorsim::PhoneRfState state = bench.Phone(handleId)->Rf();
    const std::optional<double> uplink = quorsim::GsmUplinkMHz(band, arfcn);
    const std::optional<std::vector<double>> powers =
        quorsim::MeasureSlotPowersDbm(bench, handleId);
    if (!uplink || !powers || state.rat != SimRat::kGsm ||
        std::fabs(state.frequencyMHz - *uplink) > 0.1) {
        return bench.Instrument().Fail(
            handleId, quorsim::kInstrumentNoSignal,
            quorsim::Format("no burst at ARFCN %u of band %d", arfcn, band));
    }
    *measuredDbm = powers->front();
    return quorsim::kInstrumentOk;
}

extern "C" {

int VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(int handleId, unsigned int tsc) {
    return SetUpTxMeasurement(__func__, handleId, tsc);
}

int VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(int handleId, unsigned int band) {
    return SetTxCellBand(__func__, handleId, band);
}

int VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(int handleId, unsigned int arfcn, double expectedDbm,
                                            unsigned int pcl, double* measuredDbm) {
    return MeasureBurst(__func__, handleId, arfcn, expectedDbm, pcl, measuredDbm);
}

int VANTIX_GGE_APCDCOffset_PreSettings_r(int handleId, unsigned int tsc) {
    return SetUpTxMeasurement(__func__, handleId, tsc);
}

int VANTIX_GGE_APCDCOffset_ChangeCellBand_r(int handleId, unsigned int band) {
    return SetTxCellBand(__func__, handleId, band);
}

int VANTIX_GGE_APCDCOffset_Iteration_r(int handleId, unsigned int arfcn, double expectedDbm,
                                       unsigned int pcl, double* measuredDbm) {
    return MeasureBurst(__func__, handleId, arfcn, expectedDbm, pcl, measuredDbm);
}

int VANTIX_GGE_AGC_PreSettings_r(int handleId, double levelDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("level=%.3f", levelDbm))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handleId);
    generator.on = true;
    generator.levelDbm = levelDbm;
    bench.InstrumentRfState().SetGenerator(handleId, generator);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_AGC_ChangeCellBand_r(int handleId, unsigned int band) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("band=%u", band))) {
        return *early;
    }
    return TuneGenerator(handleId, static_cast<int>(band),
                         quorsim::GsmMidArfcn(static_cast<int>(band)));
}

int VANTIX_GGE_AGC_ChangeChannel_r(int handleId, unsigned int arfcn) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("arfcn=%u", arfcn))) {
        return *early;
    }
    const int band = Bench::Instance().InstrumentRfState().Generator(handleId).band;
    return TuneGenerator(handleId, band, arfcn);
}

int VANTIX_GGE_CrystalAFC_PreSettings_r(int handleId, const S_GGE_CRYSTAL_AFC_PRESETTING* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("band=%d channel=%d pcl=%d tsc=%d count=%d", setting->band,
                                 setting->channel, setting->pcl, setting->tsc,
                                 setting->measurementCount);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (setting == nullptr ||
        !quorsim::GsmUplinkMHz(setting->band, static_cast<std::uint32_t>(setting->channel))) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "crystal AFC set-up");
    }
    bench.InstrumentRfState().SetCrystalAfc(handleId, *setting);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_CrystalAFC_Iteration_r(int handleId, double* frequencyErrorHz) {
    if (frequencyErrorHz != nullptr) {
        *frequencyErrorHz = kNoValue;
    }
    if (auto early = BeginMeasurement(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const auto setting = bench.InstrumentRfState().CrystalAfc(handleId);
    if (frequencyErrorHz == nullptr || !setting) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "crystal AFC needs its set-up and an output");
    }
    const std::optional<double> error = quorsim::MeasureFrequencyErrorAtSetUpHz(bench, handleId);
    // The instrument locks onto a carrier within its capture range of where it expects it.
    if (!error || std::fabs(*error - bench.InstrumentRfState().CrystalAfcOffsetHz(handleId)) >
                      quorsim::kCrystalAfcCaptureHz) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       quorsim::Format("no carrier at ARFCN %d", setting->channel));
    }
    *frequencyErrorHz = *error + quorsim::CoClockErrorHz(bench, handleId);
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
