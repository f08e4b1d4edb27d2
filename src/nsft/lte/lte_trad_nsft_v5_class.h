#pragma once
// CLteTradNsftV5Class: the LTE non-signalling test of phone generation 4 run step by step
// instead of in list mode, on the V5 route tables. It adds the waveform type (the instrument's
// preference unless the CFG names one), which selects the TDD configuration and cell identity
// the phone is sent, the instrument's merged-Rx ability, and the Tx update mode (between steps
// and routes the phone's transmission is re-configured instead of restarted). An instrument
// that locks per command cannot serve a step-by-step test and is refused at parse time.

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_v5_class.h"
#include "nsft/lte/lte_trad_nsft_v5_rules.h"

namespace QUORCalibrationLibrary {

class CLteTradNsftV5Class : public CLteNsftV5Class {
  public:
    CLteTradNsftV5Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                        bool constructVirtualBases = true);
    ~CLteTradNsftV5Class() override;

    const char* GetClassName() const override { return "CLteTradNsftV5Class"; }

    // The V5 configuration (with the instrument's settings), the waveform type, then the
    // multi-DUT mode: per-command locking fails 1002 on "Multi Dut Setting". A status thrown
    // on the way passes on unchanged; anything else becomes 3000.
    void ParseNsftConfig() override;
    void GetInstrumentSpecificSetting() override;
    // Extra route segments of the band's Rx routes, without the list mode's partial-band
    // check: routes are tested one by one.
    void ArrangeExtraTestcase(LteNsftBaseTestCase& testCase) override;

    virtual uint8_t GetTddConfig() const;
    virtual uint8_t GetCellId(uint8_t duplexMode) const;
    virtual bool IsPerCommandLockSupported() const { return false; }

    // The Tx test (at every measured bandwidth, each test case route by route and step by
    // step), then the Rx test (each test case route by route); the results of a former run
    // are dropped first.
    void StartTest() override;

    // Tx (lte_trad_nsft_v5_tx.cc).
    using CLteNsftClass::StartTxTest;
    virtual void StartTxTest();
    void TesterPreSettingTraditionalTxTest(uint8_t bandwidth) override;
    // One RF stop, then at every measured bandwidth the presetting and each test case with a
    // Tx band (its ports, then `ExecuteTraditionalTxTest`) into the Tx results.
    void TxTestEveryBandwidth();
    // The ports of a test case's Tx test: the band's own car kit.
    virtual void SwitchTxTestCasePorts(const LteNsftBaseTestCase& testCase);
    // Test case `testCase` at measured bandwidth position `b` into the record: the band's first
    // eight Tx routes, each step of each.
    virtual void ExecuteTraditionalTxTest(const LteNsftBaseTestCase& testCase, size_t b,
                                          LteNsftTxResult& record);
    // The record of test case `testCase` at measured bandwidth position `b`, without routes yet.
    void BeginTxRecord(const LteNsftBaseTestCase& testCase, size_t b, LteNsftTxResult& record);
    // The record's last route, step by step; a route whose partial band leaves out the uplink
    // keeps step count 0.
    void TraditionalTxTestByRoute(const LteNsftBaseTestCase& testCase, size_t b,
                                  LteNsftTxResult& record);
    void MeasureTxByStep(const LteNsftBaseTestCase& testCase, size_t b, size_t routePosition,
                         uint16_t route, uint8_t step, double powerDbm,
                         LteNsftTxResultBlock& block);
    virtual void SetupTxInstSetting(const LteNsftBaseTestCase& testCase, size_t b, uint8_t step,
                                    LteNsftTxMeasureConfig& request);
    virtual QUOR_RESULT ExcuteDutTxCmd(const LteTxPuschV5Form& request);
    void ExcuteSetTxCfgCmd(const ErfTxCfgUpdateReq& request);
    // Up to five fetches of step k; false when the instrument answered -1 or only blank
    // figures (all 0, or all 999) five times.
    bool FetchInstResultByStep(const LteNsftTxMeasureConfig& request, uint8_t step,
                               LteNsftTxResultBlock& block);

    // Rx (lte_trad_nsft_v5_rx.cc).
    void StartRxTest() override;
    virtual void TesterPreSettingTraditionalRxTest();
    void TesterRxTestCaseSettingSyncTest(const LteNsftBaseTestCase& testCase) override;
    void StartRxTraditionalTest(const LteNsftBaseTestCase& testCase) override;
    using CLteNsftV5Class::DutRxTestCaseSyncTest;
    void DutRxTestCaseSyncTest(const LteNsftBaseTestCase& testCase, bool path0, bool path1,
                               uint16_t route) override;
    virtual QUOR_RESULT ExcuteMixRxCmd(const LteMixRxCaV5Request& request);
    // The generation-5 report, in the form the route's Rx steps average (RSSI per resource
    // block of the bandwidth the last mixed Rx start asked for).
    QUOR_RESULT GetMixRxReport(LteMixRxCaV2Report& report) override;

    // Checks: the Tx results of every measured bandwidth (later route segments have none), the
    // Rx results of every test case.
    bool StartRxCheck() override;
    bool StartTxCheck() override;

    uint8_t WaveformType() const { return m_waveformType; }
    bool TxUpdateMode() const { return m_txUpdateMode; }
    uint8_t MergedRxFlag() const { return m_mergedRx; }

  protected:
    void TakeSpecificSettings(const LteNsftSpecificSettings& settings) override;
    // Before each measured Rx route: the Rx port of the route's main car kit and its loss.
    void PrepareRxRoute(const LteNsftBaseTestCase& testCase, uint16_t route) override;
    void StartTraditionalRxTestCheck(bool& fail) override;
    // The record without the routes whose partial band leaves out the case's downlink.
    LteNsftRxResult HeardRoutes(const LteNsftBaseTestCase& testCase, const LteNsftRxResult& result);
    // Later route segments carry no Tx result.
    bool IsTestCaseBandwidth(const LteNsftBaseTestCase& testCase, uint8_t b) const override;
    // The step's power judged around the route's own maximum where the phone gives one per
    // route, else around the target (at most 23 dBm off the high-power routes).
    std::vector<lte_nsft_v2::CheckEntry> TxStepCheckRows(const LteNsftBaseTestCase& testCase,
                                                         const LteNsftTxResult& result,
                                                         size_t route, uint8_t bandwidth,
                                                         uint8_t step) const override;
    // The rows name that same power.
    void LabelTxStepPower(const LteNsftBaseTestCase& testCase, uint16_t route, uint8_t bandwidth,
                          uint8_t step) override;
    double ExpectedTxDbm(const LteNsftBaseTestCase& testCase, uint16_t route, uint8_t bandwidth,
                         uint8_t step, bool logCap) const;
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* method);
    uint16_t TxDownlink(const LteNsftBaseTestCase& testCase);

    [[noreturn]] void Refuse(int32_t code, const std::string& detail);

    uint8_t m_waveformType = 1;
    bool m_txUpdateMode = true;
    uint8_t m_mergedRx = 0;
    // The bandwidth of the last mixed Rx start: the report's RSSI is over that channel.
    uint8_t m_mixRxBandwidth = 0;
    // What the phone's transmission is doing within the test case under test.
    lte_trad_nsft_v5::TxStepSequencer m_sequencer{true};
};

}  // namespace QUORCalibrationLibrary
