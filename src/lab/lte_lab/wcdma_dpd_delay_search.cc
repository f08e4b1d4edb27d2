#include "lab/lte_lab/wcdma_dpd_delay_search.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "lab/lte_lab/dpd_delay_search_rules.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kV2[] = "CWcdmaDpdDelaySearchV2Class";
constexpr const char kV3[] = "CWcdmaDpdDelaySearchV3Class";
constexpr uint32_t kCommandTimeoutMs = 100000;
constexpr uint32_t kV2StartTimeoutMs = 500000;
constexpr uint32_t kV3StartUnitMs = 20000;
constexpr int kTrMax = 79;

template <typename Value>
void Put(uint8_t* area, size_t at, const Value& value) {
    std::memcpy(area + at, &value, sizeof value);
}

std::string BandSection(const char* kind, unsigned band) {
    char name[100];
    std::snprintf(name, sizeof name, "WCDMA BAND%u %s", band, kind);
    return name;
}

}  // namespace

// ---- the second generation ----

CWcdmaDpdDelaySearchV2Class::CWcdmaDpdDelaySearchV2Class(IItemHandle* owner, uint32_t handleId,
                                                         bool constructVirtualBases)
    : CMmrfDpdPathDelaySearchV2Class(owner, handleId),
      IWcdmaInterface(owner, handleId, &m_errorStatus, constructVirtualBases),
      m_rows(&dpd_delay_rows::kWcdmaV2) {
    m_startBanner = "-------------- WCDMA DPD Delay Search Lab Tuning start --------------";
    m_endBanner = "--------------- WCDMA DPD Delay Search Lab Tuning end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6025);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6026);
    m_displayName = "[WCDMA DPD Delay Search]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_sectionName = "WCDMA DPD Delay Search";
    m_ratWord = kDpdDelayRatWcdma;
}

CWcdmaDpdDelaySearchV2Class::~CWcdmaDpdDelaySearchV2Class() = default;

void CWcdmaDpdDelaySearchV2Class::ParseSettings(const char* className, bool readWrite) {
    LogStep(className, "ParseDpdDelaySearchCfg");
    m_bandList.clear();
    m_initialDataList.clear();
    m_resultList.clear();
    AsCode(1002, [&] {
        // The band list's step is the generation's own (the fifth takes the third's).
        LogStep(className, "ParseDpdDelaySearchCfgBandSupported");
        ParseDpdDelaySearchCfgBandSupported();
        ConfigReader reader(Owner().GetCfg(), m_errorStatus);
        if (readWrite) {
            m_writeResultsToIni = reader.Flag(m_rows->write);
        }
        m_testTime = static_cast<uint16_t>(reader.Integer(m_rows->testTime));
    });
}

void CWcdmaDpdDelaySearchV2Class::ParseDpdDelaySearchCfg() {
    ParseSettings(kV2, true);
}

void CWcdmaDpdDelaySearchV2Class::ParseDpdDelaySearchCfgBandSupported() {
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    Log(GetHandleId(), "User configure DPD Band: %s", reader.Raw(m_rows->bands, nullptr).c_str());
    for (int32_t band : reader.IntegerList(m_rows->bands, nullptr, 64)) {
        m_bandList.push_back(static_cast<uint8_t>(band));
    }
}

void CWcdmaDpdDelaySearchV2Class::ParseDpdDelaySearchIniFile() {
    LogStep(kV2, "ParseDpdDelaySearchIniFile");
    AsCode(1002, [&] {
        ConfigReader reader(Owner().GetIni(), m_errorStatus, 1002);
        for (uint8_t band : m_bandList) {
            WcdmaDpdDelayBandSetting record{};
            record.band = band;
            const std::string tpc = BandSection("TPC", band);
            const std::vector<int32_t> uarfcns =
                reader.IntegerList(InSection(dpd_delay_rows::kWcdmaMaxUarfcn, tpc.c_str()), nullptr,
                                   kWcdmaDpdDelaySubBands);
            for (size_t s = 0; s < uarfcns.size(); ++s) {
                record.maxUarfcn[s] = static_cast<uint16_t>(uarfcns[s]);
            }
            const std::string dpd = BandSection("DPD", band);
            const std::vector<int32_t> values =
                reader.IntegerList(InSection(dpd_delay_rows::kWcdmaTrValues, dpd.c_str()), nullptr,
                                   kWcdmaDpdDelaySubBands);
            for (size_t s = 0; s < values.size(); ++s) {
                record.trValue[s] = static_cast<int16_t>(values[s]);
            }
            m_initialDataList.push_back(record);
        }
    });
}

