#include "items/multirat/rf_self_cal_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/common/hex_text.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/multirat/cal_data_item_names.h"
#include "items/multirat/self_cal_config_rows.h"
#include "platform/checked_calls.h"
#include "target/mmrf_capability_agent.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// Capability items of the multi-mode RF block the item reads.
constexpr size_t kItemSupportRfSelfCalV7 = 28;

constexpr unsigned int kSelfCalQueryTimeoutMs = 5000;

struct RatRow {
    const char* shortName;
    const char* section;
    uint32_t preStart;
    uint32_t postStart;
};
// Each stage reports its start code and the code after it as done.
constexpr RatRow kRatRows[kSelfCalRatCount] = {
    {"GSM", "GSM RF SELF CAIBRATION", 5008, 5038},
    {"TDSCDMA", "TDSCDMA RF SELF CAIBRATION", 5010, 5040},
    {"C2K", "C2K RF SELF CAIBRATION", 5012, 5042},
    {"WCDMA", "WCDMA RF SELF CAIBRATION", 5014, 5044},
    {"LTE", "LTE RF SELF CAIBRATION", 5016, 5046},
    {"LTE", "LTE RF SELF CAIBRATION", 5016, 5046},
    {"Multi-Mode", "Multi-Mode RF SELF CAIBRATION", 5018, 5048},
};

const RatRow& RowOf(uint32_t ratIndex) {
    return kRatRows[ratIndex < kSelfCalRatCount ? ratIndex : kSelfCalRatCount - 1];
}

// A key of a fixed field, terminated even when the phone filled all of it.
template <size_t Length>
std::string KeyText(const char (&key)[Length]) {
    return std::string(key, strnlen(key, Length));
}

}  // namespace

CRfSelfCalClass::CRfSelfCalClass(IItemHandle* owner, uint32_t handleId, uint32_t ratIndex,
                                 uint16_t stage)
    : IMmrfCalibrationInterface(owner),
      ICalibrationInterface(owner, handleId),
      m_ratIndex(ratIndex < kSelfCalRatCount ? ratIndex : kSelfCalRatCount - 1),
      m_ratBit(static_cast<uint8_t>(1u << m_ratIndex)),
      m_stage(stage) {
    m_startBanner = "-------------- MMRF self calibration start --------------";
    m_endBanner = "--------------- MMRF self calibration end ---------------";
    const RatRow& row = RowOf(m_ratIndex);
    const uint32_t start = stage == 0 ? row.preStart : row.postStart;
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(start);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(start + 1);
    const E_ITEM_INDEX_T item =
        stage == 0 ? ITEM_INDEX_PRE_SELF_CALIBRATION : ITEM_INDEX_POST_SELF_CALIBRATION;
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, item, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, item, MODE_INDEX_NONE);
    char header[64];
    if (std::snprintf(header, sizeof header, "[%s self calibration]", row.shortName) > 0) {
        m_header = header;
    }
    m_displayName = m_header.c_str();
}

CRfSelfCalClass::~CRfSelfCalClass() = default;

const char* CRfSelfCalClass::ShortName() const {
    return RowOf(m_ratIndex).shortName;
}

const char* CRfSelfCalClass::ResultSection() const {
    return RowOf(m_ratIndex).section;
}

bool CRfSelfCalClass::IsV1ForRat() const {
    const uint32_t word = MmrfItem(kMmrfItemRatmapSupportRfSelfCal);
    return (word & 1u) != 0 && ((word >> 2) & m_ratBit) != 0;
}

bool CRfSelfCalClass::IsV2ForRat() const {
    const uint32_t word = MmrfItem(kMmrfItemRatmapSupportRfSelfCalV2);
    return (word & 1u) != 0 && ((word >> 2) & m_ratBit) != 0;
}

bool CRfSelfCalClass::IsV7() const {
    return (MmrfItem(kItemSupportRfSelfCalV7) & 1u) != 0;
}

bool CRfSelfCalClass::IsTolerant() const {
    return (MmrfItem(kItemSupportRfSelfCalV7) & (1u << 4)) != 0;
}

bool CRfSelfCalClass::PostStageOnV1Target() const {
    return (MmrfItem(kMmrfItemRatmapSupportRfSelfCal) & 1u) != 0 && m_stage == 1;
}

