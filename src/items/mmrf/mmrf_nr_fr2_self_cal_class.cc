#include "items/mmrf/mmrf_nr_fr2_self_cal_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/common/hex_text.h"
#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_nr_fr2_config_rows.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// Bit 0 of byte 64 of the NR capability record: the FR2 self-calibration.
constexpr size_t kNrFr2SelfCalItem = (64 - offsetof(S_NR_UE_CAPABILITY, calibrationItems)) / 4;
// Bit 0 of byte 324 of the multi-mode RF capability record: the environment setting.
constexpr size_t kMmrfEnvironmentItem = 324 / 4;

constexpr unsigned int kEnvironmentTimeoutMs = 10000;
constexpr unsigned int kDebugInfoTimeoutMs = 5000;
constexpr unsigned int kResultTimeoutMs = 10000;
constexpr unsigned int kProfileInfoTimeoutMs = 100000;
constexpr unsigned int kProfileWriteTimeoutMs = 10000;
// The debug messages the item takes of one start; the phone's count is logged in full.
constexpr uint16_t kDebugMessageCapacity = 256;

constexpr const char kPopulate[] =
    "QUORCalibrationLibrary::CRfFR2SelfCalClass::PopulateInitialValues";
constexpr const char kDump[] =
    "QUORCalibrationLibrary::CRfFR2SelfCalClass::DumpFR2SelfCalibrationData";

template <size_t Length>
std::string FieldText(const char (&field)[Length]) {
    return std::string(field, strnlen(field, Length));
}

std::vector<uint16_t> LengthsOf(const std::vector<Fr2SelfCalItemData>& items) {
    std::vector<uint16_t> lengths;
    for (const Fr2SelfCalItemData& item : items) {
        lengths.push_back(item.entry.length);
    }
    return lengths;
}

Fr2ItemDescriptor DescriptorOf(const Fr2SelfCalItem& entry) {
    return {entry.word0, entry.id1, entry.id2, entry.length};
}

}  // namespace

std::string Fr2SelfCalItemData::Name() const {
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name - 1));
}

CRfFR2SelfCalClass::CRfFR2SelfCalClass(IItemHandle* owner, uint32_t handleId)
    : ICalibrationInterface(owner, handleId),
      m_profileEntries(std::make_unique<Fr2ProfileEntry[]>(kFr2Entries)) {
    m_startBanner = "-------------- FR2 pre-self calibration start --------------";
    m_endBanner = "--------------- FR2 pre-self calibration end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5025);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5029);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_FR2_SELF_CALIBRATION,
                                 MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_FR2_SELF_CALIBRATION,
                                MODE_INDEX_NONE);
    m_sectionName = "[NR self calibration]";
    m_displayName = m_sectionName.c_str();
}

CRfFR2SelfCalClass::~CRfFR2SelfCalClass() = default;

void CRfFR2SelfCalClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    LogError(m_handleId, "%s (%d) %s", command, static_cast<int>(result), TargetErrorText(result));
    Fail(4001, ErrorDetailCommand(command, static_cast<int>(result)));
}

void CRfFR2SelfCalClass::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

bool CRfFR2SelfCalClass::Fr2SelfCalCapable() {
    S_NR_UE_CAPABILITY_RECORD record{};
    Owner().GetNrUeCapability(&record);
    return (record.capability.calibrationItems[kNrFr2SelfCalItem] & 1u) != 0;
}

bool CRfFR2SelfCalClass::EnvironmentCapable() {
    S_MMRF_UE_CAPABILITY capability{};
    Owner().GetMmrfUeCapability(&capability);
    return (capability.items[kMmrfEnvironmentItem] & 1u) != 0;
}

void CRfFR2SelfCalClass::StartCheck() {
    Log(m_handleId, "CRfSelfCalClass::StartCheck()");
}

