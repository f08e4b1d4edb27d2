#include "target/mmrf_cal_data_format_agent.h"

#include <vector>

#include "foundation/log/quor_log.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kCalDataVersionQuery = 25;
constexpr const char* kParseName =
    "QUORCalibrationLibrary::CMMRfCalDataFormatAgent::ParseMultiTRxCalDataVer";

}  // namespace

void CMMRfCalDataFormatAgent::ParseMultiTRxCalDataVer() {
    if (m_parsed == 1) {
        return;
    }
    Log(m_handleId, "%s()", kParseName);
    try {
        std::vector<MMTST_TRX_CALDATA_VERSION_INFO_T> records;
        if (m_generationCode == 7 && m_rat <= 1) {
            QueryDynamicMdConfig(m_handle, m_rat, kCalDataVersionQuery, &records);
        }
        m_parsed = 1;
        if (records.empty()) {
            Log(m_handleId, "Not support multi trx caldata set/get.");
            return;
        }
        m_supported = 1;
        for (const MMTST_TRX_CALDATA_VERSION_INFO_T& record : records) {
            m_versions[record.type] = record.version;
        }
    } catch (const CQuorErrorStatus& status) {
        m_versions.clear();
        LogError(m_handleId, "%s() %s", kParseName, status.GetStatusText());
        throw;
    } catch (...) {
        m_versions.clear();
        CQuorErrorStatus status(3000, kParseName);
        if (m_errorStatus != nullptr) {
            m_errorStatus->SetError(3000, kParseName);
            status = *m_errorStatus;
        }
        LogError(m_handleId, "%s() %s", kParseName, status.GetStatusText());
        throw status;
    }
}

bool CMMRfCalDataFormatAgent::IsMultiTRxCalDataSupported() {
    ParseMultiTRxCalDataVer();
    return m_supported != 0;
}

void CMMRfCalDataFormatAgent::GetCalDataVersionMap(std::map<uint32_t, uint8_t>* versions) {
    ParseMultiTRxCalDataVer();
    *versions = m_versions;
}

}  // namespace QUORCalibrationLibrary
