#include "lab/lte_lab/c2k_dpd_delay_search_v3_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "lab/lte_lab/dpd_delay_config_rows.h"
#include "lab/lte_lab/dpd_delay_search_rules.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kName[] = "CC2kDpdDelaySearchV3Class";
constexpr uint32_t kCommandTimeoutMs = 100000;
constexpr uint32_t kStartTimeoutMs = 2200000;
constexpr int kTrMax = 127;
constexpr uint32_t kMaskBands = 32;

template <typename Value>
void Put(uint8_t* area, size_t at, const Value& value) {
    std::memcpy(area + at, &value, sizeof value);
}

}  // namespace

CC2kDpdDelaySearchV3Class::CC2kDpdDelaySearchV3Class(IItemHandle* owner, uint32_t handleId, bool)
    : CMmrfDpdPathDelaySearchV2Class(owner, handleId),
      IC2kInterface(owner, handleId, &m_errorStatus) {
    m_startBanner = "-------------- C2K DPD Delay Search Lab Tuning start --------------";
    m_endBanner = "--------------- C2K DPD Delay Search Lab Tuning end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6035);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6036);
    m_displayName = "[C2K DPD Delay Search]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_infoStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_sectionName = "C2K DPD Common";
    m_ratWord = kDpdDelayRatC2k;
}

CC2kDpdDelaySearchV3Class::~CC2kDpdDelaySearchV3Class() = default;

std::string CC2kDpdDelaySearchV3Class::SectionFor(unsigned bandClass, int mode) {
    char name[100];
    std::snprintf(name, sizeof name, "C2K BC%u DPD %s", bandClass, mode == 0 ? "1xRTT" : "EVDO");
    return name;
}

void CC2kDpdDelaySearchV3Class::ParseDpdDelaySearchCfgBandSupported() {
    LogStep(kName, "ParseDpdDelaySearchCfgBandSupported");
    const uint32_t id = GetHandleId();
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    const ConfigRow& row = dpd_delay_rows::kC2kV3.bands;
    Log(id, "User configure DPD Band: %s", reader.Raw(row, nullptr).c_str());
    const std::vector<int32_t> configured = reader.IntegerList(row, nullptr, kC2kDpdDelayBands);
    GetUeCapabilityV3(id);
    m_bandList.clear();
    for (int32_t bandClass : configured) {
        // The support mask has 32 bits; a larger number would alias a lower band class.
        if (static_cast<uint32_t>(bandClass) >= kMaskBands) {
            Log(id,
                "CC2kDpdDelaySearchV3Class::ParseDpdDelaySearchCfgBandSupported() Band class %d is "
                "not supported",
                bandClass);
            continue;
        }
        if (IsBandSupportedV3(id, static_cast<uint32_t>(bandClass), 0xFFFFFFFFu)) {
            m_bandList.push_back(static_cast<uint8_t>(bandClass));
        }
    }
}

void CC2kDpdDelaySearchV3Class::ParseDpdDelaySearchCfg() {
    LogStep(kName, "ParseDpdDelaySearchCfg");
    for (int m = 0; m < kModes; ++m) {
        m_initialDataLists[m].clear();
        m_resultLists[m].clear();
    }
    AsCode(1002, [&] {
        ParseDpdDelaySearchCfgBandSupported();
        ConfigReader reader(Owner().GetCfg(), m_errorStatus);
        m_writeResultsToIni = reader.Flag(dpd_delay_rows::kC2kV3.write);
        m_testTime = reader.LowByte(dpd_delay_rows::kC2kV3.testTime);
    });
}

