#include "items/mmrf/mmrf_dpd_v7_class.h"

#include <cstdio>
#include <cstring>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_dpd_settings.h"
#include "items/mmrf/mmrf_dpd_v7_config_rows.h"
#include "platform/quor_core_mmrf_dpd_v7_records.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCapabilityTimeoutMs = 5000;
constexpr unsigned int kPartialTimeoutMs = 30000;
constexpr unsigned int kResultTimeoutMs = 60000;
constexpr uint32_t kLteDpdRatIndex = 4;
constexpr size_t kMostRoutesPerBw = 500;
constexpr size_t kMostFrequencies = 64;

// Where the capability words sit: 32-bit words of the LTE record (bytes 256 and 264) and of
// the NR record (bytes 40 and 56), counted from their calibration items.
constexpr size_t kLteCommandGenerationItem = 47;
constexpr size_t kLteSpecialFunctionItem = 49;
constexpr size_t kNrCommandGenerationItem = 7;
constexpr size_t kNrSpecialFunctionItem = 11;

constexpr const char* kPartialCommand = "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_r";

DpdV7CapabilityWords WordsOf(IItemHandle& owner, bool lte) {
    DpdV7CapabilityWords words;
    if (lte) {
        const S_LTE_UE_CAPABILITY_RECORD* record = owner.GetLteUeCapability();
        if (record != nullptr) {
            words.commandGeneration =
                record->capability.calibrationItems[kLteCommandGenerationItem];
            words.specialFunctionBitmap =
                record->capability.calibrationItems[kLteSpecialFunctionItem];
        }
        return words;
    }
    S_NR_UE_CAPABILITY_RECORD record{};
    owner.GetNrUeCapability(&record);
    words.commandGeneration = record.capability.calibrationItems[kNrCommandGenerationItem];
    words.specialFunctionBitmap = record.capability.calibrationItems[kNrSpecialFunctionItem];
    return words;
}

}  // namespace

CMmrfDpdV7Class::CMmrfDpdV7Class(IItemHandle* owner, uint32_t handleId, uint16_t rat,
                                 bool /*mostDerived*/)
    : ICalibrationInterface(owner, handleId),
      CMmrfDpdPaAndDpdClass(kLteDpdRatIndex),
      m_rat(rat),
      m_dpdRfCapability(std::make_unique<MmrfDpdV7Capability>()),
      m_partial(std::make_unique<DpdV7PartialRequest>()),
      m_getCnf(std::make_unique<MmrfDpdV7ResultCnf>()) {
    const bool lte = IsLteRat();
    ICommonInterface::m_startBanner = "-------------- MMRF DPD calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF DPD calibration end ---------------";
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7600 : 3328);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(rat == kRatNr ? 7601 : 3329);
    ICommonInterface::m_displayName = lte ? "[LTE DPD]" : "[NR DPD]";
    const E_RAT_INDEX_T statusRat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ICommonInterface::m_errorStatus.SetRatItemMode(statusRat, ITEM_INDEX_DPD, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(statusRat, ITEM_INDEX_DPD, MODE_INDEX_NONE);
    std::memset(m_dpdRfCapability.get(), 0, sizeof *m_dpdRfCapability);
    std::memset(m_getCnf.get(), 0, sizeof *m_getCnf);
    m_partial->Clear();
    m_words = WordsOf(*owner, lte);
    m_useExtCommands = m_words.UsesExtCommands(lte);
    m_useCapabilityV7_2 = m_words.UsesCapabilityV7_2();
}

CMmrfDpdV7Class::~CMmrfDpdV7Class() = default;

template <typename Body>
void CMmrfDpdV7Class::Run(const char* qualifiedName, Body&& body) {
    RunItemOperation(GetHandleId(), qualifiedName, ICommonInterface::m_errorStatus,
                     [&] { body(); });
}