bool CRfSelfCalClass::Bypassed(const char* bypassLine) const {
    if ((m_bypassBitmap & m_ratBit) == 0) {
        return false;
    }
    Log(m_handleId, "%s", bypassLine);
    return true;
}

CheckedCalls CRfSelfCalClass::LoggedCalls(const char* command) {
    return Calls().WithFailureAction([this, command](int32_t code) {
        LogError(m_handleId, "%s (%d) %s", command, static_cast<int>(code), TargetErrorText(code));
    });
}

void CRfSelfCalClass::CommandFailed(const char* command, QUOR_RESULT result) {
    LogError(m_handleId, "%s (%d) %s", command, static_cast<int>(result), TargetErrorText(result));
    PhoneCommandFailed(command, result);
    throw Status();  // PhoneCommandFailed throws; this keeps the compiler's promise
}

void CRfSelfCalClass::ToolFlowFailed(const char* qualifiedName) {
    Status().SetError(3000, qualifiedName);
    LogError(m_handleId, "%s() %s", qualifiedName, Status().GetStatusText());
    throw Status();
}

void CRfSelfCalClass::WriteHex(const char* section, const std::string& key, const uint8_t* data,
                               size_t size, const char* qualifiedName) {
    std::vector<char> text(3 * size + 1, '\0');
    if (size == 0 || !BytesToHexString(data, static_cast<uint32_t>(size), text.data(),
                                       static_cast<uint32_t>(3 * size))) {
        ToolFlowFailed(qualifiedName);
    }
    TIniFile* file = Owner().GetCalibrationResult();
    if (file != nullptr) {
        CheckCalibrationDataWritten(m_handleId,
                                    file->WriteString(section, key.c_str(), text.data()), section);
    }
}

void CRfSelfCalClass::StartCheck() {
    if (PostStageOnV1Target() ||
        Bypassed("CRfSelfCalClass::StartCheck() : Bypass Self calibration flow")) {
        return;
    }
    Log(m_handleId, "CRfSelfCalClass::StartCheck()");
}

void CRfSelfCalClass::PopulateInitialValues() {
    if (PostStageOnV1Target() ||
        Bypassed("CRfSelfCalClass::PopulateInitialValues() : Bypass Self calibration flow")) {
        return;
    }
    Log(m_handleId, "CRfSelfCalClass::PopulateInitialValues()");
}

void CRfSelfCalClass::ParseCalibrationConfig() {
    if (PostStageOnV1Target() ||
        Bypassed("CRfSelfCalClass::ParseCalibrationConfig() : Bypass Self calibration flow")) {
        return;
    }
    Log(m_handleId, "CRfSelfCalClass::ParseCalibrationConfig()");
    ConfigReader reader(Owner().GetCfg(), Status());
    m_commandTimeoutMs = static_cast<uint32_t>(reader.Integer(self_cal_rows::kTimeout));
    Log(m_handleId,
        "CRfSelfCalClass::ParseCalibrationConfig() Self calibration command timeout = %d",
        static_cast<int>(m_commandTimeoutMs));
    m_skipFailureCheck = reader.Flag(self_cal_rows::kSkipFailCheck) ? 1 : 0;
    if (m_skipFailureCheck == 1) {
        Log(m_handleId,
            "CRfSelfCalClass::ParseCalibrationConfig() Skip self calibraiton failure check!");
    }
    m_bypassBitmap = static_cast<uint8_t>(reader.Integer(self_cal_rows::kBypassBitmap));
}

void CRfSelfCalClass::StartCalibration() {
    if (PostStageOnV1Target() ||
        Bypassed("CRfSelfCalClass::StartCalibration() : Bypass Self calibration flow")) {
        return;
    }
    Log(m_handleId, "CRfSelfCalClass::StartCalibration() rat_index %d = %s",
        static_cast<int>(m_ratIndex), ShortName());
    if (IsV1ForRat()) {
        StartSelfCalibration();
        GetSelfCalibrationResult();
    } else if (IsV2ForRat()) {
        StartSelfCalibrationV2();
        GetSelfCalibrationResultV2();
    } else if (IsV7()) {
        StartSelfCalibrationV7();
        GetSelfCalibrationResultV7();
    } else {
        const uint32_t v1 = MmrfItem(kMmrfItemRatmapSupportRfSelfCal);
        const uint32_t v2 = MmrfItem(kMmrfItemRatmapSupportRfSelfCalV2);
        LogWarning(m_handleId,
                   "CRfSelfCalClass::StartCalibration() MMRF capability is not support! V1 capable "
                   "= %d, V1 parameter = %d",
                   static_cast<int>(v1 & 1u), static_cast<int>(v1 >> 2));
        LogWarning(m_handleId,
                   "CRfSelfCalClass::StartCalibration() MMRF capability is not support! V2 capable "
                   "= %d, V2 parameter = %d",
                   static_cast<int>(v2 & 1u), static_cast<int>(v2 >> 2));
        Status().SetError(4004,
                          "ratmap_support_RfSelf_cal, ratmap_support_RfSelf_cal_v2, "
                          "support_RfSelf_cal_v7");
        throw Status();
    }
}

