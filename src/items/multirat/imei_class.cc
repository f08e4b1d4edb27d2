#include "items/multirat/imei_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "items/base/nvram_record_access.h"
#include "items/multirat/cal_data_item_names.h"
#include "items/multirat/identity_record_failure.h"
#include "target/call_failures.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kImeiQueryTimeoutMs = 3000;
// The longest text the 16-byte IMEI field holds with its terminator.
constexpr size_t kImeiTextLimit = 15;
const char* const kImeiKeys[kMaxImeiRecords] = {"IMEI",  "IMEI2", "IMEI3", "IMEI4", "IMEI5",
                                                "IMEI6", "IMEI7", "IMEI8", "IMEI9", "IMEI10"};

// An IMEI is 15 digits; an empty text is one the compose leaves out.
bool IsImeiText(const std::string& text) {
    return text.empty() ||
           (text.size() == kImeiTextLimit &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

CImeiClass::CImeiClass(IItemHandle* owner, uint32_t handleId) : ICalDataItem(owner, handleId) {
    m_startBanner = "-------------- IMEI start --------------";
    m_endBanner = "--------------- IMEI end ---------------";
    m_displayName = "[IMEI]";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2405);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2406);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_IMEI, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_IMEI, MODE_INDEX_NONE);
}

CImeiClass::~CImeiClass() {
    for (uint8_t*& buffer : m_buffers) {
        delete[] buffer;
        buffer = nullptr;
    }
}

void CImeiClass::Fail(const char* failure, QUOR_RESULT result) {
    ThrowRecordStepFailure(m_handleId, m_errorStatus, failure, result);
}

uint32_t CImeiClass::RecordCount() {
    if (!m_countObtained) {
        m_count = 1;
        const auto id = static_cast<int>(m_handleId);
        unsigned short own = 0;
        unsigned int byLid = 0;
        // A phone without the count command, or whose count queries fail, has one record.
        const AnsweredCalls asked;
        if (asked.QUOR_QueryIfFunctionSupportedByTarget_r(id, kImeiQueryTimeoutMs,
                                                          "QUOR_MISC_GetIMEIRecNum_r") &&
            asked.QUOR_MISC_GetIMEIRecNum_r(id, kImeiQueryTimeoutMs, &own)) {
            m_count = own;
        } else if (asked.QUOR_NVRAM_GetRecNum_r(id, kImeiLid, &byLid)) {
            m_count = byLid;
        }
        m_countObtained = true;
    }
    if (m_count > kMaxImeiRecords) {
        char detail[128];
        std::snprintf(detail, sizeof detail,
                      "Current IMEI number = %d, IMEI number max support in the tool = %d",
                      static_cast<int>(m_count), static_cast<int>(kMaxImeiRecords));
        LogError(m_handleId, "%s", detail);
        m_errorStatus.SetError(4000, detail);
        throw m_errorStatus;
    }
    return m_count;
}

void CImeiClass::PrepareBuffers() {
    for (uint32_t i = 0; i < HeldRecords(); ++i) {
        const QUOR_RESULT result =
            GetBufferForNvramOperation(m_handleId, kImeiLid, &m_buffers[i], &m_lengths[i]);
        if (result != 0) {
            Fail("GetBufferForNvramOperation fail (%d) (%s)", result);
        }
    }
}

void CImeiClass::ReadRecords() {
    const char* lids[kMaxImeiRecords];
    uint16_t numbers[kMaxImeiRecords];
    for (uint32_t i = 0; i < HeldRecords(); ++i) {
        lids[i] = kImeiLid;
        numbers[i] = static_cast<uint16_t>(i + 1);
    }
    const QUOR_RESULT result = ReadFromNvramByNum(m_handleId, static_cast<int32_t>(m_count), lids,
                                                  numbers, m_buffers, m_lengths);
    if (result != 0) {
        Fail("ReadFromNvramByNum fail (%d) (%s)", result);
    }
}

void CImeiClass::Decompose(bool withText) {
    for (uint32_t i = 0; i < HeldRecords(); ++i) {
        // Handed back: the failure is reported with the step's own text.
        const QUOR_RESULT result = ReturnedCalls().QUOR_NVRAM_Decompose_IMEISV_r(
            static_cast<int>(m_handleId), &m_records[i], m_buffers[i], m_lengths[i]);
        if (result != 0) {
            LogError(m_handleId, "QUOR_NVRAM_Decompose_IMEISV_r fail (%d) (%s)",
                     static_cast<int>(result), TargetErrorText(result));
            Fail("Decompose fail (%d) (%s)", result);
        }
        if (withText) {
            std::memcpy(m_imei[i], m_records[i].imei, sizeof m_imei[i]);
            m_imei[i][sizeof m_imei[i] - 1] = '\0';
        }
    }
}

