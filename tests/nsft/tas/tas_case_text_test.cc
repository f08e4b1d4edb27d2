// What a TAS test-case section gives: the power steps (the shortest per-step list decides how
// many), the Rx step and its RSSI window, the bypassed car kits, and the run verdict under the
// check-bypass mask. Every expected figure is read off the CFG text of the case.

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "nsft/tas/tas_case_text.h"
#include "nsft/tas/tas_config_rows.h"
#include "tas_cfg_text.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kSection[] = "LTE TAS Test Case_0";

struct PowerCase {
    const char* keys;  // lines of the test-case section
    std::vector<float> powers;
    std::vector<uint8_t> kits;
    std::vector<bool> evm;
};

TEST(TasCaseText, PowerStepCountIsTheShortestList) {
    const PowerCase table[] = {
        {"", {20, 15, 0}, {0, 1, 2}, {false, false, false}},
        {"Uplink Power(dBm)=23,20\n", {23, 20}, {0, 1}, {false, false}},
        {"EVM Test Bit Map=1\n", {20}, {0}, {true}},
        {"Uplink Power(dBm)=999,20\n", {999, 20}, {0, 1}, {false, false}},
        {"Uplink Carkit Index=4,5\nEVM Test Bit Map=0,3,1\n", {20, 15}, {4, 5}, {false, true}},
        {"Uplink Power Lower Margin(dB)=1\n", {20}, {0}, {false}},
        {"ACLR Test Bit Map=\n", {}, {}, {}},
        {"Uplink Power(dBm)=\n", {}, {}, {}},
        {"Uplink Power(dBm)=1,2,3,4,5,6,7,8,9,10\nUplink Carkit Index=0,1,2,3,4,5,6,7,8,9\n"
         "Uplink Power Upper Margin(dB)=1,1,1,1,1,1,1,1,1,1\n"
         "Uplink Power Lower Margin(dB)=1,1,1,1,1,1,1,1,1,1\n",
         {1, 2, 3, 4, 5, 6, 7, 8},
         {0, 1, 2, 3, 4, 5, 6, 7},
         {false, false, false, false, false, false, false, false}},
    };
    for (const PowerCase& c : table) {
        CfgFile cfg(std::string("[") + kSection + "]\n" + c.keys);
        CQuorErrorStatus status;
        ConfigReader reader(cfg.File(), status, 1002);
        std::vector<TxTestStepCfg> steps;
        TasTxCaseExtra extra;
        EXPECT_EQ(ReadTasPowerSteps(reader, kSection, steps, extra), c.powers.size()) << c.keys;
        std::vector<float> powers;
        std::vector<bool> evm;
        for (const TxTestStepCfg& s : steps) {
            powers.push_back(s.targetPower);
            evm.push_back(s.evmCheck);
            EXPECT_TRUE(s.txPowerCheck);
        }
        EXPECT_EQ(powers, c.powers) << c.keys;
        EXPECT_EQ(extra.stepCarkits, c.kits) << c.keys;
        EXPECT_EQ(evm, c.evm) << c.keys;
    }
}

TEST(TasCaseText, RefusesAPowerThePhoneCannotTake) {
    CfgFile cfg(std::string("[") + kSection + "]\nUplink Power(dBm)=20,200\n");
    CQuorErrorStatus status;
    ConfigReader reader(cfg.File(), status, 1002);
    std::vector<TxTestStepCfg> steps;
    TasTxCaseExtra extra;
    try {
        ReadTasPowerSteps(reader, kSection, steps, extra);
        FAIL() << "200 dBm read";
    } catch (const CQuorErrorStatus& refused) {
        EXPECT_EQ(refused.GetCode(), 1002);
        EXPECT_NE(std::string(refused.GetDetail()).find("Uplink Power(dBm)"), std::string::npos)
            << refused.GetDetail();
    }
}

// The Rx step's cell level is held as a float: one that is no number or that a float cannot
// hold is refused naming the key; any level a float holds is read as written.
TEST(TasCaseText, RefusesACellLevelAFloatCannotHold) {
    for (const char* value : {"1e300", "-3.5e38", "nan", "-inf"}) {
        SCOPED_TRACE(value);
        CfgFile cfg(std::string("[") + kSection + "]\nDownlink Power(dBm)=" + value + "\n");
        CQuorErrorStatus status;
        ConfigReader reader(cfg.File(), status, 1002);
        RxTestStepCfg step;
        try {
            ReadTasRxStep(reader, kSection, 2, step);
            ADD_FAILURE() << "read";
        } catch (const CQuorErrorStatus& refused) {
            EXPECT_EQ(refused.GetCode(), 1002);
            EXPECT_EQ(std::string(refused.GetDetail()),
                      std::string("Section:[") + kSection +
                          "], Keyword:Downlink Power(dBm), value:" + value);
        }
    }
    for (const double dbm : {-140.01, 10.01, -170.0, 3.0e38}) {
        CfgFile cfg(std::string("[") + kSection + "]\nDownlink Power(dBm)=" + std::to_string(dbm) +
                    "\n");
        CQuorErrorStatus status;
        ConfigReader reader(cfg.File(), status, 1002);
        RxTestStepCfg step;
        ASSERT_TRUE(ReadTasRxStep(reader, kSection, 2, step));
        EXPECT_FLOAT_EQ(step.dlPower, static_cast<float>(dbm));
    }
}

