#pragma once
// CMmrfNsftRouteAgent: the route questions of the LTE and NR non-signalling tests, answered
// the same way for every modem generation: which routes (Corm) or verify indexes (Dorn,
// Elva) each band has, the attributes of a Tx or Rx test path, the Rx route or index that
// belongs to a Tx one, and the Tx index a pseudo Tx/Rx test of an Rx path uses. Corm answers
// from the RF capability tables and the route relation, Dorn and Elva from the test-unit
// table, where a test path is a verify index.
//
// Every operation reports failure by false after an error line with "[Fail Cause]"; none
// throws on its own. A key that a unit lacks throws what the test-unit table throws.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "target/mmrf_nsft_route_relation.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/mmrf_test_unit_agent.h"

namespace QUORCalibrationLibrary {

// Per band the compensation routes (Corm) or verify indexes (Dorn, Elva): grouped by band
// in order of first appearance, or 35 entries by band position (the compensation route list).
using MmrfNsftRouteInfo = MmrfCompensationRouteList;

class CMmrfNsftRouteAgent {
  public:
    // rat: 6 LTE, 7 NR. Queries the test-unit table once and prints it.
    CMmrfNsftRouteAgent(IItemHandle* handle, int32_t rat);
    virtual ~CMmrfNsftRouteAgent();

    bool GetNsftRouteInfo(bool isTx, uint32_t bypassRouteType, MmrfNsftRouteInfo* info);
    // Dorn and Elva: the verify indexes per band; they also rebuild the verify-index maps.
    // Rx type-2 paths get a base index but no entry in the output.
    bool GetNsftTxVerifyIndexInfo(MmrfNsftRouteInfo* info);
    bool GetNsftRxVerifyIndexInfo(MmrfNsftRouteInfo* info);
    // The position of the verify index's test unit in the table.
    bool GetTxBaseIndex(uint16_t verifyIndex, uint16_t* baseIndex);
    bool GetRxBaseIndex(uint16_t verifyIndex, uint16_t* baseIndex);

    // The attributes of a test path, key by key in key order (keys 0 to 19); the first key
    // that cannot be served stops the request, the keys before it are written.
    bool GetTxTestPathAttribute(uint16_t testPath, const std::map<int32_t, uint16_t*>& request);
    bool GetTxTestPathAttribute(uint16_t testPath, const std::map<int32_t, uint32_t*>& request);
    bool GetRxTestPathAttribute(uint16_t testPath, const std::map<int32_t, uint16_t*>& request);
    bool GetRxTestPathAttribute(uint16_t testPath, const std::map<int32_t, uint32_t*>& request);
    // The Tx verify-index tables (maximum power per bandwidth segment) are lists.
    bool GetTxTestPathAttribute(uint16_t testPath,
                                const std::map<int32_t, std::vector<uint16_t>*>& request);
    bool GetTxTestPathAttribute(uint16_t testPath,
                                const std::map<int32_t, std::vector<uint32_t>*>& request);
    bool GetTestPathAttribute(uint16_t testPath, const std::map<int32_t, uint32_t*>& request,
                              bool isRx);
    bool GetTestPathAttribute(uint16_t testPath, const std::map<int32_t, uint16_t*>& request,
                              bool isRx);

    bool GetTxToRxSyncRoute(uint16_t txTestPath, uint16_t* rxRoute);
    // Rx route -> Tx route (Corm), Rx verify index -> pseudo Tx index (Dorn, Elva).
    bool GetRxToTxPseudoTRxRoute(std::map<uint16_t, uint16_t>* routes);

    int32_t GetModemGeneration() const { return m_generation; }

  private:
    struct VerifyIndexTexts;
    bool BuildVerifyIndexInfo(bool isRx, const VerifyIndexTexts& texts, MmrfNsftRouteInfo* info);
    bool BaseIndex(bool isRx, uint16_t verifyIndex, uint16_t* baseIndex);
    bool IsVerifyIndexGeneration() const;
    bool GetRouteRelationInfo(bool isTx, uint32_t bypassRouteType, MmrfNsftRouteInfo* info);
    template <typename T>
    bool GetPathAttribute(bool isRx, uint16_t row, int32_t key, T* value);
    template <typename T>
    bool TestPathAttribute(bool isRx, uint16_t testPath, const std::map<int32_t, T*>& request);
    bool IsDynamicRxOnlyBand(uint16_t band) const;

    uint32_t m_handleId;
    int32_t m_rat;
    int32_t m_generation;
    IItemHandle* m_handle;
    std::unique_ptr<CMmrfNsftRouteRelation> m_routeRelation;
    std::unique_ptr<CMmrfRfV7CapClass> m_capability;
    std::unique_ptr<CMMRfTestUnitAgent> m_testUnits;  // null without a handle
    std::map<uint16_t, uint16_t> m_txVerifyIndexes;
    std::map<uint16_t, uint16_t> m_rxVerifyIndexes;
};

}  // namespace QUORCalibrationLibrary
