// RF port handling with a real handle as owner: the carkit-switch handler the caller
// registered through the export, the handle's modem generation choosing the instrument calls,
// and the simulated bench's port map and cable-loss tables.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "handle_test_support.h"
#include "handle_view/target_information.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;
using testing_support::CountOf;
using testing_support::OccupiedHandleTest;
namespace ports = quorsim::ports;
namespace journal = quorsim::journal;

constexpr uint32_t kDut = 11;
constexpr uint32_t kOtherDut = 12;
constexpr uint16_t kBand = 3;
constexpr int kBandTxCarkit = 5;
constexpr int kTxPort = 17;

// What one DUT's handler was handed, and how many LTE port switches the bench had seen then
// (made under any DUT's id).
struct CarkitRequest {
    S_CalibrationLibraryCarkitCallBackParam_T entry;
    size_t switchesBefore;
};

struct HandlerSink {
    uint32_t dut = 0;
    int32_t result = 0;  // what the handler answers
    std::vector<CarkitRequest> requests;
};

size_t LteSwitches() {
    return journal::Count("VANTIX_LTE_SwitchRfPort_r") +
           journal::Count("VANTIX_LTE_SwitchMultiRxPorts_r");
}

int32_t QUORCAL_CALL OnSwitchCarkit(void* context,
                                    S_CalibrationLibraryCarkitCallBackParam_T* param) {
    auto* sink = static_cast<HandlerSink*>(context);
    sink->requests.push_back({*param, LteSwitches()});
    return sink->result;
}

std::vector<std::string> g_lines;
void QUORCAL_CALL OnLogLine(const char* line) {
    g_lines.emplace_back(line);
}

// A phone whose LTE capability reports generation 7; every other answer is empty.
class CurrentLtePhone : public ITargetInformation {
  public:
    CurrentLtePhone() {
        lte_.capability.calibrationItems[kLteItemGenerationVersion] = (7u << 2) | 1u;
    }
    void GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) override { *info = {}; }
    void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO&) override {}
    void GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) override { *capability = {}; }
    void GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) override { *info = {}; }
    void GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* capability) override { *capability = {}; }
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) override { *capability = {}; }
    void GetC2kUeCapability(S_C2K_UE_CAPABILITY* capability) override { *capability = {}; }
    void GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* capability) override { *capability = {}; }
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override { return &lte_; }
    void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) override { *record = {}; }
    void GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) override { *capability = {}; }
    void GetCarkitMapInfo(CarkitMapRecord* record) override { *record = {}; }
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t, const std::vector<uint16_t>*) override {
        return {};
    }
    bool IsLabTuningSupported() override { return false; }

  private:
    S_LTE_UE_CAPABILITY_RECORD lte_{};
};

std::unique_ptr<ITargetInformation> BuildCurrentLtePhone(IItemHandle&) {
    return std::make_unique<CurrentLtePhone>();
}

class RfPortThroughTheHandle : public OccupiedHandleTest {
  protected:
    RfPortThroughTheHandle() : OccupiedHandleTest(kDut) {}

