// Instrument library stand-in: the NR FR2 chamber of the traditional test (quorsim/fr2.h).
// The port map, the SP6T switch with its own pace, the ports' functions and the OTA loss
// configuration hold chamber state; the Tx fetch measures the phone's radiation through all
// of it and fails with NaN figures when none reaches the analyser.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/fr2_chamber.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::Fr2Chamber;

namespace {

// Drives one chamber record per handle, which the calls fill piece by piece: presetting, switch
// port, port functions, OTA loss, Tx step and downlink. The Tx and Rx set-ups both write the same
// downlink, so the later one wins, and the cell power call can only alter a downlink that is
// already there. The Tx fetch then measures from that stored state. Calls check their arguments
// after the shared call check and before they change the chamber, and figures without a
// measurement are given as the NaN defined here.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The struct is reset as a whole and its figures are then overwritten with NaN, so fields not
// listed keep their reset value. A new figure has to be added to one of the lists, or a failed
// fetch would show that reset value as if it had been measured.
void ClearResult(NrFr2TradTxResult* result) {
    *result = NrFr2TradTxResult{};
    for (double* value :
         {&result->txPowerDbm, &result->dataEvmPct, &result->dmrsEvmPct, &result->frequencyErrorPpm,
          &result->iqOffsetDb, &result->magnitudeErrorPct, &result->phaseErrorDeg,
          &result->iqImbalanceGainDb, &result->iqImbalancePhaseDeg, &result->dcLeakageDb,
          &result->loLeakageDb, &result->aclrLowerDb, &result->aclrUpperDb}) {
        *value = kNoValue;
    }
    for (double* values : {result->flatnessDb, result->semLowerPeakDbm, result->semUpperPeakDbm,
                           result->semLowerDeltaDb, result->semUpperDeltaDb}) {
        // Two entries are filled in each array, which covers the lower and upper SEM arrays and
        // the first half of the flatness.
        for (double* value = values; value != values + 2; ++value) {
            *value = kNoValue;
        }
    }
    // The flatness has four entries, so the loop above leaves these two to be set here.
    result->flatnessDb[2] = result->flatnessDb[3] = kNoValue;
}

// The null test comes first because the rest reads through the pointer. NaN and infinite powers
// are refused, and an uplink frequency of 0 counts as not set.
bool ValidConfig(const NrFr2TradTxStepConfig* config) {
    return config != nullptr && std::isfinite(config->targetPowerDbm) &&
           std::isfinite(config->dlSyncPowerDbm) && config->ulFrequencyKhz != 0;
}

// Called before ValidConfig has run, so it has to cope with a null step itself and gives empty
// fields for it.
std::string ConfigFields(const NrFr2TradTxStepConfig* config) {
    if (config == nullptr) {
        return {};
    }
    return quorsim::Format("fetch=%u band=%u khz=%u target=%.2f sync=%.2f@%u", config->fetchId,
                           config->band, config->ulFrequencyKhz, config->targetPowerDbm,
                           config->dlSyncPowerDbm, config->dlSyncFrequencyKhz);
}

}  // namespace

extern "C" {

// The analyser's phase tracking and the power class it expects of the phone (FR2 classes 1 to
// 4); the chamber keeps them for the step-mode test's run.
int VANTIX_NRFR2_TRAD_NSFT_PreSetting_r(int handleId, const NrFr2TradPreSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields =
            quorsim::Format("tracking=%u class=%u", setting->phaseTracking, setting->uePowerClass);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // Tracking is 0 or 1 and the class 1 to 4, so classes 0 and 5 are both refused and the chamber
    // keeps its former presetting.
    if (setting == nullptr || setting->phaseTracking > 1 || setting->uePowerClass < 1 ||
        setting->uePowerClass > 4) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid NR FR2 pre-setting");
    }
    quorsim::Fr2Chambers().Update(handleId,
                                  [&](Fr2Chamber& chamber) { chamber.preSetting = *setting; });
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_GetInstSwitchPort_r(int handleId, unsigned int head, unsigned int polarisation,
                                     unsigned short* instrumentPort, unsigned short* switchPort) {
    // Comes before the call check, so an early return does not leave the caller with ports from a
    // previous query.
    quorsim::ClearOutputs(instrumentPort, switchPort);
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId, quorsim::Format("head=%u polarisation=%u", head, polarisation))) {
        return *early;
    }
    // The head and polarisation are compared while still unsigned. A very large value is refused
    // here and cannot turn into a negative number in the int casts below.
    if (instrumentPort == nullptr || switchPort == nullptr || head >= quorsim::fr2::kHeads ||
        polarisation > 1) {
        return quorsim::RefuseInvalidArgument(handleId, "no NR FR2 head or polarisation");
    }
    const int h = static_cast<int>(head);
    const int p = static_cast<int>(polarisation);
    *instrumentPort = static_cast<unsigned short>(quorsim::fr2::InstrumentPort(h, p));
    *switchPort = static_cast<unsigned short>(quorsim::fr2::SwitchPort(h, p));
    return quorsim::kInstrumentOk;
}

