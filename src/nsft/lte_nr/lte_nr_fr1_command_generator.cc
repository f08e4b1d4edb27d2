#include "nsft/lte_nr/lte_nr_fr1_command_generator.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/report/report_summary_line.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "foundation/status/status_tables.h"
#include "items/base/lte/lte_utility_class.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "nsft/lte_nr/lte_nr_route_rules.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kInfo = 2;
constexpr int32_t kFailLevel = 5;
constexpr uint16_t kNotCalibrated = 2;

bool IsMeasuringSubAction(uint32_t type) {
    switch (type) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
        case DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_TX_FETCH:
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
        case DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT:
        case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
        case DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX:
            return true;
        default:
            return false;
    }
}
constexpr int32_t kSummaryLevel = 3;
// Summary titles.
constexpr uint32_t kFieldTestCase = 2, kFieldBand = 4, kFieldBandwidth = 5, kFieldTestPath = 6,
                   kFieldFrequency = 7, kFieldPower = 8, kFieldMcs = 9, kFieldRb = 10,
                   kFieldTxSteps = 12, kFieldRxSteps = 13;

const char* const kLteMcsNames[] = {"QPSK", "16QAM", "64QAM", "256QAM"};
const char* const kNrMcsNames[] = {"DFT-s-BPSK",  "CP-QPSK",     "DFT-s-QPSK",
                                   "CP-16QAM",    "DFT-s-16QAM", "CP-64QAM",
                                   "DFT-s-64QAM", "CP-256QAM",   "DFT-s-256QAM"};

// Each value once, in the order first seen, as a stream writes it, joined with ", ".
template <class T>
std::string JoinDistinct(const std::vector<T>& values) {
    std::vector<T> seen;
    std::ostringstream out;
    for (const T& value : values) {
        if (std::find(seen.begin(), seen.end(), value) != seen.end()) {
            continue;
        }
        out << (seen.empty() ? "" : ", ") << value;
        seen.push_back(value);
    }
    return out.str();
}

// The values of one direction's measuring entries of a command.
struct SummaryColumns {
    std::vector<uint16_t> testCases, bands, rbs;
    std::vector<double> bandwidths, txPowers;
    std::vector<float> rxPowers;
    std::vector<std::string> paths, mcs;
    std::vector<uint32_t> frequencies;
    size_t count = 0;
};

bool IsTxSummaryEntry(uint32_t type) {
    return type == DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX ||
           type == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX || type == DUT_LIST_MODE_ACTION_TYPE_TX_FETCH;
}

bool IsRxSummaryEntry(uint32_t type) {
    return type == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX || type == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
}

const char* SummaryMode(const CommonTestInfo& info) {
    if (info.enableBift != 0) {
        return info.enableBiftTestWithInstrument != 0 ? "BIFT w/ Inst." : "BIFT w/o Inst.";
    }
    return info.enableTriggerByRx != 0 ? "Rx Trigger SFFT LM" : "Tx Trigger SFFT LM";
}

}  // namespace

