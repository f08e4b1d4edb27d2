// The phone's TAS sequencer on the LTE non-signalling bench: a request of the TAS test (op mode
// 2) runs its steps in order on the phone model, so a report read between two state switches
// hears the state the first one forced. Expected levels come from the TAS truth set here, the
// cell the test puts on and the fixture's cables.

#include <cstring>
#include <vector>

#include "platform/tas_request_records.h"
#include "quorsim/tas.h"
#include "sim/nsft/list_request.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {
namespace {

namespace Q = QUORCalibrationLibrary;

constexpr std::uint16_t kForceTas = 0x8082, kTxStart = 101, kTxUpdate = 126, kRxRssi = 99;
constexpr std::uint16_t kResetCounter = 6, kGetReport = 100, kStop = 7;

#pragma pack(push, 1)
struct ForceTas {
    std::uint16_t ratIndex;
    std::uint8_t enable, txState, rxState;
    std::uint8_t reserved[3];
};
struct TxUpdate {
    std::uint8_t bitmap, reserved1;
    std::uint16_t route;
    std::int16_t powerX256;
    std::uint8_t rbOffset, rbLength, mcs, reserved9[3];
};
struct RssiSlot {  // the mixed-Rx record in its 28-byte slot
    Q::LteTasMixRx rx;
    std::uint8_t reserved[28 - sizeof(Q::LteTasMixRx)];
};
#pragma pack(pop)

class TasListSequencerTest : public LteNsftBenchTest {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        StoreCalibration();
        // The fixture's band 3 ports are on car kit 1.
        quorsim::tas::SetPathTruth(0, SimRat::kLte, kBand, 1, 1, {-3.0, 1.5, -2.0});
    }
    static ForceTas Force(bool force, int tx, int rx) {
        return ForceTas{0x30,
                        static_cast<std::uint8_t>(force ? 1 : 0),
                        static_cast<std::uint8_t>(tx),
                        static_cast<std::uint8_t>(rx),
                        {}};
    }
    static Q::LteTasPusch Pusch(double dbm) {
        Q::LteTasPusch p{};
        p.enable = 1;
        p.one = 1;
        p.afcDac = 4136;
        p.band = kBand;
        p.duplexMode = 1;
        p.ulFrequency = kUl;
        p.dlFrequency = kUl;  // the list's uplink names itself in the downlink field
        p.bandwidth = 3;
        p.rbLength = 50;
        p.powerX256 = static_cast<std::int16_t>(dbm * 256);
        return p;
    }
    static RssiSlot Rssi() {
        RssiSlot slot{};
        slot.rx.enable = 1;
        slot.rx.mode = 2;
        slot.rx.measCount = 10;
        slot.rx.dlFrequency = kDl;
        slot.rx.band = kBand;
        slot.rx.duplexMode = 1;
        slot.rx.bandwidth = 3;
        return slot;
    }
    int Start(const std::vector<std::uint8_t>& request, std::uint16_t count,
              std::size_t confirmSize = Q::kSfftListBufferBytes) {
        const Q::SfftListHeader header{2, count};
        confirm_.Bytes().assign(Q::kSfftListBufferBytes, 0xEE);
        unsigned short reserved = 7;
        return platform::QUOR_ERf_SfftListModeStart_V8_r(
            0, 30000, &header, request.data(), static_cast<unsigned>(request.size()), &reserved,
            confirm_.Bytes().data(), static_cast<unsigned>(confirmSize));
    }
    int Start(const ListRequest& list) { return Start(list.Bytes(), list.Count()); }

    ListConfirm confirm_;
};

