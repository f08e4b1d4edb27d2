#include "items/multirat/barcode_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "items/base/nvram_record_access.h"
#include "items/multirat/cal_data_item_names.h"
#include "items/multirat/identity_record_failure.h"
#include "platform/checked_calls.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kBarcodeCharacters = kBarcodeLength - 1;

std::string FieldName(uint32_t index) {
    return "nvram_ef_barcode_num[" + std::to_string(index) + "]";
}

}  // namespace

CBarcodeClass::CBarcodeClass(IItemHandle* owner, uint32_t handleId)
    : ICalDataItem(owner, handleId) {
    m_startBanner = "-------------- BARCODE start --------------";
    m_endBanner = "--------------- BARCODE end ---------------";
    m_displayName = "[BARCODE]";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2407);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2408);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_BARCODE, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_BARCODE, MODE_INDEX_NONE);
}

CBarcodeClass::~CBarcodeClass() {
    delete[] m_record;
}

void CBarcodeClass::Fail(const char* failure, QUOR_RESULT result) {
    ThrowRecordStepFailure(m_handleId, m_errorStatus, failure, result);
}

void CBarcodeClass::PrepareRecord() {
    const QUOR_RESULT result =
        GetBufferForNvramOperation(m_handleId, kBarcodeLid, &m_record, &m_recordLength);
    if (result != 0) {
        Fail("GetBufferForNvramOperation fail (%d) (%s)", result);
    }
}

void CBarcodeClass::ReadRecord() {
    const char* const lids[] = {kBarcodeLid};
    const uint16_t records[] = {1};
    uint8_t* const buffers[] = {m_record};
    const uint32_t lengths[] = {m_recordLength};
    const QUOR_RESULT result = ReadFromNvramByNum(m_handleId, 1, lids, records, buffers, lengths);
    if (result != 0) {
        Fail("ReadFromNvramByNum fail (%d) (%s)", result);
    }
}

int32_t CBarcodeClass::ReadFromTarget(void*) {
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CBarcodeClass::ReadFromTarget", m_errorStatus, [this] {
            PrepareRecord();
            ReadRecord();
            for (uint32_t i = 0; i < kBarcodeCharacters; ++i) {
                // Handed back: the failure is reported with the step's own text.
                const QUOR_RESULT result = ReturnedCalls().QUOR_NVRAM_GetRecFieldValue_r(
                    static_cast<int>(m_handleId), kBarcodeLid, FieldName(i).c_str(), m_record,
                    m_recordLength, &m_barcode[i], 1);
                if (result != 0) {
                    Fail("Decompose barcode fail (%d) (%s)", result);
                }
            }
            m_barcode[kBarcodeCharacters] = '\0';
        });
    return 0;
}

int32_t CBarcodeClass::WriteToTarget(void*) {
    RunLoggingFailures(
        m_handleId, "QUORCalibrationLibrary::CBarcodeClass::WriteToTarget", m_errorStatus, [this] {
            PrepareRecord();
            // The record may hold more than the barcode: its other bytes stay the
            // phone's.
            ReadRecord();
            for (uint32_t i = 0; i < kBarcodeLength; ++i) {
                // Handed back: the failure is reported with the step's own text.
                const QUOR_RESULT result = ReturnedCalls().QUOR_NVRAM_SetRecFieldValue_r(
                    static_cast<int>(m_handleId), kBarcodeLid, FieldName(i).c_str(), m_record,
                    m_recordLength, &m_barcode[i], 1);
                if (result != 0) {
                    Fail("Compose barcode fail (%d) (%s)", result);
                }
            }
            const char* const lids[] = {kBarcodeLid};
            const uint16_t records[] = {1};
            uint8_t* const buffers[] = {m_record};
            const uint32_t lengths[] = {m_recordLength};
            const QUOR_RESULT result =
                WriteToNvramByNum(m_handleId, 1, lids, records, buffers, lengths);
            if (result != 0) {
                Fail("WriteToNvramByNum fail (%d) (%s)", result);
            }
        });
    return 0;
}

int32_t CBarcodeClass::ImportFromFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    const std::string text = ini->ReadString(kBarcodeSection, "Barcode", "");
    std::memset(m_barcode, 0, sizeof m_barcode);
    std::memcpy(m_barcode, text.data(), std::min<size_t>(text.size(), kBarcodeCharacters));
    return 0;
}

int32_t CBarcodeClass::ExportToFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    return ini->WriteString(kBarcodeSection, "Barcode", m_barcode) == E_INI_FILE_OK ? 0 : 1;
}

bool CBarcodeClass::IsSectionExist(void* file, const char*) {
    return file != nullptr && static_cast<TIniFile*>(file)->SectionExists(kBarcodeSection);
}

int32_t CBarcodeClass::GetCalDataItemInfo(const char** name, const char** group,
                                          const char** section, uint32_t*) {
    FillCalDataItemNames(name, group, section, "Barcode", "General", kBarcodeSection);
    return 0;
}

}  // namespace QUORCalibrationLibrary