void CC2kDpdDelaySearchV3Class::ParseDpdDelaySearchIniFile() {
    LogStep(kName, "ParseDpdDelaySearchIniFile");
    AsCode(2002, [&] {
        ConfigReader reader(Owner().GetIni(), m_errorStatus, 2002);
        for (int m = 0; m < kModes; ++m) {
            m_initialDataLists[m].clear();
            for (uint8_t bandClass : m_bandList) {
                C2kDpdDelayBandRecord record{};
                record.bandClass = bandClass;
                const std::string section = SectionFor(bandClass, m);
                const std::vector<int32_t> channels =
                    reader.IntegerList(InSection(dpd_delay_rows::kC2kMaxChannel, section.c_str()),
                                       nullptr, kC2kDpdDelaySubBands);
                for (size_t s = 0; s < channels.size(); ++s) {
                    record.maxChannel[s] = static_cast<uint16_t>(channels[s]);
                }
                const std::vector<int32_t> values =
                    reader.IntegerList(InSection(dpd_delay_rows::kC2kTrValues, section.c_str()),
                                       nullptr, kC2kDpdDelaySubBands);
                for (size_t s = 0; s < values.size(); ++s) {
                    record.trValue[s] = static_cast<int16_t>(values[s]);
                }
                m_initialDataLists[m].push_back(record);
            }
        }
    });
}

void CC2kDpdDelaySearchV3Class::SetDpdDelaySearchInitialData() {
    LogStep(kName, "SetDpdDelaySearchInitialData");
    auto request = std::make_unique<DpdDelaySettingReq>();
    for (int m = 0; m < kModes; ++m) {
        const std::vector<C2kDpdDelayBandRecord>& list = m_initialDataLists[m];
        const size_t count = std::min<size_t>(list.size(), kC2kDpdDelayBands);
        std::memset(request.get(), 0, sizeof *request);
        C2kDpdDelayRequestHead head{};
        head.rat = m_ratWord;
        head.mode = static_cast<uint8_t>(m);
        head.count = static_cast<uint8_t>(count);
        for (size_t i = 0; i < count; ++i) {
            head.bandClass[i] = list[i].bandClass;
            Put(request->data, sizeof head + i * sizeof(C2kDpdDelayBandRecord), list[i]);
        }
        Put(request->data, 0, head);
        DpdDelaySettingV3Cnf confirm{};
        CommandCalls(4001, true)
            .QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r(static_cast<int>(GetHandleId()),
                                                        kCommandTimeoutMs, request.get(), &confirm);
    }
}

void CC2kDpdDelaySearchV3Class::ExcuteDpdDelaySearchCommand() {
    LogStep(kName, "ExcuteDpdDelaySearchCommand");
    for (int m = 0; m < kModes; ++m) {
        DpdDelayStartReq request{};
        C2kDpdDelayStartHead head{};
        head.rat = m_ratWord;
        head.mode = static_cast<uint8_t>(m);
        head.testTime = m_testTime;
        head.bandCount =
            static_cast<uint8_t>(std::min<size_t>(m_bandList.size(), kC2kDpdDelayBands));
        for (size_t i = 0; i < head.bandCount; ++i) {
            head.bandClass[i] = m_bandList[i];
        }
        Put(request.data, 0, head);
        Log(GetHandleId(),
            "CC2kDpdDelaySearchV3Class::ExcuteDpdDelaySearchCommand() Set timeout = %d(s)",
            static_cast<int>(kStartTimeoutMs / 1000));
        DpdDelayStartV3Cnf confirm{};
        CommandCalls(4005, false)
            .QUOR_MMRf_StartDpdPathDelaySearchV3_r(static_cast<int>(GetHandleId()), kStartTimeoutMs,
                                                   &request, &confirm);
    }
}

