// The RVX WiFi calibration item on the simulated bench: its configuration and test cases read
// from the CFG text written here, the control-register dump against the phone's register file
// and the eFuse dump against the phone's eFuse words. Expected codes, details and log texts
// come from the CFG text and the formats of the dumps; register and eFuse values from the
// phone's truth on the bench.

#include "wcn/wifi_rvx_cal_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn/wifi_rvx_rules.h"
#include "wcn_call_sweep.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int32_t kPowerCalFlow = 1;
constexpr int32_t kCrystalTrimFlow = 9;

std::string Common(const std::string& more = "") {
    return "[WIFI TEST Common Settings]\r\n" + more;
}

// Tx cases 1 and 3 of a power calibration: 11ax HE SU on 5 GHz 184 and 36 (6 is no 5 GHz
// channel), antenna 1; HT20 greenfield on 2.4 GHz 1 and 14 (15 is none) with two register
// writes.
std::string PowerCases() {
    return "[WIFI TX CAL Test Case_1]\r\nWIFI TEST Condition = 11AX\r\nWIFI Preamble = HE_SU\r\n"
           "WIFI TEST Channel Type = 5G\r\nWIFI TEST Channel = 184,36,6\r\n"
           "WIFI Rate = MCS0 DCM\r\nWIFI Guard Interval = 2xLTF+1.6us GI\r\n"
           "WIFI CBW = BW20\r\nWIFI DBW = BW20\r\nWIFI TX Power = 18\r\nANT = 1\r\n"
           "Test pass dump CR = on\r\n"
           "[WIFI TX CAL Test Case_3]\r\nWIFI TEST Condition = HT20\r\nWIFI Preamble = HT_GF\r\n"
           "WIFI TEST Channel Type = 2.4G\r\nWIFI TEST Channel = 1,14,15\r\nWIFI Rate = 12\r\n"
           "WIFI Fec Coding Type = BCC\r\nWIFI TX Power = 15.5\r\n"
           "Register Write Enable = 1\r\nRegister Write WFSel = 0,1\r\n"
           "Register Write Offset = 4A0,4A4\r\nRegister Write Value = 1,0x00080600\r\n";
}

// The Rx pair of a crystal trim by Rx: 802.11g on 2.4 GHz 6 on DBDC band 3 with ANT 4, and
// 11ac on 6 GHz 2 with levels beyond the generator's range.
std::string RxPair(int count = 2) {
    std::string text =
        "[WIFI RX Crystal Trim Test Case_1]\r\nVSG power level = 5\r\nANT = 4\r\nDBDC band = 3\r\n"
        "WIFI TEST Channel Type = 2.4G\r\nWIFI TEST Channel = 6\r\nWIFI TEST Condition = 11G\r\n"
        "WIFI Preamble = HE_SU\r\nWIFI Rate = 54\r\nWIFI CBW = BW20\r\nWIFI DBW = BW20\r\n";
    if (count > 1)
        text +=
            "[WIFI RX Crystal Trim Test Case_2]\r\nVSG power level = -140\r\n"
            "WIFI TEST Channel Type = 6G\r\nWIFI TEST Channel = 2\r\nWIFI TEST Condition = 11AC\r\n"
            "WIFI CBW = BW80\r\nWIFI DBW = BW80\r\nStation ID = 7\r\n";
    return text;
}

class WifiRvxCalOnBench : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.commandSet = wcn::WifiCommandSet::kRvx;
        wcn::SetTruth(Id(), truth);
        cal_ = folder_.WideFile("run.cal");
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG record{};
        record.calResultPath = cal_.c_str();
        record.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(record);
    }

    // Reads the configuration; the code and detail of the status it throws, 0 when none.
    int32_t Parse(int32_t wlanCalType) {
        item_ = std::make_unique<CWifiCalRVXClass>(handle_, id_, wlanCalType);
        try {
            item_->ParseTestConfig();
        } catch (const CQuorErrorStatus& status) {
            detail_ = status.GetDetail();
            return status.GetCode();
        }
        return 0;
    }

    // WiFi open and the adapter open, as the calibration has them while it dumps.
    void OpenPhone() {
        ASSERT_EQ(platform::SP_QUOR_WIFI_OPEN_r(Id(), 15000), 0);
        ASSERT_EQ(platform::SP_QUOR_WiFi_RVX_OpenAdapter_r(Id(), 15000), 0);
    }

    std::wstring cal_, results_;
    std::unique_ptr<CWifiCalRVXClass> item_;
    std::string detail_;
};

// ---- Configuration and cases ----

TEST_F(WifiRvxCalOnBench, TxCasesOfAPowerCalibrationHoldTheirCodes) {
    UseCfg(Common("WIFICOTMS = 2\r\nRF port = RF2\r\nAuto dump CR log = ON\r\n") + PowerCases());
    ASSERT_EQ(Parse(kPowerCalFlow), 0) << detail_;
    EXPECT_EQ(item_->CalType(), wifi_rvx_cal::kTxPower);  // the flow's choice over WIFICOTMS
    EXPECT_TRUE(item_->Common().dumpCrLog);
    EXPECT_EQ(item_->Common().rfPort, 2);
    ASSERT_EQ(item_->TxCases().size(), 2u);

    const wifi_rvx_cal::WifiTxCalTestCase& first = item_->TxCases()[0];
    EXPECT_EQ(first.case_index, 1u);
    EXPECT_EQ(first.test_condition, 5u);
    EXPECT_EQ(first.preamble.dll_data, 8u);
    EXPECT_EQ(first.preamble.quor_data, 8u);
    EXPECT_EQ(first.rate.dll_data, 15u);
    EXPECT_EQ(first.rate.quor_data, 0x8000000Fu);
    EXPECT_EQ(first.guard_interval.dll_data, 2u);  // 2xLTF+1.6us after HE SU
    EXPECT_EQ(first.channel_type, 1u);
    ASSERT_EQ(first.channel.count, 2u);
    EXPECT_EQ(first.channel.channels[0], 184u);
    EXPECT_EQ(first.channel.channels[1], 36u);
    EXPECT_EQ(first.channel.channels[2], 0u);
    EXPECT_EQ(wifi_rvx_cal::ChannelToFrequencyKHz(first.channel.channels[0], first.channel_type),
              4920000u);
    EXPECT_EQ(wifi::RvxFreqType(first.channel.channels[0], first.channel_type, 14), 1u);
    EXPECT_EQ(first.ANT, 1);
    EXPECT_EQ(first.NSS, 1);
    EXPECT_DOUBLE_EQ(first.tx_power, 18.0);
    EXPECT_DOUBLE_EQ(first.loss, 1.0);
    EXPECT_DOUBLE_EQ(first.vsa_amplitude_margin, 5.0);
    EXPECT_EQ(first.primary_channel, -1);
    EXPECT_EQ(first.packet_length, 1024);
    EXPECT_EQ(first.fec_coding_type, 1u);
    EXPECT_TRUE(first.PassDumpCR);
    EXPECT_DOUBLE_EQ(first.frequency_tolerance, 1.0);
    EXPECT_DOUBLE_EQ(first.max_frequency_tolerance, 10.0);
    EXPECT_EQ(first.max_calibration_loops, 10);
    EXPECT_EQ(first.register_count, 0u);  // register writes off

    const wifi_rvx_cal::WifiTxCalTestCase& third = item_->TxCases()[1];
    EXPECT_EQ(third.case_index, 3u);
    EXPECT_EQ(third.test_condition, 2u);
    EXPECT_EQ(third.preamble.quor_data, 3u);
    EXPECT_EQ(third.rate.dll_data, 2u);  // "12" is 12 Mbit/s, not 2
    EXPECT_EQ(third.rate.quor_data, 6u);
    ASSERT_EQ(third.channel.count, 2u);
    EXPECT_EQ(third.channel.channels[1], 14u);
    EXPECT_EQ(third.cbw, 1u);  // the default BW40
    EXPECT_EQ(third.fec_coding_type, 0u);
    EXPECT_EQ(third.register_count, 2u);
    EXPECT_EQ(third.register_offset[1], 0x4A4u);
    EXPECT_EQ(third.register_value[1], 0x00080600u);
    EXPECT_EQ(third.wf_count, 2u);
    EXPECT_EQ(LinesWith("m_sWifiTxCalTestCase.size()= 2").size(), 1u);
    EXPECT_EQ(LinesWith("WIFI_Cal_Type = 0").size(), 1u);
}

