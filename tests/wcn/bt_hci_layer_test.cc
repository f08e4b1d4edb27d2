// The HCI command layer against the bench's Bluetooth controller: what the controller's truth
// holds (features, antennas, transmitter) is what the layer must read, and what the bench
// refuses or fails must end in the layer's own error.

#include "wcn/bt_hci_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

namespace wcn = quorsim::wcn;

class BtHciLayerTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        wcn::SetBtOpen(Id(), true);
    }
    void SetFeatures(uint8_t features, int antennas) {
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.bt.rfFeatures = features;
        truth.bt.antennaCount = antennas;
        wcn::SetTruth(Id(), truth);
    }
    // Runs `step` and returns the code and detail it threw (0 when it threw nothing).
    template <class Step>
    std::pair<int32_t, std::string> Thrown(Step&& step) {
        try {
            step();
        } catch (const CQuorErrorStatus& thrown) {
            return {thrown.GetCode(), thrown.GetDetail()};
        }
        return {0, ""};
    }

    CQuorErrorStatus status_;
    BtHciLayer layer_{static_cast<uint32_t>(6), status_};
};

TEST_F(BtHciLayerTest, FeaturesAndAntennasAreTheControllers) {
    SetFeatures(0x81, 2);
    const BtFeatureFlags flags = layer_.QueryRfFeatures();
    EXPECT_EQ(flags, (BtFeatureFlags{0x01, 0, 0, 0, 0, 0, 0, 0x80}));
    EXPECT_TRUE(layer_.QueryAntennaSwap());
    EXPECT_NO_THROW(layer_.SwitchAntenna(1));

    SetFeatures(0x22, 1);  // Little and NewRSSI; one antenna
    EXPECT_EQ(layer_.QueryRfFeatures(), (BtFeatureFlags{0, 0x02, 0, 0, 0, 0x20, 0, 0}));
    EXPECT_FALSE(layer_.QueryAntennaSwap());

    // A firmware that does not know the query: every flag is off, whatever bits come back.
    SetFeatures(0xFF, 2);
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.btFeatureStatus = 1;
    wcn::SetKnobs(Id(), knobs);
    EXPECT_EQ(layer_.QueryRfFeatures(), BtFeatureFlags{});
    const auto refused = Thrown([&] {
        layer_.RequireFeature(layer_.QueryRfFeatures(), kFeatureDbmPower,
                              "BT_FeatureSupport = 0X00", "Not support dBm Power!");
    });
    EXPECT_EQ(refused.first, 4004);
    EXPECT_EQ(refused.second, "BT_FeatureSupport = 0X00");
}

TEST_F(BtHciLayerTest, CommandsDriveTheTransmitter) {
    const wcn::BtTruth truth = wcn::TruthOf(Id()).bt;
    layer_.Send(BrPowerControlLevelCommand(7));
    BrTxParameters tx;
    tx.channel = 39;
    tx.packetType = 0x0F;
    tx.packetLength = 339;
    layer_.Send(BrTxStartCommand(tx));
    ASSERT_TRUE(wcn::BtOutputDbm(Id()).has_value());
    EXPECT_DOUBLE_EQ(*wcn::BtOutputDbm(Id()), truth.pclDbm[7] + truth.antErrorDb[0]);
    layer_.Send(BrTxStopCommand());
    EXPECT_FALSE(wcn::BtOutputDbm(Id()).has_value());
}

// The receiver counts only the generator's packets on the frequency and kind it listens to,
// and only while it listens; the RSSI is the level the packets arrived with.
TEST_F(BtHciLayerTest, CommandsDriveTheReceiver) {
    wcn::BtGeneratorSetup generator;
    generator.levelDbm = -70.0;
    generator.frequencyMHz = 2421.0;  // channel 19
    generator.packets = 1000;
    wcn::PresetBtGenerator(Id(), generator);
    BrRxParameters rx;
    rx.channel = 19;
    rx.packetType = 0x04;  // DH1

    ASSERT_TRUE(wcn::PlayBtPackets(Id()));  // nobody listens yet
    layer_.Send(BrRxEnterCommand(rx));
    ASSERT_TRUE(wcn::PlayBtPackets(Id()));
    BtRxCounters counters = layer_.ExitRxTest();
    EXPECT_EQ(counters.packetCount, 1000u);
    EXPECT_EQ(counters.errorRate, 0u);
    EXPECT_EQ(counters.byteCount, 1000u * 27u);
    EXPECT_EQ(counters.bitErrorRate, 0u);
    EXPECT_NEAR(layer_.ReadRssi(false, RssiForm::Older), -70.0, 0.5 / 2.6576);
    // After the exit nothing counts.
    ASSERT_TRUE(wcn::PlayBtPackets(Id()));
    EXPECT_EQ(layer_.ExitRxTest().packetCount, 0u);

    // Another channel, and BLE packets to a BR/EDR receiver, are not heard.
    rx.channel = 20;
    layer_.Send(BrRxEnterCommand(rx));
    ASSERT_TRUE(wcn::PlayBtPackets(Id()));
    EXPECT_EQ(layer_.ExitRxTest().packetCount, 0u);
    generator.ble = true;
    generator.frequencyMHz = 2440.0;  // BLE channel 19
    wcn::PresetBtGenerator(Id(), generator);
    rx.channel = 38;
    layer_.Send(BrRxEnterCommand(rx));
    ASSERT_TRUE(wcn::PlayBtPackets(Id()));
    EXPECT_EQ(layer_.ExitRxTest().packetCount, 0u);
    layer_.Send(LeReceiverTestCommand(19, 1));
    ASSERT_TRUE(wcn::PlayBtPackets(Id()));
    EXPECT_EQ(layer_.EndBleRx(false), 1000u);
}