void CC2kDpdDelaySearchV3Class::GetDpdDelaySearchResult() {
    LogStep(kName, "GetDpdDelaySearchResult");
    auto confirm = std::make_unique<DpdDelayResultV3Cnf>();
    for (int m = 0; m < kModes; ++m) {
        m_resultLists[m].clear();
        const size_t count = std::min<size_t>(m_initialDataLists[m].size(), kC2kDpdDelayBands);
        DpdDelayResultReq request{};
        C2kDpdDelayRequestHead head{};
        head.rat = m_ratWord;
        head.mode = static_cast<uint8_t>(m);
        head.count = static_cast<uint8_t>(count);
        for (size_t i = 0; i < count; ++i) {
            head.bandClass[i] = m_initialDataLists[m][i].bandClass;
        }
        Put(request.data, 0, head);
        std::memset(confirm.get(), 0, sizeof *confirm);
        CommandCalls(4001, true)
            .QUOR_MMRf_GetDpdPathDelaySearchResultV3_r(static_cast<int>(GetHandleId()),
                                                       kCommandTimeoutMs, &request, confirm.get());
        for (size_t i = 0; i < count; ++i) {
            C2kDpdDelayBandRecord result;
            std::memcpy(&result, confirm->data + 2 + i * sizeof result, sizeof result);
            if (result.bandClass != head.bandClass[i]) {
                const std::string detail = "Result " + std::to_string(i) + " of mode " +
                                           std::to_string(m) + " answers band class " +
                                           std::to_string(result.bandClass) + " for " +
                                           std::to_string(head.bandClass[i]);
                LogError(GetHandleId(), "%s", detail.c_str());
                Fail(4005, detail);
            }
            m_resultLists[m].push_back(result);
        }
    }
}

void CC2kDpdDelaySearchV3Class::CheckDpdDelaySearchResult() {
    LogStep(kName, "CheckDpdDelaySearchResult");
    const uint32_t id = GetHandleId();
    for (int m = 0; m < kModes; ++m) {
        bool failed = false;
        for (const C2kDpdDelayBandRecord& result : m_resultLists[m]) {
            for (int i = 0; i < kC2kDpdDelaySubBands; ++i) {
                const int v = result.trValue[i];
                switch (dpd_delay::JudgeTr(v, kTrMax)) {
                    case dpd_delay::TrVerdict::kFail:
                        LogError(id,
                                 "CC2kDpdDelaySearchV3Class::CheckDpdDelaySearchResult() Check "
                                 "Band(%u) TR[%u]:(%3d) failed",
                                 result.bandClass, i, v);
                        failed = true;
                        break;
                    case dpd_delay::TrVerdict::kWarn:
                        LogWarning(id,
                                   "CC2kDpdDelaySearchV3Class::CheckDpdDelaySearchResult() Check "
                                   "Band(%u) TR[%u]:(%3d) failed",
                                   result.bandClass, i, v);
                        break;
                    case dpd_delay::TrVerdict::kPass:
                        break;
                }
            }
        }
        if (failed) {
            Fail(3000,
                 std::string("TR value outside 0 to 127 in mode ") + (m == 0 ? "1xRTT" : "EVDO"));
        }
    }
}

void CC2kDpdDelaySearchV3Class::UpdateDpdDelaySearchResult() {
    LogStep(kName, "UpdateDpdDelaySearchResult");
    if (!m_writeResultsToIni) {
        Log(GetHandleId(),
            "CC2kDpdDelaySearchV3Class::UpdateDpdDelaySearchResult() User does not want to update "
            "ini file.");
        return;
    }
    TIniFile* data = Owner().GetCalibrationResult();
    if (data == nullptr) {
        Fail(2002, "No calibration-data file to write the TR values into");
    }
    for (int m = 0; m < kModes; ++m) {
        for (const C2kDpdDelayBandRecord& result : m_resultLists[m]) {
            std::string text;
            for (int i = 0; i < kC2kDpdDelaySubBands; ++i) {
                text += (i ? "," : "") + std::to_string(result.trValue[i]);
            }
            const std::string section = SectionFor(result.bandClass, m);
            if (!CheckCalibrationDataWritten(
                    GetHandleId(), data->WriteString(section.c_str(), "Tr Val", text.c_str()),
                    section.c_str())) {
                Fail(2002, "Section:[" + section + "], Keyword:Tr Val, value:" + text);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