void CMmrfDpdV7Class::Fail(int32_t code, const std::string& detail) {
    ICommonInterface::m_errorStatus.SetError(code, detail.c_str());
    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
}

void CMmrfDpdV7Class::StartCheck() {}

// ---- configuration and the bandwidths ----

void CMmrfDpdV7Class::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV7Class::ParseCalibrationConfig()");
    Run("QUORCalibrationLibrary::CMmrfDpdV7Class::ParseCalibrationConfig", [&] {
        namespace rows = dpd_v7_rows;
        TIniFile* cfg = Owner().GetCfg();
        ConfigReader reader(cfg, ErrorStatus());
        const DpdRunSettings settings = ReadDpdRunSettings(reader, IsLteRat(), id, kMostBands);
        m_userBands = settings.bands;
        m_startCalTimeoutMs = settings.startTimeoutMs;
        m_performanceCheck = settings.performanceCheck;

        m_bwRouteMap = DpdV7RouteMap();
        if (m_words.EnablesByRoute()) {
            const std::string section = std::string(CfgPart()) + " DPD Route";
            if (cfg == nullptr || !cfg->SectionExists(section.c_str())) {
                LogError(id, "Can't find [%s] in cfg.", section.c_str());
                Fail(1000, ErrorDetailSection(section.c_str()));
            }
            const ConfigRow routes = InSection(rows::kRoutes, section.c_str());
            std::vector<std::string> lines;
            m_bwRouteMap = BuildDpdV7RouteMap(
                [&](const char* key) {
                    // The reader refuses a route that is no 16-bit number before it is kept.
                    reader.IntegerList(routes, key, kMostRoutesPerBw);
                    return reader.Raw(routes, key);
                },
                section.c_str(), &lines);
            for (const std::string& line : lines) {
                Log(id, "%s", line.c_str());
            }
        } else {
            Log(id, "%s",
                IsLteRat()
                    ? "Enable by route in calibrationItems.lte_dpd_special_function_bitmap does "
                      "not support"
                    : "Enable by route in calibrationItems.dpd_special_function_bitmap does not "
                      "support");
        }
        GetDpdRfCapability();
    });
}

void CMmrfDpdV7Class::GetDpdRfCapability() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV7Class::GetDpdRfCapability()");
    std::vector<DpdV7CapabilityEntry> entries;
    Run("QUORCalibrationLibrary::CMmrfDpdV7Class::GetDpdRfCapability", [&] {
        if (m_useCapabilityV7_2) {
            auto record = std::make_unique<MmrfDpdV7_2Capability>();
            std::memset(record.get(), 0, sizeof *record);
            Calls().QUOR_MMRf_GetDpdRfCapability_V7_2_r(static_cast<int>(id), kCapabilityTimeoutMs,
                                                        m_rat, record.get());
            entries = DecodeDpdV7Capability(reinterpret_cast<const uint8_t*>(record.get()),
                                            sizeof *record, kDpdV7_2CapabilityEntries);
        } else {
            std::memset(m_dpdRfCapability.get(), 0, sizeof *m_dpdRfCapability);
            Calls().QUOR_MMRf_GetDpdRfCapability_V7_r(static_cast<int>(id), kCapabilityTimeoutMs,
                                                      m_rat, m_dpdRfCapability.get());
            entries =
                DecodeDpdV7Capability(reinterpret_cast<const uint8_t*>(m_dpdRfCapability.get()),
                                      sizeof *m_dpdRfCapability, kDpdV7CapabilityEntries);
        }
    });
    GetBWInfo(entries);
}

