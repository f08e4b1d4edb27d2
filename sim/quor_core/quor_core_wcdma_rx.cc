// QuorCore stand-in: WCDMA received power. The phone hears the generator through its link and
// the receive chain of the requested LNA mode and reports that level in quarter dBm plus the
// path-loss entry it holds for the sub-band, mode and its temperature index; a path it lacks
// makes the report not ok. The path-loss tables come by command or in the NVRAM records. A
// gain-step receiver (wcdma_truth.h) measures its low-power-mode requests by gain step and
// applies its V2 table.

#include <cmath>
#include <cstring>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/phone_truth.h"
#include "bench/model/report_field.h"
#include "bench/model/text_format.h"
#include "bench/nsft/wcdma_nsft_model.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_gain_step_report.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "bench/wcdma/wcdma_truth.h"
#include "platform/sibling_exports.h"
#include "quor_core/record_front.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;
using quorsim::WcdmaPhoneState;

namespace {

constexpr std::uint8_t kMainPathCode = 0;
constexpr std::uint8_t kDiversityPathCode = 2;

// The quarter-dBm report of a path; nothing when the phone lacks the path on the band.
std::optional<std::int32_t> ReportQuarterDbm(Bench& bench, int handle, int band, int path, int mode,
                                             std::uint32_t uarfcn, double downlinkMHz) {
    return quorsim::WcdmaHeldRssiReport(bench, handle, band, path, mode, uarfcn, downlinkMHz, 4);
}

// What the phone reports on its paths for one received-power request: per path the
// quarter-dBm level (the diversity one only when asked), and whether every path asked for
// heard the cell.
struct RssiReports {
    bool ok = false;
    std::int32_t main = 0;
    std::int32_t diversity = 0;
};

// The stand-in's answer to a measurement in an LNA mode on a downlink UARFCN; `early` holds
// the answer when the command ends before measuring.
std::optional<QUOR_RESULT> MeasurePaths(const char* function, int handleId,
                                        const std::string& fields, std::uint16_t uarfcn,
                                        std::uint8_t lnaMode, bool bothPaths,
                                        RssiReports* reports) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return early;
    }
    if (lnaMode > quorsim::kWcdmaLowPowerMode) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::WcdmaBand* band = quorsim::WcdmaBandOfDownlink(uarfcn);
    if (band == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const double downlink = *quorsim::WcdmaDownlinkMHz(band->number, uarfcn);
    std::int32_t levels[2] = {0, 0};
    for (int path = 0; path < (bothPaths ? 2 : 1); ++path) {
        const std::optional<std::int32_t> report =
            ReportQuarterDbm(bench, handleId, band->number, path, lnaMode, uarfcn, downlink);
        if (!report) {
            return std::nullopt;  // a path the phone lacks: the report is not ok
        }
        levels[path] = *report;
        WcdmaPhoneState::Instance().SetLnaMode(handleId, path, lnaMode);
    }
    reports->ok = true;
    reports->main = levels[0];
    reports->diversity = levels[1];
    return std::nullopt;
}

// The gain step (0 to 5) of a power mode whose nominal gain is nearest the expected one.
int NearestGainStep(const double (&nominalDb)[6], double gainDb) {
    int best = 0;
    for (int step = 1; step < 6; ++step) {
        if (std::fabs(nominalDb[step] - gainDb) < std::fabs(nominalDb[best] - gainDb)) {
            best = step;
        }
    }
    return best;
}