TEST_F(WifiRvxCalOnBench, AnRxPairOfACrystalTrimByRx) {
    UseCfg(Common("Crystal Trim Type = 2\r\n") + RxPair());
    ASSERT_EQ(Parse(kCrystalTrimFlow), 0) << detail_;
    EXPECT_EQ(item_->CalType(), wifi_rvx_cal::kCrystalTrimRxVector);
    ASSERT_EQ(item_->RxCases().size(), 2u);
    const wifi_rvx_cal::WifiRxCalTestCase& first = item_->RxCases()[0];
    EXPECT_EQ(first.case_index, 1u);
    EXPECT_EQ(first.preamble.quor_data, 1u);  // 802.11g is OFDM whatever the preamble says
    EXPECT_EQ(first.rate.dll_data, 7u);
    EXPECT_EQ(first.rate.quor_data, 11u);
    EXPECT_EQ(first.DBDC_band, 3);  // an Rx case may use band 3
    EXPECT_EQ(first.ANT, 4);
    EXPECT_EQ(first.frame_count, 1000);
    EXPECT_EQ(first.station_id, 1);
    EXPECT_EQ(first.fec_coding_type, 0u);  // BCC below 802.11ax
    EXPECT_DOUBLE_EQ(wifi_rvx_cal::ArrangeRxInstPara(first, 1).vsgPowerDbm, 0.0);
    const wifi_rvx_cal::WifiRxCalTestCase& second = item_->RxCases()[1];
    EXPECT_EQ(second.channel.channels[0], 2u);
    EXPECT_EQ(second.cbw, 2u);
    EXPECT_EQ(second.station_id, 7);
    EXPECT_EQ(second.preamble.quor_data, 4u);  // the default "11AC"
    EXPECT_DOUBLE_EQ(wifi_rvx_cal::ArrangeRxInstPara(second, 1).vsgPowerDbm, -130.0);
    EXPECT_EQ(wifi_rvx_cal::ArrangeRxInstPara(second, 1).frequencyMHz, 5935u);
}