void CMmrfDpdV7Class::GetBWInfo(const std::vector<DpdV7CapabilityEntry>& entries) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV7Class::GetBWInfo()");
    m_bwInfos.clear();
    m_partial->Clear();
    std::memset(m_getCnf.get(), 0, sizeof *m_getCnf);
    DpdV7RouteMap map = m_bwRouteMap;
    map.enabled = m_words.EnablesByRoute();
    const DpdV7Selection selection = SelectDpdV7Bandwidths(entries, m_userBands, map);
    // Each valid bandwidth asked of the route map, then added or left out with its line.
    for (const auto& [kept, index] : selection.asked) {
        Log(id, "CMmrfDpdV7Class::IsCalTheBW()");
        if (kept) {
            LogDpdBandwidths(id,
                             "CMmrfDpdV7Class:: Add BWInfo, band = %d, comp_route = %d, blk_num = "
                             "%d, bw_boundary_khz = %d, routeIdxInBand = %d, bwIdxInRoute = %d",
                             {selection.bwInfos[index]});
        } else {
            Log(id, "%s", selection.skipped[index].c_str());
        }
    }
    if (!selection.refusal.empty()) {
        // Mends the endless batching of a bandwidth no command can carry: the phone reported
        // more blocks than its per-block INI lists describe (as the V8 and V9 items refuse it).
        LogError(id, "%s", selection.refusal.c_str());
        Fail(4005, selection.refusal);
    }
    m_bwInfos = selection.bwInfos;
}

bool CMmrfDpdV7Class::IsCalTheBW(uint16_t compRoute, uint32_t bwIdx) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV7Class::IsCalTheBW()");
    DpdV7RouteMap map = m_bwRouteMap;
    map.enabled = m_words.EnablesByRoute();
    std::string why;
    if (DpdV7RouteAllows(map, compRoute, bwIdx, &why)) {
        return true;
    }
    Log(id, "%s", why.c_str());
    return false;
}

bool CMmrfDpdV7Class::IsAddTrValueSupported() {
    if (m_words.AddsTrValue()) {
        return true;
    }
    Log(GetHandleId(), "%s",
        IsLteRat()
            ? "Add TR value in calibrationItems.lte_dpd_special_function_bitmap does not support"
            : "Add TR value in calibrationItems.dpd_special_function_bitmap does not support");
    return false;
}

// ---- partial commands ----

void CMmrfDpdV7Class::ReadBandwidthFromIni(const DpdV7BwInfo& info, DpdV7BwEntry* entry,
                                           std::vector<DpdV7Block>* blocks) {
    namespace rows = dpd_v7_rows;
    const uint32_t id = GetHandleId();
    const std::string section = DpdSectionName(info);
    const char* s = section.c_str();
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr || !ini->SectionExists(s)) {
        LogError(id, "DPD section: %s doesn't exist", s);
        Fail(2000, ErrorDetailSection(s));
    }
    Log(id, "CMmrfDpdV7Class::InitPartialCommandBlkInfo()");
    ConfigReader reader(ini, ErrorStatus());
    // Each key is read through its row first, so a value outside what its field can hold is
    // refused with its section, key and value; the counts are the rules' to judge.
    const DpdV7KeyReader read = [&](const char* key, const char* fallback) {
        static const ConfigRow* const kRows[] = {
            &rows::kPaSectionNumber, &rows::kModeThreshold,
            &rows::kCalDone,         &rows::kPrf,
            &rows::kPaGain,          &rows::kCompensationPa0Temperature,
            &rows::kCompensation,    &rows::kTrValue};
        ConfigRow row = InSection(WithKey(rows::kTrEdge, key), s);
        for (const ConfigRow* known : kRows) {
            if (std::strcmp(known->key, key) == 0) {
                row = InSection(*known, s);
            }
        }
        if (std::strcmp(key, rows::kSupply.key) != 0 && ini->KeyExists(s, key)) {
            switch (row.kind) {
                case ConfigKind::kInteger:
                    reader.Integer(row);
                    break;
                case ConfigKind::kRealList:
                    reader.RealList(row, nullptr, 2 * kDpdV7PartialMostBlocks * 16);
                    break;
                default:
                    reader.IntegerList(row, nullptr, 2 * kDpdV7PartialMostBlocks * 8);
                    break;
            }
        }
        return ini->ReadString(s, key, fallback);
    };
    *entry = BuildDpdV7BwEntry(read, info);
    DpdV7IniFault fault;
    if (!BuildDpdV7Blocks(read, s, info.blkNum, blocks, &fault)) {
        LogError(id, "%s", fault.log.c_str());
        Fail(fault.code, fault.detail);
    }
}

