#include "target/mmrf_cal_rx_info_agent.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kV8FirstSetQuery = 7;
constexpr uint32_t kV9FirstSetQuery = 17;
constexpr uint32_t kV9TasCalGainQuery = 24;
constexpr uint32_t kV8Type2Steps = 48;
constexpr uint32_t kV9Type1Steps = 9;
constexpr uint32_t kV9Type2Steps = 5;
constexpr uint32_t kV9UsedEntries = 9;
constexpr uint32_t kTasCalGainValues = 4;
constexpr size_t kV8Steps = 370;
constexpr size_t kV8Type2Used = 81;
constexpr size_t kV9Type1Part = 76;
constexpr size_t kV9Type2Part = 204;
constexpr size_t kV9UsedPart = 2;
constexpr const char* kV8Name = "QUORCalibrationLibrary::CMMRfCalRxInfoAgent::GetMdRxCalInfoV8";
constexpr const char* kV9Name = "QUORCalibrationLibrary::CMMRfCalRxInfoAgent::GetMdRxCalInfoV9";
constexpr const char* kFillV8Name = "QUORCalibrationLibrary::CMMRfCalRxInfoAgent::FillRxCalInfoV8";
constexpr const char* kUsedV8Name = "QUORCalibrationLibrary::CMMRfCalRxInfoAgent::FillRxUsedInfoV8";
constexpr const char* kFillV9Name = "QUORCalibrationLibrary::CMMRfCalRxInfoAgent::FillRxCalInfoV9";
constexpr const char* kUsedV9Name = "QUORCalibrationLibrary::CMMRfCalRxInfoAgent::FillRxUsedInfoV9";
constexpr const char* kCreateFailed = "ArbitraryDataContainer create NULL";

uint16_t Word(const uint8_t* bytes, size_t at) {
    uint16_t value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

// Appends `count` units built by `fill` (given the unit and its index) to a fresh list.
UnitList BuildUnits(uint32_t handleId, const char* name, uint32_t count,
                    const std::function<void(ArbitraryDataContainer&, uint32_t)>& fill) {
    UnitList list;
    for (uint32_t i = 0; i < count; ++i) {
        AppendUnit(
            &list, [&](ArbitraryDataContainer& unit) { fill(unit, i); },
            [&] { ThrowLoggedToolFlowFailure(handleId, name, kCreateFailed); });
    }
    return list;
}

}  // namespace

CMMRfCalRxInfoAgent::CMMRfCalRxInfoAgent(IItemHandle& handle, uint32_t rat, uint32_t generationCode)
    : m_handleId(handle.GetHandleId()),
      m_handle(handle),
      m_rat(rat),
      m_generationCode(generationCode) {}

void CMMRfCalRxInfoAgent::Clear() {
    m_tasCalGains.clear();
    for (int set = 0; set < 2; ++set) {
        m_heads[set].clear();
        m_stepCounts[set].clear();
        m_type1Steps[set].clear();
        m_dornType2Steps[set].clear();
        m_elvaType2Steps[set].clear();
        m_usedNames[set].clear();
        m_dornType2UsedNames[set].clear();
    }
}

void CMMRfCalRxInfoAgent::QueryOnce() {
    FillUnitListsOnce(&m_queried, {}, [this] {
        Clear();
        if (m_generationCode == 6) {
            GetMdRxCalInfoV8();
        } else if (m_generationCode == 7) {
            GetMdRxCalInfoV9();
        }
    });
}

uint32_t CMMRfCalRxInfoAgent::GetMaxRxSequenceType1Count() const {
    return m_generationCode == 6 ? 10 : m_generationCode == 7 ? kV9Type1Steps : 0;
}

void CMMRfCalRxInfoAgent::GetMdRxCalInfoV8() {
    Log(m_handleId, "%s() m_rat = %d", kV8Name, static_cast<int>(m_rat));
    for (uint32_t set = 0; set < 2; ++set) {
        std::vector<MMTST_RX_GM_INFO_V8_T> rows;
        if (!QueryDynamicMdConfig(m_handle, m_rat == 0 ? 0 : 1, kV8FirstSetQuery + set, &rows)) {
            LogError(m_handleId, "%s: Get rat:%d MdConfig failed", kV8Name,
                     static_cast<int>(m_rat));
        }
        const MMTST_RX_GM_INFO_V8_T record = rows.empty() ? MMTST_RX_GM_INFO_V8_T{} : rows.front();
        RxGainStepCounts counts{};
        std::memcpy(counts.words, record.bytes + kV8Steps, sizeof counts.words);
        m_stepCounts[set].push_back(counts);
        const RxGainStepCounts& first = m_stepCounts[set].front();
        m_type1Steps[set].push_back(FillRxCalInfoV8(1, first.words[0], record.bytes));
        m_dornType2Steps[set].push_back(FillRxCalInfoV8(2, first.words[1], record.bytes));
        m_usedNames[set].push_back(FillRxUsedInfoV8(1, record.bytes));
        m_dornType2UsedNames[set].push_back(FillRxUsedInfoV8(2, record.bytes));
    }
}