void CRfFR2SelfCalClass::ParseCalibrationConfig() {
    Log(m_handleId, "CRfFR2SelfCalClass::ParseCalibrationConfig()");
    ConfigReader cfg(Owner().GetCfg(), m_errorStatus);
    m_commandTimeoutMs = static_cast<uint32_t>(cfg.Integer(fr2_rows::kSelfCalTimeout));
    m_aifOnly = cfg.Flag(fr2_rows::kAifOnly) ? 1 : 0;
    Log(m_handleId,
        "CRfFR2SelfCalClass::ParseCalibrationConfig() FR2 self calibration command timeout = %d",
        static_cast<int>(m_commandTimeoutMs));
}

void CRfFR2SelfCalClass::PopulateInitialValues() {
    if (!Fr2SelfCalCapable()) {
        Log(m_handleId, "CRfFR2SelfCalClass::PopulateInitialValues()");
        return;
    }
    Log(m_handleId, "CRfFR2SelfCalClass::PopulateInitialValues() : Get FR2 profile information");
    std::memset(m_profileEntries.get(), 0, sizeof(Fr2ProfileEntry) * kFr2Entries);
    uint16_t count = 0;
    Calls().QUOR_NRf_GetFR2ProfileInfo(static_cast<int>(m_handleId), kProfileInfoTimeoutMs, &count,
                                       m_profileEntries.get());
    std::vector<uint16_t> lengths;
    for (size_t i = 0; i < std::min<size_t>(count, kFr2Entries); ++i) {
        lengths.push_back(m_profileEntries[i].length);
    }
    const auto plan = PlanFr2Chunks(lengths, kFr2Entries);
    if (count > kFr2Entries || !plan) {
        LogError(m_handleId,
                 "CRfFR2SelfCalClass::PopulateInitialValues() the phone's %d profile entries "
                 "cannot be written",
                 static_cast<int>(count));
        Fail(4005, ErrorDetailCommand("QUOR_NRf_GetFR2ProfileInfo", 0));
    }
    TIniFile* ini = Owner().GetIni();
    std::vector<uint8_t> block(kFr2DataBlockBytes);
    for (const Fr2Chunk& chunk : *plan) {
        std::fill(block.begin(), block.end(), uint8_t{0});
        Fr2ProfileWriteReq request{};
        request.count = static_cast<uint16_t>(chunk.Count());
        for (size_t k = 0; k < chunk.Count(); ++k) {
            const Fr2ProfileEntry& entry = m_profileEntries[chunk.first + k];
            const std::string section = FieldText(entry.section);
            const std::string key = FieldText(entry.key);
            const std::string value =
                ini != nullptr ? ini->ReadString(section.c_str(), key.c_str(), "") : "";
            if (value.empty()) {
                LogError(m_handleId,
                         "CRfFR2SelfCalClass::PopulateInitialValues() ERROR = The Key value [%s] "
                         "does not exist under Section [%s].\nPlease Check the INI/Cal file.\n",
                         key.c_str(), section.c_str());
                Fail(2002, ErrorDetailSectionKeyword(section.c_str(), key.c_str()));
            }
            const size_t valueBytes = (value.size() + 1) / 3;
            if (valueBytes != entry.length) {
                LogError(m_handleId,
                         "CRfFR2SelfCalClass::PopulateInitialValues() ERROR = The data length (%d) "
                         "of Key value [%s] under Section [%s] \nis inconsistent with the data "
                         "length (%d) which reported from Dut. Please Check the INI/Cal file.\n",
                         static_cast<int>(valueBytes), key.c_str(), section.c_str(),
                         static_cast<int>(entry.length));
                Fail(2002, ErrorDetailSectionKeyword(section.c_str(), key.c_str()));
            }
            if (!HexStringToBytes(value.c_str(), static_cast<uint32_t>(value.size()),
                                  block.data() + chunk.offsets[k], entry.length)) {
                LogError(m_handleId,
                         "CRfFR2SelfCalClass::PopulateInitialValues() Covert text to binary data "
                         "fail !!");
                Fail(3000, kPopulate);
            }
            Fr2ProfileDescriptor& d = request.entries[k];
            std::memcpy(d.header, entry.header, sizeof d.header);
            d.length = entry.length;
            d.offset = chunk.offsets[k];
        }
        Fr2ProfileWriteReq confirm{};
        Calls().QUOR_NRf_WriteFR2ProfileInfo(static_cast<int>(m_handleId), kProfileWriteTimeoutMs,
                                             &request, chunk.bytes, block.data(), &confirm);
    }
    Log(m_handleId, "CRfFR2SelfCalClass::PopulateInitialValues()");
}