// Each invalid case ends the reading with 1002 and the first violated rule's detail.
TEST_F(WifiRvxCalOnBench, InvalidCasesAreRefusedWithTheirRule) {
    const std::string tx = "[WIFI TX CAL Test Case_1]\r\n";
    const std::string rx1 = "[WIFI RX Crystal Trim Test Case_1]\r\n";
    const std::string rx2 = "[WIFI RX Crystal Trim Test Case_2]\r\nANT = 0\r\n";
    const std::string section = "Section:[WIFI TX CAL Test Case_1], Keyword:";
    const std::string rxSection = "Section:[WIFI RX Crystal Trim Test Case_1], Keyword:";
    const std::string failed = ",Parse WIFI Test config failed";
    struct Row {
        const char* name;
        int32_t flow;
        std::string cfg;
        std::string detail;
        const char* logged;  // the rule's own error line; null when it has none
    };
    const Row rows[] = {
        {"DBDC band 3 on Tx", kPowerCalFlow, tx + "DBDC band = 3\r\n",
         section + "DBDC_band = 3 only support RX Test, value:3",
         "WIFI TX CAL Test Case_1: DBDC_band = 3 only support RX Test"},
        {"CBW and DBW differ, before the 11be rules", kPowerCalFlow,
         tx + "WIFI TEST Condition = 11BE\r\nWIFI Preamble = HE_SU\r\nWIFI CBW = BW80\r\n"
              "WIFI DBW = BW40\r\n",
         section + "CBW and DBW are not the same",
         "WIFI TX CAL Test Case_1: CBW and DBW are not the same"},
        {"BW320 on channel 33", kPowerCalFlow,
         tx + "WIFI TEST Channel Type = 6G\r\nWIFI TEST Channel = 31,33\r\nWIFI CBW = BW320\r\n"
              "WIFI DBW = BW320\r\n",
         section + "incorrect channel for BW320" + failed + ", value:33",
         "WIFI TX CAL Test Case_1: incorrect channel(33) for BW320"},
        {"11be with preamble 8", kPowerCalFlow,
         tx + "WIFI TEST Condition = 11BE\r\nWIFI Preamble = HE_SU\r\n",
         section + "incorrect preamble for 11BE" + failed + ", value:8",
         "WIFI TX CAL Test Case_1: incorrect preamble(8) for 11BE"},
        {"11be MCS14 on 40 MHz", kPowerCalFlow,
         tx + "WIFI TEST Condition = 11BE\r\nWIFI Preamble = EHT_MU_SU\r\nWIFI Rate = MCS14\r\n",
         section + "incorrect CBW for rate" + failed + ", value:14",
         "WIFI TX CAL Test Case_1: incorrect CBW(1) for rate(14)"},
        {"DBDC band 4 on Tx", kPowerCalFlow, tx + "DBDC band = 4\r\n",
         "WIFI TX CAL Test Case_1: incorrect DBDC band(4)", nullptr},
        {"a Tx antenna without a path", kPowerCalFlow, tx + "ANT = 3\r\n",
         section + "incorrect ANT" + failed + ", value:3",
         "WIFI TX CAL Test Case_1: incorrect ANT(3)"},
        {"more register values than offsets", kPowerCalFlow,
         tx + "Register Write Enable = 1\r\nRegister Write Offset = 4A0,4A4\r\n"
              "Register Write Value = 1,2,3\r\n",
         section + "Register Write Value, value:1,2,3", nullptr},
        {"an eleventh register write", kPowerCalFlow,
         tx + "Register Write Enable = 1\r\nRegister Write Offset = 1,2,3,4,5,6,7,8,9,A,B\r\n"
              "Register Write Value = 1,2,3,4,5,6,7,8,9,A,B\r\n",
         section + "Register Write Offset, value:1,2,3,4,5,6,7,8,9,A,B", nullptr},
        {"a register word longer than its buffer", kPowerCalFlow,
         tx + "Register Write Enable = 1\r\nRegister Write Offset = 4A0\r\n"
              "Register Write Value = 000000000001\r\n",
         section + "Register Write Value, value:000000000001", nullptr},
        // The wait before a measurement is whole milliseconds of 32 bits.
        {"a Tx wait past 32 bits of milliseconds", kPowerCalFlow, tx + "Delay(ms) = 1e300\r\n",
         section + "Delay(ms), value:1e300", nullptr},
        {"an Rx wait past 32 bits of milliseconds", kCrystalTrimFlow,
         Common("Crystal Trim Type = 2\r\n") + rx1 + "Delay(ms) = 4294967296\r\n" + rx2,
         rxSection + "Delay(ms), value:4294967296", nullptr},
        {"the longest wait", kPowerCalFlow, tx + "Delay(ms) = 4294967295\r\n", "", nullptr},
        {"an MCS the table lacks", kPowerCalFlow, tx + "WIFI Rate = MCS16\r\n",
         section + "WIFI Rate, value:MCS16", nullptr},
        {"a rate that names nothing", kPowerCalFlow, tx + "WIFI Rate = 7M\r\n",
         section + "WIFI Rate, value:7M", nullptr},
        {"ANT 4 on Rx outside band 3", kCrystalTrimFlow,
         Common("Crystal Trim Type = 2\r\n") + rx1 + "ANT = 4\r\n" + rx2,
         rxSection + "incorrect band for ANT4" + failed + ", value:0",
         "WIFI RX Crystal Trim Test Case_1: incorrect band(0) for ANT4"},
        {"DBDC band 4 on Rx", kCrystalTrimFlow,
         Common("Crystal Trim Type = 2\r\n") + rx1 + "DBDC band = 4\r\n" + rx2,
         "WIFI RX Crystal Trim Test Case_1: incorrect DBDC band(4)", nullptr},
        {"CBW and DBW differ on Rx", kCrystalTrimFlow,
         Common("Crystal Trim Type = 2\r\n") + rx1 + "WIFI CBW = BW80\r\n" + rx2,
         rxSection + "CBW and DBW are not the same" + failed, nullptr},
        // The Rx details of the trigger-based EHT preamble name the tested value.
        {"Rx EHT TB MCS14 with two streams", kCrystalTrimFlow,
         Common("Crystal Trim Type = 2\r\n") + rx1 +
             "WIFI TEST Condition = 11BE\r\nWIFI Preamble = EHT_TB_UL_OFDMA\r\n"
             "WIFI Rate = MCS14\r\nWIFI CBW = BW80\r\nWIFI DBW = BW80\r\nNSS = 2\r\n" +
             rx2,
         rxSection + "incorrect NSS for rate" + failed + ", value:2", nullptr},
        {"Rx EHT TB MCS32", kCrystalTrimFlow,
         Common("Crystal Trim Type = 2\r\n") + rx1 +
             "WIFI TEST Condition = 11BE\r\nWIFI Preamble = EHT_TB_UL_OFDMA\r\n"
             "WIFI Rate = MCS32\r\n" +
             rx2,
         rxSection + "incorrect rate for preamble" + failed + ", value:32", nullptr},
        {"Tx EHT TB MCS32", kPowerCalFlow,
         tx + "WIFI TEST Condition = 11BE\r\nWIFI Preamble = EHT_TB_UL_OFDMA\r\n"
              "WIFI Rate = MCS32\r\n",
         section + "incorrect rate for preamble" + failed + ", value:16",
         "WIFI TX CAL Test Case_1: incorrect rate(32) for preamble(16)"},
        {"an Rx EHT DL OFDMA case that passes", kCrystalTrimFlow,
         Common("Crystal Trim Type = 2\r\n") + rx1 +
             "WIFI TEST Condition = 11BE\r\nWIFI Preamble = EHT_MU_DL_OFDMA\r\n"
             "WIFI Rate = MCS1\r\nWIFI Guard Interval = 4xLTF+3.2us GI\r\n" +
             rx2,
         "", nullptr},
        {"one Rx case", kCrystalTrimFlow, Common("Crystal Trim Type = 2\r\n") + RxPair(1),
         "XO cal should have two RX test cases", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        driver_testing::g_lines.clear();
        detail_.clear();
        UseCfg(r.cfg.rfind("[WIFI TEST", 0) == 0 ? r.cfg : Common() + r.cfg);
        if (r.detail.empty()) {
            EXPECT_EQ(Parse(r.flow), 0) << detail_;
            continue;
        }
        EXPECT_EQ(Parse(r.flow), 1002);
        EXPECT_EQ(detail_, r.detail);
        EXPECT_TRUE(item_->TxCases().empty() && item_->RxCases().size() < 2);
        if (r.logged != nullptr) {
            EXPECT_EQ(LinesWith(r.logged).size(), 1u);
            EXPECT_EQ(LinesWith("CWifiCalRVXClass::" +
                                std::string(r.flow == kPowerCalFlow ? "TX" : "RX") +
                                "_CAL_Test_Case_Check() ")
                          .size(),
                      1u);
        }
        EXPECT_EQ(LinesWith("Parse WIFI Test config failed, please check the config file").size(),
                  1u);
    }
}

TEST_F(WifiRvxCalOnBench, ACoTmsSelectorOutsideItsValuesIsAnInvalidEnumeration) {
    UseCfg(Common("WIFICOTMS = 7\r\n") + PowerCases());
    EXPECT_EQ(Parse(kCrystalTrimFlow), 3000);
    EXPECT_EQ(detail_, "Invalid ENUM:Invalid WIFICOTMS parameter s_rvx_cotms_data.WIFICOTMS");
    // The power calibration flow does not ask it.
    EXPECT_EQ(Parse(kPowerCalFlow), 0) << detail_;
}

TEST_F(WifiRvxCalOnBench, CoTmsAndSingleToneSettings) {
    UseCfg(
        Common("WIFICOTMS = 3\r\nCenterFreq = 2414\r\nTIMEOUT = 5000\r\nWIFI_TYPE = 5\r\n"
               "Platform SingleTone Band = 0\r\ninstrument GPRF SingleTone ENPower = -10\r\n"));
    ASSERT_EQ(Parse(kCrystalTrimFlow), 0) << detail_;
    EXPECT_EQ(item_->CalType(), wifi_rvx_cal::kCoTmsSingleTone);
    EXPECT_FLOAT_EQ(item_->CoTms().centerFreqMHz, 2412.0f);
    EXPECT_EQ(item_->CoTms().timeoutMs, 20000);
    EXPECT_EQ(item_->CoTms().wifiType, 1);
    EXPECT_EQ(item_->SingleTone().platform.band, 0);
    EXPECT_EQ(item_->SingleTone().platform.Txpath, 2);
    EXPECT_EQ(item_->SingleTone().instrument.ENPower, -10);
    EXPECT_EQ(item_->SingleTone().instrument.THReshold, -25);
    EXPECT_EQ(LinesWith("  Warning :CenterFreq not in[2412.2417...2467.2472]").size(), 1u);
    EXPECT_EQ(
        LinesWith(" s_rvx_cotms_data.s_singletone_txcotms_platform_parameter.band= 0 ").size(), 1u);
    EXPECT_EQ(LinesWith("s_singletone_txcotms_platform_parameter.SystemBW").size(), 0u);
    EXPECT_EQ(LinesWith(" s_rvx_cotms_data.s_singletone_txcotms_instrument_parameter."
                        "PSEarch_NOAMarkers= 1 ")
                  .size(),
              1u);
    EXPECT_TRUE(item_->TxCases().empty());
}

TEST_F(WifiRvxCalOnBench, CrystalTrimByRxWithoutTheExternalCheckReadsNoCase) {
    UseCfg(Common("Crystal Trim Type = 3\r\n") + RxPair(1));
    ASSERT_EQ(Parse(kCrystalTrimFlow), 0) << detail_;
    EXPECT_EQ(item_->CalType(), wifi_rvx_cal::kCrystalTrimRx);
    EXPECT_TRUE(item_->RxCases().empty());
    UseCfg(Common("Crystal Trim Type = 3\r\nCrystal External 32k Check = 1\r\n") + RxPair(1));
    EXPECT_EQ(Parse(kCrystalTrimFlow), 1002);
    EXPECT_EQ(detail_, "XO cal should have two RX test cases");
}

// Each co-TMS calibration runs on the item (by Rx, by Tx, by single tone): with both tests off
// it asks nothing of the phone's calibration, and the adapter it opened is closed.
TEST_F(WifiRvxCalOnBench, EveryCoTmsCalibrationRunsOnTheItem) {
    const std::string settings[] = {"WIFICOTMS = 1\r\n", "WIFICOTMS = 3\r\n"};
    for (const std::string& setting : settings) {
        SCOPED_TRACE(setting);
        UseCfg(Common(setting) + RxPair());
        quorsim::journal::Clear();
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        item_ = std::make_unique<CWifiCalRVXClass>(handle_, id_, kCrystalTrimFlow);
        EXPECT_EQ(item_->Run(), 0u) << handle_->GetConnectivityOutcome().errorStatus.GetDetail();
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_OpenAdapter_r"), 1u);
        EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
        EXPECT_EQ(Sent("SP_QUOR_WIFI_AFC_Calibration_r"), 0u);
    }
    // The co-TMS by Tx needs its case: refused before the adapter opens.
    UseCfg(Common("WIFICOTMS = 2\r\n") + RxPair());
    quorsim::journal::Clear();
    handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
    item_ = std::make_unique<CWifiCalRVXClass>(handle_, id_, kCrystalTrimFlow);
    EXPECT_NE(item_->Run(), 0u);
    EXPECT_EQ(handle_->GetConnectivityOutcome().errorStatus.GetCode(), 1002);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_OpenAdapter_r"), 0u);
}

// ---- The control-register dump ----

class WifiRvxCalDump : public WifiRvxCalOnBench {
  protected:
    void SetUp() override {
        WifiRvxCalOnBench::SetUp();
        script_ = WriteFile("tx_cr.txt",
                            "// Tx registers\r\n"
                            "\r\n"
                            "MAC 0 0x80020000\r\n"
                            "MAC_BULK 0 0x80021000 150\r\n"
                            "MAC_BW 0 0x1000 4 7\r\n"
                            "MAC_BW 1 0x1000 4 7 A\r\n"
                            "MAC 0 1000\r\n"
                            "RF 0 F 0x100\r\n"
                            "RF 0 1 200\r\n"
                            "RF_BULK 0 1 0x300 2\r\n"
                            "Driver \"iwpriv wlan0 stat\"\r\n"
                            "MAC_BULK 1 0x1000 3\r\n"
                            "mac 0 0x1000\r\n");
        UseCfg(Common("Auto dump CR log = on\r\nTX CR Script Path = " + script_ +
                      "\r\nRX CR Script Path = " + script_ + "\r\n") +
               PowerCases());
        ASSERT_EQ(Parse(kPowerCalFlow), 0) << detail_;
        OpenPhone();
        wcn::WriteMacRegister(Id(), 0x1000, 0x5678);
    }

    std::string Hex(const char* format, uint32_t a, uint32_t b) const {
        char text[100];
        std::snprintf(text, sizeof text, format, a, b);
        return text;
    }
    // The entries of the script's register lines, from what the phone holds before the dump.
    std::string Entries() const {
        std::string text = "// Tx registers\n\n";
        text += Hex("R : MAC 0x%08X = 0x%08X\n", 0x80020000, wcn::MacRegister(Id(), 0x80020000));
        for (uint32_t i = 0; i < 100; ++i) {
            const uint32_t a = 0x80021000 + 4 * i;
            text += Hex("R : MAC 0x%08X = 0x%08X\n", a, wcn::MacRegister(Id(), a));
        }
        text += "R : MAC 0x00001000 Bits 7-4 = 0x00000007\n";
        text += "W : MAC 0x00001000 To Bits 7-4 = 0x0000000A\n";
        text += "R : MAC 0x00001000 = 0x000056A8\n";
        text += Hex("R : RF ATOP 0x%04X = 0x%08X\n", 0x100, wcn::RfRegister(Id(), 0xF, 0x100));
        text += Hex("R : RF WF1 0x%04X = 0x%08X\n", 0x200, wcn::RfRegister(Id(), 1, 0x200));
        text += Hex("R : RF WF1 0x%04X = 0x%08X\n", 0x300, wcn::RfRegister(Id(), 1, 0x300));
        text += Hex("R : RF WF1 0x%04X = 0x%08X\n", 0x301, wcn::RfRegister(Id(), 1, 0x301));
        text += "Driver :\nOK iwpriv wlan0 stat\n";
        text += "// error message\n// error message\n";
        return text;
    }
    std::string Log() const { return testing_support::ReadFile(folder_.File("run_CR.log")); }

    std::string script_;
};

constexpr char kBanner[] =
    "==================================\n        Dump debug message        \n";
constexpr char kClosing[] = "==================================\n\n";

TEST_F(WifiRvxCalDump, ATxDumpWritesTheCaseAndEveryScriptLine) {
    item_->PrepareCrDump(0);
    item_->SelectTxCase(0);
    item_->SetDumpCondition(true, 36, 5180);
    const std::string entries = Entries();
    item_->DumpCR_Log();
    const std::string expected =
        std::string("[WIFI TX CAL Test Case_1] [Pass]\n") + "WIFI TEST Condition = 11AX\n" +
        "WIFI CBW/DBW = BW20\n" + "WIFI TEST Channel = 36 (5180 MHz)\n" + "WIFI Rate = MCS15\n" +
        "WIFI TX Power = 18.00\n" + "ANT = 1\n" + kBanner + entries + kClosing;
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(wcn::MacRegister(Id(), 0x1000), 0x56A8u);
    EXPECT_EQ(LinesWith("CR_Num(150) over limit and reset to 100").size(), 1u);
    EXPECT_EQ(LinesWith("Wrong Prefix").size(), 1u);
    EXPECT_EQ(
        LinesWith("----- QUORCalibrationLibrary::CWifiCalRVXClass::DumpCR_Log() End -----").size(),
        1u);
    // Each register command gives the phone 3000 ms, the driver script 5000 ms.
    const struct {
        const char* command;
        const char* timeout;
    } timeouts[] = {{"SP_QUOR_WIFI_RVX_MacRegBulkRead_r", "timeout=3000"},
                    {"SP_QUOR_WIFI_RVX_MacRegWrite_r", "timeout=3000"},
                    {"SP_QUOR_WIFI_RVX_RfRegReadV2_r", "timeout=3000"},
                    {"SP_QUOR_WIFI_RVX_RfRegBulkReadV2_r", "timeout=3000"},
                    {"SP_QUOR_WiFi_SendScript_r", "timeout=5000"}};
    for (const auto& t : timeouts) {
        SCOPED_TRACE(t.command);
        size_t sent = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == t.command) {
                ++sent;
                EXPECT_EQ(entry.fields.substr(0, entry.fields.find(' ')), t.timeout);
            }
        }
        EXPECT_GT(sent, 0u);
    }

    // A second dump appends: the failed case 3 on 2.4 GHz. An HT20 case names its rate index
    // (2, of 12 Mbit/s) as an MCS.
    wcn::WriteMacRegister(Id(), 0x1000, 0x5678);
    item_->SelectTxCase(1);
    item_->SetDumpCondition(false, 1, 2412);
    const std::string again = Entries();
    item_->DumpCR_Log();
    EXPECT_EQ(Log(), expected +
                         "[WIFI TX CAL Test Case_3] [Fail]\nWIFI TEST Condition = HT20\n"
                         "WIFI CBW/DBW = BW40\nWIFI TEST Channel = 1 (2412 MHz)\n"
                         "WIFI Rate = MCS2\nWIFI TX Power = 15.50\nANT = 0\n" +
                         kBanner + again + kClosing);
}

