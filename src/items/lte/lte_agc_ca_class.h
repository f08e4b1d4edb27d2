#pragma once
// CLteAgcCaClass: the LTE Rx path-loss item of a phone with carrier aggregation (first CA
// generation). Each calibration band has up to four CA slots (single band, CA, CA-alt and
// NCCA), each bound by the phone's CA configuration to one phone route; a route block holds
// one loss per frequency and LNA mode (CA type 1, mode 6 being the LNA mode B offset to mode
// 3) or, for NCCA (CA type 2), one per frequency, carrier and (PCC mode, SCC mode) pair.
//
// The item never measures by itself: the CA fast-hopping driver owns it, lets it fill the Rx
// part of every round (lte_agc_ca_plan_records.h) and hands each finished round back. The
// item corrects its route blocks by the phone's RSSI, checks them, writes them to the
// calibration-data file and to the phone (QUOR_ERf_SetPathLossSettingEx_r). Its traditional
// calibration is refused.

#include <cstdint>
#include <string>
#include <vector>

#include "items/lte/lte_agc_ca_plan_records.h"
#include "items/lte/lte_agc_class.h"
#include "items/lte/lte_path_loss_limits.h"
#include "items/lte/route_records.h"
#include "platform/quor_core_lte_rx_ca_records.h"

namespace QUORCalibrationLibrary {

class CQUORCalLteFhcRxRptHelper;

class CLteAgcCaClass : public CLteAgcClass {
  public:
    // The binding of a band's CA slot to a phone route.
    struct CaRouteElement {
        bool valid = false;
        uint8_t band = 0;  // band number
        uint8_t route = 0;
        uint8_t slot = 0;
        uint8_t caType = 0;  // 1 for slots 0..2, 2 for the NCCA slot
        std::string usage;
    };

    CLteAgcCaClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CLteAgcCaClass() override;

    const char* GetClassName() const override { return "CLteAgcCaClass"; }

    uint32_t RunCalibration(bool useInstrument) override;
    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    uint32_t GetCalibrationFrequencyCount(uint8_t bandIndex) override;
    // A band plan is read and filled as the CA round it holds.
    void ArrangeCalibrationPlan(LteFhcBandPlan& plan) override;
    void EvaluateCalibrationResult(const LteFhcBandPlan& plan) override;
    void ArrangeCalibrationPlan(LteFhcCaRound& round);
    void EvaluateCalibrationResult(const LteFhcCaRound& round);
    void CheckCalibrationResultByBand(uint8_t bandIndex);
    // The first CA slot of the band whose element carries the route; 0xFF when none.
    uint8_t GetCaIndexByRoute(uint8_t bandIndex, uint8_t route) const;

    const CaRouteElement& Element(uint8_t bandIndex, uint8_t slot) const {
        return m_elements[bandIndex][slot];
    }
    const CaRouteBlock& RouteBlock(uint8_t route) const { return m_routeBlocks[route]; }
    uint8_t SlotCount() const { return m_slotCount; }

  private:
    void PreInitCaRouteElement();
    void ParseCaPathLossDataInitialValues(const CaRouteElement& element);
    void WriteNvramDataByRoute(uint8_t route, uint8_t caType);
    void ApplyTemperatureOffset(uint8_t route, uint8_t caType);
    void DumpPathLossDataCalibrationData(const CaRouteElement& element);
    void ArrangeDutCalibrationPlan(LteFhcCaRound& round);
    void ArrangeInstCalibrationPlan(LteFhcCaRound& round);
    void EvaluateCaType1CalibrationResult(uint8_t slot, const LteFhcCaRound& round);
    void EvaluateCaType2CalibrationResult(const LteFhcCaRound& round);
    void CheckCaType1CalibrationResult(uint8_t bandIndex, const CaRouteBlock& block,
                                       bool diversity);
    void CheckCaType2CalibrationResult(uint8_t bandIndex, const CaRouteBlock& block,
                                       bool diversity);
    // The cable loss of the sweep's diversity path, which the evaluation adds back (dB).
    double DiversityCableLoss(uint16_t bandNumber, uint16_t dlFrequency);
    // Fails with the code and detail, logged under this class's qualified name.
    [[noreturn]] void Fail(int32_t code, const char* operation, const std::string& detail);
    // Stores a computed entry, failing 4000 with `detail` when it does not fit; the failure is
    // logged under the class's name unless `logged` is false.
    void StoreEntry(int16_t* entry, int64_t value, const char* operation, const char* detail,
                    bool logged = true);
    bool NccaBypassed(size_t carrier, size_t pccMode, size_t sccMode) const;
    // The route named by a result record must be the slot's.
    void CheckResultRoute(const CaRouteElement& element, uint8_t reportedRoute,
                          uint8_t frequencyCount, const char* operation);

    // `body` for each bound CA slot of the band that the run uses, in slot order.
    template <typename Body>
    void ForEachValidSlot(uint8_t bandIndex, Body&& body) const {
        for (uint8_t s = 0; s < m_slotCount; ++s) {
            if (m_elements[bandIndex][s].valid) {
                body(m_elements[bandIndex][s]);
            }
        }
    }

    double m_caDownlinkPower[kLteCaLnaModes] = {};
    double m_caExpectedGain[kLteCaLnaModes] = {};
    bool m_caModeEnabled[kLteCaLnaModes] = {};
    double m_gainUpper[kLteCaLnaModes] = {};
    double m_gainLower[kLteCaLnaModes] = {};
    uint8_t m_skipGainRangeCheck = 0;
    uint8_t m_slotCount = 1;
    LtePathLossLimits m_nccaLimits{LtePathLossLimits::Ncca()};
    CaRouteElement m_elements[kLteBandIndexLimit][kLteCaSlots];
    RouteRecords<CaRouteBlock> m_routeBlocks;
    int16_t m_routeTemperatureOffset[kLteCaRoutes][kLtePathLossTemperatures] = {};
};

}  // namespace QUORCalibrationLibrary
