// Instrument library stand-in: the TD-SCDMA non-signalling test (quorsim/tdscdma_nsft.h). The
// test case and the RSCP/BER steps drive the generator; the Tx measurement reads the phone's
// power-controlled transmission and fails with NaN figures when there is none.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/tdscdma_nsft_model.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::TdscdmaNsftInstrument;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The step test and the final test share the instrument's records; each call answers under
// its own name.
int PreSetting(const char* call, int handleId, const TdscdmaNsftPreSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("ber=%u bands=0x%X", setting->berMode, setting->bandConfiguration);
    }
    if (auto early = quorsim::BeginCheckedCall(call, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || (setting->berMode != 1 && setting->berMode != 3)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid TD-SCDMA NSFT pre-setting");
    }
    quorsim::TdscdmaNsftInstruments().Update(
        handleId, [&](TdscdmaNsftInstrument& instrument) { instrument.preSetting = *setting; });
    return quorsim::kInstrumentOk;
}

// In the final test the phone is already on the air and follows the cell the instrument opens
// (when it hears it); the step test's phone waits for its own start command.
int ConfigTester(const char* call, int handleId, const TdscdmaNsftTestCase* testCase,
                 bool phoneFollowsCell) {
    std::string fields;
    if (testCase != nullptr) {
        fields = quorsim::Format("uarfcn=%u loss=%.2f level=%.2f", testCase->uarfcn,
                                 testCase->cableLossDb, testCase->downlinkDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(call, handleId, fields)) {
        return *early;
    }
    if (testCase == nullptr || !quorsim::TdscdmaBandOfUarfcn(testCase->uarfcn) ||
        !std::isfinite(testCase->cableLossDb) || !std::isfinite(testCase->downlinkDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "invalid TD-SCDMA NSFT test case");
    }
    quorsim::SetTdscdmaNsftCase(Bench::Instance(), handleId, *testCase);
    if (phoneFollowsCell) {
        quorsim::StartTdscdmaNsft(Bench::Instance(), handleId, testCase->uarfcn);
    }
    return quorsim::kInstrumentOk;
}

int BerSetting(const char* call, int handleId, const TdscdmaNsftBerSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("level=%.2f tester=%u count=%u", setting->downlinkDbm,
                                 setting->berFromTester, setting->count);
    }
    if (auto early = quorsim::BeginCheckedCall(call, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || !std::isfinite(setting->downlinkDbm) ||
        !quorsim::SetTdscdmaNsftDownlink(Bench::Instance(), handleId, setting->downlinkDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "no TD-SCDMA NSFT test case");
    }
    quorsim::TdscdmaNsftInstruments().Update(
        handleId, [&](TdscdmaNsftInstrument& instrument) { instrument.berCount = setting->count; });
    return quorsim::kInstrumentOk;
}

int MeasureTpc(const char* call, int handleId, const TdscdmaNsftTxInput* input,
               TdscdmaNsftResult* result) {
    if (result != nullptr) {
        quorsim::ClearTdscdmaNsftTx(result);
    }
    std::string fields;
    if (input != nullptr) {
        fields =
            quorsim::Format("min=%.2f max=%.2f", input->minPowerLimitDbm, input->maxPowerLimitDbm);
    }
    if (auto early = quorsim::BeginMeasurementCall(call, handleId, fields)) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    if (input == nullptr || result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null measurement input or result");
    }
    if (!quorsim::MeasureTdscdmaNsftTx(bench, handleId, result)) {
        quorsim::ClearTdscdmaNsftTx(result);
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no TD-SCDMA NSFT transmission on the case's carrier");
    }
    return quorsim::kInstrumentOk;
}

int MeasureLoopbackBer(const char* call, int handleId, TdscdmaNsftResult* result) {
    if (result != nullptr) {
        result->testerBerPct = kNoValue;
    }
    if (auto early = quorsim::BeginMeasurementCall(call, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const std::uint32_t count = quorsim::TdscdmaNsftInstruments().Get(handleId).berCount;
    const auto ber = quorsim::TdscdmaNsftBerPct(bench, handleId, std::max(1u, count));
    if (!ber) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       "no phone in the test mode");
    }
    if (result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null result");
    }
    result->testerBerPct = *ber;
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_TDSCDMA_NSFT_PreSetting_r(int handleId, const TdscdmaNsftPreSetting* setting) {
    return PreSetting(__func__, handleId, setting);
}
int VANTIX_TDSCDMA_FT_PreSetting_r(int handleId, const TdscdmaNsftPreSetting* setting) {
    return PreSetting(__func__, handleId, setting);
}
int VANTIX_TDSCDMA_ConfigTesterForNSFT(int handleId, const TdscdmaNsftTestCase* testCase) {
    return ConfigTester(__func__, handleId, testCase, false);
}
int VANTIX_TDSCDMA_FT_ConfigTesterForNSFT(int handleId, const TdscdmaNsftTestCase* testCase) {
    return ConfigTester(__func__, handleId, testCase, true);
}
int VANTIX_TDSCDMA_ConfigTesterForNSFTBer(int handleId, const TdscdmaNsftBerSetting* setting) {
    return BerSetting(__func__, handleId, setting);
}
int VANTIX_TDSCDMA_FT_ConfigTesterForNSFTBer(int handleId, const TdscdmaNsftBerSetting* setting) {
    return BerSetting(__func__, handleId, setting);
}
int VANTIX_TDSCDMA_MeasureTPCForNSFT(int handleId, const TdscdmaNsftTxInput* input,
                                     TdscdmaNsftResult* result) {
    return MeasureTpc(__func__, handleId, input, result);
}
int VANTIX_TDSCDMA_FT_MeasureTPCForNSFT(int handleId, const TdscdmaNsftTxInput* input,
                                        TdscdmaNsftResult* result) {
    return MeasureTpc(__func__, handleId, input, result);
}
int VANTIX_TDSCDMA_MeasureLBerForNSFT(int handleId, TdscdmaNsftResult* result) {
    return MeasureLoopbackBer(__func__, handleId, result);
}
int VANTIX_TDSCDMA_FT_MeasureLBerForNSFT(int handleId, TdscdmaNsftResult* result) {
    return MeasureLoopbackBer(__func__, handleId, result);
}

int VANTIX_TDSCDMA_NSFT_EndTestCase_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    quorsim::TdscdmaNsftInstruments().Update(handleId, [](TdscdmaNsftInstrument& instrument) {
        instrument.testCase.reset();
        instrument.berCount = 0;
    });
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
