// QuorCore stand-in: the V3, V5 and V7 WCDMA received power. The phone measures both paths at
// once in the power mode and gain steps its last gain selection set, through the same Rx
// chains as every WCDMA measurement, and adds the loss it holds for the segment, power mode
// and step in the path-loss blocks of its last RxTx calibration-data write
// (quorsim/wcdma_rx_v3.h).

#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_caldata_state.h"
#include "bench/wcdma/wcdma_rfeq_state.h"
#include "bench/wcdma/wcdma_rx_v3_report.h"
#include "bench/wcdma/wcdma_rx_v3_state.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

constexpr int kGainSteps = 8;

struct PathReports {
    std::optional<int> main, diversity;
};

// Both paths on the request's downlink, in the gain step of the last gain selection; nothing
// for a request the phone refuses (its result in `refused`).
std::optional<PathReports> MeasurePaths(const char* function, int handleId,
                                        const std::string& fields, uint16_t uarfcn,
                                        QUOR_RESULT* refused) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        *refused = *early;
        return std::nullopt;
    }
    *refused = quorsim::kQuorInvalidArgument;
    const quorsim::WcdmaBand* band = quorsim::WcdmaBandOfDownlink(uarfcn);
    const quorsim::wcdma_rx_v3::GainStep gains = quorsim::wcdma_rx_v3::CurrentGainStep(handleId);
    for (int step : gains.step) {
        if (step < 0 || step >= kGainSteps) {
            return std::nullopt;
        }
    }
    if (band == nullptr) {
        return std::nullopt;
    }
    const double downlink = *quorsim::WcdmaDownlinkMHz(band->number, uarfcn);
    const auto antenna = [&](int path) {
        return quorsim::AntennaLevelDbm(bench, handleId, SimRat::kWcdma, path, downlink)
            .value_or(quorsim::kSilentDbm);
    };
    return PathReports{quorsim::WcdmaV3RssiReport(bench, handleId, band->number, 0, uarfcn,
                                                  downlink, gains, antenna(0)),
                       quorsim::WcdmaV3RssiReport(bench, handleId, band->number, 1, uarfcn,
                                                  downlink, gains, antenna(1))};
}

// A request the phone cannot take: its own refusal when it has one, else an invalid argument.
QUOR_RESULT Refused(const char* function, int handleId, const std::string& fields) {
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    return quorsim::kQuorInvalidArgument;
}

std::string GainFields(unsigned int timeoutMs, uint16_t uarfcn, unsigned lpm, unsigned antenna,
                       uint16_t rf0, uint16_t rf1, uint16_t digital0, uint16_t digital1) {
    return quorsim::Format("timeout=%u uarfcn=%u lpm=%u antenna=%u rf=%u,%u digital=%u,%u",
                           timeoutMs, uarfcn, lpm, antenna, rf0, rf1, digital0, digital1);
}

// Both paths of the V3 and V5 measurements, in the gain step of the last gain selection.
QUOR_RESULT MeasureBothPaths(const char* function, int handleId, unsigned int timeoutMs,
                             const WcdmaRssiRequestV3* request, WcdmaRssiConfirmV3* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    const std::string fields =
        request == nullptr ? quorsim::Format("timeout=%u", timeoutMs)
                           : GainFields(timeoutMs, request->uarfcn, request->lowPowerMode,
                                        request->antenna, request->rxmRfGain, request->rxdRfGain,
                                        request->rxmDigitalGain, request->rxdDigitalGain);
    if (request == nullptr || confirm == nullptr) {
        return Refused(function, handleId, fields);
    }
    QUOR_RESULT refused = quorsim::kQuorOk;
    const std::optional<PathReports> paths =
        MeasurePaths(function, handleId, fields, request->uarfcn, &refused);
    if (!paths) {
        return refused;
    }
    // The receiver stays on this downlink for an IQ capture that follows.
    quorsim::NoteWcdmaListening(handleId, request->uarfcn);
    if (!paths->main || !paths->diversity) {
        return quorsim::kQuorOk;  // a path the phone lacks: the report is not ok
    }
    confirm->ok = 1;
    confirm->rxmRssi = static_cast<std::int16_t>(*paths->main);
    confirm->rxdRssi = static_cast<std::int16_t>(*paths->diversity);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_GetRssiV3_r(int handleId, unsigned int timeoutMs,
                                  const WcdmaRssiRequestV3* request, WcdmaRssiConfirmV3* confirm) {
    return MeasureBothPaths(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_3Grf_GetRssiV5_r(int handleId, unsigned int timeoutMs,
                                  const WcdmaRssiRequestV5* request, WcdmaRssiConfirmV3* confirm) {
    return MeasureBothPaths(__func__, handleId, timeoutMs,
                            request == nullptr ? nullptr : &request->v3, confirm);
}

// The V7 form measures the paths its antenna names (1 main, 2 diversity, 3 both); a path not
// named reads 0, a named path the phone lacks makes the report not ok.
QUOR_RESULT QUOR_3Grf_GetRssiV7_r(int handleId, unsigned int timeoutMs,
                                  const WcdmaRssiRequestV7* request, WcdmaRssiConfirmV7* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : GainFields(timeoutMs, request->uarfcn, 0, request->antenna, request->rxmRfGain,
                         request->rxdRfGain, request->rxmDigitalGain, request->rxdDigitalGain);
    if (request == nullptr || confirm == nullptr || request->antenna < 1 || request->antenna > 3) {
        return Refused(__func__, handleId, fields);
    }
    QUOR_RESULT refused = quorsim::kQuorOk;
    const std::optional<PathReports> paths =
        MeasurePaths(__func__, handleId, fields, request->uarfcn, &refused);
    if (!paths) {
        return refused;
    }
    const bool wantMain = (request->antenna & 1) != 0;
    const bool wantDiversity = (request->antenna & 2) != 0;
    if ((wantMain && !paths->main) || (wantDiversity && !paths->diversity)) {
        return quorsim::kQuorOk;
    }
    confirm->ok = 1;
    confirm->rxmRssi = static_cast<std::int16_t>(wantMain ? *paths->main : 0);
    confirm->rxdRssi = static_cast<std::int16_t>(wantDiversity ? *paths->diversity : 0);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