void CWcdmaDpdDelaySearchV2Class::RequireOneCommand() {
    // One command carries five bands; more would be counted but never searched.
    if (m_initialDataList.size() > kBandsPerCommand) {
        LogError(GetHandleId(), "%zu bands to search; one command carries %zu",
                 m_initialDataList.size(), kBandsPerCommand);
        ConfigReader reader(Owner().GetCfg(), m_errorStatus);
        Fail(1002, "Section:[" + m_sectionName + "], Keyword:" + m_rows->bands.key +
                       ", value:" + reader.Raw(m_rows->bands, nullptr));
    }
}

void CWcdmaDpdDelaySearchV2Class::SendSettings(size_t first, size_t count, bool v3) {
    auto request = std::make_unique<DpdDelaySettingReq>();
    std::memset(request.get(), 0, sizeof *request);
    Put(request->data, 0, DpdDelayRequestHead{m_ratWord, static_cast<uint16_t>(count)});
    if (count != 0) {
        std::memcpy(request->data + sizeof(DpdDelayRequestHead), &m_initialDataList[first],
                    count * sizeof(WcdmaDpdDelayBandSetting));
    }
    const int id = static_cast<int>(GetHandleId());
    if (v3) {
        DpdDelaySettingV3Cnf confirm{};
        CommandCalls(m_codes.settings, true)
            .QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r(id, kCommandTimeoutMs, request.get(),
                                                        &confirm);
    } else {
        CommandCalls(m_codes.settings, true)
            .QUOR_MMRf_SetDpdPathDelaySearchSettingV2_r(id, kCommandTimeoutMs, request.get());
    }
}

void CWcdmaDpdDelaySearchV2Class::SendStart(size_t first, size_t count, bool v3) {
    DpdDelayStartReq request{};
    Put(request.data, 0, m_ratWord);
    Put(request.data, 2, m_testTime);
    for (size_t i = 0; i < count; ++i) {
        Put(request.data, 4 + 2 * i, m_initialDataList[first + i].band);
    }
    const int id = static_cast<int>(GetHandleId());
    if (v3) {
        const uint32_t timeout = dpd_delay::ScaledTimeoutMs(m_testTime, kV3StartUnitMs);
        Log(GetHandleId(),
            "CWcdmaDpdDelaySearchV3Class::ExcuteDpdDelaySearchCommand() Set timeout = %d(s)",
            static_cast<int>(timeout / 1000));
        DpdDelayStartV3Cnf confirm{};
        CommandCalls(m_codes.start, false)
            .QUOR_MMRf_StartDpdPathDelaySearchV3_r(id, timeout, &request, &confirm);
    } else {
        Log(GetHandleId(),
            "CWcdmaDpdDelaySearchV2Class::ExcuteDpdDelaySearchCommand() Set timeout = %d(s)",
            static_cast<int>(kV2StartTimeoutMs / 1000));
        DpdDelayStartV2Cnf confirm{};
        CommandCalls(m_codes.start, false)
            .QUOR_MMRf_StartDpdPathDelaySearchV2_r(id, kV2StartTimeoutMs, &request, &confirm);
    }
}