TEST_F(BtHciLayerTest, FailuresBecomeTheLayersErrors) {
    struct Case {
        const char* name;
        std::function<void(BtHciLayer&)> step;
        int result;  // what the failed send answers; 0: the bench's own answer
        int32_t code;
        const char* detail;
        std::vector<std::string> lines = {};  // the error lines before the failure's own
    };
    const Case cases[] = {
        {"deferred send", [](BtHciLayer& l) { l.Send(BrTxStopCommand()); }, 7, 4001,
         "Command:SP_QUOR_BT_SendHCICommand_r FAIL!, ReturnCode:7"},
        {"feature query", [](BtHciLayer& l) { l.QueryRfFeatures(); }, 3, 4004,
         "Query RF feature FAIL!"},
        {"antenna query", [](BtHciLayer& l) { l.QueryAntennaSwap(); }, 5, 4001,
         "Command:SP_QUOR_BT_SendHCICommand_r, ReturnCode:5"},
        {"Rx exit",
         [](BtHciLayer& l) { l.ExitRxTest(); },
         9,
         4001,
         "Command:WCN_BT_ExitTest_FAILED, ReturnCode:9",
         {"SP_QUOR_BT_SendHCICommand_r ,WCN_BT_ExitTest_FAILED"}},
        {"little Rx stop",
         [](BtHciLayer& l) { l.StopLittleRx(); },
         4,
         4001,
         "Command:WCN_BT_LittleRxStop_FAILED, ReturnCode:4",
         {"SP_QUOR_BT_SendHCICommand_r ,WCN_BT_LittleRxStop_FAILED)"}},
        {"BLE RSSI read",
         [](BtHciLayer& l) { l.ReadRssi(true, RssiForm::Older); },
         2,
         4001,
         "Command:SP_QUOR_BT_SendHCICommand_r FAIL!, ReturnCode:2",
         {"SP_QUOR_BT_SendHCICommand_r ,CNF_BLEReadRssiVal Fail)",
          "SP_QUOR_BT_SendHCICommand_r Fail!"}},
        {"little BLE Rx stop",
         [](BtHciLayer& l) { l.EndBleRx(true); },
         3,
         4001,
         "Command:SP_QUOR_BT_SendHCICommand_r FAIL!, ReturnCode:3",
         {"SP_QUOR_BT_SendHCICommand_r() FAIL!"}},
        // A reply too short to hold the counters is refused by the event reader (its own
        // table); here the sends the Rx test makes after the exit.
        {"RSSI read",
         [](BtHciLayer& l) { l.ReadRssi(false, RssiForm::V2); },
         6,
         4001,
         "Command:SP_QUOR_BT_SendHCICommand_r FAIL!, ReturnCode:6",
         {"SP_QUOR_BT_SendHCICommand_r ,CNF_ReadRssiValV2 Fail)"}},
        {"BLE Rx end",
         [](BtHciLayer& l) { l.EndBleRx(false); },
         8,
         4001,
         "Command:SP_QUOR_BT_SendHCICommand_r FAIL!, ReturnCode:8",
         {"SP_QUOR_BT_SendHCICommand_r FAIL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::failures::Clear();
        if (c.result != 0) {
            quorsim::FailureSpec spec;
            spec.function = "SP_QUOR_BT_SendHCICommand_r";
            spec.handle = Id();
            spec.result = c.result;
            quorsim::failures::Inject(spec);
        }
        driver_testing::g_lines.clear();
        const auto thrown = Thrown([&] { c.step(layer_); });
        EXPECT_EQ(thrown.first, c.code);
        EXPECT_EQ(thrown.second, c.detail);
        for (const std::string& wanted : c.lines) {
            size_t found = 0;
            for (const std::string& logged : driver_testing::g_lines)
                found += logged.size() >= wanted.size() &&
                         logged.compare(logged.size() - wanted.size(), wanted.size(), wanted) == 0;
            EXPECT_EQ(found, 1u) << wanted;
        }
    }
    quorsim::failures::Clear();
    // The calibration's layer names its antenna query in the detail.
    CQuorErrorStatus calStatus;
    BtHciLayer calibration(static_cast<uint32_t>(Id()), calStatus, "calibration", true,
                           kCalibrationAntennaTexts);
    quorsim::FailureSpec spec;
    spec.function = "SP_QUOR_BT_SendHCICommand_r";
    spec.handle = Id();
    spec.result = 5;
    quorsim::failures::Inject(spec);
    driver_testing::g_lines.clear();
    const auto thrown = Thrown([&] { calibration.QueryAntennaSwap(); });
    EXPECT_EQ(thrown.first, 4001);
    EXPECT_EQ(thrown.second,
              "Command:Failed to query ant swap SP_QUOR_BT_SendHCICommand_r, ReturnCode:5");
    size_t alone = 0;  // the line of its own, beside the detail of the "%s() %s" line
    const std::string line = "Failed to query ant swap";
    for (const std::string& logged : driver_testing::g_lines)
        alone += logged.size() >= line.size() &&
                 logged.compare(logged.size() - line.size(), line.size(), line) == 0;
    EXPECT_EQ(alone, 1u);
    quorsim::failures::Clear();
    // A closed radio refuses every command.
    wcn::SetBtOpen(Id(), false);
    EXPECT_EQ(Thrown([&] { layer_.Send(BrTxStopCommand()); }).first, 4001);
}

}  // namespace
}  // namespace bt
}  // namespace QUORCalibrationLibrary
