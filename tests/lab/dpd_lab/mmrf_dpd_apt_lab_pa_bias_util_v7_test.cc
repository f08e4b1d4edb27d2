// The DPD lab PA-bias utility's configuration, against the CFG texts it is given.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lab/dpd_lab/mmrf_dpd_apt_lab_pa_bias_util_v7.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::LinesWith;

// The lab tuning of route 3: sub-bands 0 to 4, bandwidths 10 and 20 MHz at FE bandwidth 0,
// patterns 0 and 4, power level 0 at 3.0 to 3.4 V in 0.2 V steps, PA-bias group 0 0x10 to
// 0x12.
const char* const kLabCfg =
    "[General DPD Bias Parameter]\n"
    "Instrument_average = 4\n"
    "Power_level = 1,0,0,0,0,0\n"
    "DPD_Bias_Iteration = 2\n"
    "LTE_Manual_Comp_Route = 3\n"
    "LTE_Manual_Subband_Index = 0,1,2,3,4\n"
    "LTE_Search_BW0 = 10,20\n"
    "LTE_Search_pattern = 0,4\n"
    "[LTE Bias Determination Results Settings]\n"
    "Determine_Mode = 1\n"
    "LTE_Tuning_Spec_ACLR = -33.5\n"
    "[LTE DPD Bias Setting]\n"
    "LTE_Comp_Route3_BW0_PA_Bias_Start = 0x10,0x00,0x00,0x00,0x00\n"
    "LTE_Comp_Route3_BW0_PA_Bias_Stop = 0x12,0X00,0x00,0x00,0x00\n"
    "LTE_Comp_Route3_BW0_PA_Bias_Step = 1,0,0,0,0\n"
    "[LTE DPD Voltage Setting]\n"
    "LTE_VCC_Start = 3.0,3.0,3.0,3.0,3.0,3.0\n"
    "LTE_VCC_Tuning_Stop = 3.4,3.4,3.4,3.4,3.4,3.4\n"
    "LTE_VCC_Tuning_Step = 0.2,0.2,0.2,0.2,0.2,0.2\n";

// Every test hands the utility a CFG text and reads back what it parsed. The fixture keeps one
// utility at a time in util_, so each call of Parsed destroys the object that the previous call
// returned.
class DpdLabPaBiasUtilTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void UseIni(const std::string& text) { mmrf_testing::UseIniText(handle_, folder_, text); }

    // Writes the CFG first, then builds a new utility and parses, so no setting carries over from
    // an earlier parse. The returned reference stays valid only until the next Parsed call, so a
    // test must finish with one result before asking for another. The RAT argument selects the key
    // family: the default 16 reads the LTE_ keys, 32 the NR_ keys.
    CMmrfDpdAptLabPaBiasUtilV7& Parsed(const std::string& cfg, uint16_t rat = 16) {
        UseCfg(cfg);
        util_ = std::make_unique<CMmrfDpdAptLabPaBiasUtilV7>(Handle(), static_cast<uint32_t>(Id()),
                                                             rat, 1);
        util_->ParseCalibrationConfig();
        return *util_;
    }

    // Runs Parsed for a CFG that must be rejected and returns the thrown status for the caller to
    // inspect. Only CQuorErrorStatus is caught; an exception of another type leaves the function
    // and fails the test.
    CQuorErrorStatus Refused(const std::string& cfg) {
        try {
            Parsed(cfg);
        } catch (const CQuorErrorStatus& status) {
            return status;
        }
        // A fatal ASSERT cannot be used in a function that returns a value, so acceptance is
        // recorded as a non-fatal failure and a default status goes back to the caller.
        ADD_FAILURE() << "accepted";
        return CQuorErrorStatus();
    }

    // The lab CFG with one line replaced (or added to the section that holds its key).
    static std::string With(const std::string& key, const std::string& line) {
        std::string cfg = kLabCfg;
        // The " = " suffix keeps a key from matching a longer key that merely begins with the same
        // text.
        const size_t at = cfg.find(key + " = ");
        if (at == std::string::npos) {
            // A line whose key is absent lands at the very end of the text, which is inside the
            // last section, [LTE DPD Voltage Setting].
            return cfg + line + "\n";
        }
        // Each line of kLabCfg ends in a newline, so the search succeeds even for the last key.
        // The replacement leaves that newline in place, and the following line stays separate.
        const size_t end = cfg.find('\n', at);
        return cfg.replace(at, end - at, line);
    }

    std::unique_ptr<CMmrfDpdAptLabPaBiasUtilV7> util_;
};