TEST_F(WifiRvxCalDump, AnRxDumpHasNoCaseDescription) {
    item_->PrepareCrDump(1);
    const std::string entries = Entries();
    item_->DumpCR_Log();
    EXPECT_EQ(Log(), std::string(kBanner) + entries + kClosing);
}

// A bulk read of exactly 100 registers is within the limit: read whole, nothing logged as
// over it.
TEST_F(WifiRvxCalDump, ABulkReadOfTheLimitIsReadWhole) {
    WriteFile("tx_cr.txt", "MAC_BULK 0 0x80021000 100\r\n");
    item_->PrepareCrDump(1);
    std::string entries;
    for (uint32_t i = 0; i < 100; ++i) {
        const uint32_t a = 0x80021000 + 4 * i;
        entries += Hex("R : MAC 0x%08X = 0x%08X\n", a, wcn::MacRegister(Id(), a));
    }
    item_->DumpCR_Log();
    EXPECT_EQ(Log(), std::string(kBanner) + entries + kClosing);
    EXPECT_TRUE(LinesWith("over limit").empty());
}

TEST_F(WifiRvxCalDump, OffOrWithoutItsScriptTheDumpDoesNothing) {
    // No script checked yet.
    item_->DumpCR_Log();
    EXPECT_TRUE(Log().empty());
    UseCfg(Common("Auto dump CR log = 1\r\nTX CR Script Path = " + script_ + "\r\n") +
           PowerCases());
    ASSERT_EQ(Parse(kPowerCalFlow), 0);
    item_->PrepareCrDump(0);
    item_->DumpCR_Log();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(quorsim::journal::Count("SP_QUOR_WIFI_RVX_MacRegBulkRead_r", Id()), 0u);
}

