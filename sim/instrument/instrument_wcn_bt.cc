// Instrument library stand-in, Bluetooth: the port of an antenna type, its cable loss, the
// Tx analyser that demodulates the phone's transmission when its access code is the sync word
// of the address it was given, and the generator whose packets the phone's receiver counts
// (bench/wcn).

#include <cmath>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/wcn/wcn_bench.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::wcn::WcnBench;

namespace {

constexpr std::size_t kAddressTextMax = 18;  // "11:22:33:44:55:66"

std::string PortFields(unsigned int antennaType, unsigned int direction) {
    return quorsim::Format("antennaType=%u direction=%u", antennaType, direction);
}

// The start of a port call: journal and injected failures, then the check of its arguments;
// the answer when the call ends there.
std::optional<int> BeginPortCall(const char* function, int handleId, unsigned int antennaType,
                                 unsigned int direction, int refusal) {
    if (auto early = Bench::Instance().BeginInstrumentCall(function, handleId,
                                                           PortFields(antennaType, direction))) {
        return early;
    }
    if (antennaType > 5 || direction > 1) {
        return Bench::Instance().Instrument().Fail(handleId, refusal, "no such Bluetooth port");
    }
    return std::nullopt;
}

}  // namespace

extern "C" {

// The instrument's Bluetooth mode for the DUT; a Tx analyser set up before is forgotten, so
// only a presetting made after it measures.
int VANTIX_WCN_BT_PreSetting_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    WcnBench::Instance().With(handleId, [](auto&, auto&, auto&, auto&, auto& instrument) {
        instrument.btAnalyser.reset();
        instrument.btGenerator.reset();
    });
    return 0;
}

int VANTIX_WCN_BT_GetRfPort_r(int handleId, unsigned int antennaType, unsigned int direction) {
    if (auto early = BeginPortCall(__func__, handleId, antennaType, direction, -1)) {
        return *early;
    }
    return quorsim::wcn::PortOf(quorsim::wcn::kBtGroup, static_cast<int>(antennaType),
                                static_cast<int>(direction));
}

int VANTIX_WCN_BT_SwitchRfPort_r(int handleId, unsigned int antennaType, unsigned int direction) {
    if (auto early = BeginPortCall(__func__, handleId, antennaType, direction, 1)) {
        return *early;
    }
    return 0;
}

int VANTIX_WCN_BT_ConfigCableLoss_r(int handleId, unsigned int antennaType,
                                    unsigned int direction) {
    if (auto early = BeginPortCall(__func__, handleId, antennaType, direction, 1)) {
        return *early;
    }
    quorsim::wcn::ConfigureCableLoss(handleId, quorsim::wcn::kBtGroup,
                                     static_cast<int>(antennaType), static_cast<int>(direction));
    return 0;
}

int VANTIX_WCN_BT_TX_PreSetting_r(int handleId, const BtTxInstPresetRecord* record) {
    std::string fields = "record=null";
    if (record != nullptr) {
        fields = quorsim::Format("type=%u mod=%u port=%u frequency=%u", record->btType,
                                 record->modType, record->rfPort, record->frequencyMHz);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    // The address must be a terminated text of a device address.
    if (record == nullptr || record->addressText == nullptr ||
        strnlen(record->addressText, kAddressTextMax) == kAddressTextMax ||
        !quorsim::wcn::SetBtAddressText(handleId, record->addressText)) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no Bluetooth address text");
    }
    WcnBench::Instance().SetAnalyser(
        handleId, &WcnBench::InstrumentState::btAnalyser,
        {static_cast<double>(record->frequencyMHz), static_cast<int>(record->rfPort)});
    return 0;
}

int VANTIX_WCN_BT_TX_FetchResult_r(int handleId, unsigned int autoRange,
                                   BtTxChannelResult* result) {
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, quorsim::Format("autoRange=%u", autoRange))) {
        return *early;
    }
    const auto setup =
        WcnBench::Instance().AnalyserOf(handleId, &WcnBench::InstrumentState::btAnalyser);
    if (result == nullptr || !setup) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no Bluetooth presetting");
    }
    const auto measured = quorsim::wcn::MeasureBtAtPort(handleId, setup->frequencyMHz, setup->port);
    if (!measured) {
        return Bench::Instance().Instrument().Fail(handleId, 2, "no demodulated Bluetooth signal");
    }
    result->modType = static_cast<std::uint32_t>(measured->modType);
    result->outputPowerDbm = measured->powerDbm;
    result->frequencyOffsetKhz = measured->icftKhz;
    result->initialFrequencyErrorKhz = measured->icftKhz;
    result->frequencyDriftKhz = measured->driftKhz;
    result->df1Khz = measured->df1Khz;
    result->df2Khz = measured->df2Khz;
    result->df2OverDf1 = measured->df2Khz / measured->df1Khz;
    result->rmsDevm = measured->devm;
    result->peakDevm = measured->devm;
    if (measured->modType == 1) {
        // EDR: both parts of the packet at the measured power; the stability errors are the
        // carrier's offset.
        result->gfskPowerDbm = measured->powerDbm;
        result->dpskPowerDbm = measured->powerDbm;
        result->relativePowerDb = 0.0;
        result->devm99 = measured->devm;
        result->blockFrequencyErrorKhz = measured->icftKhz;
        result->totalFrequencyErrorKhz = measured->icftKhz;
    }
    return 0;
}

// The generator's set-up for the Rx test: a record outside the generator's range is refused
// rather than played.
int VANTIX_WCN_BT_RX_Presetting_r(int handleId, const BtRxInstPresetRecord* record) {
    std::string fields = "record=null";
    if (record != nullptr) {
        fields = quorsim::Format("type=%u port=%u frequency=%u level=%.2f packets=%u phy=%u",
                                 record->btType, record->rfPort, record->frequencyMHz,
                                 record->levelDbm, record->packetCount, record->blePhy);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (record == nullptr || record->btType > 1 || !(record->levelDbm >= -110.0) ||
        record->levelDbm > 0.0 || record->frequencyMHz < 2402 || record->frequencyMHz > 2480 ||
        record->packetCount == 0 || record->packetCount > 0x7FFFFFFF) {
        return Bench::Instance().Instrument().Fail(handleId, 1,
                                                   "no such Bluetooth generator set-up");
    }
    quorsim::wcn::BtGeneratorSetup setup;
    setup.ble = record->btType == 1;
    setup.levelDbm = record->levelDbm;
    setup.frequencyMHz = record->frequencyMHz;
    setup.port = static_cast<int>(record->rfPort);
    setup.packets = static_cast<int>(record->packetCount);
    quorsim::wcn::PresetBtGenerator(handleId, setup);
    return 0;
}

// Sends the preset packets once.
int VANTIX_WCN_BT_RX_StartIteration_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (!quorsim::wcn::PlayBtPackets(handleId)) {
        return Bench::Instance().Instrument().Fail(handleId, 1,
                                                   "no Bluetooth generator presetting");
    }
    return 0;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