// Reports 1 if the given port is the selected one and 0 if it is not. Since 0 is also what a
// failed call leaves behind, the caller has to look at the return value before the status.
int VANTIX_NRFR2_GetSwitchPortStatus(int handleId, unsigned int switchPort, unsigned int* status) {
    if (status != nullptr) {
        *status = 0;
    }
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("port=%u", switchPort))) {
        return *early;
    }
    if (status == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null switch status");
    }
    // An empty answer means the query itself failed, which is different from a port that is not
    // selected; only the first leads to the no-signal failure.
    const auto selected = quorsim::Fr2SwitchPortSelected(handleId, static_cast<int>(switchPort));
    if (!selected) {
        return Bench::Instance().Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                                   "SP6T status query failed");
    }
    *status = *selected ? 1 : 0;
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_SetSwitchSetting(int handleId, unsigned int switchPort) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId, quorsim::Format("port=%u", switchPort))) {
        return *early;
    }
    // The upper limit is tested before the cast to int. Port 0 passes this test, and
    // SetFr2SwitchPort decides whether to accept it.
    if (switchPort > 6 || !quorsim::SetFr2SwitchPort(handleId, static_cast<int>(switchPort))) {
        return quorsim::RefuseInvalidArgument(handleId, "no SP6T port");
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_SetRfPortSetting(int handleId, unsigned short instrumentPort,
                                  unsigned char enableVsa, unsigned char enableVsg) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("port=%u vsa=%u vsg=%u", instrumentPort, enableVsa, enableVsg))) {
        return *early;
    }
    // Only ports 1 and 2 exist here, and the port number is used directly as the index of
    // portFunction below. The two enable values must be exactly 0 or 1.
    if (instrumentPort < 1 || instrumentPort > 2 || enableVsa > 1 || enableVsg > 1) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid NR FR2 port setting");
    }
    quorsim::Fr2Chambers().Update(handleId, [&](Fr2Chamber& chamber) {
        // Both functions of the port are replaced together: vsa=1 vsg=0 leaves the analyser on and
        // switches off a generator that was on before.
        chamber.portFunction[instrumentPort] = {enableVsa == 1, enableVsg == 1};
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(int handleId, unsigned short band, unsigned short head,
                                           unsigned char polarisation, unsigned int portType) {
    if (auto early =
            quorsim::BeginCheckedCall(__func__, handleId,
                                      quorsim::Format("band=%u head=%u polarisation=%u type=%u",
                                                      band, head, polarisation, portType))) {
        return *early;
    }
    // The port type has to be checked here, because the choice below treats every value other than
    // 1 as the uplink and would let a 2 through as one.
    if (head >= quorsim::fr2::kHeads || polarisation > 1 || portType > 1) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid NR FR2 OTA loss target");
    }
    // Port type 1 is the downlink, 0 the uplink: the direction indexes of the chamber.
    quorsim::ConfigureFr2OtaLoss(handleId, band, head, polarisation,
                                 portType == 1 ? quorsim::fr2::kDownlink : quorsim::fr2::kUplink);
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_TRAD_NSFT_TxInit_r(int handleId, const NrFr2TradTxStepConfig* config) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, ConfigFields(config))) {
        return *early;
    }
    if (!ValidConfig(config)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid NR FR2 Tx step set-up");
    }
    // The step and its downlink are written in one update, so the downlink in the chamber matches
    // the step's band, sync frequency and sync power.
    quorsim::Fr2Chambers().Update(handleId, [&](Fr2Chamber& chamber) {
        chamber.txConfig = *config;
        chamber.downlink =
            quorsim::Fr2Downlink{config->band, config->dlSyncFrequencyKhz, config->dlSyncPowerDbm};
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_TRAD_NSFT_RxInit_r(int handleId, const NrFr2TradRxStepConfig* config) {
    std::string fields;
    if (config != nullptr) {
        fields = quorsim::Format("band=%u khz=%u sync=%.2f", config->band, config->dlFrequencyKhz,
                                 config->dlSyncPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    // A frequency of 0 or a power that is not finite is refused before the update, so an earlier
    // downlink stays in place.
    if (config == nullptr || config->dlFrequencyKhz == 0 ||
        !std::isfinite(config->dlSyncPowerDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid NR FR2 Rx step set-up");
    }
    // Only the downlink is replaced; the Tx step stored by an earlier Tx set-up remains.
    quorsim::Fr2Chambers().Update(handleId, [&](Fr2Chamber& chamber) {
        chamber.downlink =
            quorsim::Fr2Downlink{config->band, config->dlFrequencyKhz, config->dlSyncPowerDbm};
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_TRAD_NSFT_ChangeCellPower_r(int handleId, double cellPowerDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("dbm=%.2f", cellPowerDbm))) {
        return *early;
    }
    bool changed = false;
    // The test for a downlink and the change are made inside the same update, and the flag carries
    // the outcome out. Band and frequency are kept, so only the level moves.
    quorsim::Fr2Chambers().Update(handleId, [&](Fr2Chamber& chamber) {
        if (chamber.downlink && std::isfinite(cellPowerDbm)) {
            chamber.downlink->dbm = cellPowerDbm;
            changed = true;
        }
    });
    // Covers both causes, a chamber without a downlink and a power that is not finite; in either
    // case nothing was written.
    if (!changed) {
        return quorsim::RefuseInvalidArgument(handleId, "no NR FR2 downlink to change");
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR2_TRAD_NSFT_TxFetch_r(int handleId, const NrFr2TradTxStepConfig* config,
                                     NrFr2TradTxResult* result) {
    // The figures become NaN before anything can fail, so the early return, the refusal and the
    // no-signal failure all leave the result without old values.
    if (result != nullptr) {
        ClearResult(result);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, ConfigFields(config))) {
        return *early;
    }
    if (!ValidConfig(config) || result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid NR FR2 Tx fetch");
    }
    Bench& bench = Bench::Instance();
    // The step passed to this call is validated but not handed on: the measurement gets the bench
    // and the handle only. The Tx set-up, switch, ports and losses therefore have to be configured
    // beforehand.
    const auto measured = quorsim::MeasureFr2Tx(bench, handleId);
    // A missing signal has its own status, so the caller can tell it from a bad argument.
    if (!measured) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no NR FR2 signal at the analyser");
    }
    *result = *measured;
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
