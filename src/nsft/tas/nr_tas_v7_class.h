#pragma once
// CNrTasV7Class: the traditional NR FR1 antenna-switching test of NR generations up to 2. It
// walks the phone's TAS verify list: per Tx toggle bandwidth, per test case of that uplink
// bandwidth and per verify entry of the case's band it forces the entry's TAS states,
// connects the tester to the entry's car kits on a multi-port bench and measures the Tx power
// (an entry's Tx path once per case); the Rx test does the same per Rx toggle bandwidth and
// measures both antennas at once. Every result is judged at the end, case by case, against
// its own limits: the case's, or in the car-kit power mode its slot's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/bands/band_tables.h"
#include "items/base/mmrf_basic_tas_class.h"
#include "nsft/tas/lte_tas_class.h"
#include "nsft/tas/nr_tas_v7_rules.h"
#include "nsft/tas/tas_framework.h"

namespace QUORCalibrationLibrary {

class CMmrfNsftRouteAgent;
class NrTasActionStrategy;
class TestFrameworkLogger;

class CNrTasV7Class : public CMmrfBasicTasClass {
  public:
    CNrTasV7Class(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags);
    ~CNrTasV7Class() override;

    const char* GetClassName() const override { return "CNrTasV7Class"; }
    void ParseTasConfig() override;
    void StartTest() override;
    void StartCheck() override;

    const std::vector<nr_tas_v7::TestCase>& TestCases() const { return m_cases; }
    const std::vector<LteTasCheckRow>& CheckRows() const { return m_rows; }

  private:
    void ParseTestCase(const char* section, int number);
    void ParseCarkitSlots(const char* section, nr_tas_v7::TestCase& c);
    void PrintVerifyListInfo() const;
    bool Preset(bool tx, uint8_t bandwidth);
    void PrintPowerByCarkitInfo(const nr_tas_v7::TestCase& c) const;
    void TasTxTestByTestCase(size_t listing, uint8_t bw, nr_tas_v7::TestCase& c);
    void TasTxTestByState(size_t listing, uint8_t bw, nr_tas_v7::TestCase& c,
                          const MMTST_TAS_VERIFY_INFO_T& e);
    void TasRxTestByTestCase(size_t listing, uint8_t bw, nr_tas_v7::TestCase& c);
    void TasRxTestByState(size_t listing, uint8_t bw, nr_tas_v7::TestCase& c,
                          const MMTST_TAS_VERIFY_INFO_T& e);
    void ForceAndConnect(const nr_tas_v7::TestCase& c, const MMTST_TAS_VERIFY_INFO_T& e,
                         const char* method);
    // A failed strategy step of `method`: `code` with the entry's test-case detail.
    void Check(uint32_t answer, int32_t code, const nr_tas_v7::TestCase& c, uint16_t route,
               const MMTST_TAS_VERIFY_INFO_T& e, const char* method);
    bool CheckTx(const nr_tas_v7::TestCase& c, const nr_tas_v7::TxResult& r,
                 const std::string& header);
    bool CheckRx(const nr_tas_v7::TestCase& c, const nr_tas_v7::RxResult& r,
                 const std::string& header);
    std::string PathRow(bool tx, uint16_t route, const std::string& states);
    bool AddCheck(const std::string& header, const char* name, double value, double max,
                  double min);
    // `qualified`: the failing operation's whole qualified name.
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* qualified);

    TasRunFlags m_flags;
    INr3gppInterface m_bands;
    std::vector<MMTST_TAS_VERIFY_INFO_T> m_verifyList;
    std::unique_ptr<TestFrameworkLogger> m_logger;
    std::unique_ptr<NrTasActionStrategy> m_strategy;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;  // built when a generation-6 row asks
    std::vector<nr_tas_v7::TestCase> m_cases;
    std::vector<LteTasCheckRow> m_rows;
    std::vector<uint8_t> m_txBandwidths, m_rxBandwidths;
    bool m_checkResultPerTestCase = true;
    uint8_t m_phyCellId = 1, m_testMprMode = 1;
};

}  // namespace QUORCalibrationLibrary
