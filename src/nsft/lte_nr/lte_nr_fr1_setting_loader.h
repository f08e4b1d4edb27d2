#pragma once
// LteNrFr1SettingLoader: stage 1 as the LTE sync-free and the NR FR1 list-mode frameworks
// share it. It walks the RAT's test-case sections and reads each Tx case's power steps
// (target power, margins, the nine check bit maps, step times) and each Rx case's downlink
// power steps and sensitivity settings into the two test-case lists every later stage reads.
// The framework's own loader supplies the band, measurement and frequency readers of a case.
//
// Results are 0 for success; a failure leaves its cause in the settings' error status. A
// value outside its row is refused with 1002 ("Section:[...], Keyword:..., value:...").

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/config/config_rows.h"
#include "nsft/framework/setting_loader.h"
#include "nsft/lte_nr/lte_nr_test_case_rules.h"

namespace QUORCalibrationLibrary {

// The per-step lists of one Rx section, before the steps are kept or dropped.
struct RxPowerSteps {
    std::vector<float> powers;
    std::vector<uint32_t> antennaMasks;
    std::vector<bool> bler, rssi, snr;
};

class LteNrFr1SettingLoader : public SettingLoader {
  public:
    using SettingLoader::SettingLoader;
    ~LteNrFr1SettingLoader() override = default;

    // Band, duplex mode, bandwidth list and subcarrier spacing of a Tx or Rx case.
    virtual int ParseTestcaseTxBand(TIniFile* cfg, const char* section, TxTestcase& testcase,
                                    TestSettings& settings) = 0;
    // One MCS mode, RB offset and RB length per power step; may lower the step count.
    virtual uint32_t ParseTestcaseTxStepMeasurementSetting(TestSettings& settings, TIniFile* cfg,
                                                           const char* section, int& stepCount,
                                                           std::vector<uint8_t>& mcsModes,
                                                           std::vector<uint16_t>& rbOffsets,
                                                           std::vector<uint16_t>& rbLengths) = 0;
    virtual int ParseTestcaseRxBand(TIniFile* cfg, const char* section, RxTestcase& testcase,
                                    TestSettings& settings) = 0;
    // LTE in 100 kHz units, NR FR1 in kHz.
    virtual uint32_t ParseTestcaseFrequency(TestSettings& settings, TIniFile* cfg,
                                            const char* section, uint16_t band, uint32_t& uplink,
                                            uint32_t& downlink) = 0;

    // Both lists in ascending section number 0 .. maxTestCaseNo, through the filter of the
    // common section. A Tx case of an Rx-only band is not read; a case without a kept step
    // is not listed but still marks the run as having FDD or TDD cases.
    uint32_t ParseTestcase(const uint8_t testFlags[kTestFlagCount], CommonTestInfo& info,
                           TestSettings& settings, TIniFile* cfg, uint32_t maxTestCaseNo,
                           const char* commonSection, const char* sectionFormat, uint32_t rat,
                           TxTestcases& tx, RxTestcases& rx);
    uint32_t ParseTxTestcase(CommonTestInfo& info, TestSettings& settings, TIniFile* cfg,
                             const char* section, TxTestcase& testcase, uint32_t rat,
                             uint16_t testCaseNo, uint16_t testCaseIndex);
    uint32_t ParseRxTestcase(CommonTestInfo& info, TestSettings& settings, TIniFile* cfg,
                             const char* section, RxTestcase& testcase, uint32_t rat,
                             uint16_t testCaseNo, uint16_t testCaseIndex);

    // The target powers, 999 for "max" when the target answers per-route maxima (else 4004
    // and 1); the step count is the number of powers.
    uint32_t ParseTestcaseTxStepPower(TestSettings& settings, TIniFile* cfg, const char* section,
                                      int& stepCount, std::vector<float>& powers);
    // One upper and one lower margin per step at least; always 0.
    uint32_t ParseTestcaseTxStepPowerMargin(TestSettings& settings, TIniFile* cfg,
                                            const char* section, int stepCount,
                                            std::vector<float>& upper, std::vector<float>& lower);
    // The nine maps in the order of the step's check fields; each lowers the step count to
    // the number of its values.
    uint32_t ParseTestcaseTxBitMaps(TIniFile* cfg, const char* section, int& stepCount,
                                    std::array<std::vector<bool>, lte_nr::kTxCheckBitCount>& maps);
    uint32_t ParseTestcaseTxTiming(CommonTestInfo& info, TestSettings& settings, TIniFile* cfg,
                                   const char* section, int stepCount, std::vector<float>& start,
                                   std::vector<float>& update, std::vector<float>& offset);
    // The first key family the section holds any key of, one step per value.
    uint32_t ParseTestcaseRxDownlinkPower(TIniFile* cfg, const char* section, int& stepCount,
                                          RxPowerSteps& steps);
    void ParseTestcaseSfftRxSensitivity(TIniFile* cfg, const char* section, RxTestcase& testcase,
                                        CommonTestInfo& info);

    // The car kits of "Bypass Setting" "BypassCarkitNumber" (at most 14; a value above 255
    // names no car kit and is skipped with a log line), then 254 when the target asks for it.
    void ParseBypassCarkit(TIniFile* cfg, CommonTestInfo& info, TestSettings& settings);
    // Removes test paths from the Tx or Rx route table by the rule the target's attributes
    // allow: FE and default path (SX attribute), else FE and layout group; 3000 without
    // either. 0 on success, 1 with the cause in the settings' status.
    uint32_t ParseAndBypassRoute(TIniFile* cfg, uint32_t rat, bool isTx, TestSettings& settings);
    bool BypassTestPathWithSx(TIniFile* cfg, const char* section, const char* keyPattern,
                              const char* sxOnlyKey, bool isTx, TestSettings& settings);
    bool BypassTestPathWithLayoutGroup(TIniFile* cfg, const char* section, const char* keyPattern,
                                       bool isTx, TestSettings& settings);
    // Every case's band index in the target's bands; 4005 "Band <n> not support" and 1 for
    // the first band the target lacks.
    uint32_t ValidateTestcaseBand(TestSettings& settings, TxTestcases& tx, RxTestcases& rx);
    // Each case takes the test paths of the first route-table entry of its band.
    void SetTestcaseTxRoute(TxTestcases& tx, std::vector<RouteTableEntry> table);
    void SetTestcaseRxRoute(RxTestcases& rx, std::vector<RouteTableEntry> table);

    // What stage 1 loaded, at level 2: both route tables, then every case with its band line
    // and step lists.
    void PrintRouteTable(const TestSettings& settings);
    void PrintTestcases(const TxTestcases& tx, const RxTestcases& rx);
    // The summary lines at level 3: the test mode (RAT and list-mode kind) and the cases.
    void PrintTestModeSummary(const uint8_t testFlags[kTestFlagCount], const CommonTestInfo& info,
                              const TestSettings& settings, const TxTestcases& tx,
                              const RxTestcases& rx);

  private:
    // The values of a list key (the default text when absent), at most one per step index.
    std::vector<double> ListOf(TIniFile* cfg, const ConfigRow& row, const char* section,
                               const char* key, const std::string& fallback,
                               CQuorErrorStatus& status);
};

}  // namespace QUORCalibrationLibrary