void CWcdmaDpdDelaySearchV2Class::ReadResults(size_t first, size_t count, bool v3) {
    DpdDelayResultReq request{};
    Put(request.data, 0, DpdDelayRequestHead{m_ratWord, static_cast<uint16_t>(count)});
    if (v3) {
        for (size_t i = 0; i < count; ++i) {
            Put(request.data, 4 + 2 * i, m_initialDataList[first + i].band);
        }
    }
    const int id = static_cast<int>(GetHandleId());
    std::unique_ptr<uint8_t[]> area;
    const uint8_t* records = nullptr;
    if (v3) {
        auto confirm = std::make_unique<DpdDelayResultV3Cnf>();
        std::memset(confirm.get(), 0, sizeof *confirm);
        CommandCalls(m_codes.result, true)
            .QUOR_MMRf_GetDpdPathDelaySearchResultV3_r(id, kCommandTimeoutMs, &request,
                                                       confirm.get());
        area = std::make_unique<uint8_t[]>(sizeof confirm->data - 6);
        std::memcpy(area.get(), confirm->data + 6, sizeof confirm->data - 6);
    } else {
        auto confirm = std::make_unique<DpdDelayResultV2Cnf>();
        std::memset(confirm.get(), 0, sizeof *confirm);
        CommandCalls(m_codes.result, true)
            .QUOR_MMRf_GetDpdPathDelaySearchResultV2_r(id, kCommandTimeoutMs, &request,
                                                       confirm.get());
        area = std::make_unique<uint8_t[]>(sizeof confirm->data);
        std::memcpy(area.get(), confirm->data, sizeof confirm->data);
    }
    records = area.get();
    for (size_t i = 0; i < count; ++i) {
        WcdmaDpdDelayBandResult result;
        std::memcpy(&result, records + i * sizeof result, sizeof result);
        const uint16_t asked = m_initialDataList[first + i].band;
        if (result.band != asked) {
            const std::string detail = "Result " + std::to_string(first + i) + " answers band " +
                                       std::to_string(result.band) + " for band " +
                                       std::to_string(asked);
            LogError(GetHandleId(), "%s", detail.c_str());
            Fail(4005, detail);
        }
        m_resultList.push_back(result);
    }
}

void CWcdmaDpdDelaySearchV2Class::SetDpdDelaySearchInitialData() {
    LogStep(kV2, "SetDpdDelaySearchInitialData");
    RequireOneCommand();
    SendSettings(0, m_initialDataList.size(), false);
}

void CWcdmaDpdDelaySearchV2Class::ExcuteDpdDelaySearchCommand() {
    LogStep(kV2, "ExcuteDpdDelaySearchCommand");
    SendStart(0, m_initialDataList.size(), false);
}

void CWcdmaDpdDelaySearchV2Class::GetDpdDelaySearchResult() {
    LogStep(kV2, "GetDpdDelaySearchResult");
    ReadResults(0, m_initialDataList.size(), false);
}

void CWcdmaDpdDelaySearchV2Class::CheckDpdDelaySearchResult() {
    LogStep(kV2, "CheckDpdDelaySearchResult");
    const uint32_t id = GetHandleId();
    bool failed = false;
    for (const WcdmaDpdDelayBandResult& result : m_resultList) {
        for (int i = 0; i < kWcdmaDpdDelaySubBands; ++i) {
            const int v = result.trValue[i];
            // The value prints as the phone's 16-bit field read unsigned (-1 as 4294967295).
            const unsigned shown = static_cast<unsigned>(v);
            switch (dpd_delay::JudgeTr(v, kTrMax)) {
                case dpd_delay::TrVerdict::kFail:
                    LogError(id,
                             "CWcdmaDpdDelaySearchV2Class::CheckDpdDelaySearchResult() Check "
                             "Band(%u) TR[%u]:(%u) failed",
                             result.band, i, shown);
                    failed = true;
                    break;
                case dpd_delay::TrVerdict::kWarn:
                    LogWarning(id,
                               "CWcdmaDpdDelaySearchV2Class::CheckDpdDelaySearchResult() Check "
                               "Band(%u) TR[%u]:(%u) failed",
                               result.band, i, shown);
                    break;
                case dpd_delay::TrVerdict::kPass:
                    break;
            }
        }
    }
    if (failed) {
        Fail(3000, "TR value outside 0 to 79");
    }
}