void CMmrfDpdV7Class::PopulateInitialValues() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV7Class::PopulateInitialValues()");
    Run("QUORCalibrationLibrary::CMmrfDpdV7Class::PopulateInitialValues", [&] {
        const bool addTr = IsAddTrValueSupported();
        std::vector<DpdV7Batch> batches;
        if (!PlanDpdV7Batches(m_bwInfos, kDpdV7PartialMostBlocks, kDpdV7PartialMostBw, &batches)) {
            Fail(3000, "a DPD bandwidth has more blocks than a partial command holds");
        }
        for (const DpdV7Batch& batch : batches) {
            m_partial->Clear();
            uint32_t block = 0;
            for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
                DpdV7BwEntry entry;
                std::vector<DpdV7Block> blocks;
                ReadBandwidthFromIni(m_bwInfos[i], &entry, &blocks);
                if (!m_partial->Add(m_rat, entry, blocks, block)) {
                    Fail(3000, "the DPD bandwidths pass the partial command");
                }
                block += m_bwInfos[i].blkNum;
            }
            ProcessSetPartialCommand(
                *m_partial, addTr,
                "QUORCalibrationLibrary::CMmrfDpdV7Class::ProcessSetPartialCommand");
        }
        m_partial->Clear();
    });
}

void CMmrfDpdV7Class::ProcessSetPartialCommand(const DpdV7PartialRequest& request, bool addTr,
                                               const char* qualifiedName) {
    const uint32_t id = GetHandleId();
    Run(qualifiedName, [&] {
        MmrfDpdV7PartialBwReq bandwidths{};
        std::memcpy(&bandwidths, request.bwRecord, sizeof bandwidths);
        MmrfDpdV7PartialCnf confirm{};
        std::string name = kPartialCommand;
        if (addTr) {
            auto blocks = std::make_unique<MmrfDpdV7BlockReq>();
            std::memcpy(blocks.get(), request.blockRecord, sizeof *blocks);
            Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_Ext_r(
                static_cast<int>(id), kPartialTimeoutMs, &bandwidths, blocks.get(), &confirm);
            name = "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_Ext_r";
        } else {
            auto blocks = std::make_unique<MmrfDpdV7PlainBlockReq>();
            request.PlainBlocks(reinterpret_cast<uint8_t*>(blocks.get()));
            Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_r(
                static_cast<int>(id), kPartialTimeoutMs, &bandwidths, blocks.get(), &confirm);
        }
        const std::string status = DpdV7StatusText(reinterpret_cast<const uint8_t*>(&confirm) + 4);
        if (status != "OK") {
            Fail(4005, name + " with error. status_msg: " + status);
        }
        Log(id, "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_r is OK (1)");
    });
}

// ---- start rounds ----

int16_t CMmrfDpdV7Class::GetTpcWantedPowerOffset(const DpdV7BwInfo& info) {
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const std::string section = std::string(CfgPart()) + " TPC table";
    const std::string key = DpdV7TpcOffsetKey(IsLteRat(), info);
    return DpdV7RoundedQ5(
        reader.Real(InSection(dpd_v7_rows::kTpcOffset, section.c_str()), key.c_str()));
}

