// Instrument library stand-in: the WCDMA HSDPA and HSUPA tests (quorsim/wcdma_hspa.h). The
// case needs the pre-setting of its kind and puts the downlink on its channel pair; the fetch
// reads the phone at its maximum and fails with NaN figures when it cannot despread it.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/hspa_nsft_model.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::HspaKind;

namespace {

int PreSetting(const char* call, HspaKind kind, int handleId, const WcdmaHspaPreSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("cellSearch=%.2f cqiCycle=%u", setting->r99.cellSearchDbm,
                                 setting->codes[3]);
    }
    if (auto early = quorsim::BeginCheckedCall(call, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || !std::isfinite(setting->r99.cellSearchDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid HSPA pre-setting");
    }
    quorsim::SetWcdmaHspaPreSetting(handleId, kind, *setting);
    return quorsim::kInstrumentOk;
}

int TestCase(const char* call, HspaKind kind, int handleId, const WcdmaHspaTestCase* testCase,
             WcdmaHspaSettleCallback settle) {
    std::string fields;
    if (testCase != nullptr) {
        fields = quorsim::Format(
            "ul=%u dl=%u in=%.2f out=%.2f subtest=%u betaC=%u betaD=%u code=%u",
            testCase->uplinkUarfcn, testCase->downlinkUarfcn, testCase->inputCableLossDb,
            testCase->outputCableLossDb, testCase->subTest, testCase->betaC, testCase->betaD,
            testCase->testerCode);
    }
    if (auto early = quorsim::BeginCheckedCall(call, handleId, fields)) {
        return *early;
    }
    if (testCase == nullptr || !std::isfinite(testCase->inputCableLossDb) ||
        !std::isfinite(testCase->outputCableLossDb) ||
        !quorsim::SetWcdmaHspaCase(Bench::Instance(), handleId, kind, *testCase)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid HSPA test case");
    }
    // The case is set: the caller's settle wait runs before anything is measured.
    if (settle != nullptr) {
        settle();
    }
    return quorsim::kInstrumentOk;
}

int Fetch(const char* call, HspaKind kind, int handleId, WcdmaHspaResult* result) {
    if (result != nullptr) {
        const double none = std::numeric_limits<double>::quiet_NaN();
        *result = WcdmaHspaResult{};
        result->maxPowerDbm = none;
        for (int k = 0; k < 4; ++k) {
            result->semLevelDbc[k] = result->semFrequencyMHz[k] = result->semMarginDb[k] =
                result->aclrDb[k] = none;
        }
    }
    if (auto early = quorsim::BeginMeasurementCall(call, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    const auto measured = quorsim::MeasureWcdmaHspa(bench, handleId, kind);
    if (!measured) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no HSPA uplink of the case's channel and gains");
    }
    *result = *measured;
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_WCDMA_NSFT_HSDPA_PreSetting_r(int handleId, const WcdmaHspaPreSetting* setting) {
    return PreSetting(__func__, HspaKind::kHsdpa, handleId, setting);
}

int VANTIX_WCDMA_NSFT_HSUPA_PreSetting_r(int handleId, const WcdmaHspaPreSetting* setting) {
    return PreSetting(__func__, HspaKind::kHsupa, handleId, setting);
}

int VANTIX_WCDMA_NSFT_HSDPA_TestCaseSetting_r(int handleId, const WcdmaHspaTestCase* testCase,
                                              WcdmaHspaSettleCallback settle) {
    return TestCase(__func__, HspaKind::kHsdpa, handleId, testCase, settle);
}

int VANTIX_WCDMA_NSFT_HSUPA_TestCaseSetting_r(int handleId, const WcdmaHspaTestCase* testCase,
                                              WcdmaHspaSettleCallback settle) {
    return TestCase(__func__, HspaKind::kHsupa, handleId, testCase, settle);
}

int VANTIX_WCDMA_NSFT_HSDPA_FetchResult_r(int handleId, WcdmaHspaResult* result) {
    return Fetch(__func__, HspaKind::kHsdpa, handleId, result);
}

int VANTIX_WCDMA_NSFT_HSUPA_FetchResult_r(int handleId, WcdmaHspaResult* result) {
    return Fetch(__func__, HspaKind::kHsupa, handleId, result);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