    void SetUp() override {
        OccupiedHandleTest::SetUp();
        quorsim::ResetBench();
        g_lines.clear();
        sink_.dut = kDut;
        handle_->RegisterLogCallback(&OnLogLine);
        ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler(id_, &sink_,
                                                                              &OnSwitchCarkit),
                  0);
        SetUpTxConnection();
    }
    void TearDown() override {
        // The handlers' contexts end with the test.
        if (otherOccupied_) {
            QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler(kOtherDut, nullptr,
                                                                        nullptr);
            EXPECT_EQ(QUORCalibrationLibrary_DeInit(kOtherDut), 0);
        }
        QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler(id_, nullptr, nullptr);
        factory_.reset();
        handle_->ResetTargetInfo();
        quorsim::ResetBench();
        OccupiedHandleTest::TearDown();
    }
    // The bench names carkit 5 for the band's Tx path, wires it to port 17 and gives the
    // connection a loss that rises with the frequency.
    static void SetUpTxConnection() {
        ports::SetBandCarkit(SimRat::kLte, kBand, RF_PORT_TYPE_TX, kBandTxCarkit);
        ports::SetPort(SimRat::kLte, kBand, kBandTxCarkit, RF_PORT_TYPE_TX, kTxPort);
        ports::SetBandLoss(SimRat::kLte, kBand, 0, kBandTxCarkit, {{17000, 1.5}, {18000, 2.5}});
    }
    // From now on the handle's phone reports the current LTE generation.
    void UseCurrentLtePhone() {
        factory_.emplace(&BuildCurrentLtePhone);
        handle_->ResetTargetInfo();
    }
    size_t LogLinesContaining(const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : g_lines) {
            count += CountOf(line, text);
        }
        return count;
    }

    HandlerSink sink_;
    CQuorErrorStatus status_;
    std::optional<ScopedTargetInformationFactory> factory_;
    bool otherOccupied_ = false;
};

TEST_F(RfPortThroughTheHandle, CarkitFourteenRoutesSwitchesAndConfiguresTheBenchConnection) {
    const struct {
        const char* name;
        bool currentPhone;
        const char* portCall;  // the port query the handle's modem generation chooses
        const char* lossCall;
        std::vector<unsigned int> options;
    } cases[] = {
        // No modem answers: the generation is unknown and the calls without carkit are used.
        {"unknown generation",
         false,
         "VANTIX_LTE_GetRfPort_r",
         "VANTIX_LTE_ConfigCableLoss_r",
         {1}},
        {"current generation",
         true,
         "VANTIX_LTE_GetRfPortByCarkit_r",
         "VANTIX_LTE_ConfigCableLoss_V2_r",
         {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.currentPhone) {
            UseCurrentLtePhone();
        }
        quorsim::ResetBench();
        SetUpTxConnection();
        sink_.requests.clear();
        CRfPortHandleClass rf(id_, RAT_INDEX_LTE, handle_, &status_);

        rf.SwitchTxPortAndConfigCableLoss(kBand, kCarkitFromInstrument, 1, 0);

        // The caller was told the bench's carkit and port before the instrument switched.
        ASSERT_EQ(sink_.requests.size(), 1u);
        EXPECT_EQ(sink_.requests[0].entry.carkit, kBandTxCarkit);
        EXPECT_EQ(sink_.requests[0].entry.antType, RF_PORT_TYPE_TX);
        EXPECT_EQ(sink_.requests[0].entry.instrumentPort, kTxPort);
        EXPECT_EQ(sink_.requests[0].switchesBefore, 0u);

        const auto switched = ports::LastSwitch(kDut, SimRat::kLte);
        ASSERT_TRUE(switched.has_value());
        EXPECT_EQ(switched->portType, RF_PORT_TYPE_TX);
        EXPECT_EQ(switched->port, kTxPort);
        EXPECT_EQ(journal::Count(c.portCall, kDut), 1u);
        EXPECT_EQ(journal::Count(c.lossCall, kDut), 1u);

        const auto applied = ports::Applied(kDut, SimRat::kLte, 0);
        ASSERT_TRUE(applied.has_value());
        EXPECT_EQ(applied->band, kBand);
        EXPECT_EQ(applied->carkits, std::vector<int>{kBandTxCarkit});
        EXPECT_EQ(applied->options, c.options);

        // The loss read back is the bench's table value of that connection, between two points.
        const double loss = rf.GetTxCableLossOffsetByCarkitIdx(kBand, 17500, kBandTxCarkit, 14);
        EXPECT_DOUBLE_EQ(loss, 2.0);
        EXPECT_DOUBLE_EQ(loss, ports::BandLossDb(SimRat::kLte, kBand, 0, kBandTxCarkit, 17500));
        EXPECT_EQ(status_.GetCode(), 999);  // untouched
    }
}

TEST_F(RfPortThroughTheHandle, FailingHandlerStopsTheSwitchWithTheFailureInTheItemsStatus) {
    sink_.result = -3;
    CRfPortHandleClass rf(id_, RAT_INDEX_LTE, handle_, &status_);

    try {
        rf.SwitchTxPortAndConfigCableLoss(kBand, kCarkitFromInstrument, 1, 0);
        FAIL() << "the handler's failure was not thrown";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 5005);
        EXPECT_STREQ(thrown.GetDetail(), "switchCarkitHandler return fail");
    }
    EXPECT_EQ(status_.GetCode(), 5005);
    EXPECT_STREQ(status_.GetStatusText(),
                 "Instrument - Switch RF port failed(switchCarkitHandler return fail)");
    EXPECT_EQ(sink_.requests.size(), 1u);
    EXPECT_FALSE(ports::LastSwitch(kDut, SimRat::kLte).has_value());
    EXPECT_FALSE(ports::Applied(kDut, SimRat::kLte, 0).has_value());
    EXPECT_EQ(LogLinesContaining("[*Error*] SwitchCarkit callback function return fail -3"), 1u);

    // Without a handler the same switch goes through.
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler(id_, nullptr, nullptr),
              0);
    rf.SwitchTxPort(kBand, kCarkitFromInstrument);
    EXPECT_EQ(ports::LastSwitch(kDut, SimRat::kLte).value_or(ports::PortSwitch{}).port, kTxPort);
    EXPECT_EQ(sink_.requests.size(), 1u);
}