TEST_F(DpdLabPaBiasUtilTest, ReadsTheLabTuningOfOneRoute) {
    CMmrfDpdAptLabPaBiasUtilV7& u = Parsed(kLabCfg);
    const LabCommonSetting& s = u.GetLabCommonSetting();
    EXPECT_EQ(s.instrumentAverage, 4);
    EXPECT_EQ(s.biasIteration, 2);
    ASSERT_EQ(s.manualCompRouteNum, 1);
    EXPECT_EQ(s.manualCompRoute[0], 3);
    for (int v = 0; v < kLabSubBands; ++v) {
        // The index list becomes one flag per sub-band: "0,1,2,3,4" sets flags 0 to 4, and the
        // remaining entries up to kLabSubBands must read 0.
        EXPECT_EQ(s.manualIsNeedSubbandIndex[v], v <= 4 ? 1 : 0) << v;
    }
    // Only LTE_Search_BW0 is present in the CFG, so only front-end bandwidth 0 is switched on.
    EXPECT_EQ(u.GetFebwFlag()[0], 1);
    EXPECT_EQ(u.GetFebwFlag()[1], 0);
    EXPECT_EQ(u.GetFebwFlag()[2], 0);
    ASSERT_EQ(s.manualBwCaseNum[0], 2);
    EXPECT_EQ(s.manualBwCase[0][0], 10.0f);
    EXPECT_EQ(s.manualBwCase[0][1], 20.0f);
    ASSERT_EQ(s.manualPatternCaseNum, 2);
    EXPECT_EQ(s.manualPatternCase[1], 4);
    EXPECT_EQ(s.determineMode, 1);
    EXPECT_EQ(s.specACLR, -33.5);
    // The lab CFG has no UTRA limit, so this is the default, unlike the ACLR limit above, which
    // the CFG sets.
    EXPECT_EQ(s.specUTRA, -39.0);
    EXPECT_EQ(s.txIsManualMode, 0);

    const PowerSetting* levels = u.GetPowerSetting();
    EXPECT_EQ(levels[0].flag, 1);
    // Both ends of the sweep count: 3.0, 3.2 and 3.4 V. In binary floating point (3.4 - 3.0) / 0.2
    // comes out slightly below 2, so a count that simply truncated the quotient would lose the 3.4
    // V step.
    ASSERT_EQ(levels[0].vccCount, 3);
    const double volts[] = {3.0, 3.2, 3.4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(levels[0].vcc[static_cast<size_t>(i)], volts[i], 1e-9);
    }
    // The voltage lists hold values for all six levels, but Power_level switches on level 0 alone,
    // so the others must get no supplies.
    for (int p = 1; p < 6; ++p) {
        EXPECT_EQ(levels[p].flag, 0);
        EXPECT_TRUE(levels[p].vcc.empty());
    }
    EXPECT_EQ(u.GetMaxVccCount(), 3);

    // Group 0 steps through 0x10, 0x11 and 0x12. The other four groups are all zero and add no
    // combinations, which leaves three code words in total.
    EXPECT_EQ(u.GetTotalPaBiasCodeWordNum(), 3);
    // These indices are positions, not route numbers: route 3 is the only configured route and
    // therefore has index 0.
    EXPECT_EQ(u.GetPaBiasCodeWordNum(0, 0), 3);
    EXPECT_EQ(u.GetPaBiasCodeWordNum(0, 1), 0);
    EXPECT_EQ(u.GetPaBiasCodeWord(0, 0, 2)->word[0], 0x12u);
    EXPECT_EQ(LinesWith("m_powerSetting[0].vcc[1] = 3.200000"), 1u);
    // Each value read is logged under its field's name.
    for (const char* line :
         {"m_labCommonSetting.specACLR = -33.500000", "m_labCommonSetting.specEVM = 6.000000",
          "m_labCommonSetting.specSEM = 3.000000", "m_labCommonSetting.specCurrent = 800.000000",
          "m_labCommonSetting.specUTRA = -39.000000",
          "m_vccSetting.vccStart[vccIdx:0] = 3.0000000000",
          "m_vccSetting.vccStop[vccIdx:5] = 3.4000000000",
          "m_vccSetting.vccStep[vccIdx:0] = 0.2000000000",
          "paBiasSetting.paBiasStart[routeIdx:0][febwIdx:0][biasIdx:0] = 10",
          "paBiasSetting.paBiasStop[routeIdx:0][febwIdx:0][biasIdx:0] = 12",
          "paBiasSetting.paBiasStep[routeIdx:0][febwIdx:0][biasIdx:0] = 1"}) {
        // The PA-bias codes are logged in hexadecimal without a prefix, so "= 10" and "= 12" stand
        // for 0x10 and 0x12. Requiring exactly one line also catches a value that is logged twice.
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
    // The reading starts with its name, then the power levels' switches, in the file's order.
    const std::vector<std::string> first = {"CMmrfDpdAptLabPaBiasUtilV7::ParseCalibrationConfig()",
                                            "m_powerSetting[0].flag = 1",
                                            "m_powerSetting[1].flag = 0"};
    size_t at = 0;
    // Skips whatever was logged before parsing began. If the name never appears, at ends up equal
    // to the number of lines and the assertion below stops the test before it indexes past the
    // end.
    while (at < mmrf_testing::g_lines.size() &&
           mmrf_testing::g_lines[at].find(first[0]) == std::string::npos) {
        ++at;
    }
    ASSERT_LT(at + first.size(), mmrf_testing::g_lines.size());
    for (size_t k = 0; k < first.size(); ++k) {
        const std::string& line = mmrf_testing::g_lines[at + k];
        // Only the end of each line is compared, so text in front of the message does not matter.
        EXPECT_EQ(line.compare(line.size() - first[k].size(), first[k].size(), first[k]), 0)
            << line;
    }
}

TEST_F(DpdLabPaBiasUtilTest, MissingKeysTakeTheirDefaults) {
    // The text holds only an unrelated section, so every value checked below comes from a default.
    CMmrfDpdAptLabPaBiasUtilV7& u = Parsed("[Other]\nx = 1\n");
    const LabCommonSetting& s = u.GetLabCommonSetting();
    EXPECT_EQ(s.instrumentAverage, 1);
    EXPECT_EQ(s.biasIteration, 1);
    ASSERT_EQ(s.manualCompRouteNum, 1);
    EXPECT_EQ(s.manualCompRoute[0], 1);
    // The default selection is sub-band 1, not sub-band 0.
    EXPECT_EQ(s.manualIsNeedSubbandIndex[1], 1);
    EXPECT_EQ(s.manualIsNeedSubbandIndex[0], 0);
    EXPECT_EQ(s.manualPatternCaseNum, 1);
    // Bandwidths have no default case, unlike patterns, which default to one. With no case,
    // front-end bandwidth 0 also stays switched off.
    EXPECT_EQ(s.manualBwCaseNum[0], 0);
    EXPECT_EQ(u.GetFebwFlag()[0], 0);
    EXPECT_EQ(s.determineMode, 0);
    EXPECT_EQ(s.specACLR, -36.0);
    EXPECT_EQ(s.specEVM, 6.0);
    EXPECT_EQ(s.specSEM, 3.0);
    EXPECT_EQ(s.specCurrent, 800.0);
    EXPECT_EQ(s.specUTRA, -39.0);
    // No power level in use and no PA-bias group in use.
    EXPECT_EQ(u.GetMaxVccCount(), 0);
    EXPECT_EQ(u.GetTotalPaBiasCodeWordNum(), 0);
}

TEST_F(DpdLabPaBiasUtilTest, ManualTargetPowersAndTheNrKeys) {
    CMmrfDpdAptLabPaBiasUtilV7& lte = Parsed(std::string(kLabCfg) +
                                             "[LTE DPD Bias Tuning TX power Settings]\n"
                                             "LTE_Target_Power_manual = 1\n"
                                             "LTE_DPD_Tx_Power_BW_Full_RB = 21.5,22.5,23.5\n");
    EXPECT_EQ(lte.GetLabCommonSetting().txIsManualMode, 1);
    EXPECT_EQ(lte.GetLabCommonSetting().lteTxFullRb[2], 23.5);
    // Manual mode is on but the partial-allocation key is absent, so its default of 23 dBm
    // applies.
    EXPECT_EQ(lte.GetLabCommonSetting().lteTxPartialRb[0], 23.0);
    EXPECT_EQ(LinesWith("m_labCommonSetting.lteTxFullRb[2] = 23.500000"), 1u);
    EXPECT_EQ(LinesWith("m_labCommonSetting.lteTxPartialRb[0] = 23.000000"), 1u);

    // A shorter list sets only the classes it names; the others stay at zero.
    mmrf_testing::g_lines.clear();
    CMmrfDpdAptLabPaBiasUtilV7& shortList = Parsed(std::string(kLabCfg) +
                                                   "[LTE DPD Bias Tuning TX power Settings]\n"
                                                   "LTE_Target_Power_manual = 1\n"
                                                   "LTE_DPD_Tx_Power_BW_Partial_RB = 20.5\n");
    EXPECT_EQ(shortList.GetLabCommonSetting().lteTxPartialRb[0], 20.5);
    // Defaults apply to a whole key, not to single entries: once the key is present with one
    // value, the missing entries are 0 and not 23.
    EXPECT_EQ(shortList.GetLabCommonSetting().lteTxPartialRb[1], 0.0);
    EXPECT_EQ(shortList.GetLabCommonSetting().lteTxPartialRb[2], 0.0);
    EXPECT_EQ(LinesWith("m_labCommonSetting.lteTxPartialRb[1]"), 0u);

    CMmrfDpdAptLabPaBiasUtilV7& nr = Parsed(
        "[General DPD Bias Parameter]\n"
        "NR_Manual_Comp_Route = 5\n"
        "NR_Search_pattern = 0,1,2,3,4,5,6,7,8\n"
        "NR_pattern = 1\n"
        "[NR DPD Bias Tuning TX power Settings]\n"
        "NR_Target_Power_manual = 1\n"
        "NR_DPD_Tx_Power_Edge_RB = 19,20,21\n",
        32);
    EXPECT_EQ(nr.GetLabCommonSetting().nrPattern, 1);
    // Nine patterns are listed and eight are kept; the surplus entry is dropped without an error.
    EXPECT_EQ(nr.GetLabCommonSetting().manualPatternCaseNum, 8);
    EXPECT_EQ(nr.GetLabCommonSetting().manualCompRoute[0], 5);
    EXPECT_EQ(nr.GetLabCommonSetting().nrTxEdgeRb[1], 20.0);
    // The outer-allocation key is absent, so this is its default, while the edge value above comes
    // from the CFG list.
    EXPECT_EQ(nr.GetLabCommonSetting().nrTxOuterRb[1], 22.0);
    EXPECT_EQ(LinesWith("m_labCommonSetting.nrTxEdgeRb[1] = 20.000000"), 1u);
    EXPECT_EQ(LinesWith("m_labCommonSetting.nrTxOuterRb[1] = 22.000000"), 1u);
}

TEST_F(DpdLabPaBiasUtilTest, BiasTokensReadAsHexOnlyAfterTheirPrefix) {
    // An upper-case prefix is accepted. The middle token has no prefix, so it must read as 0,
    // neither as 26 nor as its leading digit 1.
    std::string cfg = With("LTE_Comp_Route3_BW0_PA_Bias_Start",
                           "LTE_Comp_Route3_BW0_PA_Bias_Start = 0X1A, 1A ,0x05");
    const std::string stop = "LTE_Comp_Route3_BW0_PA_Bias_Stop = 0x12,0X00,0x00,0x00,0x00";
    cfg.replace(cfg.find(stop), stop.size(), "LTE_Comp_Route3_BW0_PA_Bias_Stop = 0x1a,0,0x05");
    CMmrfDpdAptLabPaBiasUtilV7& u = Parsed(cfg);
    const PaBiasSetting& b = u.GetPaBiasSetting();
    EXPECT_EQ(b.paBiasStart[0][0][0], 0x1A);
    EXPECT_EQ(b.paBiasStart[0][0][1], 0);
    EXPECT_EQ(b.paBiasStart[0][0][2], 5);
    EXPECT_EQ(b.paBiasStop[0][0][0], 0x1A);
    EXPECT_EQ(b.paBiasStop[0][0][2], 5);
    // Groups 0 and 2 in use, one value each: one code word (0x1A, 0, 5, 0, 0).
    ASSERT_EQ(u.GetPaBiasCodeWordNum(0, 0), 1);
    // Group 2 has equal start and stop and a step of 0, yet its fixed value 5 must still appear in
    // the code word.
    EXPECT_EQ(u.GetPaBiasCodeWord(0, 0, 0)->word[2], 5u);
}

TEST_F(DpdLabPaBiasUtilTest, SettingsThatWouldRunPastTheirTablesAreRefused) {
    struct Case {
        const char* what;
        std::string cfg;
        const char* keyword;
    };
    // Each case changes one line of a CFG that is otherwise accepted, so the refusal can be traced
    // to that line. For example, 3.0 to 3.4 V in 0.001 V steps would need 401 levels, 0x112 is 274
    // and exceeds 255, and 0x0F lies below the start of 0x10.
    const Case cases[] = {
        {"stop above 5.2 V", With("LTE_VCC_Tuning_Stop", "LTE_VCC_Tuning_Stop = 5.3"),
         "LTE_VCC_Tuning_Stop"},
        {"stop below start on a level in use",
         With("LTE_VCC_Tuning_Stop", "LTE_VCC_Tuning_Stop = 2.9"), "LTE_VCC_Tuning_Stop"},
        {"more levels than the dc2dc table",
         With("LTE_VCC_Tuning_Step", "LTE_VCC_Tuning_Step = 0.001"), "LTE_VCC_Tuning_Step"},
        {"a start of 0 V", With("LTE_VCC_Start", "LTE_VCC_Start = 0.0"), "LTE_VCC_Start"},
        {"sub-band index 20", With("LTE_Manual_Subband_Index", "LTE_Manual_Subband_Index = 0,20"),
         "LTE_Manual_Subband_Index"},
        {"a bias code past a byte",
         With("LTE_Comp_Route3_BW0_PA_Bias_Stop", "LTE_Comp_Route3_BW0_PA_Bias_Stop = 0x112"),
         "LTE_Comp_Route3_BW0_PA_Bias_Stop"},
        {"a PA-bias group sweeping down",
         With("LTE_Comp_Route3_BW0_PA_Bias_Stop", "LTE_Comp_Route3_BW0_PA_Bias_Stop = 0x0F"),
         "route 3 FE bandwidth 0"},
        {"an LTE bandwidth of 50 MHz", With("LTE_Search_BW0", "LTE_Search_BW0 = 10,50"),
         "LTE_Search_BW0"},
        {"a bandwidth without a table row", With("LTE_Search_BW0", "LTE_Search_BW0 = 12"),
         "LTE_Search_BW0"},
        {"LTE pattern 5", With("LTE_Search_pattern", "LTE_Search_pattern = 0,5"),
         "LTE_Search_pattern"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CQuorErrorStatus status = Refused(c.cfg);
        EXPECT_EQ(status.GetCode(), 1002);
        // All refusals share code 1002, so the detail text has to identify the offending key, or
        // the route and bandwidth for a group that sweeps down.
        EXPECT_NE(std::string(status.GetDetail()).find(c.keyword), std::string::npos)
            << status.GetDetail();
    }
    // Log lines accumulate over all the cases, so the checks ask for at least one line rather than
    // an exact count.
    EXPECT_GE(LinesWith("Cannot set LTE_VCC_Tuning_Stop greater than 5.2"), 1u);
    EXPECT_GE(LinesWith("vccStop must be greater than vccStart"), 1u);
}

TEST_F(DpdLabPaBiasUtilTest, TargetPowersFromTheSettingsOrTheIni) {
    CMmrfDpdAptLabPaBiasUtilV7& lte = Parsed(std::string(kLabCfg) +
                                             "[LTE DPD Bias Tuning TX power Settings]\n"
                                             "LTE_Target_Power_manual = 1\n"
                                             "LTE_DPD_Tx_Power_BW_Full_RB = 21,23,25\n"
                                             "LTE_DPD_Tx_Power_BW_Partial_RB = 20,22,24\n");
    double pcc = 0, scc = 0, target = 0;
    // 20 MHz, full allocation (case 16): class 0, one carrier.
    lte.GetTargetTxPower(0, 16, 1, 3, "unused", &pcc, &scc, &target);
    EXPECT_EQ(pcc, 21.0);
    EXPECT_EQ(scc, 21.0);
    EXPECT_EQ(target, 21.0);
    // 25 MHz (20 + 5 MHz), full allocation (case 22) at 23 dBm.
    lte.GetTargetTxPower(0, 22, 1, 3, "unused", &pcc, &scc, &target);
    // The total is divided by bandwidth share: 23 + 10 log10(20/25) = 22.0309 dBm for the 20 MHz
    // carrier and 23 + 10 log10(5/25) = 16.0103 dBm for the 5 MHz one.
    EXPECT_NEAR(pcc, 22.0309, 1e-9);
    EXPECT_NEAR(scc, 16.0103, 1e-9);
    EXPECT_EQ(target, 23.0);
    // 40 MHz (20 + 20 MHz), a partial case (33 is 35 MHz's last, 34 40 MHz's first).
    lte.GetTargetTxPower(0, 34, 1, 3, "unused", &pcc, &scc, &target);
    // The partial list gives 22 dBm for class 1, and two equal carriers each take half of it,
    // 3.0103 dB less.
    EXPECT_NEAR(pcc, 22.0 - 3.0103, 1e-9);
    EXPECT_NEAR(scc, 22.0 - 3.0103, 1e-9);
    // 100 MHz is class 2.
    lte.GetTargetTxPower(0, 71, 1, 3, "unused", &pcc, &scc, &target);
    EXPECT_EQ(target, 25.0);

    UseIni("[LTE BAND1 DPD]\nPa control prf = 24.5,21.25,18\n");
    // The plain lab CFG does not switch on manual powers, so this utility takes them from the INI.
    // Building it destroys the one lte refers to.
    CMmrfDpdAptLabPaBiasUtilV7& ini = Parsed(kLabCfg);
    ini.GetTargetTxPower(1, 16, 1, 3, "LTE BAND1 DPD", &pcc, &scc, &target);
    // Power level 1 picks the second entry of the list 24.5, 21.25, 18.
    EXPECT_EQ(pcc, 21.25);
    EXPECT_EQ(target, 21.25);
    try {
        // The list has three entries, for levels 0 to 2, so level 3 must be refused rather than
        // read past the end.
        ini.GetTargetTxPower(3, 16, 1, 3, "LTE BAND1 DPD", &pcc, &scc, &target);
        ADD_FAILURE() << "a level past the list was given a power";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 2002);
        EXPECT_NE(std::string(status.GetDetail()).find("LTE BAND1 DPD"), std::string::npos);
    }
    EXPECT_GE(LinesWith("Number of Pa control prf 3"), 1u);
}

TEST_F(DpdLabPaBiasUtilTest, NrTargetPowersAreNeverSplit) {
    CMmrfDpdAptLabPaBiasUtilV7& nr = Parsed(
        "[General DPD Bias Parameter]\n"
        "NR_Manual_Comp_Route = 5\n"
        "[NR DPD Bias Tuning TX power Settings]\n"
        "NR_Target_Power_manual = 1\n"
        "NR_DPD_Tx_Power_Outer_RB = 21,22,23\n"
        "NR_DPD_Tx_Power_Edge_RB = 18,19,20\n",
        32);
    double pcc = 0, scc = 0, target = 0;
    // The same case 22 that is divided between two carriers for LTE gives the whole class 1 outer
    // power, 22 dBm, to the first carrier here and leaves the second at 0.
    nr.GetTargetTxPower(0, 22, 78, 5, "unused", &pcc, &scc, &target);
    EXPECT_EQ(pcc, 22.0);
    EXPECT_EQ(target, 22.0);
    EXPECT_EQ(scc, 0.0);
    // 3 MHz's last case is no full allocation for NR: the edge power.
    nr.GetTargetTxPower(0, 2, 78, 5, "unused", &pcc, &scc, &target);
    EXPECT_EQ(pcc, 18.0);
}

TEST_F(DpdLabPaBiasUtilTest, AStopBelowStartOnALevelNotInUseIsNotSwept) {
    // Level 0 still sweeps 3.0 to 3.4 V. The other levels would run from 3.0 down to 2.0 V, but
    // they are switched off, so the CFG is accepted; the same order on level 0 is refused.
    CMmrfDpdAptLabPaBiasUtilV7& u =
        Parsed(With("LTE_VCC_Tuning_Stop", "LTE_VCC_Tuning_Stop = 3.4,2.0,2.0,2.0,2.0,2.0"));
    EXPECT_EQ(u.GetPowerSetting()[0].vccCount, 3);
    EXPECT_TRUE(u.GetPowerSetting()[1].vcc.empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
