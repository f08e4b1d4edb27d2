#include "target/quor_cal_lib_afc_dac_agent.h"

#include <vector>

#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kAfcDataLid[] = "NVRAM_EF_L1_AFCDATA_LID";
constexpr char kDacField[] = "dacValue";
constexpr unsigned int kNvramReadTimeoutMs = 5000;
constexpr uint16_t kAfcDataRecord = 1;

}  // namespace

CQuorCalLibAfcDacAgent::CQuorCalLibAfcDacAgent(IItemHandle& handle)
    : m_handleId(handle.GetHandleId()),
      m_fromAfcSetting(IsMmrfAfcSetGetSupported(handle) ? 1 : 0),
      m_handle(handle) {}

int16_t CQuorCalLibAfcDacAgent::GetAfcDac() {
    if (m_loaded == 0) {
        if (m_fromAfcSetting != 0) {
            uint16_t value1 = 0;
            m_handle.GetMmrfAfcSetting(&value1, nullptr, nullptr, nullptr, nullptr);
            m_afcDac = value1;
        } else {
            GetAfcDacFromNvram();
        }
        m_loaded = 1;
    }
    return static_cast<int16_t>(m_afcDac);
}

void CQuorCalLibAfcDacAgent::GetAfcDacFromNvram() {
    const int id = static_cast<int>(m_handleId);
    CQuorErrorStatus status(999, ITEM_INDEX_MMRF_AFC, MODE_INDEX_NONE, RAT_INDEX_GENERAL, "");
    const auto fail = [&status](const std::string& detail) {
        status.SetError(4001, detail.c_str());
        throw status;
    };

    unsigned int length = 0;
    const QUOR_RESULT lengthResult =
        ReturnedCalls().QUOR_NVRAM_GetRecLen_r(id, kAfcDataLid, &length);
    if (lengthResult != 0) {
        LogError(
            m_handleId,
            "QUORCalibrationLibrary_HANDLE::GetAfcDacFromNvram() QUOR_NVRAM_GetRecLen_r failed "
            "(%d) %s",
            lengthResult, TargetErrorText(lengthResult));
        fail(ErrorDetailCommand("QUOR_NVRAM_GetRecLen_r(NVRAM_EF_L1_AFCDATA_LID)", lengthResult));
    }
    try {
        std::vector<uint8_t> buffer(length);
        const NVRAM_LID_READ_REQ_T request{kAfcDataLid, kAfcDataRecord};
        NVRAM_LID_READ_CNF_T confirm{};
        confirm.length = length;
        confirm.buffer = buffer.data();
        const QUOR_RESULT readResult = ReturnedCalls().QUOR_NVRAM_4Bytes_LID_Read_Ex_r(
            id, kNvramReadTimeoutMs, &request, &confirm);
        if (readResult != 0) {
            LogError(m_handleId,
                     "QUORCalibrationLibrary_HANDLE::GetAfcDacFromNvram() QUOR_NVRAM_Read_Ex_r "
                     "failed (%d) %s",
                     readResult, TargetErrorText(readResult));
            fail(ErrorDetailCommand("QUOR_NVRAM_4Bytes_LID_Read_Ex_r()", readResult));
        }
        uint16_t dac = 0;
        const QUOR_RESULT fieldResult = ReturnedCalls().QUOR_NVRAM_GetRecFieldValue_r(
            id, kAfcDataLid, kDacField, buffer.data(), length, &dac, sizeof dac);
        if (fieldResult != 0) {
            LogError(m_handleId,
                     "QUORCalibrationLibrary_HANDLE::QUOR_NVRAM_GetRecFieldValue_r() "
                     "QUOR_NVRAM_Read_Ex_r failed (%d) %s",
                     fieldResult, TargetErrorText(fieldResult));
            fail(ErrorDetailCommand("QUOR_NVRAM_GetRecFieldValue_r(NVRAM_EF_L1_AFCDATA_LID)",
                                    fieldResult));
        }
        m_afcDac = dac;
    } catch (...) {
        if (status.GetCode() == 999) {
            status.SetError(3000,
                            "QUORCalibrationLibrary::CQuorCalLibAfcDacAgent::GetAfcDacFromNvram");
        }
        throw status;
    }
}

}  // namespace QUORCalibrationLibrary
