#pragma once
// CLteEtDelaySearchV1Class: the oldest LTE ET lab tuning, a non-signalling test. For every band
// slot of the configured range that the phone's ET path-delay check result names, every
// sub-band and every configured Tx configuration (RB index), it steps the phone's ET path group
// delay through a window, measures the Tx power and the E-UTRA ACLR on both sides at each
// delay with the tester and reports per configuration the delay with the lowest worse-side
// ACLR. The window is swept in full, in a fast two-phase search (coarse steps, then around the
// best coarse point) or, in a second run, narrowly around the first run's delays. The two-step
// mode measures per sub-band only the band's widest full allocation and the first RB index
// whose successor does not fit. The GC value of each sub-band comes from the configuration's
// tables. Results go to the report and the log only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "items/base/lte/lte_nsft_interface.h"
#include "lab/lte_lab/lte_et_delay_search_v1_rules.h"
#include "lab/lte_lab/lte_v1_tx_nsft.h"
#include "platform/quor_core_lte_et_records.h"

namespace QUORCalibrationLibrary {

struct LteEtDelaySearchV1Settings {
    bool secondLutSearch = false;
    uint8_t rbIndexStart = 1;
    uint8_t rbIndexEnd = 16;
    uint8_t bandStart = 1;
    uint8_t bandEnd = 1;
    uint8_t subbandStart = 1;
    uint8_t subbandEnd = 8;
    uint8_t subbandCount = 8;
    int8_t delayStart = -5;
    int8_t delayEnd = 5;
    int8_t savedDelayStart = -5;
    int8_t savedDelayEnd = 5;
    uint8_t txStepCount = 3;
    std::array<uint8_t, 5> notSupportedBands{};
    double txPower = 23.0;
    bool maxPowerReduction = true;
    int8_t offsetSearchStep = 1;
    int8_t fastSearch = 0;
    uint8_t rxMeasBandwidth = 2;
    bool firstRunDone = false;
    bool twoStepSearch = false;
    int gcIndex = 1;
    bool anyFddBand = false;
    bool anyTddBand = false;
};

class CLteEtDelaySearchV1Class : public ILteNsftInterface {
  public:
    static constexpr const char* kReportSection = "[LTE ET ACLR SWEEP RESULT]";

    CLteEtDelaySearchV1Class(IItemHandle* owner, uint32_t handleId,
                             bool constructVirtualBases = true);
    ~CLteEtDelaySearchV1Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteEtDelaySearchV1Class"; }
    void StartCheck() override {}
    void StartTest() override;
    void ParseNsftConfig() override;

    void ParseCommonConfig();
    void ParseTestCaseConfig();
    uint32_t StartTxTest();
    void ReportSweepResult();
    void StartEtPathDelaySearch(const lte_v1_lab::LteEtTxTestRecord& record, uint8_t rbIndex,
                                int8_t delay, uint16_t nominalFrequency);

    const LteEtDelaySearchV1Settings& Settings() const { return m_settings; }
    uint8_t BandCount() const { return m_bandCount; }
    uint16_t BandNumber(int b) const { return m_bandNumber[static_cast<size_t>(b)]; }
    uint8_t PathType(int b) const { return m_pathType[static_cast<size_t>(b)]; }
    const std::vector<uint16_t>& SubbandFrequencies(int b) const {
        return m_subbandFreq[static_cast<size_t>(b)];
    }
    double GcValue(int b, int lutPosition) const {
        return m_gcValue[static_cast<size_t>(b)][static_cast<size_t>(lutPosition)];
    }
    int OptimalDelay(int b, int s, int r) const { return m_optimalDelay[Index(b, s, r)]; }
    double BestAclr(int b, int s, int r) const { return m_bestAclr[Index(b, s, r)]; }
    double TxPowerResult(int b, int s, int r, int slot) const {
        return m_txPowerResult[Index(b, s, r) * lte_v1_lab::kEtDelaySlots +
                               static_cast<size_t>(slot)];
    }
    double WorseAclr(int b, int s, int r, int slot) const {
        return m_worseAclr[Index(b, s, r) * lte_v1_lab::kEtDelaySlots + static_cast<size_t>(slot)];
    }
    const std::vector<lte_v1_lab::LteEtTxTestRecord>& TestCases() const { return m_testCases; }

  private:
    using ICommonInterface::m_errorStatus;
    using ICommonInterface::m_handleId;
    using ICommonInterface::m_infoStatus;

    static size_t Index(int b, int s, int r);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    [[noreturn]] void IndexExceeds(int32_t code, const char* line);
    // One measurement of (b, s, r) at `delay` into the window's slot `slot`.
    void MeasureAt(int b, int s, int r, int delay, int slot, lte_v1_lab::LteEtTxTestRecord& record,
                   uint16_t nominalFrequency, LteV1TxNsftBuffers& buffers);
    void SearchDelays(int b, int s, int r, int& firstRunCount, bool fast,
                      lte_v1_lab::LteEtTxTestRecord& record, uint16_t nominalFrequency,
                      LteV1TxNsftBuffers& buffers);
    bool AnyMeasured(int b, int s, int r) const;
    void AddLine(const std::string& line);

    LteV1TxNsft m_tx;
    LteEtDelaySearchV1Settings m_settings;
    LteEtmPathDelayCheckConfirm m_checkResult{};
    std::array<uint8_t, lte_v1_lab::kEtSlots> m_bandList{};
    uint8_t m_bandCount = 0;
    std::array<uint16_t, lte_v1_lab::kEtSlots> m_bandNumber{};
    std::array<uint8_t, lte_v1_lab::kEtSlots> m_pathType{};
    std::array<std::vector<uint16_t>, lte_v1_lab::kEtSlots> m_subbandFreq;
    // The LUT position (0..7) each swept sub-band came from.
    std::array<std::vector<uint8_t>, lte_v1_lab::kEtSlots> m_subbandLut;
    std::array<std::array<double, lte_v1_lab::kEtSubBands>, lte_v1_lab::kEtSlots> m_gcValue{};
    std::array<std::vector<int8_t>, lte_v1_lab::kEtSlots> m_delaySequence;
    std::vector<int8_t> m_firstRunCentre;
    std::vector<double> m_eutraHigh;
    std::vector<double> m_eutraLow;
    std::vector<double> m_worseAclr;
    std::vector<double> m_txPowerResult;
    std::vector<int32_t> m_optimalDelay;
    std::vector<double> m_bestAclr;
    std::vector<lte_v1_lab::LteEtTxTestRecord> m_testCases;
};

}  // namespace QUORCalibrationLibrary