void CRfFR2SelfCalClass::SetAifOnlyEnvironment(uint8_t on) {
    if (m_aifOnly != 1 || !EnvironmentCapable()) {
        return;
    }
    const QUOR_MMRF_ENVIRONMENT_REQ request{on};
    Calls().QUOR_MMRf_Set_Environment_r(static_cast<int>(m_handleId), kEnvironmentTimeoutMs,
                                        &request);
}

void CRfFR2SelfCalClass::StartCalibration() {
    if (!Fr2SelfCalCapable()) {
        Fail(4004, "fr2_rf_self_cal");
    }
    SetAifOnlyEnvironment(1);
    try {
        StartFR2SelfCalibration();
        GetFR2SelfCalibrationResult();
    } catch (const CQuorErrorStatus&) {
        // The phone is not left in the AIF-only environment; the failure stays the item's.
        if (m_aifOnly == 1 && EnvironmentCapable()) {
            const QUOR_MMRF_ENVIRONMENT_REQ off{0};
            const QUOR_RESULT r = ReturnedCalls().QUOR_MMRf_Set_Environment_r(
                static_cast<int>(m_handleId), kEnvironmentTimeoutMs, &off);
            if (r != 0) {
                LogWarning(m_handleId, "QUOR_MMRf_Set_Environment_r (%d) %s", static_cast<int>(r),
                           TargetErrorText(r));
            }
        }
        throw;
    }
    SetAifOnlyEnvironment(0);
}