void LteNrFr1CommandGenerator::PrintListModeCommandSummary(const CommonTestInfo& info,
                                                           TestSettings& settings,
                                                           const ListModeCommands& commands,
                                                           const TestAction& action) {
    const uint32_t c = action.listModeStepInfoIndex;
    if (c >= commands.size()) {
        return;
    }
    const uint32_t rat =
        settings.infoStatus != nullptr ? static_cast<uint32_t>(settings.infoStatus->GetRat()) : 0;
    m_logger->Log(kSummaryLevel, "%s %s(%u/%u) :", rat < RAT_INDEX_COUNT ? RatNames[rat] : "",
                  SummaryMode(info), c + 1, static_cast<unsigned>(commands.size()));
    SummaryColumns tx, rx;
    for (const ListModeStepInfo& entry : commands[c].listModeStepInfoVec) {
        const bool isTx = IsTxSummaryEntry(entry.actionType);
        if ((!isTx && !IsRxSummaryEntry(entry.actionType)) || entry.testcase == nullptr) {
            continue;
        }
        const TestcaseHead& testcase = *entry.testcase;
        const bool lte = entry.rat == kStepRatLte;
        SummaryColumns& column = isTx ? tx : rx;
        ++column.count;
        column.testCases.push_back(testcase.testCaseNo);
        column.bands.push_back(testcase.bandNo);
        column.paths.push_back(lte_nr::GetTestPathText(settings,
                                                       static_cast<uint16_t>(entry.fr1Param.route),
                                                       isTx ? kStepDirectionTx : kStepDirectionRx));
        const uint8_t bandwidth =
            testcase.bandwidthList.empty() ? 0 : testcase.bandwidthList.front();
        column.bandwidths.push_back(lte ? CLteUtilityClass::ConvertBandwidthEnum2Mhz(bandwidth)
                                        : static_cast<double>(bandwidth));
        if (isTx) {
            const auto& steps = static_cast<const TxTestcase&>(testcase).txTestStepCfg;
            column.frequencies.push_back(entry.fr1Param.ulFrequency * (lte ? 100u : 1u));
            if (entry.powerStepIndex < steps.size()) {
                const TxTestStepCfg& step = steps[entry.powerStepIndex];
                column.txPowers.push_back(step.targetPower);
                const uint8_t m = step.mcsMode;
                column.mcs.push_back(lte ? (m < 4 ? kLteMcsNames[m] : "")
                                         : (m < 9 ? kNrMcsNames[m] : ""));
                column.rbs.push_back(step.rbLength);
            }
        } else {
            const auto& rxCase = static_cast<const RxTestcase&>(testcase);
            column.frequencies.push_back(static_cast<uint32_t>(entry.fr1Param.dlFrequency) *
                                         (lte ? 100u : 1u));
            if (entry.actionType == DUT_LIST_MODE_ACTION_TYPE_SEN_RX) {
                column.rxPowers.push_back(rxCase.sensPower);
            } else if (entry.powerStepIndex < rxCase.rxTestStepCfg.size()) {
                column.rxPowers.push_back(rxCase.rxTestStepCfg[entry.powerStepIndex].dlPower);
            }
        }
    }
    std::string line;
    const auto print = [&](uint32_t field, const std::string& joined) {
        m_logger->Log(kSummaryLevel, "%s", FormatSummaryLine(line, field, joined, 2, ": ").c_str());
    };
    // The block both directions share: the step count, then the lists up to the power.
    const auto printBlock = [&](uint32_t countField, const SummaryColumns& column,
                                const std::string& powers) {
        m_logger->Log(
            kSummaryLevel, "%s",
            FormatSummaryLine(line, countField, std::to_string(column.count), 1, ": ").c_str());
        print(kFieldTestCase, JoinDistinctValues(column.testCases, 0, ", "));
        print(kFieldBand, JoinDistinctValues(column.bands, 0, ", "));
        print(kFieldBandwidth, JoinDistinct(column.bandwidths));
        print(kFieldTestPath, JoinDistinct(column.paths));
        print(kFieldFrequency, JoinDistinct(column.frequencies));
        print(kFieldPower, powers);
    };
    if (tx.count > 0) {
        printBlock(kFieldTxSteps, tx, JoinDistinct(tx.txPowers));
        print(kFieldMcs, JoinDistinct(tx.mcs));
        print(kFieldRb, JoinDistinctValues(tx.rbs, 0, ", "));
    }
    if (rx.count > 0) {
        printBlock(kFieldRxSteps, rx, JoinDistinct(rx.rxPowers));
    }
}

CarkitList CarkitListOf(const std::vector<uint8_t>& carkits) {
    CarkitList list{};
    const size_t count = std::min<size_t>(carkits.size(), kCarkitListCapacity);
    list.enableCarkitCount = static_cast<uint8_t>(count);
    std::copy_n(carkits.begin(), count, list.carkit);
    return list;
}

void LteNrFr1CommandGenerator::ConfigCarkitLossPerHandle(CRfPortHandleClass& own, E_RAT_INDEX_T rat,
                                                         const std::vector<uint32_t>& handles,
                                                         bool listed, uint16_t band,
                                                         const std::vector<uint8_t>& tx,
                                                         const std::vector<uint8_t>& rx,
                                                         CQuorErrorStatus* status) {
    for (const uint32_t handle : handles) {
        // Every handle the instrument listed is named, even when it lists this DUT alone.
        if (listed) {
            m_logger->Log(kInfo, "Config cable loss for quorHandle:%u", handle);
        }
        if (handle != m_handleId) {
            m_logger->Log(kInfo,
                          "Not the quorHandle of current log. Please refer to the log of "
                          "quorHandle:%u",
                          handle);
            // One DUT sends the shared command for all, and the instrument keeps a loss per
            // handle its call carries: a sharing DUT's cables are compensated on its own
            // handle, with its own tables, or never.
            CRfPortHandleClass sharer(handle, rat, status);
            sharer.ConfigMultiCarkitAvgCableLoss(band, CarkitListOf(tx), CarkitListOf(rx), 0);
        } else {
            own.ConfigMultiCarkitAvgCableLoss(band, CarkitListOf(tx), CarkitListOf(rx), 0);
        }
    }
}

