// Instrument library stand-in: the C2K Rx cell. Its generator sends the C2K downlink at the
// cell power on the band class and channel it is set to; the main and the diversity (RXD)
// calls set the same generator, and each path of the phone hears it through the port the DUT
// last switched to for that path. It keeps the Rx calibration's signal type (CW or modulated).

#include "bench/model/bench.h"
#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_instrument_state.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

// The generator on (band class, channel)'s downlink; refused for a channel the band class
// lacks, with the handle's last-error record.
int TuneCell(int handle, int bandClass, std::uint32_t channel) {
    const std::optional<double> downlink = quorsim::C2kDownlinkMHz(bandClass, channel);
    Bench& bench = Bench::Instance();
    if (!downlink) {
        return bench.Instrument().Fail(
            handle, quorsim::kInstrumentInvalidArgument,
            quorsim::Format("C2K band class %d channel %u", bandClass, channel));
    }
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.band = bandClass;
    generator.channel = channel;
    generator.frequencyMHz = *downlink;
    bench.InstrumentRfState().SetGenerator(handle, generator);
    return quorsim::kInstrumentOk;
}

void SetLevel(int handle, double levelDbm) {
    Bench& bench = Bench::Instance();
    quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.on = true;
    generator.levelDbm = levelDbm;
    bench.InstrumentRfState().SetGenerator(handle, generator);
}

int PreSetting(const char* function, int handleId, const C2kAgcPreSetting* setting) {
    const std::string fields =
        setting == nullptr ? "" : quorsim::Format("cell=%.3f", setting->cellPowerDbm);
    if (auto early = quorsim::BeginCheckedCall(function, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "C2K AGC pre-setting record");
    }
    SetLevel(handleId, setting->cellPowerDbm);
    return quorsim::kInstrumentOk;
}

int ChangeBand(const char* function, int handleId, unsigned int bandClass) {
    if (auto early =
            quorsim::BeginCheckedCall(function, handleId, quorsim::Format("band=%u", bandClass))) {
        return *early;
    }
    const int band = static_cast<int>(bandClass);
    return TuneCell(handleId, band, quorsim::C2kMidChannel(band));
}

int ChangeChannel(const char* function, int handleId, unsigned short channel) {
    if (auto early =
            quorsim::BeginCheckedCall(function, handleId, quorsim::Format("channel=%u", channel))) {
        return *early;
    }
    return TuneCell(handleId, Bench::Instance().InstrumentRfState().Generator(handleId).band,
                    channel);
}

int ChangePower(const char* function, int handleId, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(function, handleId,
                                               quorsim::Format("power=%.3f", powerDbm))) {
        return *early;
    }
    SetLevel(handleId, powerDbm);
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_C2K_AGC_PreSetting_r(int handleId, const C2kAgcPreSetting* setting) {
    return PreSetting(__func__, handleId, setting);
}
int VANTIX_C2K_AGC_ChangeCellBand_r(int handleId, unsigned int bandClass) {
    return ChangeBand(__func__, handleId, bandClass);
}
int VANTIX_C2K_AGC_ChangeChannel_r(int handleId, unsigned short channel) {
    return ChangeChannel(__func__, handleId, channel);
}
int VANTIX_C2K_AGC_ChangeCellPower_r(int handleId, double powerDbm) {
    return ChangePower(__func__, handleId, powerDbm);
}
int VANTIX_C2K_AGC_RXD_PreSetting_r(int handleId, const C2kAgcPreSetting* setting) {
    return PreSetting(__func__, handleId, setting);
}
int VANTIX_C2K_AGC_RXD_ChangeCellBand_r(int handleId, unsigned int bandClass) {
    return ChangeBand(__func__, handleId, bandClass);
}
int VANTIX_C2K_AGC_RXD_ChangeChannel_r(int handleId, unsigned short channel) {
    return ChangeChannel(__func__, handleId, channel);
}
int VANTIX_C2K_AGC_RXD_ChangeCellPower_r(int handleId, double powerDbm) {
    return ChangePower(__func__, handleId, powerDbm);
}

// The downlink the Rx calibration takes: 1 a CW signal, 0 the modulated one.
int VANTIX_C2K_GetRxCalSignalType_r(int handleId, int signalType) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("type=%d", signalType))) {
        return *early;
    }
    if (signalType != 0 && signalType != 1) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                                   "C2K Rx calibration signal type");
    }
    quorsim::C2kInstrumentState().Update(handleId, [signalType](quorsim::C2kMeasurements& set) {
        set.rxCalSignalType = signalType;
    });
    return quorsim::kInstrumentOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
