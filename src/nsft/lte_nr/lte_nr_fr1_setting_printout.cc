// The loader's printouts: the route tables, the cases it read and the test-mode summary.

#include <sstream>
#include <string>
#include <vector>

#include "foundation/report/report_summary_line.h"
#include "foundation/status/quor_status.h"
#include "foundation/status/status_tables.h"
#include "nsft/lte_nr/lte_nr_fr1_setting_loader.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfoLevel = 2;
constexpr int32_t kSummaryLevel = 3;
constexpr uint32_t kFieldBasicInformation = 0;
constexpr uint32_t kFieldTestMode = 1;
constexpr uint32_t kFieldTestCase = 2;
constexpr char kDashes[] = "--------------------------";
constexpr char kCaseDashes[] = "---------------------------";

// The values as a stream writes them, joined with ", ".
template <class Values, class Field>
std::string Joined(const Values& values, Field field) {
    std::ostringstream out;
    const char* separator = "";
    for (const auto& value : values) {
        out << separator << +field(value);
        separator = ", ";
    }
    return out.str();
}

std::string BandLine(const TestcaseHead& testcase, uint32_t ul, uint32_t dl) {
    char line[128] = {};
    std::snprintf(line, sizeof line, "Band: %2u,  UlFreq: %7u,  DlFreq: %7u,  BW: %u",
                  static_cast<unsigned>(testcase.bandNo), static_cast<unsigned>(ul),
                  static_cast<unsigned>(dl),
                  testcase.bandwidthList.empty()
                      ? 0u
                      : static_cast<unsigned>(testcase.bandwidthList.front()));
    return line;
}

const char* ModeText(const uint8_t testFlags[kTestFlagCount], const CommonTestInfo& info) {
    if (info.enableBift == 0 && info.enableTriggerByRx == 0) {
        return "Tx Trigger SFFT LM";
    }
    if (testFlags[0] != 0 && info.enableBift != 0) {
        return info.enableBiftTestWithInstrument != 0 ? "BIFT w/ Inst." : "BIFT w/o Inst.";
    }
    if (testFlags[1] != 0 && info.enableTriggerByRx != 0) {
        return "Rx Trigger SFFT LM";
    }
    return "";
}

}  // namespace

void LteNrFr1SettingLoader::PrintRouteTable(const TestSettings& settings) {
    for (const bool isTx : {true, false}) {
        m_logger->Log(kInfoLevel, "%s",
                      isTx ? "----- TX Route Table -----" : "----- RX Route Table -----");
        for (const RouteTableEntry& entry : isTx ? settings.txRouteTable : settings.rxRouteTable) {
            const std::string routes = Joined(entry.testPaths, [](uint16_t r) { return r; });
            m_logger->Log(kInfoLevel, "[Band %2u] Route: %s", static_cast<unsigned>(entry.band),
                          routes.c_str());
        }
        m_logger->Log(kInfoLevel, "%s", kDashes);
    }
}

void LteNrFr1SettingLoader::PrintTestcases(const TxTestcases& tx, const RxTestcases& rx) {
    for (const TxTestcase& testcase : tx) {
        m_logger->Log(kInfoLevel, "----- TX Testcase %3d -----",
                      static_cast<int>(testcase.testCaseNo));
        m_logger->Log(kInfoLevel, "%s",
                      BandLine(testcase, testcase.ulFrequency, testcase.dlFrequency).c_str());
        const std::vector<TxTestStepCfg>& steps = testcase.txTestStepCfg;
        const struct {
            const char* format;
            float TxTestStepCfg::*field;
        } lists[] = {{"Tx Power: %s", &TxTestStepCfg::targetPower},
                     {"Tx Start Time: %s", &TxTestStepCfg::txStartTime},
                     {"Tx Update Time: %s", &TxTestStepCfg::txUpdateTime},
                     {"Tx Measure Offset: %s", &TxTestStepCfg::txMeasOffset}};
        for (const auto& list : lists) {
            const std::string values =
                Joined(steps, [&list](const TxTestStepCfg& s) { return s.*list.field; });
            m_logger->Log(kInfoLevel, list.format, values.c_str());
        }
        m_logger->Log(kInfoLevel, "%s", kCaseDashes);
    }
    for (const RxTestcase& testcase : rx) {
        m_logger->Log(kInfoLevel, "----- RX Testcase %3d -----",
                      static_cast<int>(testcase.testCaseNo));
        m_logger->Log(kInfoLevel, "%s",
                      BandLine(testcase, testcase.ulFrequency, testcase.dlFrequency).c_str());
        if (!testcase.rxTestStepCfg.empty() && testcase.rxTestStepCfg.front().snrCheck) {
            m_logger->Log(kInfoLevel, "Rx Sens Power : %f",
                          static_cast<double>(testcase.sensPower));
        }
        std::vector<float> rssi;
        for (const RxTestStepCfg& step : testcase.rxTestStepCfg) {
            if (step.rssiCheck) {
                rssi.push_back(step.dlPower);
            }
        }
        const std::string values = Joined(rssi, [](float p) { return p; });
        m_logger->Log(kInfoLevel, "Rx Rssi Power: %s", values.c_str());
        m_logger->Log(kInfoLevel, "%s", kCaseDashes);
    }
}

void LteNrFr1SettingLoader::PrintTestModeSummary(const uint8_t testFlags[kTestFlagCount],
                                                 const CommonTestInfo& info,
                                                 const TestSettings& settings,
                                                 const TxTestcases& tx, const RxTestcases& rx) {
    std::string line;
    m_logger->Log(kSummaryLevel, "%s",
                  FormatSummaryLine(line, kFieldBasicInformation, "", 0, ": ").c_str());
    const char* rat =
        settings.infoStatus != nullptr ? RatName(settings.infoStatus->GetRat()) : nullptr;
    const std::string mode =
        std::string(rat != nullptr ? rat : "") + " " + ModeText(testFlags, info);
    m_logger->Log(kSummaryLevel, "%s",
                  FormatSummaryLine(line, kFieldTestMode, mode, 1, ": ").c_str());
    std::vector<uint16_t> cases;
    for (const TxTestcase& testcase : tx) {
        cases.push_back(testcase.testCaseNo);
    }
    for (const RxTestcase& testcase : rx) {
        cases.push_back(testcase.testCaseNo);
    }
    m_logger->Log(kSummaryLevel, "%s",
                  FormatSummaryItemList(&line, kFieldTestCase, cases, 1)->c_str());
}

}  // namespace QUORCalibrationLibrary