// A refused register or driver command is its line's entry; the script goes on to its end.
TEST_F(WifiRvxCalDump, ARefusedCommandFailsOnlyItsLine) {
    struct Row {
        const char* function;
        unsigned int nth;
        const char* entry;
    };
    const Row rows[] = {
        {"SP_QUOR_WIFI_RVX_MacRegBulkRead_r", 1, "MAC 0 0x80020000 Fail\n"},
        {"SP_QUOR_WIFI_RVX_MacRegBulkRead_r", 2, "MAC_BULK 0 0x80021000 150 Fail\n"},
        {"SP_QUOR_WIFI_RVX_MacRegBulkRead_r", 4, "MAC_BW 1 0x1000 4 7 A Fail: Read Error\n"},
        {"SP_QUOR_WIFI_RVX_MacRegWrite_r", 1, "MAC_BW 1 0x1000 4 7 A Fail: Write Error\n"},
        {"SP_QUOR_WIFI_RVX_RfRegReadV2_r", 1, "RF 0 F 0x100 Fail\n"},
        {"SP_QUOR_WIFI_RVX_RfRegBulkReadV2_r", 1, "RF_BULK 0 1 0x300 2 Fail\n"},
        {"SP_QUOR_WiFi_SendScript_r", 1, "Driver \"iwpriv wlan0 stat\" Fail\n"},
    };
    item_->PrepareCrDump(1);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.function) + " " + std::to_string(r.nth));
        std::remove(folder_.File("run_CR.log").c_str());
        quorsim::FailureSpec failure;
        failure.function = r.function;
        failure.nthCall = r.nth;
        failure.handle = Id();
        quorsim::failures::Inject(failure);
        item_->DumpCR_Log();
        quorsim::failures::Clear();
        const std::string log = Log();
        EXPECT_NE(log.find(r.entry), std::string::npos) << log;
        EXPECT_EQ(log.size() - log.rfind(kClosing), sizeof kClosing - 1);
        EXPECT_NE(log.find("// error message\n// error message\n"), std::string::npos);
    }
}

// A bulk line of one register reads it by the bulk command it logs, as of any count.
TEST_F(WifiRvxCalDump, AnRfBulkLineOfOneRegisterReadsByTheBulkCommand) {
    WriteFile("tx_cr.txt", "RF_BULK 0 1 0x300 1\r\n");
    item_->PrepareCrDump(1);
    quorsim::journal::Clear();
    item_->DumpCR_Log();
    EXPECT_EQ(Sent("SP_QUOR_WIFI_RVX_RfRegBulkReadV2_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_RVX_RfRegReadV2_r"), 0u);
    EXPECT_EQ(
        LinesWith("CR_Num = 1, ulLength = 4, mr = SP_QUOR_WIFI_RVX_RfRegBulkReadV2_r() = 0").size(),
        1u);
    EXPECT_EQ(Log(),
              std::string(kBanner) +
                  Hex("R : RF WF1 0x%04X = 0x%08X\n", 0x300, wcn::RfRegister(Id(), 1, 0x300)) +
                  kClosing);
}

TEST_F(WifiRvxCalDump, ALogFileThatDoesNotOpenEndsOnlyTheDump) {
    S_START_CONFIG record{};
    const std::wstring missing = results_ + L"/absent/folder";
    record.calResultPath = cal_.c_str();
    record.resultFolder = missing.c_str();
    handle_->StartConfig().Assign(record);
    item_->PrepareCrDump(0);
    item_->DumpCR_Log();
    EXPECT_EQ(LinesWith("FILE of CR log open fail!").size(), 1u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CWifiCalRVXClass::DumpCR_Log() ERROR!").size(),
              1u);
    EXPECT_EQ(quorsim::journal::Count("SP_QUOR_WIFI_RVX_MacRegBulkRead_r", Id()), 0u);
}

// ---- The DNL calibration ----

