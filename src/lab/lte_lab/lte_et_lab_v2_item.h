#pragma once
// LteEtLabV2Item: what the older LTE ET lab items (the ET lab calibration and the ET PA-bias
// lab tuning) share over the ET item they are built on: the phone's ET route table, the
// instrument's presetting for a band, the test point of a route at a centre frequency and its
// downlink, the programming of one path delay, and the phone steps around a point, each logged
// under the item's own name.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/lte/lte_et_v2_class.h"
#include "lab/lte_lab/lte_lab_v2_test_points.h"
#include "platform/quor_core_lte_2ulcca_records.h"

namespace QUORCalibrationLibrary {

class LteEtLabV2Item : public CLteEtV2Class {
  public:
    // One ET route the phone reported: only check state 1 is tuned.
    struct RouteEntry {
        uint32_t state = 0;
        uint16_t band = 0;
        uint16_t route = 0;
        uint16_t path = 0;
    };

    // `extendedRoutes` asks the phone for its extended ET route table (522 positions).
    LteEtLabV2Item(IItemHandle* owner, uint32_t handleId, uint8_t ratIndex, bool extendedRoutes);
    ~LteEtLabV2Item() override;

  protected:
    // The phone's ET route table into `m_targetRoutes`.
    void QueryEtRoutes();
    // The instrument's ET presetting for `band` and its ports on the band's cable loss.
    void PresetInstrument(uint16_t band, bool cca);
    // The test point of `entry` at `centre`, sent at the RB case's power of `powers`.
    lte_lab_v2::TestPoint PointAt(const RouteEntry& entry, uint8_t bandIndex, int rbCase,
                                  uint16_t centre, const lte_lab_v2::CasePowers& powers,
                                  bool rbEdgeIsLeft) const;
    // The downlink the instrument listens on for `point`, by the band's own definition.
    uint16_t PointDownlink(const lte_lab_v2::TestPoint& point, uint8_t bandIndex) const;
    // Programs the ET path delay of the point's route and path.
    void ProgramDelay(const lte_lab_v2::TestPoint& point, int delay);
    // The PUSCH and the stop of the test mode: a refusal fails with 4001.
    void ExecutePuschTxCmd(const ErfTxPusch2UlRequest& request);
    void StopTestMode();

    bool m_extendedRoutes;
    std::vector<RouteEntry> m_targetRoutes;
    std::unique_ptr<CRfPortHandleClass> m_portHandle;
};

}  // namespace QUORCalibrationLibrary