// A measurement of the gain-step receiver (wcdma_truth.h): per path the step its expected gain
// selects in the power mode. The main path must hear the cell; a diversity path the phone
// lacks reports 0.
std::optional<QUOR_RESULT> MeasureGainSteps(const char* function, int handleId,
                                            const std::string& fields, std::uint16_t uarfcn,
                                            int powerMode, const double (&gainDb)[2],
                                            RssiReports* reports) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return early;
    }
    const quorsim::WcdmaBand* band = quorsim::WcdmaBandOfDownlink(uarfcn);
    if (band == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const double downlink = *quorsim::WcdmaDownlinkMHz(band->number, uarfcn);
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
    const auto found = truth.wcdma.bands.find(band->number);
    const quorsim::WcdmaBandTruth own =
        found != truth.wcdma.bands.end() ? found->second : quorsim::WcdmaBandTruth{};
    std::int32_t levels[2] = {0, 0};
    for (int path = 0; path < 2; ++path) {
        const int step = NearestGainStep(own.stepNominalGainDb[path][powerMode], gainDb[path]);
        const std::optional<double> antenna =
            quorsim::AntennaLevelDbm(bench, handleId, SimRat::kWcdma, path, downlink);
        const std::optional<std::int32_t> report =
            quorsim::WcdmaGainStepReport(bench, handleId, band->number, path, uarfcn, downlink,
                                         powerMode, step, antenna.value_or(quorsim::kSilentDbm));
        if (!report) {
            if (path == 0) {
                return std::nullopt;  // the main path hears nothing: the report is not ok
            }
            continue;
        }
        levels[path] = *report;
    }
    reports->ok = true;
    reports->main = levels[0];
    reports->diversity = levels[1];
    return std::nullopt;
}

// The confirm of a gain-step measurement; `lpmFlag` names the power mode.
template <typename Confirm>
QUOR_RESULT AnswerGainSteps(const char* function, int handleId, const std::string& fields,
                            std::uint16_t uarfcn, std::uint8_t lpmFlag, const double (&gainDb)[2],
                            Confirm* confirm) {
    RssiReports reports;
    if (auto answer = MeasureGainSteps(function, handleId, fields, uarfcn, lpmFlag != 0 ? 1 : 0,
                                       gainDb, &reports)) {
        return *answer;
    }
    confirm->ok = reports.ok ? 1 : 0;
    confirm->mainRssi = reports.main;
    confirm->diversityRssi = reports.diversity;
    return quorsim::kQuorOk;
}

bool HasGainStepReceiver(int handleId) {
    return Bench::Instance().Rf().Truth(handleId).wcdma.gainStepReceiver;
}

std::string RequestFields(unsigned int timeoutMs, const WcdmaRssiRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" uarfcn=%u lna=%u gain=%d temp=%u source=%u", request->uarfcn,
                                  request->lnaMode, request->gainQuarterDb,
                                  request->temperatureIndex, request->gainFromCellPower);
    }
    return fields;
}