UnitList CMMRfCalRxInfoAgent::FillRxCalInfoV8(uint32_t type, uint32_t count,
                                              const uint8_t* record) {
    if (type == 1) {
        return BuildUnits(m_handleId, kFillV8Name, std::min(count, GetMaxRxSequenceType1Count()),
                          [record](ArbitraryDataContainer& unit, uint32_t i) {
                              AddAs<uint16_t>(unit, 0, Word(record, 388 + 2 * i));
                              AddAs<uint16_t>(unit, 1, Word(record, 408 + 2 * i));
                              AddAs<uint16_t>(unit, 2, Word(record, 428 + 2 * i));
                              AddAs<uint8_t>(unit, 3, record[468 + i]);
                              AddAs<uint8_t>(unit, 4, record[378 + i]);
                              AddAs<uint8_t>(unit, 5, record[448 + 2 * i]);
                              AddAs<uint8_t>(unit, 6, record[449 + 2 * i]);
                              AddAs<MMTST_T1_ELNA_GAIN_NAME_E>(unit, 9, record[478 + 2 * i]);
                              AddAs<MMTST_ILNA_GAIN_NAME_E>(unit, 10, record[479 + 2 * i]);
                          });
    }
    const uint32_t room = m_generationCode == 6 ? kV8Type2Steps : 0;
    return BuildUnits(m_handleId, kFillV8Name, std::min(count, room),
                      [record](ArbitraryDataContainer& unit, uint32_t i) {
                          AddAs<uint16_t>(unit, 0, Word(record, 546 + 2 * i));
                          AddAs<uint16_t>(unit, 1, Word(record, 642 + 2 * i));
                          AddAs<uint16_t>(unit, 2, Word(record, 738 + 2 * i));
                          AddAs<uint8_t>(unit, 4, record[498 + i]);
                          AddAs<uint8_t>(unit, 5, record[834 + 3 * i]);
                          AddAs<uint8_t>(unit, 7, record[835 + 3 * i]);
                          AddAs<uint8_t>(unit, 8, record[836 + 3 * i]);
                          AddAs<MMTST_T2_ELNA_GAIN_NAME_E>(unit, 9, record[978 + 3 * i]);
                          AddAs<MMTST_ILNA_GAIN_NAME_E>(unit, 11, record[979 + 3 * i]);
                          AddAs<MMTST_ILNA_GAIN_NAME_E>(unit, 12, record[980 + 3 * i]);
                      });
}

UnitList CMMRfCalRxInfoAgent::FillRxUsedInfoV8(uint32_t type, const uint8_t* record) {
    if (type == 1) {
        // eLNA index a 0-8 outer, iLNA index b 0-2 inner.
        return BuildUnits(m_handleId, kUsedV8Name, 27,
                          [record](ArbitraryDataContainer& unit, uint32_t n) {
                              const uint8_t* entry = record + 3 * n;
                              AddAs<bool>(unit, 0, entry[0] != 0);
                              AddAs<uint8_t>(unit, 1, n / 3);
                              AddAs<uint8_t>(unit, 2, n % 3);
                              AddAs<MMTST_T1_ELNA_GAIN_NAME_E>(unit, 5, entry[1]);
                              AddAs<MMTST_ILNA_GAIN_NAME_E>(unit, 6, entry[2]);
                          });
    }
    // First index c 0-7 outer, then a 0-2, then b 0-2.
    return BuildUnits(m_handleId, kUsedV8Name, 72,
                      [record](ArbitraryDataContainer& unit, uint32_t n) {
                          const uint8_t* entry = record + kV8Type2Used + 4 * n;
                          AddAs<bool>(unit, 0, entry[0] != 0);
                          AddAs<uint8_t>(unit, 1, n / 9);
                          AddAs<uint8_t>(unit, 3, n / 3 % 3);
                          AddAs<uint8_t>(unit, 4, n % 3);
                          AddAs<MMTST_T2_ELNA_GAIN_NAME_E>(unit, 5, entry[1]);
                          AddAs<MMTST_ILNA_GAIN_NAME_E>(unit, 7, entry[2]);
                          AddAs<MMTST_ILNA_GAIN_NAME_E>(unit, 8, entry[3]);
                      });
}

