// QuorCore stand-in: the TD-SCDMA RF. The AFC carrier runs the crystal at the request's AFC
// DAC (a non-zero CAP ID put in force for every RAT); the open-loop Tx sends a VGA DAC, the
// closed-loop Tx the DAC its Tx DAC record gives for the target; the received power is the
// generator's level through the link and the receive chain of the mode, plus the loss the
// band's written path-loss table holds for the UARFCN's sub-band and the mode; the detector
// reads the transmission on air through the coupler truth.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/phone_truth.h"
#include "bench/model/text_format.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "bench/tdscdma/tdscdma_instrument_state.h"
#include "bench/tdscdma/tdscdma_phone_state.h"
#include "bench/tdscdma/tdscdma_rf_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/record_front.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

// The result code of a path-loss write the phone stored.
constexpr std::uint16_t kNvramWritten = 30;

// The AFC DAC a Tx command runs at: that of the phone's last transmission.
int CurrentAfcDac(const quorsim::SimulatedPhone& phone) {
    return phone.Rf().afcDac;
}

// The level the phone reports in dB on the UARFCN in a mode, of the generator's level at its
// antenna; nothing for a request it refuses.
std::optional<double> ReportedDbm(Bench& bench, int handle, std::uint32_t uarfcn, int mode) {
    const double f = quorsim::TdscdmaFrequencyMHz(uarfcn);
    const std::optional<double> antenna =
        quorsim::AntennaLevelDbm(bench, handle, SimRat::kTdscdma, 0, f);
    return quorsim::TdscdmaReportedDbm(bench, handle, uarfcn, mode,
                                       antenna.value_or(quorsim::kSilentDbm));
}

// A received-power command: the report in `unit` dB, the gain its AGC settled on (with
// tracking the one that brings the level to -30 dBm at the receiver, else the requested one).
template <typename Rssi>
QUOR_RESULT MeasureRssi(const char* function, int handleId, unsigned int timeoutMs,
                        unsigned short uarfcn, unsigned char mode, unsigned char rfGain,
                        unsigned char tracking, double unit, Rssi* rssi, unsigned short* power,
                        unsigned char* usedGain) {
    if (rssi != nullptr) {
        *rssi = 0;
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            function, handleId,
            quorsim::Format("timeout=%u uarfcn=%u mode=%u gain=%u tracking=%u", timeoutMs, uarfcn,
                            mode, rfGain, tracking),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (rssi == nullptr || power == nullptr || usedGain == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<double> level = ReportedDbm(bench, handleId, uarfcn, mode);
    if (!level) {
        return quorsim::kQuorInvalidArgument;
    }
    // A receiver that measured nothing answers ok with its invalid marker, -128 dB.
    const bool invalid = bench.Rf().Truth(handleId).faults.tdscdmaRxInvalid;
    const double steps = invalid ? std::round(-128.0 / unit) : std::round(*level / unit);
    *rssi =
        static_cast<Rssi>(std::clamp(steps, static_cast<double>(std::numeric_limits<Rssi>::min()),
                                     static_cast<double>(std::numeric_limits<Rssi>::max())));
    *power = 0;
    *usedGain = tracking != 0
                    ? static_cast<unsigned char>(std::clamp(std::round(-30.0 - *level), 0.0, 255.0))
                    : rfGain;
    return quorsim::kQuorOk;
}

// A path-loss write command of `Modes` LNA modes: the phone keeps the table for the band.
template <std::size_t Modes>
QUOR_RESULT WritePathLoss(const char* function, int handleId, unsigned int timeoutMs,
                          const TdscdmaPathLossWriteRequestOf<Modes>* request,
                          TdscdmaPathLossWriteConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u version=%u", request->band, request->nvramVersion);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || !quorsim::IsTdscdmaBand(request->band)) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::TdscdmaPhoneState::Instance().SetRxPathLoss(handleId, request->band,
                                                         quorsim::TdscdmaRxPathLossOf(*request));
    confirm->band = request->band;
    confirm->nvramVersion = request->nvramVersion;
    confirm->resultCode = kNvramWritten;
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT ZEB_CAL_afc_start_r(int handleId, unsigned int timeoutMs, unsigned short uarfcn,
                                unsigned short afcDac, unsigned short zero, unsigned short apcDac,
                                unsigned short capId) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u uarfcn=%u afcDac=%u zero=%u apcDac=%u capId=%u", timeoutMs,
                            uarfcn, afcDac, zero, apcDac, capId),
            PhoneNeed::kReady)) {
        return *early;
    }
    const std::optional<int> band = quorsim::TdscdmaBandOfUarfcn(uarfcn);
    const int maxCapId = bench.Rf().Truth(handleId).crystal.maxCapId;
    if (!band || capId > maxCapId) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SimulatedPhone& phone = *bench.Phone(handleId);
    // CAP ID 0 is what a run without a CAP ID item sends: the CAP ID in force stays.
    if (capId != 0) {
        phone.SetCapId(capId);
    }
    quorsim::TdscdmaTransmit(phone, *band, uarfcn, 0, apcDac, afcDac);
    return quorsim::kQuorOk;
}

