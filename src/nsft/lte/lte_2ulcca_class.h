#pragma once
// CLteNsft2UlCCAClass: the LTE transmitter test on two contiguous uplink carriers of one band
// at once. It reads its own "LTE NSFT CCA Test Case_<n>" sections, and for each test case, each
// path the case's Tx route supports, each power step and each of four measurements it sets the
// instrument up, starts the phone's two-carrier PUSCH, fetches one result and stops the phone
// again; StartCheck judges the results against the LTE NSFT Tx limits. CLteNsft2UlCCAV3Class
// is the form of list-mode generation 3 (no stop between test cases, the downlink named on
// every carrier, the generation-3 route groups); CLteNsft2UlCCAV5Class is the form of
// generation 4 (the V5 route kinds, the ports
// of the route's car kit, the 84-byte PUSCH); CLteNsft2UlCCAV7Class the form of generation 5
// and above (the Tx routes of the multi-mode route list, a route serving several bandwidths
// taken for the carrier pair).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/base/lte/lte_interface.h"
#include "nsft/lte/lte_2ulcca_rules.h"
#include "nsft/lte/lte_nsft_class.h"

namespace QUORCalibrationLibrary {

class CMmrfCarkitMappingAgent;

class CLteNsft2UlCCAClass : public CLteNsftClass {
  public:
    // `setToolUsage`: the phone's LTE tool usage is 5 while the test cases run, 6 after.
    CLteNsft2UlCCAClass(IItemHandle* owner, uint32_t handleId, bool setToolUsage = true,
                        bool constructVirtualBases = true);
    ~CLteNsft2UlCCAClass() override;

    const char* GetClassName() const override { return "CLteNsft2UlCCAClass"; }

    // The common settings, the route tables and the test cases; a failure is a status (the
    // test cases' own failures 3000).
    void ParseNsftConfig() override;
    // Every test case of the list; the results of an earlier try are dropped first.
    void StartTest() override;
    // Judges every result; 4000 after all are reported when any failed.
    void StartCheck() override;

    const std::vector<Lte2UlCcaTestCase>& CcaTestCases() const { return m_ccaCases; }
    const std::vector<Lte2UlCcaTxResult>& CcaResults() const { return m_ccaResults; }

  protected:
    virtual void ResetTestMode();
    virtual Lte2UlCcaDownlinkFill DownlinkFill() const {
        return Lte2UlCcaDownlinkFill::kWhenCarrierSearch;
    }
    // The Tx path table and the route flags: bit 0 a route of the Tx table, bit 2 of the first
    // route group (path 2), bit 1 of the second, bit 3 of both (path 3).
    virtual void ParseTrxCaInfoForTxRoute();
    virtual void SwitchPortAndCableLoss(const Lte2UlCcaTestCase& testCase);
    virtual void ExecuteNsftDutCmd(const ErfTxPusch2UlRequest& request);
    [[noreturn]] void Fail2Ul(int32_t code, const std::string& detail, const char* method);
    void StopTestMode();

    LteCompensationRouteTable m_txPathTable{};
    LteRouteFlags m_routeFlags{};
    // The report section the result lines go to.
    const char* m_ccaReportSection = "LTE NSFT";

  private:
    void ParseTestCaseConfig();
    Lte2UlCcaTestCase ParseTestCase(int number);
    void ParseTxRouteAndPath(Lte2UlCcaTestCase& testCase) const;
    void ExecuteNsftPlan(const Lte2UlCcaTestCase& testCase);
    void MeasureStep(const Lte2UlCcaTestCase& testCase, uint8_t path, uint8_t step,
                     Lte2UlCcaTxResult& result);
    bool CheckResult(const Lte2UlCcaTestCase& testCase, const Lte2UlCcaTxResult& result);
    void SetToolUsage(uint16_t usage);

    bool m_setToolUsage;
    std::vector<Lte2UlCcaTestCase> m_ccaCases;
    std::vector<Lte2UlCcaTxResult> m_ccaResults;
};

class CLteNsft2UlCCAV3Class : public CLteNsft2UlCCAClass {
  public:
    CLteNsft2UlCCAV3Class(IItemHandle* owner, uint32_t handleId, bool setToolUsage = true,
                          bool constructVirtualBases = true);
    const char* GetClassName() const override { return "CLteNsft2UlCCAV3Class"; }

  protected:
    // A test case starts without stopping the phone's test mode.
    void ResetTestMode() override {}
    Lte2UlCcaDownlinkFill DownlinkFill() const override { return Lte2UlCcaDownlinkFill::kAlways; }
    void ParseTrxCaInfoForTxRoute() override;
};

class CLteNsft2UlCCAV5Class : public CLteNsft2UlCCAV3Class {
  public:
    CLteNsft2UlCCAV5Class(IItemHandle* owner, uint32_t handleId, bool setToolUsage = true,
                          bool constructVirtualBases = true);
    ~CLteNsft2UlCCAV5Class() override;
    const char* GetClassName() const override { return "CLteNsft2UlCCAV5Class"; }

  protected:
    void ParseTrxCaInfoForTxRoute() override;
    // The instrument's ports of the car kit of the test case's Tx route.
    void SwitchPortAndCableLoss(const Lte2UlCcaTestCase& testCase) override;
    void ExecuteNsftDutCmd(const ErfTxPusch2UlRequest& request) override;

    void MarkV5RouteKinds();
    // `read` fills the Tx route table; a refusal, or an exception other than a status, fails
    // 4005 after `failedLine`.
    void ReadTxRoutes(const std::function<bool()>& read, const char* failedLine,
                      const char* method);

  private:
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkits;
};

class CLteNsft2UlCCAV7Class : public CLteNsft2UlCCAV5Class {
  public:
    CLteNsft2UlCCAV7Class(IItemHandle* owner, uint32_t handleId, bool setToolUsage = true,
                          bool constructVirtualBases = true);
    const char* GetClassName() const override { return "CLteNsft2UlCCAV7Class"; }

  protected:
    // The phone's multi-mode Tx route list, at most 40 routes a band; a route that serves more
    // than one bandwidth is a CA route.
    void ParseTrxCaInfoForTxRoute() override;
};

}  // namespace QUORCalibrationLibrary