void CMMRfCalRxInfoAgent::GetMdRxCalInfoV9() {
    Log(m_handleId, "%s() m_rat = %d", kV9Name, static_cast<int>(m_rat));
    const uint32_t rat = m_rat == 0 ? 0 : 1;
    for (uint32_t set = 0; set < 2; ++set) {
        std::vector<MMTST_RX_GM_INFO_V9_T> records;
        if (!QueryDynamicMdConfig(m_handle, rat, kV9FirstSetQuery + set, &records)) {
            LogError(m_handleId, "%s: Get rat:%d MdConfig failed", kV9Name,
                     static_cast<int>(m_rat));
        }
        for (const MMTST_RX_GM_INFO_V9_T& record : records) {
            const uint8_t* bytes = record.bytes;
            m_heads[set].push_back({bytes[0], bytes[1]});
            m_stepCounts[set].push_back(
                {{Word(bytes, kV9Type1Part), 0, Word(bytes, kV9Type2Part), 0}});
            const RxGainStepCounts& counts = m_stepCounts[set].back();
            m_type1Steps[set].push_back(FillRxCalInfoV9(1, counts.words[0], bytes + kV9Type1Part));
            m_elvaType2Steps[set].push_back(
                FillRxCalInfoV9(2, counts.words[2], bytes + kV9Type2Part));
            m_usedNames[set].push_back(FillRxUsedInfoV9(bytes + kV9UsedPart));
        }
    }
    std::vector<MMTST_RX_TAS_CAL_GAIN_INFO_V9_T> gains;
    if (!QueryDynamicMdConfig(m_handle, rat, kV9TasCalGainQuery, &gains)) {
        LogError(m_handleId, "%s: Get rat:%d MdConfig failed", kV9Name, static_cast<int>(m_rat));
    }
    for (const MMTST_RX_TAS_CAL_GAIN_INFO_V9_T& gain : gains) {
        // The record has room for four values whatever its count says.
        if (gain.count > kTasCalGainValues) {
            LogWarning(m_handleId, "%s: TAS calibration gain count %u, %u values used", kV9Name,
                       static_cast<unsigned int>(gain.count), kTasCalGainValues);
        }
        m_tasCalGains.push_back(BuildUnits(m_handleId, kV9Name,
                                           std::min<uint32_t>(gain.count, kTasCalGainValues),
                                           [&gain](ArbitraryDataContainer& unit, uint32_t i) {
                                               AddAs<uint8_t>(unit, 0, gain.head[0]);
                                               AddAs<uint8_t>(unit, 1, gain.head[1]);
                                               AddAs<uint8_t>(unit, 2, gain.head[2]);
                                               AddAs<uint8_t>(unit, 3, gain.values[i]);
                                           }));
    }
}

UnitList CMMRfCalRxInfoAgent::FillRxCalInfoV9(uint32_t type, uint32_t count, const uint8_t* steps) {
    uint32_t room = 0;
    if (type == 1) {
        if (GetMaxRxSequenceType1Count() > kV9Type1Steps) {
            ThrowLoggedToolFlowFailure(m_handleId, kFillV9Name,
                                       "GetMaxRxSequenceType1Count exceed expected count");
        }
        room = m_generationCode == 7 ? kV9Type1Steps : 0;
    } else {
        room = m_generationCode == 7 ? kV9Type2Steps : 0;
    }
    // The part: the count, then A, B, C (u16) and the {RXM, RXD} byte, mLNA, iLNA and aeLNA
    // pairs, each an array of the record's step room.
    const size_t n = type == 1 ? kV9Type1Steps : kV9Type2Steps;
    return BuildUnits(m_handleId, kFillV9Name, std::min(count, room),
                      [steps, n](ArbitraryDataContainer& unit, uint32_t i) {
                          const auto pair = [&](size_t array) {
                              return steps + 2 + 2 * n * array + 2 * i;
                          };
                          AddAs<uint16_t>(unit, 0, Word(pair(0), 0));
                          AddAs<uint16_t>(unit, 1, Word(pair(1), 0));
                          AddAs<uint16_t>(unit, 2, Word(pair(2), 0));
                          AddAs<uint8_t>(unit, 3, pair(3)[0]);
                          AddAs<uint8_t>(unit, 13, pair(3)[1]);
                          AddAs<MMTST_MLNA_GAIN_NAME_V9_E>(unit, 5, pair(4)[0]);
                          AddAs<MMTST_MLNA_GAIN_NAME_V9_E>(unit, 14, pair(4)[1]);
                          AddAs<MMTST_ILNA_GAIN_NAME_V9_E>(unit, 6, pair(5)[0]);
                          AddAs<MMTST_ILNA_GAIN_NAME_V9_E>(unit, 15, pair(5)[1]);
                          AddAs<MMTST_AELNA_GAIN_NAME_V9_E>(unit, 16, pair(6)[0]);
                          AddAs<MMTST_AELNA_GAIN_NAME_V9_E>(unit, 17, pair(6)[1]);
                      });
}