class WifiRvxCalDnl : public WifiRvxCalOnBench {
  protected:
    void SetUp() override {
        WifiRvxCalOnBench::SetUp();
        UseCfg(Common("WIFI DNL Calibration = 1\r\n") + PowerCases());
        ASSERT_EQ(Parse(kPowerCalFlow), 0) << detail_;
        OpenPhone();
        quorsim::journal::Clear();
    }
    // 0 when it ran through, else the code of the status it threw.
    int32_t Dnl() {
        try {
            item_->StartWifiDNLCalTxTest();
        } catch (const CQuorErrorStatus& status) {
            detail_ = status.GetDetail();
            return status.GetCode();
        }
        return 0;
    }
    // The actions of the DNL requests in order (" id=4 action=<a>" of each).
    std::vector<int> Actions() const {
        std::vector<int> actions;
        for (const std::string& f : JournalledFields("SP_QUOR_WIFI_PLCalibration_r")) {
            const size_t at = f.find(" id=4 action=");
            actions.push_back(at == std::string::npos ? -1 : std::atoi(f.c_str() + at + 13));
        }
        return actions;
    }
    std::vector<std::string> ReportLines(const std::string& part) {
        handle_->FlushReports(false);
        std::vector<std::string> lines;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv"))))
            if (line.find(part) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

// The phone calibrates on the nine channels of the plan, in its order, between one start and
// one end of its DNL calibration.
TEST_F(WifiRvxCalDnl, ThePhoneCalibratesThePlanInOrder) {
    ASSERT_EQ(Dnl(), 0) << detail_;
    EXPECT_EQ(Actions(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(wcn::EndDnl(Id()), (std::vector<int>{7, 192, 48, 52, 68, 100, 116, 132, 157}));
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetTxPathv2_r"), 9u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_SetRxPathv2_r"), 9u);
    const std::vector<std::string> report = ReportLines("WiFi DNL Calibration");
    ASSERT_EQ(report.size(), 10u);
    EXPECT_NE(report[0].find("-----  WiFi DNL Calibration Start -----"), std::string::npos);
    EXPECT_NE(report[1].find("  WiFi DNL Calibration : 2.4G CH7  "), std::string::npos);
    EXPECT_NE(report[2].find("   WiFi DNL Calibration : 5G CH192  "), std::string::npos);
    EXPECT_NE(report[9].find("   WiFi DNL Calibration : 5G CH157  "), std::string::npos);
    EXPECT_EQ(LinesWith("-----  WiFi DNL Calibration End -----").size(), 1u);
}

// A refused command ends the calibration with 4001 and nothing of the plan after it; the
// firmware's calibration, once started, is ended all the same.
TEST_F(WifiRvxCalDnl, ARefusedCommandEndsItWith4001) {
    struct Row {
        const char* function;
        unsigned int nth;
        const char* text;
        std::vector<int> actions;
        std::vector<int> calibrated;
    };
    const Row rows[] = {
        {"SP_QUOR_WiFi_RVX_DBDCSetChannel_r",
         6,
         "SP_QUOR_WiFi_RVX_DBDCSetChannel_r() Fail",
         {0, 1, 1, 1, 1, 1, 2},
         {7, 192, 48, 52, 68}},
        {"SP_QUOR_WiFi_RVX_SetTxPathv2_r", 1, "SP_QUOR_WiFi_RVX_SetTxPathv2_r() Fail", {0, 2}, {}},
        {"SP_QUOR_WiFi_RVX_SetRxPathv2_r",
         3,
         "SP_QUOR_WiFi_RVX_SetRxPathv2_r() Fail",
         {0, 1, 1, 2},
         {7, 192}},
        {"SP_QUOR_WIFI_PLCalibration_r",
         11,
         "SP_QUOR_WIFI_PLCalibration_r() Fail",
         {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
         {7, 192, 48, 52, 68, 100, 116, 132, 157}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.function) + " " + std::to_string(r.nth));
        quorsim::journal::Clear();
        quorsim::FailureSpec failure;
        failure.function = r.function;
        failure.nthCall = r.nth;
        failure.handle = Id();
        failure.result = 9;
        quorsim::failures::Inject(failure);
        EXPECT_EQ(Dnl(), 4001);
        quorsim::failures::Clear();
        EXPECT_EQ(detail_, std::string("Command:") + r.text + ", ReturnCode:9");
        EXPECT_EQ(Actions(), r.actions);
        EXPECT_EQ(wcn::EndDnl(Id()), r.calibrated);
    }
}

// ---- The Tx power calibration ----

constexpr double kPi = 3.14159265358979323846;
constexpr int kPort = 1;

// A power-calibration case on one antenna.
std::string PowerCase(int n, const char* type, const char* channels, int ant) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "[WIFI TX CAL Test Case_%d]\r\nWIFI TEST Condition = 11AC\r\n"
                  "WIFI TEST Channel Type = %s\r\nWIFI TEST Channel = %s\r\nWIFI CBW = BW20\r\n"
                  "WIFI DBW = BW20\r\nWIFI TX Power = 18\r\nANT = %d\r\nLoss = 0\r\n",
                  n, type, channels, ant);
    return text;
}

class WifiRvxCalTxPower : public WifiRvxCalOnBench {
  protected:
    void SetUp() override {
        WifiRvxCalOnBench::SetUp();
        // The RVX chip of version 6 on the newer architecture with crystal trim, bands 0 and 1
        // taking 2.4 and 5 GHz at 20 and 40 MHz, and its own antenna offsets.
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.chipVersion = 6;
        truth.wifi.features = 0xC;
        truth.wifi.bandwidthMask = {{0x3, 0x3, 0x0}};
        truth.wifi.supportBand = {{0x3, 0x3, 0x0, 0x0}};
        truth.wifi.txOffsetDb = {{{{-1.2, 0.8}}, {{1.6, -2.4}}, {{0.0, 0.0}}}};
        truth.wifi.rippleDb = 0.3;
        wcn::SetTruth(Id(), truth);
        ASSERT_EQ(platform::SP_QUOR_WIFI_OPEN_r(Id(), 15000), 0);
        quorsim::journal::Clear();
    }
    // The link loses `trueDb` where the instrument compensates `configuredDb`.
    void UseLink(double trueDb, double configuredDb) {
        quorsim::rf::SetTrueLoss(Id(), kPort, 0, {{0, trueDb}});
        for (int group : {0, 2})
            for (int antenna : {0, 1})
                wcn::SetCableLoss(Id(), group, antenna, 0, configuredDb);
    }
    void ChangeTruthOffset(int type, int antenna, double offsetDb) {
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.wifi.txOffsetDb[type][antenna] = offsetDb;
        wcn::SetTruth(Id(), truth);
    }
    // The phone's true error of a channel and antenna.
    double TruthErrorDb(int type, int channel, int antenna) const {
        const wcn::WifiTruth w = wcn::TruthOf(Id()).wifi;
        return w.txOffsetDb[type][antenna] +
               w.rippleDb * std::sin(2.0 * kPi * channel / w.ripplePeriodChannels);
    }
    int32_t Run() {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        item_ = std::make_unique<CWifiCalRVXClass>(handle_, id_, kPowerCalFlow);
        return item_->Run() == 0 ? 0 : handle_->GetConnectivityOutcome().errorStatus.GetCode();
    }
    std::vector<int> PowerActions() const {
        std::vector<int> actions;
        for (const std::string& f : JournalledFields("SP_QUOR_WIFI_PLCalibration_r")) {
            const size_t at = f.find(" id=1 action=");
            if (at != std::string::npos)
                actions.push_back(std::atoi(f.c_str() + at + 13));
        }
        return actions;
    }
    std::vector<std::string> Order(const std::vector<std::string>& names) const {
        std::vector<std::string> order;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id()))
            if (std::find(names.begin(), names.end(), e.function) != names.end() &&
                (order.empty() || order.back() != e.function))
                order.push_back(e.function);
        return order;
    }
};