// ---- First generation ----

void CRfSelfCalClass::StartSelfCalibration() {
    Log(m_handleId, "CRfSelfCalClass::StartSelfCalibration");
    const SelfCalStartReq request{m_ratBit, 1};
    m_v1Confirm = SelfCalStartCnf{};
    LoggedCalls("QUOR_MMRf_StartSelfCal_r")
        .QUOR_MMRf_StartSelfCal_r(static_cast<int>(m_handleId), m_commandTimeoutMs, &request,
                                  &m_v1Confirm);
    if (m_v1Confirm.debugFlag == 0) {
        return;
    }
    auto debug = std::make_unique<SelfCalDebugInfoCnf>();
    const SelfCalRatReq debugRequest{m_ratBit};
    // Handed back: the debug messages are for the log; a failed query only warns.
    const QUOR_RESULT debugResult = ReturnedCalls().QUOR_MMRf_GetSelfCalDebugInfo_r(
        static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs, &debugRequest, debug.get());
    if (debugResult != 0) {
        LogWarning(m_handleId, "QUOR_MMRf_GetSelfCalDebugInfo_r (%d) %s",
                   static_cast<int>(debugResult), TargetErrorText(debugResult));
        return;
    }
    const size_t count = std::min<size_t>(debug->count, kSelfCalV1DebugMessages);
    LogWarning(m_handleId, "There are %d debug messages reported by target",
               static_cast<int>(debug->count));
    Log(m_handleId, "-------------RF self calibration debug information begin-------------");
    for (size_t i = 0; i < count; ++i) {
        Log(m_handleId, "message %d - %s", static_cast<int>(i),
            KeyText(debug->messages[i]).c_str());
    }
    Log(m_handleId, "-------------RF self calibration debug information end---------------");
}

void CRfSelfCalClass::GetSelfCalibrationResult() {
    const uint16_t reported = m_v1Confirm.resultCount;
    if (reported == 0) {
        char detail[96];
        std::snprintf(detail, sizeof detail,
                      "The number of RF self calibration result is invalid! (lid_total_num = %d)",
                      static_cast<int>(reported));
        LogError(m_handleId, "%s", detail);
        Status().SetError(4001, detail);
        throw Status();
    }
    // The keys name at most 64 results: more cannot be written under a name.
    if (reported > kSelfCalV1Keys) {
        LogError(m_handleId, "The number of RF self calibration result (%d) exceeds %d",
                 static_cast<int>(reported), static_cast<int>(kSelfCalV1Keys));
        ToolFlowFailed("QUORCalibrationLibrary::CRfSelfCalClass::GetSelfCalibrationResult");
    }
    m_v1Results.assign(reported, SelfCalResultBlock{});
    for (uint16_t i = 0; i < reported; ++i) {
        const SelfCalDataReq request{m_ratBit, i};
        LoggedCalls("QUOR_MMRf_GetSelfCalData_r")
            .QUOR_MMRf_GetSelfCalData_r(static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs,
                                        &request, &m_v1Results[i]);
        if (m_v1Results[i].length > kSelfCalV1DataBytes) {
            LogError(m_handleId, "RF self calibration result %d has %d bytes", static_cast<int>(i),
                     static_cast<int>(m_v1Results[i].length));
            ToolFlowFailed("QUORCalibrationLibrary::CRfSelfCalClass::GetSelfCalibrationResult");
        }
    }
    m_v1Keys = std::make_unique<SelfCalStringKeys>();
    const SelfCalRatReq request{m_ratBit};
    LoggedCalls("QUOR_MMRf_GetSelfCalDataString_r")
        .QUOR_MMRf_GetSelfCalDataString_r(static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs,
                                          &request, m_v1Keys.get());
    if (m_v1Keys->count != reported) {
        LogError(m_handleId,
                 "The number of calibration result lid (%d) is not match with the bunber of output "
                 "string key (%d)!",
                 static_cast<int>(reported), static_cast<int>(m_v1Keys->count));
        ToolFlowFailed("QUORCalibrationLibrary::CRfSelfCalClass::GetSelfCalibrationResult");
    }
}