QUOR_RESULT ZEB_CAL_apc_start_r(int handleId, unsigned int timeoutMs, unsigned short uarfcn,
                                unsigned short zero, unsigned char paMode, unsigned short apcDac,
                                unsigned char two, unsigned char zero2) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u uarfcn=%u zero=%u paMode=%u apcDac=%u params=%u,%u",
                            timeoutMs, uarfcn, zero, paMode, apcDac, two, zero2),
            PhoneNeed::kReady)) {
        return *early;
    }
    const std::optional<int> band = quorsim::TdscdmaBandOfUarfcn(uarfcn);
    if (!band || paMode > 2) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SimulatedPhone& phone = *bench.Phone(handleId);
    quorsim::TdscdmaTransmit(phone, *band, uarfcn, paMode, apcDac, CurrentAfcDac(phone));
    return quorsim::kQuorOk;
}

QUOR_RESULT ZEB_CAL_apc_start_ex_r(int handleId, unsigned int timeoutMs, unsigned short uarfcn,
                                   unsigned short zero, unsigned char paMode, unsigned char zero1,
                                   unsigned char two, unsigned char zero2, unsigned char one,
                                   signed char targetDbm) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u uarfcn=%u paMode=%u target=%d params=%u,%u,%u,%u,%u",
                            timeoutMs, uarfcn, paMode, targetDbm, zero, zero1, two, zero2, one),
            PhoneNeed::kReady)) {
        return *early;
    }
    const std::optional<int> band = quorsim::TdscdmaBandOfUarfcn(uarfcn);
    if (!band || paMode > 2) {
        return quorsim::kQuorInvalidArgument;
    }
    const int dac = quorsim::TdscdmaTargetDac(handleId, *band, paMode, targetDbm, uarfcn);
    quorsim::SimulatedPhone& phone = *bench.Phone(handleId);
    quorsim::TdscdmaTransmit(phone, *band, uarfcn, paMode, dac, CurrentAfcDac(phone));
    return quorsim::kQuorOk;
}

QUOR_RESULT ZEB_CAL_agc_r(int handleId, unsigned int timeoutMs, unsigned short uarfcn,
                          unsigned char zero, unsigned char mode, unsigned char rfGain,
                          unsigned char tracking, signed char* rssi, unsigned short* power,
                          unsigned char* usedGain) {
    quorsim::ClearOutputs(rssi, power, usedGain);
    (void)zero;
    return MeasureRssi(__func__, handleId, timeoutMs, uarfcn, mode, rfGain, tracking, 1.0, rssi,
                       power, usedGain);
}

QUOR_RESULT ZEB_CAL_agc_ex_r(int handleId, unsigned int timeoutMs, unsigned short uarfcn,
                             unsigned char zero, unsigned char mode, unsigned char rfGain,
                             unsigned char tracking, short* rssi, unsigned short* power,
                             unsigned char* usedGain) {
    quorsim::ClearOutputs(rssi, power, usedGain);
    (void)zero;
    return MeasureRssi(__func__, handleId, timeoutMs, uarfcn, mode, rfGain, tracking, 0.125, rssi,
                       power, usedGain);
}

QUOR_RESULT ZEB_Quor_NVRAM_Pathloss_Write_r(int handleId, unsigned int timeoutMs,
                                            const TdscdmaPathLossWriteRequest* request,
                                            TdscdmaPathLossWriteConfirm* confirm) {
    return WritePathLoss(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT ZEB_Quor_NVRAM_Pathloss_8level_Write_r(int handleId, unsigned int timeoutMs,
                                                   const TdscdmaPathLoss8LevelWriteRequest* request,
                                                   TdscdmaPathLossWriteConfirm* confirm) {
    return WritePathLoss(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT ZEB_CAL_get_pdmeasurement_r(int handleId, unsigned int timeoutMs, short* report) {
    if (report != nullptr) {
        *report = 0;
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (report == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::PhoneRfState state = bench.Phone(handleId)->Rf();
    // The detector reads the TD-SCDMA transmission on air; a silent phone has nothing to read.
    if (state.rat != SimRat::kTdscdma || !state.transmitting || state.slots.empty()) {
        return quorsim::kQuorInvalidArgument;
    }
    // A detected level that is no number leaves the detector nothing to read either.
    const std::optional<int> detected = quorsim::TdscdmaDetectorReport(bench, handleId, state);
    if (!detected) {
        return quorsim::kQuorInvalidArgument;
    }
    *report = static_cast<short>(*detected);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Compose_TD_A_TxDacData_r(int handleId, const TdscdmaTxDacRecord* record,
                                                unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, record, buffer, length);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