// Every channel passes within the firmware's window; the firmware keeps 256 times the
// difference from the target, which its interpolation answers per channel.
TEST_F(WifiRvxCalTxPower, EveryChannelCalibratedAndInterpolatedPerAntennaPair) {
    UseLink(1.5, 1.5);
    UseCfg(Common("Dump Efuse = 1\r\nWIFI Calibration Retry = 1\r\n") +
           PowerCase(1, "2.4G", "1,6,11", 0) + PowerCase(2, "2.4G", "1,6,11", 1) +
           PowerCase(3, "5G", "36", 0));
    ASSERT_EQ(Run(), 0) << handle_->GetConnectivityOutcome().errorStatus.GetDetail();
    EXPECT_EQ(PowerActions(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 3, 3}));
    EXPECT_EQ(LinesWith("loop out").size(), 1u);
    // The case completing the 2.4 GHz pair logs its markers as it set them, then "loop out".
    {
        const std::vector<std::string>& lines = driver_testing::g_lines;
        const auto loopOut = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("loop out") != std::string::npos;
        });
        ASSERT_GE(std::distance(lines.begin(), loopOut), 12);
        const char* const markers[] = {
            "inter_ant0 = 0",       "inter_ant1 = 0",       "inter_chtyp0 = 0",
            "inter_chtyp1 = 0",     "inter_5G_ant0 = -1",   "inter_5G_ant1 = -1",
            "inter_5G_chtyp0 = -1", "inter_5G_chtyp1 = -1", "inter_6G_ant0 = -1",
            "inter_6G_ant1 = -1",   "inter_6G_chtyp0 = -1", "inter_6G_chtyp1 = -1"};
        for (size_t i = 0; i < 12; ++i) {
            const std::string& line = *(loopOut - 12 + static_cast<long>(i));
            const std::string want = markers[i];
            EXPECT_TRUE(line.size() >= want.size() &&
                        line.compare(line.size() - want.size(), want.size(), want) == 0)
                << want << " / " << line;
        }
    }
    // The compensation of each channel is the truth's error, within the bench's noise.
    const struct {
        int type, channel, antenna;
    } conditions[] = {{0, 1, 0}, {0, 6, 0},  {0, 11, 0}, {0, 1, 1},
                      {0, 6, 1}, {0, 11, 1}, {1, 36, 0}};
    for (const auto& c : conditions) {
        const int stored = wcn::AppliedCompensation(Id(), c.type, c.channel, c.antenna);
        EXPECT_NEAR(stored, -256.0 * TruthErrorDb(c.type, c.channel, c.antenna), 0.1 * 256)
            << c.type << " " << c.channel << " " << c.antenna;
    }
    // The answers logged are the firmware's: antenna 0 in the low, antenna 1 in the high half.
    for (int channel : {1, 6, 11}) {
        const uint32_t word = static_cast<uint32_t>(static_cast<uint16_t>(
                                  wcn::AppliedCompensation(Id(), 0, channel, 1)))
                                  << 16 |
                              static_cast<uint16_t>(wcn::AppliedCompensation(Id(), 0, channel, 0));
        char line[64];
        std::snprintf(line, sizeof line, "NVRAM cnf.OutputParam = %08x", word);
        EXPECT_FALSE(LinesWith(line).empty()) << line;
    }
    // The eFuse dump follows the interpolation, and the adapter is closed at the end.
    EXPECT_EQ(Order({"SP_QUOR_WIFI_PLCalibration_r", "SP_QUOR_WiFi_writeMCR32_r",
                     "SP_QUOR_WiFi_RVX_CloseAdapter_r"}),
              (std::vector<std::string>{"SP_QUOR_WIFI_PLCalibration_r", "SP_QUOR_WiFi_writeMCR32_r",
                                        "SP_QUOR_WiFi_RVX_CloseAdapter_r"}));
    EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 0u);
    EXPECT_FALSE(wcn::WifiTransmission(Id()).has_value());
}

// A channel whose error is beyond the window fails every attempt: the registers are dumped
// while it transmits, the transmission stopped, the firmware's compensation cleared (nothing
// of the failed measurement is handed over), 4000; then the eFuse dump and the adapter and
// WiFi closed.
TEST_F(WifiRvxCalTxPower, AChannelBeyondTheWindowFailsAfterItsAttempts) {
    UseLink(2.0, 2.0);
    ChangeTruthOffset(0, 0, 4.5);
    const std::string script = WriteFile("tx_cr.txt", "MAC 0 0x1000\r\n");
    UseCfg(Common("Dump Efuse = 1\r\nWIFI Calibration Retry = 1\r\nTxPowerCalClear_NV = 1\r\n"
                  "Auto dump CR log = on\r\nTX CR Script Path = " +
                  script + "\r\n") +
           PowerCase(1, "2.4G", "6", 0));
    EXPECT_EQ(Run(), 4000);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartTX_r"), 2u);
    EXPECT_EQ(PowerActions(), (std::vector<int>{0, 2}));
    EXPECT_EQ(wcn::AppliedCompensation(Id(), 0, 6, 0), 0);
    const std::string dump = testing_support::ReadFile(folder_.File("run_CR.log"));
    EXPECT_EQ(dump.rfind("[WIFI TX CAL Test Case_1] [Fail]\n", 0), 0u) << dump;
    EXPECT_EQ(Order({"SP_QUOR_WIFI_RVX_MacRegBulkRead_r", "SP_QUOR_WiFi_RVX_DBDCStopTX_r",
                     "SP_QUOR_WIFI_PLCalibration_r", "SP_QUOR_WiFi_writeMCR32_r",
                     "SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"})
                  .back(),
              "SP_QUOR_WIFI_CLOSE_r");
    const std::vector<std::string> tail =
        Order({"SP_QUOR_WIFI_RVX_MacRegBulkRead_r", "SP_QUOR_WiFi_writeMCR32_r",
               "SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"});
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "SP_QUOR_WIFI_RVX_MacRegBulkRead_r", "SP_QUOR_WiFi_writeMCR32_r",
                        "SP_QUOR_WiFi_RVX_CloseAdapter_r", "SP_QUOR_WIFI_CLOSE_r"}));
    EXPECT_FALSE(wcn::WifiTransmission(Id()).has_value());
    EXPECT_FALSE(wcn::WifiOlderOpen(Id()));
}

// With a shared instrument the calibration holds it around the port set-up and around the
// measurement, and gives it back on every way out.
TEST_F(WifiRvxCalTxPower, ASharedInstrumentIsHeldPerSectionAndGivenBack) {
    quorsim::instrument::SetMultiDutTestMode(2);
    UseLink(1.5, 1.5);
    UseCfg(Common() + PowerCase(1, "2.4G", "1,6", 0));
    ASSERT_EQ(Run(), 0) << handle_->GetConnectivityOutcome().errorStatus.GetDetail();
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 4u);  // two sections of two channels
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 4u);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);

    quorsim::FailureSpec fetch;
    fetch.function = "VANTIX_WCN_WIFI_TX_FetchResult_r";
    fetch.handle = Id();
    quorsim::failures::Inject(fetch);
    wcn::SetWifiOlderOpen(Id(), true);
    quorsim::journal::Clear();
    EXPECT_NE(Run(), 0);
    quorsim::failures::Clear();
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStopTX_r"), 1u);
    EXPECT_FALSE(wcn::WifiTransmission(Id()).has_value());
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_CloseAdapter_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_WIFI_CLOSE_r"), 1u);

    quorsim::FailureSpec lock;
    lock.function = "VANTIX_Instrument_LOCK_r";
    lock.handle = Id();
    quorsim::failures::Inject(lock);
    wcn::SetWifiOlderOpen(Id(), true);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 5009);
    quorsim::failures::Clear();
    EXPECT_STREQ(handle_->GetConnectivityOutcome().errorStatus.GetDetail(),
                 "VANTIX_Instrument_LOCK_r FAIL");
    EXPECT_EQ(Sent("VANTIX_Instrument_UNLOCK_r"), 0u);
    EXPECT_EQ(Sent("SP_QUOR_WiFi_RVX_DBDCStartTX_r"), 0u);
    quorsim::instrument::SetMultiDutTestMode(0);
}

