// Instrument library stand-in: the GSM AFC downlink cell and the TRx frequency offset
// measurement. The TRx measurement reads the phone's GMSK transmission like the crystal AFC
// measurement does; its set-up also sends the band's downlink the phone's AFC tracks.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The generator on at the downlink of (band, ARFCN) at the level.
int SendCell(int handle, int band, std::uint32_t arfcn, double levelDbm) {
    Bench& bench = Bench::Instance();
    const std::optional<double> downlink = quorsim::GsmDownlinkMHz(band, arfcn);
    if (!downlink) {
        return bench.Instrument().Fail(handle, quorsim::kInstrumentInvalidArgument,
                                       quorsim::Format("band %d ARFCN %u", band, arfcn));
    }
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.on = true;
    generator.band = band;
    generator.channel = arfcn;
    generator.frequencyMHz = *downlink;
    generator.levelDbm = levelDbm;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    return quorsim::kInstrumentOk;
}

std::string TrxFields(const TrxOffsetInstrumentRecord* record) {
    if (record == nullptr) {
        return "";
    }
    return quorsim::Format("band=%d arfcn=%d pcl=%d level=%.2f tsc=%d count=%d", record->band,
                           record->arfcn, record->pcl, record->downlinkDbm, record->tsc,
                           record->measurementCount);
}

}  // namespace

extern "C" {

int VANTIX_GGE_AFC_PreSettings_r(int handleId, const S_GGE_AFC_PRESETTING* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("band=%d arfcn=%u level=%.2f tsc=%d", setting->band,
                                 setting->arfcn, setting->downlinkDbm, setting->tsc);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "AFC set-up");
    }
    return SendCell(handleId, setting->band, setting->arfcn, setting->downlinkDbm);
}

int VANTIX_GGE_TRXOffset_PreSettings_r(int handleId, const TrxOffsetInstrumentRecord* record) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, TrxFields(record))) {
        return *early;
    }
    return record != nullptr ? quorsim::kInstrumentOk
                             : Bench::Instance().Instrument().Fail(
                                   handleId, quorsim::kInstrumentInvalidArgument, "TRx set-up");
}

int VANTIX_GGE_TRXOffset_InitAFC(int handleId, const TrxOffsetInstrumentRecord* record) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, TrxFields(record))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (record == nullptr || record->arfcn < 0 ||
        !quorsim::GsmUplinkMHz(record->band, static_cast<std::uint32_t>(record->arfcn))) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "TRx band and channel");
    }
    S_GGE_CRYSTAL_AFC_PRESETTING measurement{};
    measurement.band = record->band;
    measurement.channel = record->arfcn;
    measurement.pcl = record->pcl;
    measurement.tsc = record->tsc;
    measurement.measurementCount = record->measurementCount;
    bench.InstrumentRfState().SetCrystalAfc(handleId, measurement);
    return SendCell(handleId, record->band, static_cast<std::uint32_t>(record->arfcn),
                    record->downlinkDbm);
}

int VANTIX_GGE_TRXOffset_Iteration(int handleId, double* frequencyErrorHz) {
    if (frequencyErrorHz != nullptr) {
        *frequencyErrorHz = kNoValue;
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const int access = quorsim::MeasurementAccess(bench, handleId);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, access, __func__);
    }
    const auto setting = bench.InstrumentRfState().CrystalAfc(handleId);
    if (frequencyErrorHz == nullptr || !setting) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "TRx measurement needs its set-up");
    }
    const std::optional<double> error = quorsim::MeasureFrequencyErrorAtSetUpHz(bench, handleId);
    if (!error) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       quorsim::Format("no carrier at ARFCN %d", setting->channel));
    }
    *frequencyErrorHz = *error;
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