void CWcdmaDpdDelaySearchV2Class::UpdateDpdDelaySearchResult() {
    LogStep(kV2, "UpdateDpdDelaySearchResult");
    const uint32_t id = GetHandleId();
    if (!m_writeResultsToIni) {
        Log(id,
            "CWcdmaDpdDelaySearchV2Class::CheckDpdDelaySearchResult() User does not want to update "
            "ini file.");
        return;
    }
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr) {
        Fail(2002, "No INI file of initial values to write the TR values into");
    }
    for (const WcdmaDpdDelayBandResult& result : m_resultList) {
        std::string text;
        for (int i = 0; i < kWcdmaDpdDelaySubBands; ++i) {
            text += (i ? "," : "") + std::to_string(result.trValue[i]);
        }
        const std::string section = BandSection("DPD", result.band);
        if (ini->WriteString(section.c_str(), "Tr Val", text.c_str()) != E_INI_FILE_OK) {
            Fail(2002, "Section:[" + section + "], Keyword:Tr Val, value:" + text);
        }
    }
    if (ini->SaveFile() != E_INI_FILE_OK) {
        Fail(2002, "The INI file of initial values was not saved");
    }
}

// ---- the third generation ----

CWcdmaDpdDelaySearchV3Class::CWcdmaDpdDelaySearchV3Class(IItemHandle* owner, uint32_t handleId,
                                                         bool constructVirtualBases)
    : CWcdmaDpdDelaySearchV2Class(owner, handleId, constructVirtualBases) {
    m_rows = &dpd_delay_rows::kWcdmaV3;
}

CWcdmaDpdDelaySearchV3Class::~CWcdmaDpdDelaySearchV3Class() = default;

void CWcdmaDpdDelaySearchV3Class::ParseDpdDelaySearchCfg() {
    ParseSettings(kV3, true);
}

void CWcdmaDpdDelaySearchV3Class::SetDpdDelaySearchInitialData() {
    LogStep(kV3, "SetDpdDelaySearchInitialData");
    RequireOneCommand();
    SendSettings(0, m_initialDataList.size(), true);
}

void CWcdmaDpdDelaySearchV3Class::ExcuteDpdDelaySearchCommand() {
    LogStep(kV3, "ExcuteDpdDelaySearchCommand");
    SendStart(0, m_initialDataList.size(), true);
}

void CWcdmaDpdDelaySearchV3Class::GetDpdDelaySearchResult() {
    LogStep(kV3, "GetDpdDelaySearchResult");
    ReadResults(0, m_initialDataList.size(), true);
}

// ---- the fifth generation: passes of five bands ----

CWcdmaDpdDelaySearchV5Class::CWcdmaDpdDelaySearchV5Class(IItemHandle* owner, uint32_t handleId,
                                                         bool constructVirtualBases)
    : CWcdmaDpdDelaySearchV3Class(owner, handleId, constructVirtualBases) {
    m_codes = GenerationCodes{2002, 3000, 3000};
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
}

CWcdmaDpdDelaySearchV5Class::~CWcdmaDpdDelaySearchV5Class() = default;

void CWcdmaDpdDelaySearchV5Class::ParseDpdDelaySearchCfg() {
    ParseSettings(kV3, false);
}

void CWcdmaDpdDelaySearchV5Class::SetDpdDelaySearchInitialData() {
    LogStep("CWcdmaDpdDelaySearchV5Class", "SetDpdDelaySearchInitialData");
    for (const dpd_delay::Chunk& pass :
         dpd_delay::ChunkPasses(m_initialDataList.size(), kBandsPerCommand)) {
        SendSettings(pass.first, pass.count, true);
    }
}

void CWcdmaDpdDelaySearchV5Class::ExcuteDpdDelaySearchCommand() {
    LogStep("CWcdmaDpdDelaySearchV5Class", "ExcuteDpdDelaySearchCommand");
    for (const dpd_delay::Chunk& pass :
         dpd_delay::ChunkPasses(m_initialDataList.size(), kBandsPerCommand)) {
        SendStart(pass.first, pass.count, true);
    }
}

void CWcdmaDpdDelaySearchV5Class::GetDpdDelaySearchResult() {
    LogStep("CWcdmaDpdDelaySearchV5Class", "GetDpdDelaySearchResult");
    for (const dpd_delay::Chunk& pass :
         dpd_delay::ChunkPasses(m_initialDataList.size(), kBandsPerCommand)) {
        ReadResults(pass.first, pass.count, true);
    }
}

}  // namespace QUORCalibrationLibrary
