// QuorCore stand-in: WCDMA received power. The phone hears the generator through its link and
// the receive chain of the requested LNA mode and reports that level in quarter dBm plus the
// path-loss entry it holds for the sub-band, mode and its temperature index; a path it lacks
// makes the report not ok. The path-loss tables come by command or in the NVRAM records.

#include <cmath>
#include <cstring>

#include "bench/bench.h"
#include "bench/phone_truth.h"
#include "bench/text_format.h"
#include "bench/wcdma_bands.h"
#include "bench/wcdma_phone_state.h"
#include "bench/wcdma_truth.h"
#include "quor_core/record_front.h"
#include "platform/sibling_exports.h"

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
std::optional<std::int32_t> ReportQuarterDbm(Bench& bench, int handle, int band, int path,
                                             int mode, std::uint32_t uarfcn, double downlinkMHz) {
    const std::optional<double> antenna =
        quorsim::AntennaLevelDbm(bench, handle, SimRat::kWcdma, path, downlinkMHz);
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handle);
    const std::optional<double> raw =
        quorsim::RxRawLevelDbm(truth, SimRat::kWcdma, band, path, mode,
                               antenna.value_or(quorsim::kSilentDbm), downlinkMHz);
    if (!raw) {
        return std::nullopt;
    }
    const double level = *raw + bench.Rf().Noise(handle, quorsim::NoiseQuantity::kRxLevel);
    return static_cast<std::int32_t>(std::lround(4.0 * level)) +
           WcdmaPhoneState::Instance().RxOffsetQuarterDb(handle, band, path, uarfcn, mode,
                                                         quorsim::WcdmaTemperatureIndex(truth));
}

// One received-power measurement on the main path, and on the diversity path when the
// confirm has room for it.
template <typename Confirm>
QUOR_RESULT MeasureRssi(const char* function, int handleId, unsigned int timeoutMs,
                        const WcdmaRssiRequest* request, Confirm* confirm, bool bothPaths) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" uarfcn=%u lna=%u gain=%d", request->uarfcn, request->lnaMode,
                                  request->gainQuarterDb);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->lnaMode > quorsim::kWcdmaLowPowerMode) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::WcdmaBand* band = quorsim::WcdmaBandOfDownlink(request->uarfcn);
    if (band == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const double downlink = *quorsim::WcdmaDownlinkMHz(band->number, request->uarfcn);
    std::int32_t reports[2] = {0, 0};
    for (int path = 0; path < (bothPaths ? 2 : 1); ++path) {
        const std::optional<std::int32_t> report = ReportQuarterDbm(
            bench, handleId, band->number, path, request->lnaMode, request->uarfcn, downlink);
        if (!report) {
            return quorsim::kQuorOk;  // a path the phone lacks: the report is not ok
        }
        reports[path] = *report;
        WcdmaPhoneState::Instance().SetLnaMode(handleId, path, request->lnaMode);
    }
    confirm->ok = 1;
    confirm->mainRssi = reports[0];
    if constexpr (sizeof(Confirm) == sizeof(WcdmaRxDRssiConfirm)) {
        confirm->diversityRssi = reports[1];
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
    const int current = WcdmaPhoneState::Instance().LnaMode(handleId, path);
    *mode = static_cast<unsigned char>(current < 0 ? 0 : current);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_Rssi_r(int handleId, unsigned int timeoutMs,
                             const WcdmaRssiRequest* request, WcdmaRssiConfirm* confirm) {
    return MeasureRssi(__func__, handleId, timeoutMs, request, confirm, false);
}

QUOR_RESULT QUOR_3Grf_RxDRssi_r(int handleId, unsigned int timeoutMs,
                                const WcdmaRssiRequest* request, WcdmaRxDRssiConfirm* confirm) {
    return MeasureRssi(__func__, handleId, timeoutMs, request, confirm, true);
}

QUOR_RESULT QUOR_3Grf_QueryCurrentLnaMode_r(int handleId, unsigned int timeoutMs,
                                            unsigned char* mode) {
    return QueryLnaMode(__func__, handleId, timeoutMs, 0, mode);
}

QUOR_RESULT QUOR_3Grf_QueryCurrentRxDLnaMode_r(int handleId, unsigned int timeoutMs,
                                               unsigned char* mode) {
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
    WcdmaPhoneState::Instance().SetRxPathLoss(handleId, request->band,
                                              request->path == kMainPathCode ? 0 : 1,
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
    confirm->temperatureIndex =
        static_cast<std::int16_t>(quorsim::WcdmaTemperatureIndex(bench.Rf().Truth(handleId)));
    return quorsim::kQuorOk;
}

// The path-loss records hold the library's tables as they are.
QUOR_RESULT QUOR_NVRAM_3G_Compose_pathlossData_r(int handleId, const WcdmaRxPathLossRows* rows,
                                                 unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, rows, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_3G_Compose_pathlossRxdData_r(int handleId,
                                                    const WcdmaRxPathLossBand* record,
                                                    unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, record, buffer, length);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
