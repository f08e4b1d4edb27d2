#pragma once
// CLteNsftV5Class: the LTE list-mode non-signalling test of phone-interface generation 5. The
// generation-3 plans and phone calls, on the phone's V5 route tables: a route may cover only
// part of its band (it is left out of a test case whose frequency it does not cover, and a
// test case that no route covers fails before anything is sent), a band with more than eight
// Rx routes gets one extra test case per further block of eight, Tx routes without high-power
// support are judged at no more than 23 dBm, and each Tx and Rx reading is corrected by the
// cable-loss offset of its route's car kit.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_v3_class.h"
#include "nsft/lte/lte_nsft_v5_engine.h"
#include "nsft/lte/lte_nsft_v5_rules.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"

namespace QUORCalibrationLibrary {

class CLteNsftV5Class : public CLteNsftV3Class {
  public:
    CLteNsftV5Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                    bool constructVirtualBases = true);
    ~CLteNsftV5Class() override;

    const char* GetClassName() const override { return "CLteNsftV5Class"; }

    // The route tables, partial bands and HPUE routes first (every test case is checked
    // against them while it is read), then the base's settings and test cases and the list
    // keys. A status thrown on the way passes on unchanged; anything else becomes 3000.
    void ParseNsftConfig() override;
    void ParseTrxCaInfo() override;
    void ParseTrxCaInfoForTxRoute() override;
    void ParseTrxCaInfoForRxRoute() override;
    // The frequency check of the test case (4005 when no route covers it), then its extra test
    // cases.
    void ArrangeExtraTestcase(LteNsftBaseTestCase& testCase) override;

    // True when the route does not cover the test case's uplink (Tx) or downlink (Rx).
    bool CheckTxPartialRouteFreq(const LteNsftBaseTestCase& testCase, uint16_t route);
    bool CheckRxPartialRouteFreq(const LteNsftBaseTestCase& testCase, uint16_t route);
    bool IsHpueRoute(uint16_t route) const;

  protected:
    // The multi-port items' shared Rx half works on the item's routes, ports and cases.
    friend class LteNsftMpV5RxRun;
    LteNsftV5Engine& Engine() { return *m_engine; }
    // The Tx (Rx) route table as the phone's generation lists it: a phone of the V7 interface
    // (band information of generation 5 and later) through the NSFT route agent, less the
    // routes the CFG bypasses; a phone of the generation-4 layout through its V5 route lists.
    // A table the phone cannot give fails 4005 "Get Tx test path table failed" ("Get Rx ..."),
    // as does one without a single route.
    void ParseRoutesOfGeneration(bool rx);
    // A table read without a single route leaves nothing to test: it fails 4005 with
    // `failure`, the log line naming the table, before any test case is read.
    void RequireRoutes(const LteCompensationRouteTable& table, bool rx, const char* failure,
                       const char* method);
    // The car kits of the phone's routes.
    CMmrfCarkitMappingAgent& Carkits() const { return *m_carkits; }
    LteNsftV2BandInfo BandInfo(const LteNsftBaseTestCase& testCase) override;
    const char* ListStepOwner() const override { return "CLteNsftV5Class"; }
    // The frequency entry's line, then the routes it left out: Tx, then Rx.
    void LogPlacedFrequencyEntry(const LteNsftBaseTestCase& testCase) override;
    const char* CheckOwner() const override { return "CLteNsftV5Class"; }
    // Each Tx route entry's powers raised by the Tx cable-loss offset of the route's car kit.
    void ApplyTxCableLossOffset(const LteNsftV2Plan& plan, LteNsftPlanTxResults& results) override;
    // The base's Tx results; the Rx readings raised by their car kits' Rx offsets, then logged
    // in this class's own form.
    void FillInListModeResults(const LteNsftV2Plan& plan, const LteNsftPlanConfirm& confirm,
                               const LteNsftPlanTxResults& results) override;
    bool TxRowsCarryRoute() const override { return true; }
    // Step mode, Rx: the routes up to the 20th, a route whose partial band
    // leaves out the case's downlink passed over. Each step's diversity readings take the Rx
    // cable loss the instrument gives for the route's two car kits (none on a two-port
    // station); once the route is measured its main readings are raised by the offset of its
    // main car kit, as a list plan's are.
    size_t RxTraditionalRouteLimit() const override { return kLteNsftV5VisitedRoutes; }
    bool KeepsSyncFreeRssiPerResourceBlock() const override { return false; }
    bool IsRxRouteBypassed(const LteNsftBaseTestCase& testCase, uint16_t route) override;
    void RxStepCableLoss(const LteNsftBaseTestCase& testCase, uint16_t route, double& mainDb,
                         double& diversityDb) override;
    void RxRouteMeasured(const LteNsftBaseTestCase& testCase, LteNsftTrxRouteBlock& block) override;
    // Any failure of a step's downlink change ends the run with 5006.
    void ChangeRxStepCellPower(double powerDbm) override;
    void LogRxRouteStep(const LteNsftBaseTestCase& testCase, uint16_t route, uint32_t step,
                        double powerDbm) override;
    // The step-mode mixed Rx of this generation: the CA-mode V5 start (the sync request copied
    // field by field) and its report, whose RSSI is the whole channel's.
    QUOR_RESULT StartMixRx(const LteMixRxCaV2Request& request) override;
    QUOR_RESULT GetMixRxReport(LteMixRxCaV2Report& report) override;
    // The rows name the power the step is judged around.
    void LabelTxStepPower(const LteNsftBaseTestCase& testCase, uint16_t route, uint8_t bandwidth,
                          uint8_t step) override;
    // The step's power judged around what the route can send.
    std::vector<lte_nsft_v2::CheckEntry> TxStepCheckRows(const LteNsftBaseTestCase& testCase,
                                                         const LteNsftTxResult& result,
                                                         size_t route, uint8_t bandwidth,
                                                         uint8_t step) const override;