TEST(TasCaseText, RxWindowComesFromTheRssiLimits) {
    CfgFile cfg(std::string("[") + kSection +
                "]\nDownlink Power(dBm)=-80\nMax RX RSSI(dBm)=-50\nMin RX RSSI(dBm)=-100\n"
                "[LTE TAS Test Case_1]\nDownlink Power(dBm)=\n[LTE TAS Test Case_2]\nX=1\n");
    CQuorErrorStatus status;
    ConfigReader reader(cfg.File(), status, 1002);
    RxTestStepCfg step;
    ASSERT_TRUE(ReadTasRxStep(reader, kSection, 2, step));
    EXPECT_EQ(step.antMask, 3);
    EXPECT_FLOAT_EQ(step.dlPower, -80.0f);
    EXPECT_TRUE(TasRssiPasses(step, -50.0));
    EXPECT_TRUE(TasRssiPasses(step, -100.0));
    EXPECT_FALSE(TasRssiPasses(step, -49.9));
    EXPECT_FALSE(TasRssiPasses(step, -100.1));
    EXPECT_FALSE(ReadTasRxStep(reader, "LTE TAS Test Case_1", 2, step));
    // Missing keys take -70 dBm within -110 .. -60.
    ASSERT_TRUE(ReadTasRxStep(reader, "LTE TAS Test Case_2", 2, step));
    EXPECT_FLOAT_EQ(step.dlPower, -70.0f);
    EXPECT_TRUE(TasRssiPasses(step, -60.0));
    EXPECT_FALSE(TasRssiPasses(step, -59.9));
}

TEST(TasCaseText, TxPowerWindowAndUnmeasuredPower) {
    TxTestStepCfg step;
    step.targetPower = 20;
    step.powerHighDelta = 2;
    step.powerLowDelta = 1;
    EXPECT_TRUE(TasTxPowerPasses(step, 22.0));
    EXPECT_TRUE(TasTxPowerPasses(step, 19.0));
    EXPECT_FALSE(TasTxPowerPasses(step, 17.0));  // a 3 dB weaker path
    EXPECT_FALSE(TasTxPowerPasses(step, 22.01));
    EXPECT_FALSE(TasTxPowerPasses(step, std::numeric_limits<double>::quiet_NaN()));
}

TEST(TasCaseText, BypassListAndVerdictMask) {
    CfgFile cfg(
        "[Bypass Setting]\nBypassCarkitNumber=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\n"
        "[ShareLibrary Settings]\nby_pass_all_NSFT_checking_failed=0x10\n");
    CQuorErrorStatus status;
    ConfigReader reader(cfg.File(), status, 1002);
    const std::vector<uint8_t> kits = ReadTasBypassCarkits(reader, true);
    ASSERT_EQ(kits.size(), 15u);
    EXPECT_EQ(kits[13], 14);
    EXPECT_EQ(kits[14], 254);
    const uint32_t mask = ReadTasCheckBypassMask(reader);
    EXPECT_EQ(mask, 0x10u);
    EXPECT_EQ(TasCheckVerdict(false, kStepRatLte, 0), 0);
    EXPECT_EQ(TasCheckVerdict(true, kStepRatLte, mask), 0);
    EXPECT_EQ(TasCheckVerdict(true, kStepRatNrFr1, mask), 4000);
    EXPECT_EQ(TasCheckVerdict(true, kStepRatLte, 0x20), 4000);
    EXPECT_EQ(TasCheckVerdict(true, kStepRatNrFr1, 0x20), 0);

    CfgFile none("[Other]\nX=1\n");
    ConfigReader plain(none.File(), status, 1002);
    EXPECT_TRUE(ReadTasBypassCarkits(plain, false).empty());
    EXPECT_EQ(ReadTasCheckBypassMask(plain), 0u);

    CfgFile bad("[ShareLibrary Settings]\nby_pass_all_NSFT_checking_failed=0x1G\n");
    ConfigReader refusing(bad.File(), status, 1002);
    EXPECT_THROW(ReadTasCheckBypassMask(refusing), CQuorErrorStatus);
}

// Sections 0..250 that exist and pass the filter; band 40 is Rx-only here. The section reader
// of the RAT gives band = 100 + n so each case shows where it came from.
TasCaseScope Scope() {
    TasCaseScope scope;
    scope.rxOnlyBands = {140};
    scope.readHead = [](const char* section, TestcaseHead& head, bool) {
        const std::string name(section);
        head.bandNo = static_cast<uint16_t>(100 + std::stoi(name.substr(name.rfind('_') + 1)));
        head.bandwidthList = {50};
    };
    return scope;
}

