#pragma once
// CMMRfTestUnitAgent: the test paths the newest multi-mode RF modems (V8 "Dorn" and V9 "Elva"
// interfaces) offer the non-signalling tests for one RAT: the bands with their Rx-only and
// SUL flags, the Tx test paths and the Rx test paths, one attribute container each, built once
// per agent from the handle's dynamic configuration. Older generations have none.
//
// Band keys (u16): 0 band, 1 Rx-only flag, 2 SUL flag. Test-path keys 0-19: 0 band, 1 verify
// index, 2 FE index, 3 SX index (V8), 4 RF route (u32, V9), 5 FE layout group (V9), 6-7 two
// source words (V9: CID kind, CID), 8-9 start and end frequency (u32), 10 default-path flag,
// 11-13 further source fields; Tx: 14 maximum power per bandwidth (1/32 dB), 15 bandwidth
// count, 16 bandwidths (kHz), 17 paired Rx verify indexes; Rx: 18 paired Tx verify indexes,
// 19 false for an Rx type-1 path, true for a type-2 path. The typed getters answer false for
// a key above 19 or a row not yet counted: callers count first.

#include <cstdint>
#include <vector>

#include "foundation/ports/modem_common_capability.h"
#include "handle_view/item_handle_view.h"
#include "target/mmrf_unit_list.h"

namespace QUORCalibrationLibrary {

class CMMRfTestUnitAgent {
  public:
    // rat: 0 LTE, 1 NR. Sends nothing.
    CMMRfTestUnitAgent(IItemHandle& handle, uint32_t rat);

    // Fills the three lists on the first call of a Dorn or Elva agent.
    void QueryOnce();
    uint32_t GetBandAttributeCount();
    uint32_t GetTxTestPathCount();
    uint32_t GetRxTestPathCount();
    void QueryAndPrint();
    void PrintBandAttribute();
    // 0 Tx, any other value Rx (Rx type-2 paths are not printed).
    void PrintTestPathAttribute(uint32_t direction);

    // One reader per value type: u8, u16, u32, std::vector<uint16_t>, std::vector<uint32_t>.
    template <typename T>
    bool GetTxAttribute(uint16_t row, int32_t key, T* value) {
        return Read(m_txTestPaths, row, key, value);
    }
    template <typename T>
    bool GetRxAttribute(uint16_t row, int32_t key, T* value) {
        return Read(m_rxTestPaths, row, key, value);
    }

    // A band row after a count; null past the end.
    const ArbitraryDataContainer* GetBandAttribute(uint32_t index) const {
        return index < m_bandAttributes.size() ? m_bandAttributes[index].get() : nullptr;
    }
    E_MODEM_GEN_TYPE GetGeneration() const { return m_generation; }

  private:
    struct PathQueries;

    void QueryTxTestPaths();
    void QueryRxTestPaths();
    void GetTRxTestPathAttributeV8(bool isTx);
    void GetTRxTestPathAttributeV9(uint32_t direction);
    void GetRxType2TestPathAttributeV8();
    void GetBandAttributeInfo();
    template <typename Row>
    void FillTestPaths(bool isTx, const PathQueries& queries);
    template <typename T>
    bool Read(const UnitList& list, uint16_t row, int32_t key, T* value) {
        return ReadUnitAttribute(
            list, row, key, kPathKeys, [this] { QueryOnce(); }, value);
    }

    static constexpr int32_t kPathKeys = 20;

    uint32_t m_handleId;
    IItemHandle& m_handle;
    uint32_t m_rat;
    E_MODEM_GEN_TYPE m_generation;
    uint8_t m_queried = 0;
    UnitList m_txTestPaths;
    UnitList m_rxTestPaths;
    UnitList m_bandAttributes;
};

}  // namespace QUORCalibrationLibrary
