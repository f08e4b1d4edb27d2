#pragma once
// CLteNsftV2MultiPortClass: the V2 list-mode LTE test for an instrument that serves a band's
// main and diversity paths on different ports. The test cases' bands form port groups (one
// Tx/Rx group per Tx port, one diversity group per diversity and Tx port); every measured
// bandwidth runs once per group with only that group's cases, on its ports. A Tx/Rx group
// measures Tx and the main path; a diversity group only the diversity path, whose readings and
// CRC counts join the record the Tx/Rx group made for the same case and bandwidth, so that
// "PRxBER" and "DRxBER" each judge their own path. Every record is kept, ordered by measured
// bandwidth, then test case.

#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_v2_class.h"
#include "nsft/lte/lte_nsft_v2_multiport_rules.h"

namespace QUORCalibrationLibrary {

class CLteNsftV2MultiPortClass : public CLteNsftV2Class {
  public:
    CLteNsftV2MultiPortClass(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                             bool constructVirtualBases = true);

    const char* GetClassName() const override { return "CLteNsftV2MultiPortClass"; }

    // The V2 configuration, then the port groups; anything but a status becomes 3000.
    void ParseNsftConfig() override;
    // The groups of the test cases' bands, in creation order; a band number outside 1-76
    // fails 3000.
    void FillBandSequenceVector();
    const std::vector<LteNsftPortGroup>& PortGroups() const { return m_portGroups; }

    // The V2 run without the phone's default antenna mask, its records then ordered.
    void StartTest() override;
    void TrxTestByBandWidth(size_t bandwidthIndex) override;
    void StartRxOnlyBandTest() override;
    // The plan walk runs on the base's code under this class's name.
    const char* TrxWalkOwner() const override;
    // Every record kept, in measured-bandwidth order, then in test-case order.
    void ModifyTrxResultSequence();

  protected:
    // A group's walk passes the cases of other bands by without a line, and places each of
    // its own without a trial, announcing it first.
    bool IsTestCaseOutsideWalk(const LteNsftBaseTestCase& testCase) const override;
    bool LogsArrangeTrial() const override { return false; }
    // The Tx port and the group's Rx port; the plan says which path it measures.
    void SwitchPlanPorts(LteNsftV2Plan& plan) override;
    bool PlanMeasuresTx() const override { return !m_group.diversity; }
    void FillInListModeResults(const LteNsftV2Plan& plan, const LteNsftPlanConfirm& confirm,
                               const LteNsftPlanTxResults& results) override;
    void FillInRxTraditionalModeResults(const LteNsftV2Plan& plan) override;
    std::vector<lte_nsft_v2::CheckEntry> RxStepCheckRows(const LteNsftBaseTestCase& testCase,
                                                         const LteNsftRxResult& result,
                                                         size_t route,
                                                         uint32_t step) const override;

    // The downlink-only bands' walk runs the step code under this class's name and its own
    // lines: no cable-loss offset, only the group's path stored, 5006 for a downlink level the
    // instrument refuses. A step-mode plan keeps the base's walk and names only its execution.
    const char* RxStepOwner() const override;
    const char* StepPlanLine() const override {
        return "CLteNsftV2MultiPortClass::ExecuteNsftPlanByInstRestriction()";
    }
    void LogRxStepStart(const LteNsftBaseTestCase& testCase, uint32_t step, bool checked) override;
    void LogRxStepIncomplete() override;
    // A Tx/Rx group's step lines carry the main path and its counts, a diversity group's only
    // its own path's readings and counts.
    void LogRxTraditionalHead(const LteNsftRxResult& record,
                              const LteNsftTrxFrequency& entry) override;
    void LogRxTraditionalStep(const LteNsftRxResult& record, const LteNsftTrxFrequency& entry,
                              const LteNsftTrxRouteBlock& block, size_t step) override;
    void ChangeRxStepCellPower(double powerDbm) override;
    void RxStepCableLoss(const LteNsftBaseTestCase& testCase, uint16_t route, double& mainDb,
                         double& diversityDb) override;
    bool ProcessMixRxReport(const LteMixRxCaV2Report& report, double mainOffsetDb,
                            double diversityOffsetDb, uint8_t bandwidth,
                            LteNsftRxStepResult& result) override;

  private:
    // A step walk's diversity readings of `measured` into the record of the same case and
    // bandwidth.
    void MergeDiversity(const LteNsftRxResult& measured, std::vector<LteNsftRxResult>& records,
                        size_t from, const char* method);
    // The record of the same case and bandwidth from `from` on; 3000 when there is none.
    LteNsftRxResult& DiversityRecordOf(const LteNsftRxResult& measured,
                                       std::vector<LteNsftRxResult>& records, size_t from,
                                       const char* method);
    // A diversity list plan's readings into the Tx/Rx group's records, step by step in plan
    // order, each step logged as it joins; the first step that counted no block ends the fill
    // with 3000.
    void MergeDiversityList(const LteNsftV2Plan& plan, const LteNsftPlanConfirm& confirm,
                            const std::vector<LteNsftRxResult>& measured);

    std::vector<LteNsftPortGroup> m_portGroups;
    LteNsftPortGroup m_group;  // the group whose plans run now
    // The first Rx record of the bandwidth run in force: its diversity readings join only the
    // records of the same run, even when a bandwidth is measured twice.
    size_t m_runRxStart = 0;
    bool m_rxOnlyWalk = false;  // the downlink-only bands' walk is running
};

}  // namespace QUORCalibrationLibrary
