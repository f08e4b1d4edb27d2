#pragma once
// CMMRfCalUnitAgent: every route of one RAT that fast-hopping calibration can calibrate, as
// calibration base units read once from the handle's dynamic configuration: Tx units (one per
// SX entry and bandwidth on V8 "Dorn", one per bandwidth of a calibration-CID verify row on V9
// "Elva"), Rx type-1 units and, on V8, Rx type-2 units.
//
// Keys 0-22: 0 band, 1 calibration index (V9: CID), 2 bandwidth index, 3 bandwidth (kHz),
// 4-5 frequency limits, 6 SX indexes (V9: RF route) as a u32 list, 7 FE index, 8 default entry,
// 9 further Rx value(s), 10 Rx type-2 entry flag, 11-13 Tx, Rx type-1 and type-2 data block,
// 14 SX list index, 15 multi-coupler route present (V8 Tx) with 16-18 its carkit, state and
// MRX index, 19 verify index, 20 FE layout group, 21-22 the eLNA bytes (V9 Rx type 1).
// The typed getters answer false for a key above 22 or a unit not yet counted.

#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_capability_records.h"
#include "target/mmrf_unit_list.h"

namespace QUORCalibrationLibrary {

// Where the Tx pass of a multi-coupler agent reads the phone's multi-coupler routes: the
// handle's per-RAT multi-coupler route answer (asked anew on every call).
class IMultiCplRouteInfoSource {
  public:
    // rat: 0 LTE, 1 NR. False when the phone has no multi-coupler routes for the RAT.
    virtual bool GetMultiCplRouteInfo(uint32_t rat, std::vector<MMRfMultiCplRouteEntry>* list) = 0;

  protected:
    ~IMultiCplRouteInfoSource() = default;
};

// The handle's own multi-coupler routes (asked of the phone on every call).
class HandleMultiCplRouteSource final : public IMultiCplRouteInfoSource {
  public:
    explicit HandleMultiCplRouteSource(IItemHandle& handle) : m_handle(handle) {}
    bool GetMultiCplRouteInfo(uint32_t rat, std::vector<MMRfMultiCplRouteEntry>* list) override {
        return m_handle.GetMultiCplRouteInfo(rat, list);
    }

  private:
    IItemHandle& m_handle;
};

class CMMRfCalUnitAgent {
  public:
    // generationCode: 6 (V8) or 7 (V9); any other code lists nothing.
    CMMRfCalUnitAgent(IItemHandle& handle, uint32_t rat, uint32_t generationCode = 6);
    // A V8 agent whose Tx units carry the multi-coupler route of their calibration index.
    CMMRfCalUnitAgent(IItemHandle& handle, uint32_t rat, uint8_t multiCoupler,
                      IMultiCplRouteInfoSource& routes);

    void QueryOnce();
    uint32_t GetTxCalUnitCount();
    uint32_t GetRxT1CalUnitCount();
    uint32_t GetRxT2CalUnitCount();

    template <typename T>
    bool GetTxAttribute(uint16_t index, int32_t key, T* value) {
        return Read(m_txUnits, index, key, value);
    }
    template <typename T>
    bool GetRxType1Attribute(uint16_t index, int32_t key, T* value) {
        return Read(m_rxType1Units, index, key, value);
    }
    template <typename T>
    bool GetRxType2Attribute(uint16_t index, int32_t key, T* value) {
        return Read(m_rxType2Units, index, key, value);
    }

  private:
    void GetTxCalBaseUnitInfoV8();
    void GetTxCalBaseUnitInfoV9();
    void GetRxT1CalBaseUnitInfoV8();
    void GetRxT1CalBaseUnitInfoV9();
    void GetRxT2CalBaseUnitInfoV8();
    template <typename T>
    bool Read(const UnitList& list, uint16_t index, int32_t key, T* value) {
        return ReadUnitAttribute(
            list, index, key, 23, [this] { QueryOnce(); }, value);
    }
    template <typename T>
    bool Query(const char* name, uint32_t id, std::vector<T>* rows);

    uint32_t m_handleId;
    IItemHandle& m_handle;
    uint32_t m_rat;
    uint32_t m_generationCode;
    uint8_t m_queried = 0;
    uint8_t m_multiCoupler = 0;
    IMultiCplRouteInfoSource* m_routes = nullptr;
    UnitList m_txUnits;
    UnitList m_rxType1Units;
    UnitList m_rxType2Units;
};

}  // namespace QUORCalibrationLibrary