UnitList CMMRfCalRxInfoAgent::FillRxUsedInfoV9(const uint8_t* used) {
    return BuildUnits(m_handleId, kUsedV9Name, std::min<uint32_t>(used[0], kV9UsedEntries),
                      [used](ArbitraryDataContainer& unit, uint32_t i) {
                          const uint8_t* entry = used + 1 + 8 * i;
                          AddAs<bool>(unit, 0, true);
                          AddAs<MMTST_MLNA_GAIN_NAME_V9_E>(unit, 1, entry[1]);
                          AddAs<MMTST_ILNA_GAIN_NAME_V9_E>(unit, 2, entry[2]);
                          AddAs<MMTST_AELNA_GAIN_NAME_V9_E>(unit, 9, entry[3]);
                          AddAs<uint8_t>(unit, 10, entry[0]);
                          AddAs<MMTST_MLNA_GAIN_NAME_V9_E>(unit, 11, entry[5]);
                          AddAs<MMTST_ILNA_GAIN_NAME_V9_E>(unit, 12, entry[6]);
                          AddAs<MMTST_AELNA_GAIN_NAME_V9_E>(unit, 13, entry[7]);
                          AddAs<uint8_t>(unit, 14, entry[4]);
                      });
}

namespace {

template <typename List>
uint32_t SizeAt(const List* lists, uint32_t record) {
    return lists != nullptr && record < lists->size()
               ? static_cast<uint32_t>((*lists)[record].size())
               : 0;
}

}  // namespace

const CMMRfCalRxInfoAgent::UnitLists* CMMRfCalRxInfoAgent::Type1Steps(uint32_t set) {
    QueryOnce();
    return set < 2 ? &m_type1Steps[set] : nullptr;
}

const CMMRfCalRxInfoAgent::UnitLists* CMMRfCalRxInfoAgent::Type2Steps(uint32_t set) {
    QueryOnce();
    if (set >= 2) {
        return nullptr;
    }
    return m_generationCode == 7 ? &m_elvaType2Steps[set] : &m_dornType2Steps[set];
}

const CMMRfCalRxInfoAgent::UnitLists* CMMRfCalRxInfoAgent::Type1Used(uint32_t set) {
    QueryOnce();
    return set < 2 ? &m_usedNames[set] : nullptr;
}

const CMMRfCalRxInfoAgent::UnitLists* CMMRfCalRxInfoAgent::Type2Used(uint32_t set) {
    QueryOnce();
    return set < 2 ? &m_dornType2UsedNames[set] : nullptr;
}

uint32_t CMMRfCalRxInfoAgent::GetGainInfoHeadCount(uint32_t set) {
    QueryOnce();
    return set < 2 ? static_cast<uint32_t>(m_heads[set].size()) : 0;
}

bool CMMRfCalRxInfoAgent::GetGainInfoHead(uint32_t set, uint32_t record,
                                          std::array<uint8_t, 2>* head) {
    QueryOnce();
    if (set >= 2 || record >= m_heads[set].size()) {
        return false;
    }
    *head = m_heads[set][record];
    return true;
}

uint32_t CMMRfCalRxInfoAgent::GetStepCountEntryCount(uint32_t set) {
    QueryOnce();
    return set < 2 ? static_cast<uint32_t>(m_stepCounts[set].size()) : 0;
}

bool CMMRfCalRxInfoAgent::GetStepCounts(uint32_t set, uint32_t record, RxGainStepCounts* counts) {
    QueryOnce();
    if (set >= 2 || record >= m_stepCounts[set].size()) {
        return false;
    }
    *counts = m_stepCounts[set][record];
    return true;
}

uint32_t CMMRfCalRxInfoAgent::GetType1StepCount(uint32_t set, uint32_t record) {
    return SizeAt(Type1Steps(set), record);
}

uint32_t CMMRfCalRxInfoAgent::GetType2StepCount(uint32_t set, uint32_t record) {
    return SizeAt(Type2Steps(set), record);
}

uint32_t CMMRfCalRxInfoAgent::GetType1UsedCount(uint32_t set, uint32_t record) {
    return SizeAt(Type1Used(set), record);
}

uint32_t CMMRfCalRxInfoAgent::GetType2UsedCount(uint32_t set, uint32_t record) {
    return SizeAt(Type2Used(set), record);
}

uint32_t CMMRfCalRxInfoAgent::GetTasCalGainListCount() {
    QueryOnce();
    return static_cast<uint32_t>(m_tasCalGains.size());
}

uint32_t CMMRfCalRxInfoAgent::GetTasCalGainCount(uint32_t list) {
    QueryOnce();
    return SizeAt(&m_tasCalGains, list);
}

bool CMMRfCalRxInfoAgent::GetTasCalGainAttribute(uint32_t list, uint16_t index, int32_t key,
                                                 uint8_t* value) {
    QueryOnce();
    return Read(&m_tasCalGains, list, index, 4, key, value);
}

}  // namespace QUORCalibrationLibrary