void CRfSelfCalClass::WriteSelfCalDataToTargetV1() {
    Log(m_handleId, "CRfSelfCalClass::WriteCalibrationData()");
    for (const SelfCalResultBlock& block : m_v1Results) {
        unsigned int confirm = 0;
        LoggedCalls("QUOR_MMRf_SetSelfCalData_r")
            .QUOR_MMRf_SetSelfCalData_r(static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs,
                                        &block, &confirm);
    }
    DumpSelfCalibrationDataV1();
}

void CRfSelfCalClass::DumpSelfCalibrationDataV1() {
    Log(m_handleId, "CRfSelfCalClass::DumpSelfCalibrationDataV1()");
    for (size_t i = 0; i < m_v1Results.size() && m_v1Keys != nullptr; ++i) {
        Log(m_handleId, "CRfSelfCalClass::OutputCalibrationDataToFileV1() lid_index = %d",
            static_cast<int>(i));
        WriteHex(ResultSection(), KeyText(m_v1Keys->keys[i]), m_v1Results[i].data,
                 m_v1Results[i].length,
                 "QUORCalibrationLibrary::CRfSelfCalClass::OutputCalibrationDataToFileV1");
    }
}

// ---- Second generation ----

void CRfSelfCalClass::StartSelfCalibrationV2() {
    Log(m_handleId, "CRfSelfCalClass::StartSelfCalibrationV2");
    const SelfCalStartV2Req request{m_ratBit, m_stage, 1};
    m_v2Confirm = std::make_unique<SelfCalStartV2Cnf>();
    // Handed back: the debug messages are read whatever the start answered; its failure follows.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_StartSelfCal_V2_r(
        static_cast<int>(m_handleId), m_commandTimeoutMs, &request, m_v2Confirm.get());
    ReadSelfCalDebugInfoV2();
    if (result != 0) {
        CommandFailed("QUOR_MMRf_StartSelfCal_V2_r", result);
    }
    if (m_v2Confirm->stageSupported == 0) {
        Log(m_handleId,
            m_stage == 0 ? "Pre-self-k stage is not support" : "Post-self-k stage is not support");
    }
}

void CRfSelfCalClass::ReadSelfCalDebugInfoV2() {
    auto debug = std::make_unique<SelfCalDebugInfoV2Cnf>();
    const SelfCalStageReq request{m_ratBit, m_stage};
    // Handed back: the debug messages are for the log; a failed query only warns.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetSelfCalDebugInfo_V2_r(
        static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs, &request, debug.get());
    if (result != 0) {
        LogWarning(m_handleId, "QUOR_MMRf_GetSelfCalDebugInfo_V2_r (%d) %s",
                   static_cast<int>(result), TargetErrorText(result));
        return;
    }
    LogWarning(m_handleId, "There are %d debug messages reported by target",
               static_cast<int>(debug->count));
    Log(m_handleId, "-------------RF internal debug information begin-------------");
    const size_t count = std::min<size_t>(debug->count, kSelfCalV2DebugMessages);
    for (size_t i = 0; i < count; ++i) {
        Log(m_handleId, "message %d - %s", static_cast<int>(i),
            KeyText(debug->messages[i]).c_str());
    }
    Log(m_handleId, "-------------RF internal debug information end---------------");
}