void CRfFR2SelfCalClass::StartFR2SelfCalibration() {
    Log(m_handleId, "CRfFR2SelfCalClass::StartFR2SelfCalibration");
    m_startConfirm = Fr2SelfCalStartCnf{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_StartFR2SelfCal(
        static_cast<int>(m_handleId), m_commandTimeoutMs, &m_startConfirm);
    LogFR2SelfCalDebugInfo();
    if (result != 0) {
        PhoneCommandFailed("QUOR_NRf_StartFR2SelfCal", result);
    }
    if (m_startConfirm.status != 0) {
        LogError(m_handleId, "QUOR_NRf_StartFR2SelfCal (%d) %s",
                 static_cast<int>(m_startConfirm.status),
                 FieldText(m_startConfirm.message).c_str());
        Fail(4001, ErrorDetailCommand("QUOR_NRf_StartFR2SelfCal", 0));
    }
}

void CRfFR2SelfCalClass::LogFR2SelfCalDebugInfo() {
    std::vector<Fr2DebugMessage> messages(kDebugMessageCapacity);
    uint16_t count = 0;
    // Handed back: the messages are for the log; a failed fetch only warns.
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_GetFR2SelfCalDebugInfo(
        static_cast<int>(m_handleId), kDebugInfoTimeoutMs, &count, messages.data(),
        kDebugMessageCapacity);
    if (result != 0) {
        LogWarning(m_handleId, "QUOR_NRf_GetFR2SelfCalDebugInfo (%d) %s", static_cast<int>(result),
                   TargetErrorText(result));
        return;
    }
    LogWarning(m_handleId, "There are %d debug messages reported by target",
               static_cast<int>(count));
    Log(m_handleId, "-------------RF internal debug information begin-------------");
    for (size_t i = 0; i < std::min<size_t>(count, kDebugMessageCapacity); ++i) {
        Log(m_handleId, "message %d - %s", static_cast<int>(i),
            FieldText(messages[i].text).c_str());
    }
    Log(m_handleId, "-------------RF internal debug information end---------------");
}

bool CRfFR2SelfCalClass::ReadItemData(std::vector<Fr2SelfCalItemData>& items,
                                      const std::vector<Fr2Chunk>& plan, unsigned int timeoutMs,
                                      bool throwing) {
    for (const Fr2Chunk& chunk : plan) {
        Fr2SelfCalDataReq request{};
        request.count = static_cast<uint16_t>(chunk.Count());
        for (size_t k = 0; k < chunk.Count(); ++k) {
            request.items[k] = DescriptorOf(items[chunk.first + k].entry);
        }
        Fr2SelfCalPlacedList confirm{};
        std::vector<uint8_t> data(chunk.bytes);
        if (throwing) {
            Calls().QUOR_NRf_GetFR2SelfCalData(static_cast<int>(m_handleId), timeoutMs, &request,
                                               &confirm, data.data(), chunk.bytes);
        } else if (!AnsweredCalls().QUOR_NRf_GetFR2SelfCalData(static_cast<int>(m_handleId),
                                                               timeoutMs, &request, &confirm,
                                                               data.data(), chunk.bytes)) {
            return false;
        }
        // Every asked item placed with its own length inside the data block, or none is taken.
        bool placed = confirm.count == request.count;
        for (size_t k = 0; placed && k < chunk.Count(); ++k) {
            const Fr2PlacedItemDescriptor& d = confirm.items[k];
            placed = d.item.length == request.items[k].length &&
                     static_cast<uint32_t>(d.offset) + d.item.length <= chunk.bytes;
        }
        if (!placed) {
            LogError(m_handleId,
                     "QUOR_NRf_GetFR2SelfCalData placed %d items, not the %d asked with their "
                     "lengths inside %d bytes",
                     static_cast<int>(confirm.count), static_cast<int>(request.count),
                     static_cast<int>(chunk.bytes));
            if (throwing) {
                Fail(4001, ErrorDetailCommand("QUOR_NRf_GetFR2SelfCalData", 0));
            }
            return false;
        }
        for (size_t k = 0; k < chunk.Count(); ++k) {
            const Fr2PlacedItemDescriptor& d = confirm.items[k];
            Fr2SelfCalItemData& item = items[chunk.first + k];
            item.data.assign(data.begin() + d.offset, data.begin() + d.offset + d.item.length);
        }
    }
    return true;
}

void CRfFR2SelfCalClass::GetFR2SelfCalibrationResult() {
    if (m_startConfirm.status != 0) {
        return;
    }
    auto entries = std::make_unique<Fr2SelfCalItem[]>(kFr2Entries);
    uint16_t count = 0;
    Calls().QUOR_NRf_GetFR2SelfCalInfo(static_cast<int>(m_handleId), kResultTimeoutMs, &count,
                                       entries.get());
    // A retried attempt reads the results afresh.
    std::vector<Fr2SelfCalItemData> results;
    for (size_t i = 0; i < std::min<size_t>(count, kFr2Entries); ++i) {
        results.push_back({entries[i], {}});
    }
    const auto plan = PlanFr2Chunks(LengthsOf(results), kFr2Entries);
    if (count > kFr2Entries || !plan) {
        LogError(m_handleId, "QUOR_NRf_GetFR2SelfCalInfo: the phone's %d items cannot be read",
                 static_cast<int>(count));
        Fail(4005, ErrorDetailCommand("QUOR_NRf_GetFR2SelfCalInfo", 0));
    }
    ReadItemData(results, *plan, kResultTimeoutMs, true);
    m_results = std::move(results);
}

std::string CRfFR2SelfCalClass::GetFR2SelfCalItemKey(uint16_t id1, uint16_t id2) const {
    for (const Fr2SelfCalItemData& item : m_results) {
        if (item.entry.id1 == id1 && item.entry.id2 == id2) {
            return item.Name();
        }
    }
    return {};
}

void CRfFR2SelfCalClass::DumpFR2SelfCalibrationData(TIniFile* file) {
    if (m_startConfirm.status != 0) {
        return;
    }
    Log(m_handleId, "CRfSelfCalClass::DumpFR2SelfCalibrationData()");
    for (const Fr2SelfCalItemData& item : m_results) {
        const size_t size = item.data.size();
        std::vector<char> text(3 * size + 1, '\0');
        if (!BytesToHexString(item.data.data(), static_cast<uint32_t>(size), text.data(),
                              static_cast<uint32_t>(std::max<size_t>(3 * size, 1)))) {
            Fail(3000, kDump);
        }
        // Each item under its own name: two items of equal identifiers keep both.
        const std::string key = item.Name();
        if (key.empty()) {
            LogError(m_handleId, "%s() GetFR2SelfCalItemKey return NULL", kDump);
            Fail(3000, ErrorDetailNullPointer("fr2SelfCalItemKeyPtr"));
        }
        if (file != nullptr) {
            CheckCalibrationDataWritten(
                m_handleId, file->WriteString(kFr2SelfCalSection, key.c_str(), text.data()),
                kFr2SelfCalSection);
        }
    }
}

void CRfFR2SelfCalClass::WriteCalibrationData() {
    Log(m_handleId, "CRfFR2SelfCalClass::WriteCalibrationData()");
    if (Fr2SelfCalCapable()) {
        DumpFR2SelfCalibrationData(Owner().GetCalibrationResult());
    } else {
        Log(m_handleId, "FR2 self calibration is done.");
    }
}

// ---- The calibration-data operations ----

bool CRfFR2SelfCalClass::LoadFR2SelfCalItemList() {
    if (!m_calDataItems.empty()) {
        return true;
    }
    auto entries = std::make_unique<Fr2SelfCalItem[]>(kFr2Entries);
    uint16_t count = 0;
    // The operations report a missing list by their result, without a line.
    if (!AnsweredCalls().QUOR_NRf_GetFR2SelfCalInfo(static_cast<int>(m_handleId), 50000, &count,
                                                    entries.get())) {
        return false;
    }
    if (count > kFr2Entries) {
        LogWarning(m_handleId, "QUOR_NRf_GetFR2SelfCalInfo: %d items exceed %d",
                   static_cast<int>(count), static_cast<int>(kFr2Entries));
        return false;
    }
    std::vector<Fr2SelfCalItemData> items;
    for (size_t i = 0; i < count; ++i) {
        items.push_back({entries[i], std::vector<uint8_t>(entries[i].length, 0)});
    }
    if (!PlanFr2Chunks(LengthsOf(items), 0)) {
        LogWarning(m_handleId, "QUOR_NRf_GetFR2SelfCalInfo: an item exceeds a data block");
        return false;
    }
    m_calDataItems = std::move(items);
    return true;
}

int32_t CRfFR2SelfCalClass::ReadFromTarget(void*) {
    Log(m_handleId, "CRfFR2SelfCalClass::ReadFromTarget");
    m_calDataReady = 0;
    if (!LoadFR2SelfCalItemList()) {
        return 1;
    }
    const auto plan = PlanFr2Chunks(LengthsOf(m_calDataItems), 0);
    if (!plan || !ReadItemData(m_calDataItems, *plan, 5000, false)) {
        return 1;
    }
    m_calDataReady = 1;
    return 0;
}

int32_t CRfFR2SelfCalClass::WriteToTarget(void*) {
    Log(m_handleId, "CRfFR2SelfCalClass::WriteToTarget");
    if (m_calDataReady == 0 || !LoadFR2SelfCalItemList()) {
        return 1;
    }
    const auto plan = PlanFr2Chunks(LengthsOf(m_calDataItems), 0);
    if (!plan) {
        return 1;
    }
    std::vector<uint8_t> block(kFr2DataBlockBytes);
    for (const Fr2Chunk& chunk : *plan) {
        std::fill(block.begin(), block.end(), uint8_t{0});
        Fr2SelfCalPlacedList request{};
        request.count = static_cast<uint16_t>(chunk.Count());
        for (size_t k = 0; k < chunk.Count(); ++k) {
            const Fr2SelfCalItemData& item = m_calDataItems[chunk.first + k];
            request.items[k] = {DescriptorOf(item.entry), chunk.offsets[k]};
            std::copy(item.data.begin(), item.data.end(), block.begin() + chunk.offsets[k]);
        }
        Fr2SelfCalSetCnf confirm{};
        // The operation reports a failure by its result.
        if (!AnsweredCalls().QUOR_NRf_SetFR2SelfCalData(static_cast<int>(m_handleId), 50000,
                                                        &request, chunk.bytes, block.data(),
                                                        &confirm)) {
            return 1;
        }
    }
    return 0;
}

int32_t CRfFR2SelfCalClass::ImportFromFile(void* file, const char*) {
    Log(m_handleId, "CRfFR2SelfCalClass::ImportFromFile");
    m_calDataReady = 0;
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr || !LoadFR2SelfCalItemList()) {
        return 1;
    }
    for (Fr2SelfCalItemData& item : m_calDataItems) {
        const std::string value = ini->ReadString(kFr2SelfCalSection, item.Name().c_str(), "");
        if (value.empty() || (value.size() + 1) / 3 != item.entry.length ||
            !HexStringToBytes(value.c_str(), static_cast<uint32_t>(value.size()), item.data.data(),
                              item.entry.length)) {
            LogWarning(m_handleId, "CRfFR2SelfCalClass::ImportFromFile() [%s] %s is not %d bytes",
                       kFr2SelfCalSection, item.Name().c_str(),
                       static_cast<int>(item.entry.length));
            return 1;
        }
    }
    Log(m_handleId, "CRfFR2SelfCalClass::ImportFromFile()");
    m_calDataReady = 1;
    return 0;
}