uint32_t CMmrfDpdV7Class::GetDpdCalFrequency(const DpdV7BwInfo& info) {
    const std::string section = DpdV7TpcSectionName(IsLteRat(), info);
    const ConfigRow& row = dpd_v7_rows::kFrequency;
    TIniFile* ini = Owner().GetIni();
    const std::string text =
        ini != nullptr ? ini->ReadString(section.c_str(), row.key, row.defaultText) : "0";
    std::vector<uint32_t> values;
    for (double value : DpdV7NumberList(text, kMostFrequencies)) {
        if (!(value >= 0.0) || value > row.max ||
            value != static_cast<double>(static_cast<uint32_t>(value))) {
            ConfigReader(ini, ErrorStatus())
                .Refuse(InSection(row, section.c_str()), nullptr, text, "no frequency in kHz");
        }
        values.push_back(static_cast<uint32_t>(value));
    }
    const uint32_t frequency = DpdV7MidRuleFrequency(values);
    if (frequency == 0) {
        LogError(GetHandleId(),
                 "UL Frequency count is 0. Please check section [%s] Tx compensation pa gain "
                 "frequency(1KHz) = ...",
                 section.c_str());
        Fail(2002, ErrorDetailSectionKeywordValue(section.c_str(), row.key, text.c_str()));
    }
    return frequency;
}

DpdV7StartEntry CMmrfDpdV7Class::StartEntryOf(const DpdV7BwInfo& info) {
    DpdV7StartEntry entry;
    entry.band = info.band;
    entry.compRoute = info.compRoute;
    entry.blkNum = info.blkNum;
    entry.tpcWantedPowerOffset = GetTpcWantedPowerOffset(info);
    entry.bwBoundaryKhz = info.bwBoundaryKhz;
    entry.dpdCalFrequencyKhz = GetDpdCalFrequency(info);
    return entry;
}