TEST_F(RfPortThroughTheHandle, BroadcastReachesEachSharingDutsOwnHandler) {
    ASSERT_EQ(QUORCalibrationLibrary_Init(kOtherDut), 0);
    otherOccupied_ = true;
    UseCurrentLtePhone();  // the ports are looked up by carkit
    HandlerSink other;
    other.dut = kOtherDut;
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler(kOtherDut, &other,
                                                                          &OnSwitchCarkit),
              0);
    ports::SetSharingHandles({kDut, kOtherDut});
    ports::SetPort(SimRat::kLte, kBand, 1, RF_PORT_TYPE_RX, 21, kDut);
    ports::SetPort(SimRat::kLte, kBand, 2, RF_PORT_TYPE_RX, 22, kDut);
    ports::SetPort(SimRat::kLte, kBand, 1, RF_PORT_TYPE_RX, 31, kOtherDut);
    ports::SetPort(SimRat::kLte, kBand, 2, RF_PORT_TYPE_RX, 32, kOtherDut);
    CRfPortHandleClass rf(id_, RAT_INDEX_LTE, handle_, &status_);

    rf.SwitchRxPortBroadcastForMultiDutsContext(kBand, 1, 2);

    const struct {
        const HandlerSink* sink;
        int mainPort;
        int diversityPort;
    } expected[] = {{&sink_, 21, 22}, {&other, 31, 32}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.sink->dut);
        ASSERT_EQ(e.sink->requests.size(), 2u);
        EXPECT_EQ(e.sink->requests[0].entry.carkit, 1);
        EXPECT_EQ(e.sink->requests[0].entry.antType, RF_PORT_TYPE_RX);
        EXPECT_EQ(e.sink->requests[0].entry.instrumentPort, e.mainPort);
        EXPECT_EQ(e.sink->requests[1].entry.carkit, 2);
        EXPECT_EQ(e.sink->requests[1].entry.antType, RF_PORT_TYPE_RXD);
        EXPECT_EQ(e.sink->requests[1].entry.instrumentPort, e.diversityPort);
        EXPECT_EQ(e.sink->requests[1].switchesBefore, 0u);
    }
    EXPECT_EQ(ports::LastMultiRxSwitch(kDut, SimRat::kLte), (std::vector<int>{21, 22, 31, 32}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