TEST_F(TasListSequencerTest, StepsRunInOrderOnTheStateTheSwitchBeforeThemForced) {
    Downlink(-62.0);
    ListRequest list;
    list.Add(kForceTas, Force(true, 1, 1))
        .Add(kTxStart, Pusch(15.0))
        .Add(kRxRssi, Rssi())
        .Add(kResetCounter)
        .Add(kGetReport)
        .Add(kStop)
        .Add(kForceTas, Force(false, 0, 0));
    ASSERT_EQ(Start(list), 0);
    // Starts, switches and the report read answer 1; the others 0. Each unit names its step.
    const std::uint16_t results[] = {1, 1, 1, 0, 1, 0, 1};
    for (std::size_t i = 0; i < std::size(results); ++i) {
        EXPECT_EQ(confirm_.Unit(i).type, i);
        EXPECT_EQ(confirm_.Unit(i).value, results[i]) << "unit " << i;
    }
    EXPECT_EQ(confirm_.RecordOf<std::uint16_t>(0), 0x30);
    EXPECT_EQ(confirm_.RecordOf<std::uint32_t>(1), 1u);
    // The report was read in state (1,1): its gains on the cell the test put on.
    const auto report = confirm_.RecordOf<Q::LteMixRxCaV5Report>(4);
    std::int16_t samples[2][10];
    std::memcpy(samples, reinterpret_cast<const std::uint8_t*>(&report) + 2, sizeof samples);
    EXPECT_EQ(report.measRptCnt, 10);
    EXPECT_NEAR(Mean(samples[0], 10), -62.0 + 1.5, 1.0 / 32);
    EXPECT_NEAR(Mean(samples[1], 10), -62.0 - kDiversityCableDb - 2.0, 1.0 / 32);
    // The last switch released the state; the stop ended the uplink.
    EXPECT_EQ(quorsim::tas::Held(0, SimRat::kLte).tx, 0);
    EXPECT_EQ(quorsim::tas::Held(0, SimRat::kLte).rx, 0);
}

TEST_F(TasListSequencerTest, UpdateNeedsTheUplinkRunning) {
    ListRequest list;
    list.Add(kForceTas, Force(true, 1, 0))
        .Add(kTxUpdate, TxUpdate{14, 0, 0, 10 * 256, 0, 50, 0, {}})
        .Add(kTxStart, Pusch(15.0))
        .Add(kTxUpdate, TxUpdate{14, 0, 0, 10 * 256, 0, 50, 0, {}})
        .Add(kStop);
    ASSERT_EQ(Start(list), 0);
    EXPECT_NE(confirm_.Unit(1).value, 0) << "an update before any uplink";
    EXPECT_EQ(confirm_.Unit(3).value, 0) << "an update of the running uplink";
}

TEST_F(TasListSequencerTest, RequestsOutOfShapeAreRefused) {
    ListRequest good;
    good.Add(kForceTas, Force(true, 1, 1)).Add(kTxStart, Pusch(15.0)).Add(kStop);
    const std::vector<std::uint8_t> bytes = good.Bytes();

    std::vector<std::uint8_t> shifted = bytes;
    shifted[8 + 4] += 2;  // the Tx start's record offset moved off its size
    std::vector<std::uint8_t> shortRecord;
    ListRequest shortForce;
    shortForce.Add(kForceTas, std::uint32_t{0x30}).Add(kStop);
    std::vector<std::uint8_t> unknown = bytes;
    unknown[16] = 0x55;  // a command type the sequencer does not know
    std::vector<std::uint8_t> oversized = bytes;
    oversized.resize(Q::kSfftListBufferBytes + 1);

    EXPECT_NE(Start(shifted, good.Count()), 0);
    EXPECT_NE(Start(shortForce.Bytes(), shortForce.Count()), 0);
    EXPECT_NE(Start(unknown, good.Count()), 0);
    EXPECT_NE(Start(oversized, good.Count()), 0);
    // A confirm room shorter than the units and records the request answers with.
    EXPECT_NE(Start(bytes, good.Count(), 3 * 8 + 2), 0);
    // Nothing of a refused request ran.
    EXPECT_EQ(quorsim::tas::Held(0, SimRat::kLte).tx, 0);
    EXPECT_EQ(Start(bytes, good.Count()), 0);
    EXPECT_EQ(quorsim::tas::Held(0, SimRat::kLte).tx, 1);
}

}  // namespace
}  // namespace quorsim_test