    // Whether a route the case's frequency entry leaves out is logged: a generation that keeps
    // fewer routes than these logs only those it would have taken.
    virtual bool LogsRouteBypass(const LteNsftBaseTestCase&, bool /*rx*/, uint16_t /*route*/) {
        return true;
    }

  private:
    void CheckPartialBandFreq(const LteNsftBaseTestCase& testCase);
    // The bandwidth of the running mixed Rx: its report's RSSI is given per resource block.
    uint8_t m_mixRxV5Bandwidth = 0;
    // One log line per route left out (`format` takes the route and the frequency).
    void LogBypassed(const char* format, const std::vector<uint16_t>& routes, uint16_t frequency);
    // The same for the routes a frequency entry leaves out that `LogsRouteBypass` keeps
    // (`format` takes the class name first).
    void LogEntryBypassed(const LteNsftBaseTestCase& testCase, bool rx, const char* format,
                          const std::vector<uint16_t>& routes, uint16_t frequency);
    // The routes the last frequency entry built left out, logged once it is placed.
    std::vector<uint16_t> m_entryTxBypassed;
    std::vector<uint16_t> m_entryRxBypassed;
    void ReadV5Routes(uint32_t type, LteCompensationRouteTable& table, const char* failure,
                      const char* method);
    LteNsftV5Excludes ExcludesOf(const LteNsftBaseTestCase& testCase);
    void AddRxCableLoss(LteNsftRxResult& record, uint16_t dlFrequency);
    // The offsets of the route's Rx main and (with `diversity`) diversity car kits onto the
    // steps `measured` keeps.
    template <typename Measured>
    void AddRouteRxCableLoss(uint16_t band, uint16_t dlFrequency, LteNsftTrxRouteBlock& block,
                             Measured measured, bool logSteps, bool diversity = true);

    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkits;
    // The partial bands and HPUE routes the phone reports live in the engine.
    std::unique_ptr<LteNsftV5Engine> m_engine;
};

}  // namespace QUORCalibrationLibrary