void CMmrfDpdV7Class::SendStart(const std::vector<DpdV7StartEntry>& entries, bool last,
                                const char* qualifiedName) {
    const uint32_t id = GetHandleId();
    Run(qualifiedName, [&] {
        MmrfDpdV7StartExtReq request{};
        if (!EncodeDpdV7StartRequest(m_rat, last, entries, m_useExtCommands, m_performanceCheck,
                                     reinterpret_cast<uint8_t*>(&request), sizeof request)) {
            Fail(3000, "more DPD bandwidths than a start request holds");
        }
        MmrfDpdV7StartCnf confirm{};
        if (m_useExtCommands) {
            Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_Ext_r(
                static_cast<int>(id), m_startCalTimeoutMs, &request, &confirm);
        } else {
            MmrfDpdV7StartReq plain{};
            std::memcpy(&plain, &request, sizeof plain);
            Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_r(static_cast<int>(id), m_startCalTimeoutMs,
                                                          &plain, &confirm);
        }
        const DpdV7StartConfirm checked =
            DecodeDpdV7StartConfirm(reinterpret_cast<const uint8_t*>(&confirm));
        if (checked.statusMsg != "OK") {
            const std::string text = DpdV7StartErrorText(checked);
            LogError(id, "%s", text.c_str());
            Fail(4001, text);
        }
        Log(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_r is OK (1)");
    });
}

void CMmrfDpdV7Class::StartCalibration() {
    Run("QUORCalibrationLibrary::CMmrfDpdV7Class::StartCalibration", [&] {
        for (const DpdV7Batch& round : PlanDpdV7StartRounds(m_bwInfos.size())) {
            Log(GetHandleId(), "CMmrfDpdV7Class::StartCalibration() round %d",
                static_cast<int>(round.first / kDpdV7StartMostBw));
            std::vector<DpdV7StartEntry> entries;
            for (size_t i = round.first; i < round.first + round.count; ++i) {
                entries.push_back(StartEntryOf(m_bwInfos[i]));
            }
            SendStart(entries, round.last,
                      "QUORCalibrationLibrary::CMmrfDpdV7Class::StartCalibration");
        }
    });
}

// ---- results ----

void CMmrfDpdV7Class::WriteCalibrationData() {
    Log(GetHandleId(), "CMmrfDpdV7Class::WriteCalibrationData()");
    Run("QUORCalibrationLibrary::CMmrfDpdV7Class::WriteCalibrationData", [&] {
        std::vector<DpdV7Batch> batches;
        if (!PlanDpdV7Batches(m_bwInfos, kDpdV7ResultMostBlocks, kDpdV7ResultMostBw, &batches)) {
            Fail(3000, "a DPD bandwidth has more blocks than a result confirm holds");
        }
        for (const DpdV7Batch& batch : batches) {
            ProcessGetDPDCommand(batch);
        }
    });
}

void CMmrfDpdV7Class::ProcessGetDPDCommand(const DpdV7Batch& batch) {
    const uint32_t id = GetHandleId();
    Run("QUORCalibrationLibrary::CMmrfDpdV7Class::ProcessGetDPDCommand", [&] {
        std::vector<DpdV7ResultAsk> asks;
        for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
            asks.push_back({m_bwInfos[i].band, m_bwInfos[i].compRoute, m_bwInfos[i].bwBoundaryKhz});
        }
        MmrfDpdV7ResultReq request{};
        if (!EncodeDpdV7ResultRequest(m_rat, asks, reinterpret_cast<uint8_t*>(&request),
                                      sizeof request)) {
            Fail(3000, "more DPD bandwidths than a result request holds");
        }
        std::memset(m_getCnf.get(), 0, sizeof *m_getCnf);
        Calls().QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r(static_cast<int>(id), kResultTimeoutMs,
                                                       &request, m_getCnf.get());
        const uint8_t* confirm = reinterpret_cast<const uint8_t*>(m_getCnf.get());
        const DpdV7ResultHead head = DecodeDpdV7ResultHead(confirm, sizeof *m_getCnf);
        if (head.statusMsg != "OK") {
            Fail(4001,
                 std::string("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r with error. status_msg: ") +
                     head.statusMsg);
        }
        Log(id, "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r is OK (1)");
        if (head.bwCount != asks.size()) {
            Fail(4005, std::string("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r confirm of num_of_bw(") +
                           std::to_string(head.bwCount) + ") doesn't match command(" +
                           std::to_string(asks.size()) + ")");
        }
        // The phone's block counts place the blocks; a result of another bandwidth, or one
        // whose blocks pass the confirm, would file another bandwidth's values.
        const std::string mismatch = DpdV7ResultMismatch(m_bwInfos, batch.first, head);
        if (!mismatch.empty()) {
            Fail(4005, std::string("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r ") + mismatch);
        }
        size_t block = 0;
        for (size_t j = 0; j < head.bandwidths.size(); ++j) {
            WriteSectionCalDataToFile(DpdSectionName(m_bwInfos[batch.first + j]),
                                      head.bandwidths[j], block);
            block += head.bandwidths[j].blkNum;
        }
    });
}

void CMmrfDpdV7Class::WriteSectionCalDataToFile(const std::string& section,
                                                const DpdV7BwEntry& bandwidth, size_t firstBlock) {
    const uint32_t id = GetHandleId();
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    constexpr size_t kBlocksAt = 312;
    const uint8_t* confirm = reinterpret_cast<const uint8_t*>(m_getCnf.get());
    std::vector<DpdV7ResultBlock> blocks;
    for (size_t b = firstBlock; b < firstBlock + bandwidth.blkNum; ++b) {
        blocks.push_back(DecodeDpdV7ResultBlock(confirm + kBlocksAt + kDpdV7ResultBlockSize * b));
    }
    const char* s = section.c_str();
    // A value the file did not take is a result lost: the run fails rather than pass on it.
    for (const auto& key : DpdV7ResultSectionKeys(bandwidth, blocks)) {
        if (!CheckCalibrationDataWritten(
                id, file->WriteString(s, key.first.c_str(), key.second.c_str()) == E_INI_FILE_OK,
                s)) {
            Fail(3000, ErrorDetailSection(s));
        }
    }
}