std::string Sections(const std::vector<int>& numbers, const char* keys) {
    std::string text;
    for (int n : numbers) {
        text += "[LTE TAS Test Case_" + std::to_string(n) + "]\n" + keys;
    }
    return text;
}

TEST(TasCaseText, SectionsFilterAndRxOnlyBands) {
    const char* keys =
        "Uplink Frequency(1KHz)=1950000\nDownlink Frequency(1KHz)=2140000\n"
        "Downlink Power(dBm)=-75\n";
    CfgFile cfg(Sections({0, 3, 7, 40, 250, 251}, keys) +
                "[LTE TAS Test Case_9]\nUplink Frequency(1KHz)=1950000\n"
                "Downlink Frequency(1KHz)=2140000\nUplink Power(dBm)=\nDownlink Power(dBm)=\n");
    CQuorErrorStatus status;
    ConfigReader reader(cfg.File(), status, 1002);
    TasCases cases;
    ReadTasTestcases(*cfg.File(), reader, Scope(), cases);
    std::vector<int> tx, rx;
    for (const TxTestcase& t : cases.tx)
        tx.push_back(t.testCaseNo);
    for (const RxTestcase& r : cases.rx)
        rx.push_back(r.testCaseNo);
    // 251 is past the last section; 40's band is Rx-only; 9 has no power and no downlink power.
    EXPECT_EQ(tx, (std::vector<int>{0, 3, 7, 250}));
    EXPECT_EQ(rx, (std::vector<int>{0, 3, 7, 40, 250}));
    ASSERT_EQ(cases.txExtras.size(), 4u);
    EXPECT_EQ(cases.tx[1].testCaseIndex, 1);
    EXPECT_EQ(cases.rx[3].testCaseIndex, 3);
    // LTE carriers in 100 kHz units.
    EXPECT_EQ(cases.tx[0].ulFrequency, 19500u);
    EXPECT_EQ(cases.tx[0].frequency, 19500u);
    EXPECT_EQ(cases.rx[0].frequency, 21400u);
    EXPECT_EQ(cases.txExtras[0].uplinkCid, -1);
    EXPECT_EQ(cases.tx[0].txTestStepCfg.size(), 3u);

    TasCaseScope filtered = Scope();
    filtered.filter = {3, 7};
    filtered.frequencyDivisor = 1;  // NR: kHz
    TasCases only;
    ReadTasTestcases(*cfg.File(), reader, filtered, only);
    ASSERT_EQ(only.tx.size(), 2u);
    EXPECT_EQ(only.tx[0].testCaseNo, 3);
    EXPECT_EQ(only.tx[1].ulFrequency, 1950000u);
    EXPECT_EQ(only.rx.size(), 2u);

    // One direction tested: its cases are read, the other's are not.
    for (const bool txTested : {true, false}) {
        TasCaseScope one = Scope();
        one.tx = txTested;
        one.rx = !txTested;
        TasCases read;
        ReadTasTestcases(*cfg.File(), reader, one, read);
        EXPECT_EQ(read.tx.size(), txTested ? 4u : 0u);
        EXPECT_EQ(read.rx.size(), txTested ? 0u : 5u);
    }
}

TEST(TasCaseText, ACaseWithoutItsCarrierIsRefused) {
    struct Case {
        const char* keys;
        const char* keyword;
    };
    const Case table[] = {
        {"Downlink Power(dBm)=-75\n", "Uplink Frequency(1KHz), Downlink Frequency(1KHz)"},
        // The Tx part has its uplink; the Rx part would send the cell at 0 kHz.
        {"Uplink Frequency(1KHz)=1950000\nDownlink Power(dBm)=-75\n", "Downlink Frequency(1KHz)"},
    };
    for (const Case& c : table) {
        CfgFile cfg(Sections({0}, c.keys));
        CQuorErrorStatus status;
        ConfigReader reader(cfg.File(), status, 1002);
        TasCases cases;
        try {
            ReadTasTestcases(*cfg.File(), reader, Scope(), cases);
            ADD_FAILURE() << c.keys;
        } catch (const CQuorErrorStatus& refused) {
            EXPECT_EQ(refused.GetCode(), 1002);
            EXPECT_EQ(
                std::string(refused.GetDetail()),
                std::string("Section:[LTE TAS Test Case_0], Keyword:") + c.keyword + ", value:0");
        }
    }
    // Only Rx tested and an empty downlink power: the section is simply not a case.
    CfgFile cfg(Sections({0}, "Uplink Frequency(1KHz)=1950000\nDownlink Power(dBm)=\n"));
    CQuorErrorStatus status;
    ConfigReader reader(cfg.File(), status, 1002);
    TasCaseScope rxOnly = Scope();
    rxOnly.tx = false;
    TasCases cases;
    ReadTasTestcases(*cfg.File(), reader, rxOnly, cases);
    EXPECT_TRUE(cases.rx.empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
