#pragma once
// CLteApcCaV5Class: the LTE Tx power item of the fifth carrier-aggregation generation. It keeps
// the third generation's route tables, steps and route-record command and the second's
// reading, checks and arithmetic; it changes the band plan (lte_agc_ca_plan_records.h: a car
// kit on every instrument entry, dummy bands named by the driver), the routes (the fifth
// generation's lists, routes below 150, path kinds normal and CCA), and it knows the routes
// that serve only part of their band: a sub-band of such a route outside the part is measured
// at the part's start frequency and left out of the sub-band evaluation, and the part's start
// and end must be sub-bands of the route's tables. The entries carry no PGA points and the
// file sections no VM and PGA keys. Batches hold 12 pairs, also per car kit; a car kit outside
// the six the instrument has fails with 3000.

#include <cstdint>
#include <vector>

#include "items/base/lte/lte_partial_band_handle_class.h"
#include "items/lte/lte_agc_ca_v5_plan_records.h"
#include "items/lte/lte_apc_ca_v3_class.h"
#include "target/mmrf_carkit_mapping_agent.h"

namespace QUORCalibrationLibrary {

class CLteApcCaV5Class : public CLteApcCaV3Class, public ILtePartialBandHandleClass {
  public:
    static constexpr size_t kCarkits = 6;

    CLteApcCaV5Class(IItemHandle* owner, uint32_t handleId);
    ~CLteApcCaV5Class() override;

    const char* GetClassName() const override { return "CLteApcCaV5Class"; }

    void PopulateInitialValues() override;

    using CLteApcCaV3Class::ArrangeCalibrationPlan;
    using CLteApcCaV3Class::EvaluateCalibrationResult;
    void ArrangeCalibrationPlan(LteFhcCaV5BandPlan& plan, CMmrfCarkitMappingAgent& carkits,
                                bool isRx);
    void EvaluateCalibrationResult(const LteFhcCaV5BandPlan& plan);
    void ArrangeTxCalibraitonPlanByInstrumentLimit(uint16_t pointLimit, uint32_t bandIndex,
                                                   std::vector<LteTxRouteBatch>& batches) override;
    // The band's pairs in batches per car kit (0 to 5), each under the same limits.
    void ArrangeTxCalibraitonPlanByInstrumentLimitByPort(
        uint16_t pointLimit, uint32_t bandIndex, std::vector<LteTxRouteBatch> (&batches)[kCarkits],
        CMmrfCarkitMappingAgent& carkits, bool isRx);

  protected:
    void PreInitCaRouteInformation() override;
    bool HasPgaPoints() const override { return false; }
    bool SkipsSubband(uint16_t band, uint16_t route, uint16_t frequency) override;

  private:
    // The route's partial band when the phone reports partial bands and the route has one.
    bool PartialBandOf(uint16_t route, QUOR_LTE_PARTIAL_BAND_ENTRY* entry) const;
    void ArrangeDutCalibrationPlan(LteFhcCaV5BandPlan& plan);
    void ArrangeInstCalibrationPlan(LteFhcCaV5BandPlan& plan, CMmrfCarkitMappingAgent& carkits,
                                    bool isRx);

    bool m_partialBandsKnown = false;
};

}  // namespace QUORCalibrationLibrary