// ---- lab operations ----

bool CMmrfDpdV7Class::InitPartialCommand() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV7Class::InitPartialCommand()");
    bool prepared = false;
    Run("QUORCalibrationLibrary::CMmrfDpdV7Class::InitPartialCommand", [&] {
        prepared = m_prepared.Prepare(
            m_rat, m_bwInfos,
            [&](size_t i) {
                return IsCalTheBW(m_bwInfos[i].compRoute, DpdV7LabRouteIndex(m_bwInfos[i]));
            },
            [&](size_t i, DpdV7BwEntry* entry, std::vector<DpdV7Block>* blocks) {
                Log(id, "CMmrfDpdV7Class::InitPartialCommandBwInfo()");
                ReadBandwidthFromIni(m_bwInfos[i], entry, blocks);
            });
        if (!prepared) {
            Fail(3000, "a DPD bandwidth has more blocks than a partial command holds");
        }
        for (size_t c = 0; c < m_prepared.CommandCount(); ++c) {
            for (size_t i : m_prepared.BandwidthsOf(c)) {
                const DpdV7PreparedCommands::Place* place = m_prepared.PlaceOf(i);
                Log(id, "Insert cmdBwIndo bwIdx: %d, cmdIdx: %d, bwIdxInCmd: %d",
                    static_cast<int>(i), place->cmdIdx, place->bwIdxInCmd);
                Log(id, "Info band: %d, route: %d, boundaryKhz: %d", m_bwInfos[i].band,
                    m_bwInfos[i].compRoute, static_cast<int>(m_bwInfos[i].bwBoundaryKhz));
            }
        }
    });
    return prepared;
}

void CMmrfDpdV7Class::SetPartialCommand() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV7Class::SetPartialCommand()");
    const bool addTr = IsAddTrValueSupported();
    Log(id, "m_startCmdReqPairs.size(): %d", static_cast<int>(m_prepared.CommandCount()));
    // Every prepared command goes: the phone must hold each bandwidth the start names.
    for (size_t c = 0; c < m_prepared.CommandCount(); ++c) {
        ProcessSetPartialCommand(m_prepared.Command(c), addTr,
                                 "QUORCalibrationLibrary::CMmrfDpdV7Class::SetPartialCommand");
    }
}

void CMmrfDpdV7Class::StartDpdCalibration() {
    const uint32_t id = GetHandleId();
    for (size_t c = 0; c < m_prepared.CommandCount(); ++c) {
        Log(id, "CMmrfDpdV7Class::StartDpdCalibration() cmdIdx %d", static_cast<int>(c));
        std::vector<DpdV7StartEntry> entries;
        Run("QUORCalibrationLibrary::CMmrfDpdV7Class::StartDpdCalibration", [&] {
            for (size_t i : m_prepared.BandwidthsOf(c)) {
                const DpdV7BwInfo& info = m_bwInfos[i];
                Log(id,
                    "Prepare to dpdK srcBwInfoIdx(%d), band(%d), comp_route(%d), agg_bw_khz(%d)",
                    static_cast<int>(i), info.band, info.compRoute,
                    static_cast<int>(info.bwBoundaryKhz));
                entries.push_back(StartEntryOf(info));
            }
        });
        // Each command starts its own bandwidths; the last one ends the phone's calibration.
        SendStart(entries, c + 1 == m_prepared.CommandCount(),
                  "QUORCalibrationLibrary::CMmrfDpdV7Class::StartDpdCalibration");
    }
}

