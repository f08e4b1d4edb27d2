#include "nsft/lte_nr/lte_nr_testcase_json.h"

#include <sstream>
#include <vector>

#include "nsft/framework/framework_json.h"

namespace QUORCalibrationLibrary {
namespace {

using framework_json::JsonObject;

constexpr int kHeadSize = 52;
constexpr int kTxTestcaseSize = 148;
constexpr int kRxTestcaseSize = 192;
constexpr int kTxStepSize = 56;
constexpr int kRxStepSize = 24;
constexpr int kAimSize = 10;
constexpr int32_t kRatNrFr2 = 2;

// `[<opening><a><separator><b>...]` under the key.
template <class Values, class Write>
void Array(JsonObject& o, const char* key, const Values& values, const char* opening,
           const char* separator, Write write) {
    std::ostream& out = o.Key(key);
    out << opening;
    const char* between = "";
    for (const auto& value : values) {
        out << between;
        write(out, value);
        between = separator;
    }
    out << ']';
}

void Numbers(JsonObject& o, const char* key, const std::vector<uint16_t>& routes) {
    // A case without routes leaves its route list out.
    if (!routes.empty()) {
        Array(o, key, routes, "[ ", ", ", [](std::ostream& out, uint16_t r) { out << r; });
    }
}

template <class... Record>
std::string Text(const Record&... record) {
    std::ostringstream out;
    WriteJson(out, record...);
    return out.str();
}

}  // namespace

void WriteJson(std::ostream& out, const TestcaseHead& head) {
    JsonObject o(out, kHeadSize);
    o.Number("rat", head.rat);
    o.Number("testCaseIndex", head.testCaseIndex);
    o.Number("testCaseNo", head.testCaseNo);
    o.Number("bandIndex", head.bandIndex);
    o.Number("bandNo", head.bandNo);
    o.Number("duplexMode", head.duplexMode);
    o.Number("frequency", head.frequency);
    Array(o, "bandwidthList", head.bandwidthList, "[", ", ",
          [](std::ostream& s, uint8_t b) { s << +b; });
    o.Number("scs", head.scs);
}

void WriteJson(std::ostream& out, const TxTestStepCfg& step) {
    JsonObject o(out, kTxStepSize);
    o.Number("txPowerCheck", step.txPowerCheck);
    o.Number("evmCheck", step.evmCheck);
    o.Number("aclrCheck", step.aclrCheck);
    o.Number("semCheck", step.semCheck);
    o.Number("obwCheck", step.obwCheck);
    o.Number("flatnessCheck", step.flatnessCheck);
    o.Number("gainErrCheck", step.gainErrCheck);
    o.Number("phaseErrCheck", step.phaseErrCheck);
    o.Number("caLeakageCheck", step.caLeakageCheck);
    o.Number("iqImbalanceCheck", step.iqImbalanceCheck);
    o.Number("rbOffset", step.rbOffset);
    o.Number("rbLength", step.rbLength);
    o.Number("targetPower", step.targetPower);
    o.Number("powerHighDelta", step.powerHighDelta);
    o.Number("powerLowDelta", step.powerLowDelta);
    o.Number("evmUpperBound", step.evmUpperBound);
    o.Number("mcsMode", step.mcsMode);
    o.Number("txStartTime", step.txStartTime);
    o.Number("txUpdateTime", step.txUpdateTime);
    o.Number("txMeasOffset", step.txMeasOffset);
    o.Key("fr2TxTestStepCfg") << "{ \"backoffPowerPolarV\":" << step.backoffPowerPolarV
                              << ",\"backoffPowerPolarH\":" << step.backoffPowerPolarH << '}';
}

void WriteJson(std::ostream& out, const RxTestStepCfg& step) {
    JsonObject o(out, kRxStepSize);
    o.Number("rssiCheck", step.rssiCheck);
    o.Number("blerCheck", step.blerCheck);
    o.Number("snrCheck", step.snrCheck);
    o.Number("antMask", step.antMask);
    o.Number("mcsMode", step.mcsMode);
    o.Number("dlPower", step.dlPower);
    o.Number("rssiHighDelta", step.rssiHighDelta);
    o.Number("rssiLowDelta", step.rssiLowDelta);
}

void WriteJson(std::ostream& out, const Fr2AimTestCfg& aim) {
    JsonObject o(out, kAimSize);
    o.Number("headIdx", aim.headIdx);
    o.Number("bankIdx", aim.bankIdx);
    o.Number("enablePolarV", aim.enablePolarV);
    o.Number("enablePolarH", aim.enablePolarH);
    o.Number("awvV_Idx/beamBookV_Idx", aim.awvV_Idx);
    o.Number("awvH_Idx/beamBookH_Idx", aim.awvH_Idx);
}

void WriteJson(std::ostream& out, const TxTestcase& testcase, const Fr2TxTestcaseJson& fr2) {
    JsonObject o(out, kTxTestcaseSize);
    WriteJson(o.Key("Testcase"), static_cast<const TestcaseHead&>(testcase));
    o.Number("slotConfig", testcase.slotConfig);
    Array(o, "txTestStepCfg", testcase.txTestStepCfg, "[", ",",
          [](std::ostream& s, const TxTestStepCfg& step) { WriteJson(s, step); });
    Numbers(o, "testTxRouteVec", testcase.testTxRouteVec);
    o.Key("txTestReportVec") << "[\"SKIP\"]";
    if (testcase.rat == kRatNrFr2) {
        o.Number("enableMprMode", fr2.enableMprMode);
        o.Number("enableTxTestTwoCombineMode", fr2.enableTxTestTwoCombineMode);
        o.Number("enableTxTonePuTest", fr2.enableTxTonePuTest);
        o.Number("enableBeamBookSearch", fr2.enableBeamBookSearch);
        WriteJson(o.Key("txAimCfg"), fr2.txAimCfg);
    }
}

void WriteJson(std::ostream& out, const RxTestcase& testcase, const Fr2RxTestcaseJson& fr2) {
    JsonObject o(out, kRxTestcaseSize);
    WriteJson(o.Key("Testcase"), static_cast<const TestcaseHead&>(testcase));
    o.Number("sensPower", testcase.sensPower);
    o.Number("SenUpperBound", testcase.SenUpperBound);
    o.Number("SenLowerBound", testcase.SenLowerBound);
    o.Number("desenseRssiPower", testcase.desenseRssiPower);
    o.Number("desenseSenPower", testcase.desenseSenPower);
    o.Number("desenseRbOffset", testcase.desenseRbOffset);
    o.Number("desenseRbLength", testcase.desenseRbLength);
    o.Number("desenseMcsMode", testcase.desenseMcsMode);
    Array(o, "rxTestStepCfg", testcase.rxTestStepCfg, "[", ",",
          [](std::ostream& s, const RxTestStepCfg& step) { WriteJson(s, step); });
    Numbers(o, "testRxRouteVec", testcase.testRxRouteVec);
    o.Key("rxTestReportVec") << "[\"SKIP\"]";
    if (testcase.rat == kRatNrFr2) {
        o.Number("enableRxAwvTrain", fr2.enableRxAwvTrain);
        WriteJson(o.Key("rxAimCfg"), fr2.rxAimCfg);
    }
}

std::string JsonText(const TestcaseHead& head) {
    return Text(head);
}
std::string JsonText(const TxTestStepCfg& step) {
    return Text(step);
}
std::string JsonText(const RxTestStepCfg& step) {
    return Text(step);
}
std::string JsonText(const TxTestcase& testcase) {
    return Text(testcase);
}
std::string JsonText(const RxTestcase& testcase) {
    return Text(testcase);
}
std::string JsonText(const TxTestcase& testcase, const Fr2TxTestcaseJson& fr2) {
    return Text(testcase, fr2);
}
std::string JsonText(const RxTestcase& testcase, const Fr2RxTestcaseJson& fr2) {
    return Text(testcase, fr2);
}

}  // namespace QUORCalibrationLibrary
