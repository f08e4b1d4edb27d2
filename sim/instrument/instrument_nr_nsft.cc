// Instrument library stand-in: the NR traditional non-signalling test (quorsim/nsft_nr.h). A
// Tx step's set-up puts its sync downlink on the DUT's generator, 600 kHz above the phone's
// downlink for a sync-free step; a fetch measures the PUSCH the phone sends at the set-up's
// uplink through the DUT's NR Tx link into the caller's step report. The Rx initialisation puts
// the Rx test's downlink on the generator and the cell power sets its level. In multi-port use
// the car kits' Rx ports are opened to that downlink and closed again (quorsim/nsft_nr.h).

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/nr_nsft_model.h"
#include "bench/nsft/nr_rx_ports.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::NsftInstrument;
using quorsim::NsftState;

namespace {

// A fetch that fails: every value 999, as the step report's "not measured", and no ripple
// verdict; never a figure that could pass for a measurement.
NrNsftTxStepReport Unmeasured() {
    NrNsftTxStepReport report{};
    report.txPowerDbm = 999.0;
    for (double& v : report.modulation) {
        v = 999.0;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        report.rippleFlags[k] = -1;
        report.ripple[k] = 999.0;
    }
    for (double& v : report.aclr) {
        v = 999.0;
    }
    for (double& v : report.sem) {
        v = 999.0;
    }
    report.carrierLeakageDb = 999.0;
    report.obwMHz = 999.0;
    return report;
}

// The ports of a multi-port Rx list, or nothing for a list no instrument takes (more ports
// than it holds, or a port 0).
std::optional<std::vector<int>> ListedPorts(const RfPortList& list) {
    if (list.enablePortCount > kRfPortListCapacity) {
        return std::nullopt;
    }
    std::vector<int> ports(list.rfPort, list.rfPort + list.enablePortCount);
    for (const int port : ports) {
        if (port == 0) {
            return std::nullopt;
        }
    }
    return ports;
}

std::string PortFields(const RfPortList& list) {
    std::string fields = quorsim::Format("count=%u ports=", list.enablePortCount);
    for (unsigned int i = 0; i < list.enablePortCount && i < kRfPortListCapacity; ++i) {
        fields += quorsim::Format(i == 0 ? "%u" : ",%u", list.rfPort[i]);
    }
    return fields;
}

int ChangeRxPorts(const char* function, int handleId, const RfPortList& list, bool open) {
    if (auto early = quorsim::BeginCheckedCall(function, handleId, PortFields(list))) {
        return *early;
    }
    const auto ports = ListedPorts(list);
    if (!ports) {
        return quorsim::RefuseInvalidArgument(handleId, "NR Rx port list of a port 0 or too long");
    }
    if (open) {
        quorsim::OpenNrRxPorts(Bench::Instance(), handleId, *ports);
    } else {
        quorsim::CloseNrRxPorts(Bench::Instance(), handleId, *ports);
    }
    return quorsim::kInstrumentOk;
}

int Unchecked(const char* function, int handleId) {
    if (auto early = quorsim::BeginCheckedCall(function, handleId, "")) {
        return *early;
    }
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_NR_TRAD_NSFT_PreSetting_r(int handleId, const NrTradNsftPreSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields =
            quorsim::Format("tx=%u rx=%u txBw=%u rxBw=%u syncFree=%u", setting->tx, setting->rx,
                            setting->txBandwidthMHz, setting->rxBandwidthMHz, setting->syncFree);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || setting->tx == setting->rx ||
        (setting->tx != 0 ? setting->txBandwidthMHz : setting->rxBandwidthMHz) == 0) {
        return quorsim::RefuseInvalidArgument(handleId,
                                              "NR NSFT presetting of neither or both directions");
    }
    NsftState::Instance().Instruments().Update(
        handleId, [&](NsftInstrument& instrument) { instrument.nr.preSetting = *setting; });
    return quorsim::kInstrumentOk;
}

int VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(int handleId, const NrTradNsftTxMeasure* setup) {
    std::string fields;
    if (setup != nullptr) {
        fields = quorsim::Format("band=%u ul=%u dl=%u power=%.2f sync=%.2f bw=%u syncFree=%u",
                                 setup->band, setup->ulFrequencyKhz, setup->dlSyncFrequencyKhz,
                                 setup->expectedPowerDbm, setup->dlSyncPowerDbm,
                                 setup->bandwidthMHz, setup->syncFreeTx);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    const auto preSetting = NsftState::Instance().Instruments().Get(handleId).nr.preSetting;
    if (setup == nullptr || setup->ulFrequencyKhz == 0 || setup->dlSyncFrequencyKhz == 0) {
        return quorsim::RefuseInvalidArgument(
            handleId, "NR NSFT Tx measurement without an uplink or downlink");
    }
    if (!preSetting || preSetting->tx != 1 || preSetting->txBandwidthMHz != setup->bandwidthMHz) {
        return quorsim::RefuseInvalidArgument(
            handleId, quorsim::Format("NR NSFT Tx measurement of %u MHz without its presetting",
                                      setup->bandwidthMHz));
    }
    NsftState::Instance().Instruments().Update(
        handleId, [&](NsftInstrument& instrument) { instrument.nr.txMeasure = *setup; });
    quorsim::NrNsftDownlink downlink;
    downlink.band = static_cast<int>(setup->band);
    downlink.dlFrequencyKhz = setup->dlSyncFrequencyKhz;
    downlink.powerDbm = setup->dlSyncPowerDbm;
    quorsim::SetNrNsftDownlink(Bench::Instance(), handleId, downlink);
    return quorsim::kInstrumentOk;
}

int VANTIX_NR_TRAD_NSFT_FetchTxResult_r(int handleId, const NrTradNsftTxMeasure* setup,
                                        NrNsftTxStepReport* report) {
    if (report != nullptr) {
        *report = Unmeasured();
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const auto held = NsftState::Instance().Instruments().Get(handleId).nr.txMeasure;
    if (setup == nullptr || report == nullptr || !held ||
        std::memcmp(&*held, setup, sizeof *setup) != 0) {
        return quorsim::RefuseInvalidArgument(handleId,
                                              "NR NSFT Tx fetch of a step that was not set up");
    }
    if (quorsim::nsft::NrInstrumentFaults(handleId).fetchFailsWithoutRecord) {
        bench.Instrument().ClearLastError(handleId);
        return -1;
    }
    const auto measured = quorsim::MeasureNrNsftTx(bench, handleId, *setup);
    if (!measured) {
        // The caller knows this fetch's failure as -1; the last-error record says why.
        bench.Instrument().Fail(
            handleId, quorsim::kInstrumentNoSignal,
            quorsim::Format("no NR PUSCH at uplink frequency %u kHz", setup->ulFrequencyKhz));
        return -1;
    }
    *report = *measured;
    return quorsim::kInstrumentOk;
}

int VANTIX_NR_TRAD_NSFT_TxBandwidthSetting_r(int handleId) {
    const int result = Unchecked(__func__, handleId);
    if (result == quorsim::kInstrumentOk) {
        NsftState::Instance().Instruments().Update(
            handleId, [](NsftInstrument& instrument) { instrument.nr.txMeasure.reset(); });
    }
    return result;
}

int VANTIX_NR_TRAD_NSFT_StartRxTest_r(int handleId) {
    return Unchecked(__func__, handleId);
}

int VANTIX_NR_NSFT_GET_SpecificSettings_r(int handleId, NrNsftSpecificSettings* settings) {
    if (settings != nullptr) {
        *settings = NrNsftSpecificSettings{};
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (settings == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null NR NSFT specific settings");
    }
    // The same list limits as the instrument's LTE list mode keeps.
    const quorsim::NsftInstrumentLimits limits =
        NsftState::Instance().Instruments().Get(handleId).limits;
    settings->maxTotalSteps = limits.maxTotalSteps;
    settings->maxRxSteps = limits.maxRxSteps;
    settings->maxTxSteps = limits.maxTxSteps;
    settings->maxTotalTimeMs = limits.maxTotalTimeMs;
    settings->broadcastSupported = limits.broadcastSupported ? 1 : 0;
    settings->waveformChangeSupported = limits.waveformChangeSupported ? 1 : 0;
    settings->listModeSupported = 1;
    settings->portSwitchSupported = limits.portSwitchSupported ? 1 : 0;
    settings->frequencyChangeSupported = limits.frequencyChangeSupported ? 1 : 0;
    settings->switchNumStepCost = limits.switchNumStepCost ? 1 : 0;
    settings->switchTimeStepCost = limits.switchTimeStepCost ? 1 : 0;
    settings->txStepWidthMs = limits.txStepWidthMs;
    settings->frequencySwitchTimeMs = limits.frequencySwitchTimeMs;
    return quorsim::kInstrumentOk;
}

int VANTIX_NR_NSFT_RxInitialize_r(int handleId, const NrNsftRxInitialize* setup) {
    std::string fields;
    if (setup != nullptr) {
        fields = quorsim::Format("band=%u dl=%u bw=%u offset=%u snr=%u", setup->band,
                                 setup->dlFrequencyKhz, setup->bandwidthMHz, setup->frequencyOffset,
                                 setup->snr);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setup == nullptr || setup->dlFrequencyKhz == 0 || setup->bandwidthMHz == 0) {
        return quorsim::RefuseInvalidArgument(handleId,
                                              "NR NSFT Rx initialisation without a downlink");
    }
    const auto held = NsftState::Instance().Instruments().Get(handleId).nr.downlink;
    quorsim::NrNsftDownlink downlink;
    downlink.band = setup->band;
    downlink.dlFrequencyKhz = setup->dlFrequencyKhz;
    downlink.powerDbm = held ? held->powerDbm : -200.0;
    quorsim::SetNrNsftDownlink(Bench::Instance(), handleId, downlink);
    return quorsim::kInstrumentOk;
}

int VANTIX_NR_OpenRxPort_r(int handleId, RfPortList list) {
    return ChangeRxPorts(__func__, handleId, list, true);
}

int VANTIX_NR_CloseRxPort_r(int handleId, RfPortList list) {
    return ChangeRxPorts(__func__, handleId, list, false);
}

int VANTIX_NR_NSFT_ChangeCellPower_r(int handleId, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("power=%.2f", powerDbm))) {
        return *early;
    }
    auto downlink = NsftState::Instance().Instruments().Get(handleId).nr.downlink;
    if (!downlink) {
        return quorsim::RefuseInvalidArgument(handleId,
                                              "NR NSFT cell power before an Rx initialisation");
    }
    downlink->powerDbm = powerDbm;
    quorsim::SetNrNsftDownlink(Bench::Instance(), handleId, *downlink);
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