void CRfSelfCalClass::GetSelfCalibrationResultV2() {
    if (m_v2Confirm == nullptr || m_v2Confirm->stageSupported == 0) {
        return;
    }
    const size_t count = std::min<size_t>(m_v2Confirm->itemCount, kSelfCalV2Items);
    m_v2Groups = GroupSelfCalItems(m_v2Confirm->itemSizes, count);
    m_v2Blocks.clear();
    constexpr const char* kName =
        "QUORCalibrationLibrary::CRfSelfCalClass::GetSelfCalibrationResultV2";
    for (const SelfCalGroup& group : m_v2Groups) {
        SelfCalDataV2Req request{};
        request.ratBitmap = m_ratBit;
        request.stage = m_stage;
        request.itemCount = group.count;
        for (uint16_t k = 0; k < group.count; ++k) {
            request.itemIndex[k] = static_cast<uint16_t>(group.first + k);
        }
        auto block = std::make_unique<SelfCalGroupBlock>();
        LoggedCalls("QUOR_MMRf_GetSelfCalData_V2_r")
            .QUOR_MMRf_GetSelfCalData_V2_r(static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs,
                                           &request, block.get());
        // The block must describe the items asked for, each inside its data area.
        if (block->itemCount != group.count) {
            LogError(m_handleId, "Self calibration group of %d items answered %d",
                     static_cast<int>(group.count), static_cast<int>(block->itemCount));
            ToolFlowFailed(kName);
        }
        for (uint16_t k = 0; k < group.count; ++k) {
            if (block->keyIndex[k] >= kSelfCalV2Items ||
                static_cast<uint32_t>(block->offset[k]) + block->length[k] >
                    kSelfCalGroupDataBytes) {
                LogError(m_handleId, "Self calibration item %d lies outside its block",
                         static_cast<int>(group.first + k));
                ToolFlowFailed(kName);
            }
        }
        m_v2Blocks.push_back(std::move(block));
    }
    m_v2Keys = std::make_unique<SelfCalStringKeysV2>();
    const SelfCalStageReq request{m_ratBit, m_stage};
    LoggedCalls("QUOR_MMRf_GetSelfCalDataString_V2_r")
        .QUOR_MMRf_GetSelfCalDataString_V2_r(static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs,
                                             &request, m_v2Keys.get());
}

void CRfSelfCalClass::DumpSelfCalibrationDataV2() {
    Log(m_handleId, "CRfSelfCalClass::DumpSelfCalibrationDataV2()");
    if (m_v2Keys == nullptr) {
        return;
    }
    for (size_t g = 0; g < m_v2Blocks.size(); ++g) {
        Log(m_handleId, "CRfSelfCalClass::OutputCalibrationDataToFileV2() iteration index = %d",
            static_cast<int>(g));
        const SelfCalGroupBlock& block = *m_v2Blocks[g];
        for (uint16_t k = 0; k < block.itemCount && k < kSelfCalGroupItems; ++k) {
            WriteHex(ResultSection(), KeyText(m_v2Keys->keys[block.keyIndex[k]]),
                     block.data + block.offset[k], block.length[k],
                     "QUORCalibrationLibrary::CRfSelfCalClass::OutputCalibrationDataToFileV2");
        }
    }
}

// ---- Seventh generation ----

void CRfSelfCalClass::StartSelfCalibrationV7() {
    Log(m_handleId, "CRfSelfCalClass::StartSelfCalibrationV7");
    const SelfCalStartV7Req request{m_stage};
    m_v7Confirm = SelfCalStartV7Cnf{};
    // Handed back: the debug messages are read whatever the start answered, and a failure may be
    // only logged.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_StartSelfCal_V7_r(
        static_cast<int>(m_handleId), m_commandTimeoutMs, &request, &m_v7Confirm);
    ReadSelfCalDebugInfoV7();
    if (result == 0 && m_v7Confirm.status == 1) {
        return;
    }
    if (m_skipFailureCheck == 1) {
        LogError(m_handleId, "QUOR_MMRf_StartSelfCal_V7_r (%d) %s, but skipped failure!",
                 static_cast<int>(result), TargetErrorText(result));
        return;
    }
    CommandFailed("QUOR_MMRf_StartSelfCal_V7_r", result);
}

void CRfSelfCalClass::ReadSelfCalDebugInfoV7() {
    auto debug = std::make_unique<SelfCalDebugInfoV7Cnf>();
    // Handed back: the debug messages are for the log; a failed query only warns.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetSelfCalDebugInfo_V7_r(
        static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs, debug.get());
    if (result != 0) {
        LogWarning(m_handleId, "QUOR_MMRf_GetSelfCalDebugInfo_V7_r (%d) %s",
                   static_cast<int>(result), TargetErrorText(result));
        return;
    }
    LogWarning(m_handleId, "There are %d debug messages reported by target",
               static_cast<int>(debug->count));
    Log(m_handleId, "-------------RF internal debug information begin-------------");
    const size_t count = std::min<size_t>(debug->count, kSelfCalV7DebugMessages);
    for (size_t i = 0; i < count; ++i) {
        Log(m_handleId, "message %d - %s", static_cast<int>(i),
            KeyText(debug->messages[i]).c_str());
    }
    Log(m_handleId, "-------------RF internal debug information end---------------");
}