QUOR_RESULT CImeiClass::Compose() {
    QUOR_RESULT last = 0;
    for (uint32_t i = 0; i < HeldRecords(); ++i) {
        if (m_downloaded[i] == 0 || m_imei[i][0] == '\0') {
            continue;
        }
        std::memcpy(m_records[i].imei, m_imei[i], sizeof m_records[i].imei);
        // Handed back: a failed record is left out and the others go on; the last failure is kept.
        const QUOR_RESULT result = ReturnedCalls().QUOR_NVRAM_Compose_IMEISV_ex_r(
            static_cast<int>(m_handleId), &m_records[i], m_buffers[i], m_lengths[i],
            m_composeOption);
        if (result != 0) {
            LogError(m_handleId, "QUOR_NVRAM_Compose_IMEISV_ex_r fail (%d) (%s)",
                     static_cast<int>(result), TargetErrorText(result));
            m_downloaded[i] = 0;
            last = result;
        }
    }
    return last;
}

int32_t CImeiClass::ReadFromTarget(void*) {
    RunLoggingFailures(m_handleId, "QUORCalibrationLibrary::CImeiClass::ReadFromTarget",
                       m_errorStatus, [this] {
                           std::memset(m_downloaded, 0, sizeof m_downloaded);
                           RecordCount();
                           PrepareBuffers();
                           ReadRecords();
                           Decompose(true);
                           for (uint32_t i = 0; i < HeldRecords(); ++i) {
                               m_downloaded[i] = 1;
                           }
                       });
    return 0;
}

int32_t CImeiClass::WriteToTarget(void*) {
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CImeiClass::WriteToTarget", m_errorStatus, [this] {
            m_composeOption = 1;
            RecordCount();
            PrepareBuffers();
            // The phone's records first: only the IMEI text of each changes.
            ReadRecords();
            Decompose(false);
            const QUOR_RESULT composed = Compose();
            const char* lids[kMaxImeiRecords];
            uint16_t numbers[kMaxImeiRecords];
            uint8_t* buffers[kMaxImeiRecords];
            uint32_t lengths[kMaxImeiRecords];
            int32_t count = 0;
            for (uint32_t i = 0; i < HeldRecords(); ++i) {
                if (m_downloaded[i] != 0 && m_buffers[i] != nullptr && m_buffers[i][0] != 0) {
                    lids[count] = kImeiLid;
                    numbers[count] = static_cast<uint16_t>(i + 1);
                    buffers[count] = m_buffers[i];
                    lengths[count] = m_lengths[i];
                    ++count;
                    Log(m_handleId, "IMEI %d downloaded", static_cast<int>(i + 1));
                } else {
                    Log(m_handleId, "IMEI %d Not downloaded", static_cast<int>(i + 1));
                }
            }
            const QUOR_RESULT written =
                WriteToNvramByNum(m_handleId, count, lids, numbers, buffers, lengths);
            if (written != 0) {
                Fail("WriteToNvramByNum fail (%d) (%s)", written);
            }
            if (composed != 0) {
                Fail("Compose fail (%d) (%s)", composed);
            }
        });
    return 0;
}

int32_t CImeiClass::ImportFromFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    int32_t outcome = 0;
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CImeiClass::ImportFromFile", m_errorStatus,
        [this, ini, &outcome] {
            RecordCount();
            // Every text is checked before any record takes one. Mends a text longer than the
            // field losing its end, and any other text that is no IMEI reaching the phone.
            std::vector<std::pair<uint32_t, std::string>> texts;
            for (uint32_t i = 0; i < HeldRecords(); ++i) {
                if (!ini->KeyExists(kImeiSection, kImeiKeys[i])) {
                    continue;
                }
                const std::string text = ini->ReadString(kImeiSection, kImeiKeys[i], "FFFFFFFF");
                if (!IsImeiText(text)) {
                    LogError(m_handleId, "%s = %s is not the %d digits of an IMEI", kImeiKeys[i],
                             text.c_str(), static_cast<int>(kImeiTextLimit));
                    outcome = 1;
                    return;
                }
                texts.emplace_back(i, text);
            }
            for (const auto& [i, text] : texts) {
                std::memset(m_imei[i], 0, sizeof m_imei[i]);
                std::memcpy(m_imei[i], text.data(), text.size());
                std::memcpy(m_records[i].imei, m_imei[i], sizeof m_records[i].imei);
                m_downloaded[i] = 1;
            }
        });
    return outcome;
}

int32_t CImeiClass::ExportToFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    int32_t outcome = 0;
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CImeiClass::ExportToFile", m_errorStatus,
        [this, ini, &outcome] {
            RecordCount();
            for (uint32_t i = 0; i < HeldRecords(); ++i) {
                if (m_downloaded[i] == 1 &&
                    ini->WriteString(kImeiSection, kImeiKeys[i], m_imei[i]) != E_INI_FILE_OK) {
                    outcome = 1;
                }
            }
        });
    return outcome;
}

bool CImeiClass::IsSectionExist(void* file, const char*) {
    return file != nullptr && static_cast<TIniFile*>(file)->SectionExists(kImeiSection);
}

int32_t CImeiClass::GetCalDataItemInfo(const char** name, const char** group, const char** section,
                                       uint32_t*) {
    FillCalDataItemNames(name, group, section, "IMEI", "General", kImeiSection);
    return 0;
}

}  // namespace QUORCalibrationLibrary
