#include "nsft/lte_nr/lte_nr_fr1_command_generator.h"

#include <algorithm>
#include <string>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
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
}  // namespace

CarkitList CarkitListOf(const std::vector<uint8_t>& carkits) {
    CarkitList list{};
    const size_t count = std::min<size_t>(carkits.size(), kCarkitListCapacity);
    list.enableCarkitCount = static_cast<uint8_t>(count);
    std::copy_n(carkits.begin(), count, list.carkit);
    return list;
}

void LteNrFr1CommandGenerator::ConfigCarkitLossPerHandle(
    CRfPortHandleClass& own, E_RAT_INDEX_T rat, const std::vector<uint32_t>& handles, uint16_t band,
    const std::vector<uint8_t>& tx, const std::vector<uint8_t>& rx, CQuorErrorStatus* status) {
    for (const uint32_t handle : handles) {
        if (handles.size() > 1) {
            m_logger->Log(kInfo, "Config cable loss for quorHandle:%u", handle);
        }
        if (handle != m_handleId) {
            m_logger->Log(kInfo,
                          "Not the quorHandle of current log. Please refer to the log of "
                          "quorHandle:%u",
                          handle);
            // A sharing DUT's cables are compensated on its own handle, with its own tables.
            CRfPortHandleClass sharer(handle, rat, status);
            sharer.ConfigMultiCarkitAvgCableLoss(band, CarkitListOf(tx), CarkitListOf(rx), 0);
        } else {
            own.ConfigMultiCarkitAvgCableLoss(band, CarkitListOf(tx), CarkitListOf(rx), 0);
        }
    }
}

void LteNrFr1CommandGenerator::SortTestcaseResults(TxTestcases& tx, RxTestcases& rx) {
    SortStepReports(*m_reports, tx, rx);
}

int LteNrFr1CommandGenerator::ExecutePostAction(CommonTestInfo& info, TestSettings& settings,
                                                TxTestcases& tx, RxTestcases& rx) {
    SortTestcaseResults(tx, rx);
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