void CRfSelfCalClass::GetSelfCalibrationResultV7() {
    if (m_v7Confirm.status == 0) {
        return;
    }
    m_v7Results.clear();
    m_v7List = std::make_unique<SelfCalItemList>();
    LoggedCalls("QUOR_MMRf_GetSelfCalDataString_V7_r")
        .QUOR_MMRf_GetSelfCalDataString_V7_r(static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs,
                                             m_v7List.get());
    m_v7List->count = static_cast<uint16_t>(std::min<size_t>(m_v7List->count, kSelfCalV7Entries));
    auto block = std::make_unique<SelfCalItemBlock>();
    for (uint16_t i = 0; i < m_v7List->count; ++i) {
        const SelfCalItemReq request{m_v7List->entries[i].id};
        std::memset(block.get(), 0, sizeof *block);
        LoggedCalls("QUOR_MMRf_GetSelfCalData_V7_r")
            .QUOR_MMRf_GetSelfCalData_V7_r(static_cast<int>(m_handleId), kSelfCalQueryTimeoutMs,
                                           &request, block.get());
        if (block->length > kSelfCalV7BlockDataBytes) {
            LogError(m_handleId, "Self calibration item %d has %d bytes",
                     static_cast<int>(request.id), static_cast<int>(block->length));
            ToolFlowFailed("QUORCalibrationLibrary::CRfSelfCalClass::GetSelfCalibrationResultV7");
        }
        m_v7Results[request.id].assign(block->data, block->data + block->length);
    }
}

std::string CRfSelfCalClass::GetSelfCalItemKey(uint16_t id) {
    if (m_v7List != nullptr) {
        for (uint16_t i = 0; i < m_v7List->count; ++i) {
            if (m_v7List->entries[i].id == id) {
                return KeyText(m_v7List->entries[i].key);
            }
        }
    }
    LogError(m_handleId, "GetSelfCalItemKey(%d) fail", static_cast<int>(id));
    ToolFlowFailed("QUORCalibrationLibrary::CRfSelfCalClass::GetSelfCalItemKey");
}

void CRfSelfCalClass::DumpSelfCalibrationDataV7() {
    Log(m_handleId, "CRfSelfCalClass::DumpSelfCalibrationDataV7()");
    for (const auto& [id, data] : m_v7Results) {
        const std::string key = GetSelfCalItemKey(id);
        WriteHex(kRfSelfCalSection, key, data.data(), data.size(),
                 "QUORCalibrationLibrary::CRfSelfCalClass::DumpSelfCalibrationDataV7");
    }
}

void CRfSelfCalClass::WriteCalibrationData() {
    if (PostStageOnV1Target()) {
        return;
    }
    // The generation the start chose: a phone with V1 and a later generation for the RAT
    // ran V1, whose results go back to the phone and into the file.
    if (IsV1ForRat()) {
        if (!Bypassed("CRfSelfCalClass::WriteCalibrationData() : Bypass Self calibration flow")) {
            WriteSelfCalDataToTargetV1();
        }
    } else if (IsV2ForRat()) {
        if (!Bypassed("CRfSelfCalClass::WriteCalibrationData() : Bypass Self calibration flow") &&
            m_v2Confirm != nullptr && m_v2Confirm->stageSupported != 0) {
            DumpSelfCalibrationDataV2();
        }
    } else if (IsV7()) {
        DumpSelfCalibrationDataV7();
    }
    Log(m_handleId, "%s self calibration is done.", ShortName());
}

bool CRfSelfCalClass::IsSectionExist(void* file, const char*) {
    return file != nullptr && static_cast<TIniFile*>(file)->SectionExists(kRfSelfCalSection);
}

int32_t CRfSelfCalClass::GetCalDataItemInfo(const char** name, const char** category,
                                            const char** description, uint32_t*) {
    static constexpr const char kName[] = "FR1 Self-Calibration";
    FillCalDataItemNames(name, category, description, kName, "General", kName);
    return 0;
}

}  // namespace QUORCalibrationLibrary