bool CMmrfDpdV7Class::SetDpdVoltage(uint16_t compRoute, uint16_t febwIdx,
                                    const double vcc[kDpdV7PaLevels]) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV7Class::SetDpdVoltage()");
    const int index = DpdV7FindLabBandwidth(m_bwInfos, compRoute, febwIdx);
    if (index < 0) {
        return false;
    }
    Log(id, "Found route: %d and febwIdx: %d", compRoute, febwIdx);
    if (m_prepared.PlaceOf(static_cast<size_t>(index)) == nullptr) {
        Log(id, "But cannot find corresponding m_bwInfos[bwIdx:%d]", index);
        return false;
    }
    bool set = false;
    Run("QUORCalibrationLibrary::CMmrfDpdV7Class::SetDpdVoltage",
        [&] { set = m_prepared.SetVoltage(static_cast<size_t>(index), vcc); });
    return set;
}

bool CMmrfDpdV7Class::GetDPDSectionNameByRoute(uint16_t compRoute, uint16_t febwIdx,
                                               char out[kSectionNameSize]) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdV7Class::GetDPDSectionNameByRoute()");
    const int index = DpdV7FindLabBandwidth(m_bwInfos, compRoute, febwIdx);
    if (index < 0) {
        return false;
    }
    Log(id, "compRoute: %d, febwIdx: %d", compRoute, febwIdx);
    std::snprintf(out, kSectionNameSize, "%s",
                  DpdSectionName(m_bwInfos[static_cast<size_t>(index)]).c_str());
    Log(id, "section: %s", out);
    return true;
}

// ---- bookkeeping ----

void CMmrfDpdV7Class::InitDpdRoute(MmrfDpdRoute* route, uint16_t band, uint16_t routeId,
                                   uint16_t blockNumber, uint32_t boundaryKhz,
                                   uint32_t caIndexPlusOne, uint32_t bandwidth) {
    route->band = band;
    route->route = routeId;
    route->blockNumber = blockNumber;
    route->boundaryKhz = boundaryKhz;
    route->caIndexPlusOne = caIndexPlusOne;
    route->bandwidth = bandwidth;
    route->resultIndex = 0;
    route->resultCount = 0;
}

bool CMmrfDpdV7Class::IsBandInList(uint16_t band) const {
    for (uint8_t kept : m_userBands) {
        if (kept == band) {
            return true;
        }
    }
    return false;
}

uint16_t CMmrfDpdV7Class::GetUlCenterFreq100kHz(uint16_t band) const {
    const double mhz = IsLteRat() ? ILte3gppInterface::GetUlCenterFreq(band)
                                  : INr3gppInterface::GetUlCenterFreq(band);
    const double tenths = mhz * 10.0;
    // The 3GPP tables stay far below 6553.5 MHz; a value outside u16 would be no band.
    if (!(tenths >= 0.0) || tenths >= 65536.0) {
        return 0;
    }
    return static_cast<uint16_t>(tenths);
}

int CMmrfDpdV7Class::FormatDpdSectionName(const MmrfDpdRoute& route, char* out) const {
    const bool lte = IsLteRat();
    int written;
    if (route.caIndexPlusOne == 0) {
        written =
            std::snprintf(out, kSectionNameSize, lte ? "LTE BAND%d BW%d DPD" : "NR n%d BW%d DPD",
                          static_cast<int>(route.band), static_cast<int>(route.bandwidth));
    } else {
        written = std::snprintf(
            out, kSectionNameSize, lte ? "LTE BAND%d CA%d BW%d DPD" : "NR n%d CA%d BW%d DPD",
            static_cast<int>(route.band), static_cast<int>(route.caIndexPlusOne - 1),
            static_cast<int>(route.bandwidth));
    }
    if (written < 0) {
        out[0] = '\0';
    }
    return written;
}

std::string CMmrfDpdV7Class::DpdSectionName(const DpdV7BwInfo& info) const {
    MmrfDpdRoute route;
    InitDpdRoute(&route, info.band, info.compRoute, info.blkNum, info.bwBoundaryKhz,
                 info.routeIdxInBand, info.bwIdxInRoute);
    char name[kSectionNameSize];
    FormatDpdSectionName(route, name);
    return name;
}

}  // namespace QUORCalibrationLibrary
