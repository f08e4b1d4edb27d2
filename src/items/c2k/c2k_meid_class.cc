#include "items/c2k/c2k_meid_class.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kBandClass = 0;
constexpr unsigned int kIdentityRecordType = 12;
constexpr const char kSection[] = "C2K MEID";
constexpr const char kMeidKey[] = "MEID";
constexpr const char kEsnKey[] = "ESN";
constexpr int kInvalidValue = 2002;

// At most `digits` characters of a field that need not end in a NUL.
std::string FieldText(const char* field, size_t digits) {
    return std::string(field, strnlen(field, digits));
}

void CopyField(const std::string& text, char* field, size_t size, size_t digits) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), digits));
}

}  // namespace

CC2kMeidClass::CC2kMeidClass(IItemHandle* owner, uint32_t handleId)
    : IC2kCalibrationInterface(owner, handleId) {
    m_startBanner = "-------------- C2K MEID start --------------";
    m_endBanner = "--------------- C2K MEID end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4123);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4124);
    m_displayName = "[C2K MEID]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MEID, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MEID, MODE_INDEX_NONE);
}

std::string CC2kMeidClass::Meid() const {
    return FieldText(m_record.meid, kC2kMeidDigits);
}

std::string CC2kMeidClass::Esn() const {
    return FieldText(m_record.esn, kC2kEsnDigits);
}

bool CC2kMeidClass::IsValidMeid(const std::string& meid) {
    return meid.size() == kC2kMeidDigits && std::all_of(meid.begin(), meid.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

void CC2kMeidClass::RefuseInvalidMeid(const std::string& meid) {
    if (IsValidMeid(meid)) {
        return;
    }
    LogError(m_handleId, "C2K MEID(%s) is invalid", meid.c_str());
    m_errorStatus.SetError(kInvalidValue, ErrorDetailSectionKeyword(kSection, kMeidKey).c_str());
    throw m_errorStatus;
}

int32_t CC2kMeidClass::RunSlot(const char* qualifiedName, const std::function<void()>& body) {
    try {
        RunLoggingFailures(m_handleId, qualifiedName, m_errorStatus, body);
    } catch (...) {
        return 1;
    }
    return 0;
}

int32_t CC2kMeidClass::ReadFromTarget(void*) {
    return RunSlot("QUORCalibrationLibrary::CC2kMeidClass::ReadFromTarget", [&] {
        Calls().QUOR_C2K_ReadNvram_r(static_cast<int>(m_handleId), kTimeoutMs, kBandClass,
                                     kIdentityRecordType,
                                     reinterpret_cast<unsigned char*>(&m_record), sizeof m_record);
    });
}

int32_t CC2kMeidClass::WriteToTarget(void*) {
    return RunSlot("QUORCalibrationLibrary::CC2kMeidClass::WriteToTarget", [&] {
        m_record.zero = 0;
        Calls().QUOR_C2K_WriteNvram_r(
            static_cast<int>(m_handleId), kTimeoutMs, kBandClass, kIdentityRecordType,
            reinterpret_cast<const unsigned char*>(&m_record), sizeof m_record);
    });
}

int32_t CC2kMeidClass::ImportFromFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    return RunSlot("QUORCalibrationLibrary::CC2kMeidClass::ImportFromFile", [&] {
        const std::string meid =
            ini != nullptr ? ini->ReadString(kSection, kMeidKey, "") : std::string();
        const std::string esn =
            ini != nullptr ? ini->ReadString(kSection, kEsnKey, "") : std::string();
        // Mends a refused MEID staying in the record for a later write to send: the record
        // takes the texts only once the MEID is valid.
        C2kIdentityRecord imported = m_record;
        CopyField(meid, imported.meid, sizeof imported.meid, kC2kMeidDigits);
        CopyField(esn, imported.esn, sizeof imported.esn, kC2kEsnDigits);
        RefuseInvalidMeid(FieldText(imported.meid, kC2kMeidDigits));
        m_record = imported;
    });
}

int32_t CC2kMeidClass::ExportToFile(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    return RunSlot("QUORCalibrationLibrary::CC2kMeidClass::ExportToFile", [&] {
        if (ini == nullptr) {
            return;
        }
        CheckCalibrationDataWritten(m_handleId,
                                    ini->WriteString(kSection, kMeidKey, Meid().c_str()), kSection);
        CheckCalibrationDataWritten(m_handleId, ini->WriteString(kSection, kEsnKey, Esn().c_str()),
                                    kSection);
    });
}

bool CC2kMeidClass::IsSectionExist(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    return ini != nullptr && ini->SectionExists(kSection);
}

int32_t CC2kMeidClass::GetCalDataItemInfo(const char** itemName, const char** ratName,
                                          const char** section, uint32_t*) {
    if (itemName != nullptr) {
        *itemName = "MEID";
    }
    if (ratName != nullptr) {
        *ratName = "C2K";
    }
    if (section != nullptr) {
        *section = kSection;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
