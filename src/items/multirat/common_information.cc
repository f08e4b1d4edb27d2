#include "items/multirat/common_information.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/common/file_helpers.h"
#include "foundation/common/hex_text.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle_view/library_versions.h"
#include "items/base/target_version_info.h"
#include "platform/sibling_calls.h"
#include "portable/guid.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kIdentityTimeoutMs = 5000;
constexpr size_t kInstrumentInfoBytes = 1024;
constexpr const char kCfgBinaryName[] =
    "QUORCalibrationLibrary::CCommonInformation::GetCompressedCfgBinary";

std::string Text(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace

CCommonInformation::CCommonInformation(IItemHandle* owner, uint32_t handleId)
    : m_owner(owner), m_handleId(handleId) {}

CCommonInformation::~CCommonInformation() = default;

void CCommonInformation::WriteCommonInformation() {
    TIniFile* file = m_owner != nullptr ? m_owner->GetCalibrationResult() : nullptr;
    if (file == nullptr) {
        LogWarning(m_handleId,
                   "CCommonInformation::WriteCommonInformation(): no calibration "
                   "data file");
        return;
    }
    const char* section = kCommonInformationSection;
    file->WriteString(section, "File ID", GenerateFileId().c_str());
    file->WriteString(section, "QUOR DLL version", GetQuorCoreVersionText().c_str());
    file->WriteString(section, "QUORCalibrationLibrary version", GetLibraryVersionText().c_str());
    file->WriteString(section, "QUORInstrumentLibrary version", GetInstrumentVersionText().c_str());
    auto version = std::make_unique<ModemVersionRecord>();
    GetTargetVersionInfo(version.get());  // a phone without texts leaves them empty
    file->WriteString(section, "Chip Name", Text(version->texts[0], kModemVersionTextSize).c_str());
    file->WriteString(section, "SW Version",
                      Text(version->texts[3], kModemVersionTextSize).c_str());
    file->WriteString(section, "HW Version",
                      Text(version->texts[4], kModemVersionTextSize).c_str());
    file->WriteString(section, "SW Flavor", Text(version->texts[5], kModemVersionTextSize).c_str());
    file->WriteString(section, "Instrument Info", GetInstrumentInfo().c_str());
    file->WriteString(section, "CFG Binary", GetCompressedCfgBinary().c_str());
    if (file->SaveFile() != E_INI_FILE_OK) {
        LogError(m_handleId,
                 "CCommonInformation::WriteCommonInformation(): the calibration data "
                 "file was not saved");
    }
}

QUOR_RESULT CCommonInformation::GetTargetVersionInfo(ModemVersionRecord* record) {
    return QUORCalibrationLibrary::GetTargetVersionInfo(m_handleId, record);
}

std::string CCommonInformation::GetInstrumentInfo() {
    std::vector<char> info(kInstrumentInfoBytes, '\0');
    std::vector<char> detail(kInstrumentInfoBytes, '\0');
    // An instrument that cannot tell leaves the text empty.
    if (!AnsweredCalls().VANTIX_Common_GetInstrumentInfo_r(static_cast<int>(m_handleId),
                                                           info.data(), detail.data())) {
        return "";
    }
    return Text(info.data(), info.size());
}

std::string CCommonInformation::GenerateFileId() {
    Guid guid{};
    if (!CreateGuid(&guid)) {
        return "";
    }
    char text[64];
    const int written = std::snprintf(
        text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
        static_cast<unsigned int>(guid.data1), guid.data2, guid.data3, guid.data4[0], guid.data4[1],
        guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    return written > 0 && static_cast<size_t>(written) < sizeof text ? std::string(text) : "";
}

bool CCommonInformation::Compress(const std::string& input, uint8_t* output,
                                  uint32_t* outputLength) {
    if (input.empty() || output == nullptr || outputLength == nullptr) {
        return false;
    }
    uLongf length = *outputLength;
    const int result = compress2(output, &length, reinterpret_cast<const Bytef*>(input.data()),
                                 static_cast<uLong>(input.size()), 9);
    if (result != Z_OK) {
        LogWarning(m_handleId, "%s(): Compress CFG binary with zlib failed. result(%d)",
                   "QUORCalibrationLibrary::CCommonInformation::Compress", result);
        return false;
    }
    *outputLength = static_cast<uint32_t>(length);
    return true;
}

std::string CCommonInformation::GetCompressedCfgBinary() {
    std::string cfg;
    const wchar_t* path =
        m_owner != nullptr ? m_owner->GetStartConfig().Path(StartConfigImage::kCfgPath) : nullptr;
    if (path == nullptr || !ReadWholeFile(path, cfg) || cfg.empty()) {
        LogWarning(m_handleId, "%s(): Load CFG binary failed", kCfgBinaryName);
        return "";
    }
    // Room for what zlib may need: a small file grows when compressed.
    uint32_t length = static_cast<uint32_t>(compressBound(static_cast<uLong>(cfg.size())));
    std::vector<uint8_t> compressed(length);
    if (!Compress(cfg, compressed.data(), &length)) {
        LogWarning(m_handleId, "%s(): Compress CFG binary failed", kCfgBinaryName);
        return "";
    }
    std::vector<char> text(3 * static_cast<size_t>(length) + 1, '\0');
    if (!BytesToHexString(compressed.data(), length, text.data(), 3 * length)) {
        LogWarning(m_handleId, "%s(): Convert compressed CFG binary format failed", kCfgBinaryName);
        return "";
    }
    return std::string(text.data());
}

void CCommonInformation::Fail(const char* detail) {
    CQuorErrorStatus status;
    status.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE);
    status.SetError(4001, detail);
    throw status;
}

void CCommonInformation::InitHwidKeyNames() {
    m_hwidKeyNames.clear();
    m_hwidKeyNames[0] = "HWID_FR1";
    m_hwidKeyNames[1] = "HWID_FR2";
}

void CCommonInformation::GetTargetHwidSwid(S_HWID_SWID_INFO* info) {
    *info = S_HWID_SWID_INFO{};
    const unsigned int option = 0;
    // Handed back: the failure is reported with its own lines and detail.
    const QUOR_RESULT result = ReturnedCalls().QUOR_GetTargetHwidSwid_r(
        static_cast<int>(m_handleId), kIdentityTimeoutMs, &option, info);
    Log(m_handleId, "QUOR_GetTargetHwidSwid_r:quorResult: %d", static_cast<int>(result));
    if (result != 0) {
        LogError(m_handleId, "QUOR_GetTargetHwidSwid_r (%s = %d) : Get HWID/SWID Failed!",
                 TargetErrorText(result), static_cast<int>(result));
        Fail("QUOR_GetTargetHwidSwid_r Get HWID/SWID Failed!");
    }
    if (info->hwidCount == 0) {
        LogError(m_handleId, "QUOR_GetTargetHwidSwid_r (%s = %d): HWID_cnt cannot be 0!",
                 TargetErrorText(result), static_cast<int>(result));
        Fail("QUOR_GetTargetHwidSwid_r HWID_cnt cannot be 0!");
    }
    // The record holds 20 HWIDs: a larger count cannot be read from it.
    if (info->hwidCount > kHwidEntries) {
        LogError(m_handleId, "QUOR_GetTargetHwidSwid_r: HWID_cnt %d exceeds %d",
                 static_cast<int>(info->hwidCount), static_cast<int>(kHwidEntries));
        Fail("QUOR_GetTargetHwidSwid_r HWID_cnt exceeds the record!");
    }
}

void CCommonInformation::SetNvramHwidSwid(S_HWID_SWID_INFO* info) {
    // Handed back: the failure is reported with its own lines and detail.
    const QUOR_RESULT result = ReturnedCalls().QUOR_SetNvramHwidSwid_r(static_cast<int>(m_handleId),
                                                                       kIdentityTimeoutMs, info);
    Log(m_handleId, "QUOR_SetNvramHwidSwid_r:quorResult: %d", static_cast<int>(result));
    if (result != 0) {
        LogError(m_handleId,
                 "QUOR_SetNvramHwidSwid_r (%s = %d) : Get HWID/SWID successfully but set "
                 "HWID/SWID failed!",
                 TargetErrorText(result), static_cast<int>(result));
        Fail("QUOR_SetNvramHwidSwid_r Set HWID/SWID Failed!");
    }
}

int CCommonInformation::WriteHwSwInfo(TIniFile* file) {
    S_HWID_SWID_INFO info{};
    GetTargetHwidSwid(&info);
    SetNvramHwidSwid(&info);
    for (uint16_t i = 0; i < info.hwidCount; ++i) {
        const HwidEntry& entry = info.hwid[i];
        char text[17];
        std::snprintf(text, sizeof text, "%04X%04X%04X%04X", entry.w0, entry.w1, entry.w2,
                      entry.w3);
        Log(m_handleId, "hwidInfo: %s", text);
        Log(m_handleId, "hwidSwidInfo.hwid_data[i].HWID_name: %d", static_cast<int>(entry.name));
        const std::string& key = m_hwidKeyNames[entry.name];
        const int result =
            file != nullptr
                ? static_cast<int>(file->WriteString(kCommonInformationSection, key.c_str(), text))
                : -1;
        if (result != 0) {
            LogError(m_handleId, "WriteHwSwInfo(ret = %d) : Failed to write hwidInfo.", result);
        }
    }
    const int result =
        file != nullptr
            ? static_cast<int>(file->WriteInteger(kCommonInformationSection, "SWID", info.swid))
            : -1;
    if (result != 0) {
        LogError(m_handleId, "WriteHwSwInfo(ret = %d) : Failed to write swidInfo.", result);
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
