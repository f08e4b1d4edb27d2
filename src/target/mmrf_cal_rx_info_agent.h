#pragma once
// CMMRfCalRxInfoAgent: the phone's Rx gain tables for fast-hopping calibration, read once from
// the Rx gain-mode records of the dynamic configuration (V8 "Dorn": one record per set, V9
// "Elva": a list of records per set, plus the TAS calibration gain records) and kept as lists
// of attribute containers: per set and record the type-1 and type-2 gain steps and the used
// gain-name combinations.
//
// Step keys 0-17: 0-2 step words A-C; V8 type 1: 3-4 bytes D, E, 5-6 the step pair, 9 eLNA
// and 10 iLNA gain name; V8 type 2: 4 byte E, 5 F, 7 G, 8 H, 9 eLNA, 11-12 iLNA gain names;
// V9: 3 RXM byte, 5-6 RXM mLNA and iLNA names, 13 RXD byte, 14-15 RXD mLNA and iLNA, 16-17
// RXM and RXD aeLNA. Used keys 0-14: 0 used; V8 type 1: 1-2 eLNA and iLNA index, 5-6 names;
// V8 type 2: 1, 3, 4 the three indexes, 5, 7, 8 names; V9: 1, 2, 9 RXM mLNA, iLNA, aeLNA,
// 10 RXM byte, 11-13 RXD names, 14 RXD byte. TAS calibration gain keys (u8): 0-2 head, 3 value.
// Every getter answers false for a set other than 0 or 1, a record, step or entry the agent
// did not build, or a key outside the table.

#include <array>
#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "target/mmrf_unit_list.h"

namespace QUORCalibrationLibrary {

// The phone's gain-name enumerations: the agent stores the byte the phone sends and does not
// interpret it.
enum MMTST_T1_ELNA_GAIN_NAME_E : uint32_t {};
enum MMTST_T2_ELNA_GAIN_NAME_E : uint32_t {};
enum MMTST_ILNA_GAIN_NAME_E : uint32_t {};
enum MMTST_MLNA_GAIN_NAME_V9_E : uint32_t {};
enum MMTST_ILNA_GAIN_NAME_V9_E : uint32_t {};
enum MMTST_AELNA_GAIN_NAME_V9_E : uint32_t {};

// The step counts of one gain-mode record: V8 {type 1, type 2, two further words}, V9
// {type 1, 0, type 2, 0}.
struct RxGainStepCounts {
    uint16_t words[4];
};

class CMMRfCalRxInfoAgent {
  public:
    // generationCode: 6 (V8) or 7 (V9); any other code reads nothing.
    CMMRfCalRxInfoAgent(IItemHandle& handle, uint32_t rat, uint32_t generationCode = 6);

    void QueryOnce();

    // set: 0 the first record set, 1 the second.
    uint32_t GetGainInfoHeadCount(uint32_t set);
    bool GetGainInfoHead(uint32_t set, uint32_t record, std::array<uint8_t, 2>* head);
    uint32_t GetStepCountEntryCount(uint32_t set);
    bool GetStepCounts(uint32_t set, uint32_t record, RxGainStepCounts* counts);
    // The containers built for a record (0 for one that does not exist).
    uint32_t GetType1StepCount(uint32_t set, uint32_t record);
    uint32_t GetType2StepCount(uint32_t set, uint32_t record);
    uint32_t GetType1UsedCount(uint32_t set, uint32_t record);
    uint32_t GetType2UsedCount(uint32_t set, uint32_t record);
    uint32_t GetTasCalGainListCount();
    uint32_t GetTasCalGainCount(uint32_t list);
    bool GetTasCalGainAttribute(uint32_t list, uint16_t index, int32_t key, uint8_t* value);

    template <typename T>
    bool GetType1StepAttribute(uint32_t set, uint16_t step, int32_t key, T* value,
                               uint32_t record = 0) {
        return Read(Type1Steps(set), record, step, kStepKeys, key, value);
    }
    template <typename T>
    bool GetType2StepAttribute(uint32_t set, uint16_t step, int32_t key, T* value,
                               uint32_t record = 0) {
        return Read(Type2Steps(set), record, step, kStepKeys, key, value);
    }
    // V8 type 1 and V9.
    template <typename T>
    bool GetType1UsedAttribute(uint32_t set, uint16_t index, int32_t key, T* value,
                               uint32_t record = 0) {
        return Read(Type1Used(set), record, index, kUsedKeys, key, value);
    }
    // V8 only.
    template <typename T>
    bool GetType2UsedAttribute(uint32_t set, uint16_t index, int32_t key, T* value,
                               uint32_t record = 0) {
        return Read(Type2Used(set), record, index, kUsedKeys, key, value);
    }

  private:
    using UnitLists = std::vector<UnitList>;
    static constexpr int32_t kStepKeys = 18;
    static constexpr int32_t kUsedKeys = 15;

    void GetMdRxCalInfoV8();
    void GetMdRxCalInfoV9();
    UnitList FillRxCalInfoV8(uint32_t type, uint32_t count, const uint8_t* record);
    UnitList FillRxUsedInfoV8(uint32_t type, const uint8_t* record);
    UnitList FillRxCalInfoV9(uint32_t type, uint32_t count, const uint8_t* steps);
    UnitList FillRxUsedInfoV9(const uint8_t* used);
    uint32_t GetMaxRxSequenceType1Count() const;
    void Clear();

    const UnitLists* Type1Steps(uint32_t set);
    const UnitLists* Type2Steps(uint32_t set);
    const UnitLists* Type1Used(uint32_t set);
    const UnitLists* Type2Used(uint32_t set);
    template <typename T>
    bool Read(const UnitLists* lists, uint32_t record, uint16_t index, int32_t keyCount,
              int32_t key, T* value) {
        if (lists == nullptr || record >= lists->size()) {
            return false;
        }
        return ReadUnitAttribute((*lists)[record], index, key, keyCount, [] {}, value);
    }

    uint32_t m_handleId;
    IItemHandle& m_handle;
    uint32_t m_rat;
    uint32_t m_generationCode;
    uint8_t m_queried = 0;
    std::vector<std::array<uint8_t, 2>> m_heads[2];
    std::vector<RxGainStepCounts> m_stepCounts[2];
    UnitLists m_type1Steps[2];
    UnitLists m_dornType2Steps[2];
    UnitLists m_elvaType2Steps[2];
    UnitLists m_tasCalGains;
    UnitLists m_usedNames[2];
    UnitLists m_dornType2UsedNames[2];
};

}  // namespace QUORCalibrationLibrary