// The bandwidth bit of a case is logged once its channel type is taken: a refused channel
// type ends the case's rules before it.
TEST_F(WifiRvxCalTxPower, TheBandwidthBitIsLoggedOnceTheChannelTypeIsTaken) {
    UseLink(1.5, 1.5);
    std::string wide = PowerCase(1, "2.4G", "1", 0);
    wide.replace(wide.find("WIFI CBW = BW20"), 15, "WIFI CBW = BW40");
    wide.replace(wide.find("WIFI DBW = BW20"), 15, "WIFI DBW = BW40");
    UseCfg(Common() + wide + "DBDC band = 1\r\n");
    ASSERT_EQ(Run(), 0) << handle_->GetConnectivityOutcome().errorStatus.GetDetail();
    EXPECT_EQ(LinesWith("Wifi_BW_bit = 1").size(), 1u);

    driver_testing::g_lines.clear();
    UseCfg(Common() + PowerCase(1, "6G", "1", 0));
    EXPECT_EQ(Run(), 1002);
    EXPECT_STREQ(handle_->GetConnectivityOutcome().errorStatus.GetDetail(), "Invalid channel type");
    EXPECT_TRUE(LinesWith("Wifi_BW_bit").empty());
}

TEST_F(WifiRvxCalTxPower, EachCallOfThePassingRunFailedOnItsOwnFailsTheRun) {
    UseLink(1.5, 1.5);
    UseCfg(Common("WIFI DNL Calibration = 1\r\n") + PowerCase(1, "2.4G", "1,6", 0) +
           PowerCase(2, "5G", "36", 1));
    ASSERT_EQ(Run(), 0) << handle_->GetConnectivityOutcome().errorStatus.GetDetail();
    wcn_testing::ExpectEachCallFailsTheRun(
        Id(),
        {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
         "SP_QUOR_WiFi_readMCR32_r", "SP_QUOR_WiFi_writeMCR32_r", "SP_QUOR_WIFI_CLOSE_r",
         "VANTIX_WCN_WIFI_GetRfPort_r", "VANTIX_Common_IsCarkitMode_r"},
        "VANTIX_WCN_WIFI_GetRfPort_r",
        [&] {
            wcn::SetWifiOlderOpen(Id(), true);
            return Run();
        },
        [&] { return handle_->GetConnectivityOutcome().failed; });
}

// ---- The eFuse dump ----

class WifiRvxCalEfuse : public WifiRvxCalOnBench {
  protected:
    void SetUp() override {
        WifiRvxCalOnBench::SetUp();
        UseCfg(Common("Dump Efuse = 1\r\n") + PowerCases());
        ASSERT_EQ(Parse(kPowerCalFlow), 0) << detail_;
        OpenPhone();
        item_->SetChipArchitecture(4);
        driver_testing::g_lines.clear();
    }
    static std::vector<std::string> Accesses() { return LinesWith("mr = SP_QUOR_WiFi_"); }
    static std::string Line(const char* call, int r, uint32_t offset, uint32_t value) {
        char text[160];
        std::snprintf(text, sizeof text, "mr = %s() = %d, offset = 0x%08X, value = 0x%08X", call, r,
                      offset, value);
        return text;
    }
    static bool Ends(const std::string& line, const std::string& tail) {
        return line.size() >= tail.size() &&
               line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    }
};

constexpr char kEfuseEnd[] =
    "----- QUORCalibrationLibrary::CWifiCalRVXClass::DumpEfuse() End -----";
constexpr char kRead[] = "SP_QUOR_WiFi_readMCR32_r";
constexpr char kWrite[] = "SP_QUOR_WiFi_writeMCR32_r";

// Every data read gives the eFuse word of the row the group's command named.
TEST_F(WifiRvxCalEfuse, ACompleteDumpReadsEveryWordOfTheChip) {
    const uint32_t opening = wcn::MacRegister(Id(), 0x990F002C);
    item_->DumpEfuse();
    const std::vector<std::string> lines = Accesses();
    ASSERT_EQ(lines.size(), 487u);
    EXPECT_TRUE(Ends(lines[0], Line(kRead, 0, 0x990F002C, opening)));
    EXPECT_TRUE(Ends(lines[1], Line(kWrite, 0, 0x990F0128, 0x000A0104)));
    EXPECT_TRUE(Ends(lines[2], Line(kWrite, 0, 0x990F0043, 0x8000)));
    EXPECT_TRUE(Ends(lines[3], Line(kWrite, 0, 0x990F0002, 0)));
    const uint32_t commands[] = {0x990F0108, 0x990F0148, 0x990F014C};
    size_t at = 4;
    for (int group = 0; group < 3; ++group) {
        EXPECT_TRUE(Ends(lines[at++], Line(kWrite, 0, 0x990F0144, 1u << group)));
        for (int row = 31; row >= 0; --row) {
            EXPECT_TRUE(
                Ends(lines[at++], Line(kWrite, 0, commands[group],
                                       0x40000040u + static_cast<uint32_t>(row) * 0x100000u)));
            for (int word = 0; word < 4; ++word)
                EXPECT_TRUE(Ends(lines[at++], Line(kRead, 0, 0x990F0130 + 4 * word,
                                                   wcn::EfuseWord(Id(), group, row, word))))
                    << group << " " << row << " " << word;
        }
    }
    EXPECT_EQ(LinesWith(kEfuseEnd).size(), 1u);
    // The controller keeps what the dump wrote: nothing restores it.
    EXPECT_EQ(wcn::MacRegister(Id(), 0x990F0144), 4u);
}

TEST_F(WifiRvxCalEfuse, ARefusedAccessEndsTheDumpWithoutItsEndLine) {
    // The second data read of group 2's first row: group 1 reads 1 + 128 registers before it.
    struct Row {
        const char* function;
        unsigned int nth;
        size_t lines;
        uint32_t offset;
    };
    const Row rows[] = {
        {kRead, 131, 4 + 161 + 4, 0x990F0134},
        {kWrite, 1, 2, 0x990F0128},
        {kRead, 1, 1, 0x990F002C},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.function) + " " + std::to_string(r.nth));
        driver_testing::g_lines.clear();
        quorsim::FailureSpec failure;
        failure.function = r.function;
        failure.nthCall = r.nth;
        failure.handle = Id();
        quorsim::failures::Inject(failure);
        item_->DumpEfuse();
        quorsim::failures::Clear();
        const std::vector<std::string> lines = Accesses();
        ASSERT_EQ(lines.size(), r.lines);
        const char* call = r.function == kRead ? kRead : kWrite;
        const std::string prefix = std::string("mr = ") + call + "() = 1, offset = ";
        EXPECT_NE(lines.back().find(prefix), std::string::npos) << lines.back();
        char offset[16];
        std::snprintf(offset, sizeof offset, "0x%08X", r.offset);
        EXPECT_NE(lines.back().find(offset), std::string::npos) << lines.back();
        EXPECT_TRUE(LinesWith(kEfuseEnd).empty());
    }
}

TEST_F(WifiRvxCalEfuse, OffOrOnAnOlderArchitectureOnlyTheFrameIsLogged) {
    item_->SetChipArchitecture(0);
    item_->DumpEfuse();
    UseCfg(Common() + PowerCases());
    ASSERT_EQ(Parse(kPowerCalFlow), 0);
    item_->SetChipArchitecture(4);
    item_->DumpEfuse();
    EXPECT_TRUE(Accesses().empty());
    EXPECT_EQ(LinesWith("Dump_Efuse = 1").size(), 1u);
    EXPECT_EQ(LinesWith("Dump_Efuse = 0").size(), 1u);
    EXPECT_EQ(LinesWith(kEfuseEnd).size(), 2u);
    EXPECT_EQ(quorsim::journal::Count(kRead, Id()) + quorsim::journal::Count(kWrite, Id()), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
