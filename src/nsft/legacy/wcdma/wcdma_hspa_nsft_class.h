#pragma once
// CWcdmaHspaNsftClass: the WCDMA transmitter test with an HSDPA (mode 0) or HSUPA (mode 1)
// uplink. Per test case ("UMTS FDD HSxPA NSFT Test Case %d") the tester is set for the case's
// 3GPP sub-test, the phone starts its HSPA test mode with the sub-test's DPCCH/DPDCH gains,
// and the tester's maximum power, SEM and ACLR are checked against the case's limits. The
// R99 common settings, ILPC block and start record come from the base class.

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/legacy/wcdma/wcdma_nsft_class.h"
#include "platform/instrument_wcdma_nsft_records.h"

namespace QUORCalibrationLibrary {

struct WcdmaHspaCase {
    bool present = false;
    uint16_t downlinkUarfcn = 0;
    uint16_t uplinkUarfcn = 0;
    uint16_t subTest = 0;
    double inputLossDb = 0, outputLossDb = 0;
    double maxPowerHigh = 0, maxPowerLow = 0, aclr5 = 0, aclr10 = 0;
    double sem[4] = {};
};

class CWcdmaHspaNsftClass : public CWcdmaNsftClass {
  public:
    static constexpr uint8_t kHsdpa = 0;
    static constexpr uint8_t kHsupa = 1;

    CWcdmaHspaNsftClass(IItemHandle* owner, uint32_t handleId, uint8_t mode,
                        bool constructVirtualBases = true);
    ~CWcdmaHspaNsftClass() override;

    const char* GetClassName() const override { return "CWcdmaHspaNsftClass"; }
    void StartCheck() override;
    void StartTest() override;
    void ParseNsftConfig() override;
    void ParseCommonConfig() override;
    void ParseTestCaseConfig() override;

    const WcdmaHspaCase& HspaCase(size_t i) const { return m_hspaCases[i]; }
    const WcdmaHspaStartRequest& HspaStartRecord(size_t i) const { return m_hspaStart[i]; }
    const WcdmaHspaTestCase& TesterRecord(size_t i) const { return m_tester[i]; }
    const WcdmaHspaResult& HspaResult(size_t i) const { return m_hspaResults[i]; }

  private:
    bool Hsupa() const { return m_mode == kHsupa; }
    std::string CaseSection(size_t testCase) const;
    void TesterPresetting();
    void DutStartTestCase(uint32_t testCase);
    bool MaxPowerCheck(uint32_t testCase);
    bool SemCheck(uint32_t testCase);
    bool AclrCheck(uint32_t testCase);
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));

    uint8_t m_mode;
    std::string m_section;
    uint32_t m_codes[11] = {};
    double m_levels[8] = {};
    std::vector<WcdmaHspaCase> m_hspaCases;
    std::vector<WcdmaHspaStartRequest> m_hspaStart;
    std::vector<WcdmaHspaTestCase> m_tester;
    std::vector<WcdmaHspaResult> m_hspaResults;
    alignas(8) WcdmaHspaPreSetting m_preSetting{};
};

}  // namespace QUORCalibrationLibrary
