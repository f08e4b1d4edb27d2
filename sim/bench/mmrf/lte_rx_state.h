#pragma once
// The LTE receive state of the bench: per phone the path-loss blocks it holds by band, per DUT
// the instrument's LTE cell (set up, band index, power, DL frequency), which drives the DUT's
// generator.

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_lte_agc_records.h"
#include "platform/quor_core_lte_rx_ca_records.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"
#include "platform/quor_core_lte_rx_records.h"

namespace quorsim {

struct LteCell {
    bool setUp = false;
    std::uint32_t bandIndex = 0;
    double powerDbm = -200.0;
    std::uint16_t dlFrequency = 0;
};

class LteRxState {
  public:
    static LteRxState& Instance();
    void Reset();

    PerHandleStore<std::map<int, QUORCalibrationLibrary::LtePathLossBlock>>& PathLoss() {
        return m_pathLoss;
    }
    PerHandleStore<LteCell>& Cells() { return m_cells; }
    // The CA route blocks the phone holds, by route: the first CA generation's and the
    // route-list generation's.
    PerHandleStore<std::map<int, QUORCalibrationLibrary::CaRouteBlock>>& CaRoutes() {
        return m_caRoutes;
    }
    PerHandleStore<std::map<int, QUORCalibrationLibrary::LteCaV2RouteBlock>>& CaV2Routes() {
        return m_caV2Routes;
    }
    // The third CA generation's route records, a type-1 route's in its first 890 bytes.
    PerHandleStore<std::map<int, QUORCalibrationLibrary::LteCaV3RouteRecord>>& CaV3Routes() {
        return m_caV3Routes;
    }
    // The routes among them whose record is in the type-2 layout (the others are type 1).
    PerHandleStore<std::set<int>>& CaV3Type2Routes() { return m_caV3Type2Routes; }

  private:
    PerHandleStore<std::map<int, QUORCalibrationLibrary::LtePathLossBlock>> m_pathLoss;
    PerHandleStore<LteCell> m_cells;
    PerHandleStore<std::map<int, QUORCalibrationLibrary::CaRouteBlock>> m_caRoutes;
    PerHandleStore<std::map<int, QUORCalibrationLibrary::LteCaV2RouteBlock>> m_caV2Routes;
    PerHandleStore<std::map<int, QUORCalibrationLibrary::LteCaV3RouteRecord>> m_caV3Routes;
    PerHandleStore<std::set<int>> m_caV3Type2Routes;
};

// The loss the phone stores for a path (0 main, 1 diversity) at a DL frequency, temperature
// index and LNA mode; 0 without a block or an entry of that frequency.
int LteStoredLoss(const std::optional<QUORCalibrationLibrary::LtePathLossBlock>& block, int path,
                  std::uint16_t dlFrequency, unsigned int temperatureIndex, int mode);

// The loss (1/32 dB) the phone holds for a single-carrier reading on a named Rx route in its
// third CA generation's record: a path's loss in an LNA mode of the high power mode (a type-2
// route's partial-on loss of its primary carrier) at the listed frequency nearest the DL
// frequency, plus the record's offset of the temperature index. Nothing without a record of
// the route on the band or with no frequency listed.
std::optional<int> LteCaV3HeldLoss(int handle, int band, std::uint16_t route, int path,
                                   std::uint16_t dlFrequency, unsigned int temperatureIndex,
                                   int mode);

}  // namespace quorsim