// One received-power measurement on the main path, and on the diversity path when the
// confirm has room for it.
template <typename Confirm>
QUOR_RESULT MeasureRssi(const char* function, int handleId, const std::string& fields,
                        const WcdmaRssiRequest* request, Confirm* confirm) {
    constexpr bool kBothPaths = sizeof(Confirm) == sizeof(WcdmaRxDRssiConfirm);
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (request == nullptr || confirm == nullptr) {
        if (auto early = Bench::Instance().BeginTargetCommand(function, handleId, fields,
                                                              PhoneNeed::kReady)) {
            return *early;
        }
        return quorsim::kQuorInvalidArgument;
    }
    RssiReports reports;
    if (auto answer = MeasurePaths(function, handleId, fields, request->uarfcn, request->lnaMode,
                                   kBothPaths, &reports)) {
        return *answer;
    }
    confirm->ok = reports.ok ? 1 : 0;
    confirm->mainRssi = reports.main;
    if constexpr (kBothPaths) {
        confirm->diversityRssi = reports.diversity;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QueryLnaMode(const char* function, int handleId, unsigned int timeoutMs, int path,
                         unsigned char* mode) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (mode == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Before any measurement the receiver rests in the high mode.
    const int current = WcdmaPhoneState::Instance().ReportedLnaMode(handleId, path);
    *mode = static_cast<unsigned char>(current < 0 ? 0 : current);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_Rssi_r(int handleId, unsigned int timeoutMs, const WcdmaRssiRequest* request,
                             WcdmaRssiConfirm* confirm) {
    return MeasureRssi(__func__, handleId, RequestFields(timeoutMs, request), request, confirm);
}

QUOR_RESULT QUOR_3Grf_RxDRssi_r(int handleId, unsigned int timeoutMs,
                                const WcdmaRssiRequest* request, WcdmaRxDRssiConfirm* confirm) {
    return MeasureRssi(__func__, handleId, RequestFields(timeoutMs, request), request, confirm);
}

// The low-power-mode forms measure as the plain ones; the flag is journalled beside the rest.
QUOR_RESULT QUOR_3Grf_Lpm_Rssi_r(int handleId, unsigned int timeoutMs,
                                 const WcdmaLpmRssiRequest* request, WcdmaRssiConfirm* confirm) {
    const WcdmaRssiRequest* plain = request != nullptr ? &request->request : nullptr;
    std::string fields = RequestFields(timeoutMs, plain);
    if (request != nullptr) {
        fields += quorsim::Format(" lpm=%u", request->lowPowerMode);
    }
    if (request == nullptr || confirm == nullptr || !HasGainStepReceiver(handleId)) {
        return MeasureRssi(__func__, handleId, fields, plain, confirm);
    }
    std::memset(confirm, 0, sizeof *confirm);
    // One expected gain serves both paths.
    const double gain[2] = {plain->gainQuarterDb / 4.0, plain->gainQuarterDb / 4.0};
    return AnswerGainSteps(__func__, handleId, fields, plain->uarfcn, request->lowPowerMode, gain,
                           confirm);
}

QUOR_RESULT QUOR_3Grf_Lpm_RxDRssi_r(int handleId, unsigned int timeoutMs,
                                    const WcdmaLpmRssiRequest* request,
                                    WcdmaRxDRssiConfirm* confirm) {
    const WcdmaRssiRequest* plain = request != nullptr ? &request->request : nullptr;
    std::string fields = RequestFields(timeoutMs, plain);
    if (request != nullptr) {
        fields += quorsim::Format(" lpm=%u", request->lowPowerMode);
    }
    return MeasureRssi(__func__, handleId, fields, plain, confirm);
}

static QUOR_RESULT AnswerElnaRssi(const char* function, int handleId, unsigned int timeoutMs,
                                  const WcdmaElnaRssiRequest* request,
                                  WcdmaElnaRssiConfirm* confirm);

// The one-port form (byte 75 clear) carries the diversity report at byte 236, as the RxD
// RSSI confirm does; the two-port form at byte 220. The one-port form fills both places.
QUOR_RESULT QUOR_3Grf_ELNA_Rssi_r(int handleId, unsigned int timeoutMs,
                                  const WcdmaElnaRssiRequest* request,
                                  WcdmaElnaRssiConfirm* confirm) {
    const QUOR_RESULT result = AnswerElnaRssi(__func__, handleId, timeoutMs, request, confirm);
    constexpr size_t kOnePortDiversityAt = 236;
    if (result == quorsim::kQuorOk && request != nullptr && confirm != nullptr &&
        confirm->ok != 0 && request->gainFromCellPower == 0) {
        std::memcpy(reinterpret_cast<unsigned char*>(confirm) + kOnePortDiversityAt,
                    &confirm->diversityRssi, sizeof confirm->diversityRssi);
    }
    return result;
}

// The external LNA is part of the phone's receive chains: the main path must hear the cell,
// the diversity path is reported when the phone has one (0 otherwise).
static QUOR_RESULT AnswerElnaRssi(const char* function, int handleId, unsigned int timeoutMs,
                                  const WcdmaElnaRssiRequest* request,
                                  WcdmaElnaRssiConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(
            " uarfcn=%u lna=%u gain=%d rxd_lna=%u rxd_gain=%d temp=%u source=%u lpm=%u",
            request->uarfcn, request->mainLnaMode, request->mainGainQuarterDb,
            request->diversityLnaMode, request->diversityGainQuarterDb, request->temperatureIndex,
            request->gainFromCellPower, request->lowPowerMode);
    }
    if (request == nullptr || confirm == nullptr) {
        if (auto early = Bench::Instance().BeginTargetCommand(function, handleId, fields,
                                                              PhoneNeed::kReady)) {
            return *early;
        }
        return quorsim::kQuorInvalidArgument;
    }
    if (HasGainStepReceiver(handleId)) {
        const double gain[2] = {request->mainGainQuarterDb / 4.0,
                                request->diversityGainQuarterDb / 4.0};
        return AnswerGainSteps(function, handleId, fields, request->uarfcn, request->lowPowerMode,
                               gain, confirm);
    }
    RssiReports main;
    if (auto answer = MeasurePaths(function, handleId, fields, request->uarfcn,
                                   request->mainLnaMode, false, &main)) {
        return *answer;
    }
    if (!main.ok) {
        return quorsim::kQuorOk;
    }
    confirm->ok = 1;
    confirm->mainRssi = main.main;
    const quorsim::WcdmaBand* band = quorsim::WcdmaBandOfDownlink(request->uarfcn);
    const double downlink = *quorsim::WcdmaDownlinkMHz(band->number, request->uarfcn);
    Bench& bench = Bench::Instance();
    if (const std::optional<std::int32_t> diversity = ReportQuarterDbm(
            bench, handleId, band->number, 1, request->mainLnaMode, request->uarfcn, downlink)) {
        confirm->diversityRssi = *diversity;
        WcdmaPhoneState::Instance().SetLnaMode(handleId, 1, request->mainLnaMode);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_SetRxAntenna_r(int handleId, unsigned int timeoutMs, unsigned char antenna) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u antenna=%u", timeoutMs, antenna),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (antenna > 3) {
        return quorsim::kQuorInvalidArgument;
    }
    WcdmaPhoneState::Instance().SetRxAntenna(handleId, antenna);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_QueryCurrentLnaMode_r(int handleId, unsigned int timeoutMs,
                                            unsigned char* mode) {
    quorsim::ClearOutputs(mode);
    return QueryLnaMode(__func__, handleId, timeoutMs, 0, mode);
}

QUOR_RESULT QUOR_3Grf_QueryCurrentRxDLnaMode_r(int handleId, unsigned int timeoutMs,
                                               unsigned char* mode) {
    quorsim::ClearOutputs(mode);
    return QueryLnaMode(__func__, handleId, timeoutMs, 1, mode);
}

QUOR_RESULT QUOR_3Grf_SetRxPathLoss_r(int handleId, unsigned int timeoutMs,
                                      const WcdmaRxPathLossRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u path=%u", request->band, request->path);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || quorsim::FindWcdmaBand(request->band) == nullptr ||
        (request->path != kMainPathCode && request->path != kDiversityPathCode)) {
        return quorsim::kQuorInvalidArgument;
    }
    WcdmaPhoneState::Instance().SetRxPathLoss(
        handleId, request->band, request->path == kMainPathCode ? 0 : 1, request->record);
    return quorsim::kQuorOk;
}

// The gain-step generation's table of a band and path (1 main, 2 diversity) put in force.
QUOR_RESULT QUOR_3Grf_Set_RX_CalibrationData_r(int handleId, unsigned int timeoutMs,
                                               const WcdmaRxCalibrationDataRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" version=%u valid=%u band=%u path=%u", request->version,
                                  request->valid, request->band, request->path);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // A band the phone lacks is refused, as the real phone refuses it.
    if (request == nullptr || request->valid != 1 ||
        !quorsim::PhoneHasWcdmaBand(Bench::Instance().Rf().Truth(handleId), request->band) ||
        (request->path != 1 && request->path != 2)) {
        return quorsim::kQuorInvalidArgument;
    }
    WcdmaPhoneState::Instance().SetRxPathLossV2(handleId, request->band, request->path,
                                                request->record);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_3Grf_GetTemperatureInfo_r(int handleId, unsigned int timeoutMs,
                                           WcdmaTemperatureInfoConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->temperatureIndex = static_cast<std::int16_t>(
        WcdmaPhoneState::Instance().ReportedTemperatureIndex(handleId).value_or(
            quorsim::WcdmaTemperatureIndex(handleId)));
    return quorsim::kQuorOk;
}

// The path-loss records hold the library's tables as they are.
QUOR_RESULT QUOR_NVRAM_3G_Compose_pathlossData_r(int handleId, const WcdmaRxPathLossRows* rows,
                                                 unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, rows, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_3G_Compose_pathlossRxdData_r(int handleId, const WcdmaRxPathLossBand* record,
                                                    unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, record, buffer, length);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
