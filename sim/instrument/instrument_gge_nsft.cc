// Instrument library stand-in: the GSM/EDGE non-signalling test (quorsim/gsm_nsft.h). The
// test case puts the cell on the generator; a fetch measures the burst the phone sends on
// the case's TCH, and fails with every figure NaN when there is none.

#include <cmath>
#include <limits>

#include "bench/gsm/gsm_bands.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/gsm_nsft_model.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::GsmNsftInstrument;
using quorsim::GsmNsftState;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr int kGmsk = 0;
constexpr int kEpsk = 1;

int SetUpCase(const char* function, int handleId, const GgeNsftTestConfig* config, bool edge) {
    std::string fields;
    if (config != nullptr) {
        fields = quorsim::Format("band=%d bch=%.2f reduction=%.2f bchArfcn=%d tch=%d pcl=%d",
                                 config->band, config->bchPowerDbm, config->tchReductionDb,
                                 config->bchArfcn, config->tchArfcn, config->pcl);
    }
    if (auto early = quorsim::BeginCheckedCall(function, handleId, fields)) {
        return *early;
    }
    if (config == nullptr || !quorsim::IsGsmBand(config->band) || config->bchArfcn < 0 ||
        config->tchArfcn < 0 || !std::isfinite(config->bchPowerDbm) ||
        !std::isfinite(config->tchReductionDb)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid GSM NSFT test case");
    }
    quorsim::SetGgeNsftCase(Bench::Instance(), handleId, *config, edge);
    return quorsim::kInstrumentOk;
}

// The measurement of a fetch; a failure (nothing on air, no case) leaves the last error.
std::optional<quorsim::GsmNsftMeasurement> Measure(const char* function, int handleId,
                                                   bool wantEdge, int* result) {
    if (auto early = quorsim::BeginMeasurementCall(function, handleId, "")) {
        *result = *early;
        return std::nullopt;
    }
    Bench& bench = Bench::Instance();
    const GsmNsftInstrument instrument = GsmNsftState::Instance().Instruments().Get(handleId);
    if (!instrument.testCase || instrument.edge != wantEdge) {
        *result = bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                          wantEdge ? "no EDGE test case" : "no GMSK test case");
        return std::nullopt;
    }
    auto measured = quorsim::MeasureGsmNsftStep(bench, handleId);
    if (!measured) {
        *result = bench.Instrument().Fail(
            handleId, quorsim::kInstrumentNoSignal,
            quorsim::Format("no burst at TCH %d of band %d", instrument.testCase->tchArfcn,
                            instrument.testCase->band));
        return std::nullopt;
    }
    *result = quorsim::kInstrumentOk;
    return measured;
}

}  // namespace

extern "C" {

int VANTIX_GGE_NSFT_PreSetting_r(int handleId, const GgeNsftTestConfig* config) {
    return SetUpCase(__func__, handleId, config, false);
}

int VANTIX_GGE_NSFT_EDGE_PreSetting_r(int handleId, const GgeNsftTestConfig* config) {
    return SetUpCase(__func__, handleId, config, true);
}

int VANTIX_GGE_NSFT_InitiateTestCase_r(int handleId, const GgeNsftTestConfig* config) {
    const bool edge = GsmNsftState::Instance().Instruments().Get(handleId).edge;
    return SetUpCase(__func__, handleId, config, edge);
}

int VANTIX_GGE_NSFT_ChangePcl_r(int handleId, int modulation, int pcl) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId, quorsim::Format("modulation=%d pcl=%d", modulation, pcl))) {
        return *early;
    }
    if ((modulation != kGmsk && modulation != kEpsk) || pcl < 0 || pcl > 31) {
        return quorsim::RefuseInvalidArgument(
            handleId, quorsim::Format("modulation %d PCL %d", modulation, pcl));
    }
    GsmNsftState::Instance().Instruments().Update(handleId, [&](GsmNsftInstrument& instrument) {
        instrument.expectedModulation = modulation;
        instrument.expectedPcl = pcl;
    });
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_NSFT_ConfigBroadcast_r(int handleId, int mainPorts, int diversityPorts) {
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId,
            quorsim::Format("main=%d diversity=%d", mainPorts, diversityPorts))) {
        return *early;
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_NSFT_FetchTxResult_r(int handleId, GgeNsftTxResult* result) {
    if (result != nullptr) {
        *result = quorsim::GgeTxResultOf(std::nullopt);
    }
    int status = 0;
    const auto measured = Measure(__func__, handleId, false, &status);
    if (!measured) {
        return status;
    }
    if (result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    *result = quorsim::GgeTxResultOf(measured);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_NSFT_EDGE_FetchTxResult_r(int handleId, EdgeNsftStepResult* result) {
    if (result != nullptr) {
        *result = quorsim::EdgeStepResultOf(std::nullopt);
    }
    int status = 0;
    const auto measured = Measure(__func__, handleId, true, &status);
    if (!measured) {
        return status;
    }
    if (result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    *result = quorsim::EdgeStepResultOf(measured);
    return quorsim::kInstrumentOk;
}

int VANTIX_GGE_NSFT_FetchBerResult_r(int handleId, GgeNsftBerResult* result) {
    if (result != nullptr) {
        *result = GgeNsftBerResult{};
        result->berPct = kNoValue;
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    // The phone loops the traffic channel back; the tester counts what its receiver got wrong.
    const auto ber = quorsim::GsmNsftBerPct(bench, handleId, 1);
    if (!ber) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no phone in the test mode");
    }
    if (result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    result->berPct = quorsim::gsm_nsft::Faults(handleId).berPct.value_or(*ber);
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