int32_t CRfFR2SelfCalClass::ExportToFile(void* file, const char*) {
    static constexpr const char kName[] =
        "QUORCalibrationLibrary::CRfFR2SelfCalClass::ExportToFile";
    Log(m_handleId, "%s", kName);
    if (m_calDataReady == 0) {
        Log(m_handleId, "%s(): FR2 self cal data not ready!", kName);
        return 1;
    }
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr || !LoadFR2SelfCalItemList()) {
        return 1;
    }
    for (const Fr2SelfCalItemData& item : m_calDataItems) {
        const uint32_t size = item.entry.length;
        if (item.data.empty() || size == 0) {
            return 1;
        }
        std::vector<char> text(3 * size + 1, '\0');
        if (!BytesToHexString(item.data.data(), size, text.data(), 3 * size) ||
            ini->WriteString(kFr2SelfCalSection, item.Name().c_str(), text.data()) !=
                E_INI_FILE_OK) {
            return 1;
        }
    }
    return 0;
}

bool CRfFR2SelfCalClass::IsSectionExist(void* file, const char*) {
    auto* ini = static_cast<TIniFile*>(file);
    return ini != nullptr && ini->SectionExists(kFr2SelfCalSection);
}

int32_t CRfFR2SelfCalClass::GetCalDataItemInfo(const char** name, const char** category,
                                               const char** description, uint32_t*) {
    static constexpr const char kName[] = "FR2 Self-Calibration";
    for (const char** out : {name, description}) {
        if (out != nullptr) {
            *out = kName;
        }
    }
    if (category != nullptr) {
        *category = "General";
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
