#include "nsft/framework/list_mode_timing.h"

#include <cmath>

namespace QUORCalibrationLibrary {
namespace {

// One column of defaults; rxSensTime is the transmitter-triggered value, rxSensRxTrigger the
// receiver-triggered one.
struct TimingColumn {
    float freqSwitch, routeSwitch, waveformSwitch;
    uint16_t otfcTxStepOffset;
    float stop, txStart, txUpdate, txFetch, rxRssiStart, rxRssiUpdate, rxRssiResetCounter,
        rxRssiGetReport, rxSensTx, rxSensRx, rxSensWithoutFoe, rxRssiWithPseudoTRx,
        triggerByRxTimeout, openRxWindow, restartSequencer, queryDutDelay, tasSwitch, downlinkSync,
        uplinkSync, nsftTxStop, nsftTxStart, txStepWidth, rxStepWidth;
};

constexpr TimingColumn kLteSfftDorn{5, 10, 2, 20, 21, 20, 20, 0, 48, 10, 15, 2, 84, 84,
                                    0, 0,  0, 0,  0,  0,  0,  0, 0,  0,  0,  0, 0};
constexpr TimingColumn kLteSfftElva{5,  10, 2,     20, 21, 20, 20, 200, 55, 10, 15, 2, 115, 145,
                                    90, 0,  10000, 15, 5,  50, 0,  0,   0,  0,  0,  0, 0};
constexpr TimingColumn kNrFr1Dorn{20, 15, 2, 30, 10, 25, 25, 0, 12, 0, 0, 0, 71, 71,
                                  0,  50, 0, 0,  0,  0,  0,  0, 0,  0, 0, 0, 0};
constexpr TimingColumn kNrFr1Elva{20, 15, 2,     30, 10, 25, 25, 200, 45, 0, 0, 0, 110, 120,
                                  65, 67, 10000, 15, 5,  50, 0,  0,   0,  0, 0, 0, 0};
constexpr TimingColumn kLteTas{5, 10, 0, 20, 15, 20, 20, 0, 48, 15, 15, 2, 0, 0,
                               0, 0,  0, 0,  0,  0,  5,  0, 0,  0,  0,  0, 0};
constexpr TimingColumn kNrTas{5, 15, 0, 30, 15, 20, 20, 0, 15, 15, 15, 2, 0, 0,
                              0, 0,  0, 0,  0,  0,  5,  0, 0,  0,  0,  0, 0};
constexpr TimingColumn kNrFr2{30, 10, 0, 0, 0, 0, 0, 0,  0,  0, 0,  0,  0, 0,
                              0,  0,  0, 0, 0, 0, 0, 30, 18, 5, 15, 10, 30};

ListModeTimingInfo FromColumn(const TimingColumn& c, bool txTrigger) {
    ListModeTimingInfo t;
    t.freqSwitchTime = c.freqSwitch;
    t.routeSwitchTime = c.routeSwitch;
    t.waveformSwitchTime = c.waveformSwitch;
    t.otfcTxStepTimeOffset = c.otfcTxStepOffset;
    t.stopTime = c.stop;
    t.txStartTime = c.txStart;
    t.txUpdateTime = c.txUpdate;
    t.txFetchTime = c.txFetch;
    t.rxRssiStartTime = c.rxRssiStart;
    t.rxRssiUpdateTime = c.rxRssiUpdate;
    t.rxRssiResetCounterTime = c.rxRssiResetCounter;
    t.rxRssiGetReportTime = c.rxRssiGetReport;
    t.rxSensTime = txTrigger ? c.rxSensTx : c.rxSensRx;
    t.rxSensWithoutFoeTime = c.rxSensWithoutFoe;
    t.rxRssiWithPseudoTRxTime = c.rxRssiWithPseudoTRx;
    t.triggerByRxTimeout = c.triggerByRxTimeout;
    t.triggerByRxOpenRxWindowTime = c.openRxWindow;
    t.triggerByRxRestartSequencerTime = c.restartSequencer;
    t.queryDutDelayTime = c.queryDutDelay;
    t.tasSwitchTime = c.tasSwitch;
    t.downlinkSyncTime = c.downlinkSync;
    t.uplinkSyncTime = c.uplinkSync;
    t.nsftTxStopTime = c.nsftTxStop;
    t.nsftTxStartTime = c.nsftTxStart;
    t.txStepWidth = c.txStepWidth;
    t.rxStepWidth = c.rxStepWidth;
    return t;
}

// The column of a generation, null for one without list-mode defaults.
const TimingColumn* ColumnOf(E_MODEM_GEN_TYPE generation, const TimingColumn& dorn,
                             const TimingColumn& elva) {
    if (generation == MODEM_GEN_TYPE_DORN) {
        return &dorn;
    }
    if (generation == MODEM_GEN_TYPE_ELVA) {
        return &elva;
    }
    return nullptr;
}

}  // namespace

bool CDefaultListModeTimingInfoAgent::SetGenerationDefaults(E_MODEM_GEN_TYPE generation,
                                                            bool txTrigger, bool nr) {
    m_timing = ListModeTimingInfo{};
    const TimingColumn* column = nr ? ColumnOf(generation, kNrFr1Dorn, kNrFr1Elva)
                                    : ColumnOf(generation, kLteSfftDorn, kLteSfftElva);
    if (column == nullptr) {
        return false;
    }
    m_timing = FromColumn(*column, txTrigger);
    return true;
}

void CDefaultListModeTimingInfoAgent::SetLteTasDefaults() {
    m_timing = FromColumn(kLteTas, true);
}

void CDefaultListModeTimingInfoAgent::SetNrTasDefaults() {
    m_timing = FromColumn(kNrTas, true);
}

void CDefaultListModeTimingInfoAgent::SetNrFr2Defaults() {
    m_timing = FromColumn(kNrFr2, true);
}

float WholeMillisecondsWithin16Bits(double milliseconds) {
    if (!(milliseconds > 0)) {
        return 0.0f;
    }
    const double whole = std::trunc(milliseconds);
    return static_cast<float>(whole > 65535.0 ? 65535.0 : whole);
}

}  // namespace QUORCalibrationLibrary