void LteNrFr1CommandGenerator::SortListModeCommands(TxTestcases& tx, RxTestcases& rx) {
    SortStepReports(*m_reports, tx, rx);
}

int LteNrFr1CommandGenerator::ExecutePostAction(CommonTestInfo& info, TestSettings& settings,
                                                TxTestcases& tx, RxTestcases& rx) {
    SortListModeCommands(tx, rx);
    if (info.enableBift && !info.enableBiftTestWithInstrument) {
        return 0;
    }
    return StopInstrumentListMode(settings);
}

int ListInstrumentOutcome(TestFrameworkLogger& logger, uint32_t handleId, int result,
                          const char* name, int32_t code, const char* failedPrefix,
                          CQuorErrorStatus& status) {
    if (result == 0 || CheckInstrumentCommandResult(handleId, result, &status) == 0) {
        return 0;
    }
    logger.Log(kFailLevel, "%s -- Failed -- FunctionCall:(%s), ReturnStatus:(%d)", failedPrefix,
               name, result);
    if (status.GetCode() == 5011) {
        status.SetError(code, name);
    }
    return 1;
}

LteNsftListPreSetting LteListPreSettingOf(const TestSettings& settings) {
    LteNsftListPreSetting record{};
    record.mode = 1;
    record.settingType = 0;
    record.bandwidth = 2;
    record.fddBandsInTestCases = settings.hasFddTestcase;
    record.tddBandsInTestCases = settings.hasTddTestcase;
    record.fddPhyCellId = 3;
    record.tddPhyCellId = 0;
    return record;
}

std::string LteListPreSettingJson(const LteNsftListPreSetting& record) {
    return "{\"_strcutSize\":7,\"mode\":1,\"setting_type\":0,\"nsft_v2_presetting.ucBandWidth\":2,"
           "\"nsft_v2_presetting.bLteFddBandsInTestCases\":" +
           std::to_string(record.fddBandsInTestCases) +
           ",\"nsft_v2_presetting.bLteTddBandsInTestCases\":" +
           std::to_string(record.tddBandsInTestCases) +
           ",\"nsft_v2_presetting.ucFddPhyCellId\":3,\"nsft_v2_presetting.ucTddPhyCellId\":0}";
}

int IsAllBandsCalibrated(TestFrameworkLogger& logger, const std::vector<uint16_t>& results,
                         const std::vector<ListModeStepInfo>& steps, CQuorErrorStatus& status) {
    logger.Log(kInfo, "Collecting bands are not calibrated.");
    std::vector<uint16_t> bands;
    const size_t count = std::min(results.size(), steps.size());
    for (size_t k = 0; k < count; ++k) {
        if (!IsMeasuringSubAction(steps[k].actionType) || results[k] != kNotCalibrated) {
            continue;
        }
        const uint16_t band = steps[k].testcase != nullptr ? steps[k].testcase->bandNo : 0;
        logger.Log(kInfo, "PDU_UNIT[%d].cnf_result=%u, band=%u", static_cast<int>(k),
                   unsigned{results[k]}, unsigned{band});
        if (std::find(bands.begin(), bands.end(), band) == bands.end()) {
            bands.push_back(band);
        }
    }
    if (bands.empty()) {
        return 0;
    }
    std::string text;
    for (const uint16_t band : bands) {
        text += (text.empty() ? "" : ",") + std::to_string(band);
    }
    logger.Log(kFailLevel, "[SaveDutResult] Confirm result failed -- Bands %s are not calibrated",
               text.c_str());
    status.SetError(4006, ErrorDetailBandNotCalibrated(text.c_str()).c_str());
    logger.Log(kFailLevel, "%s() %s",
               "QUORCalibrationLibrary::LteNrFr1CommandGenerator::IsAllBandsCalibrated",
               status.GetStatusText());
    return 1;
}

}  // namespace QUORCalibrationLibrary
