// The check of a phone's answer to a TAS list-mode command. Each fixture writes a confirm as
// the phone lays it out (8-byte units, then the parameters they point at) and the expected
// RSSI is worked out from the samples written.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_list_confirm.h"

namespace QUORCalibrationLibrary {
namespace {

enum : uint32_t {
    kSyncTx = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX,
    kDummy = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY,
    kRssi = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,
    kRxUpd = DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE,
    kReset = DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER,
    kGet = DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT,
    kStop = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,
    kTas = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE,
    kTasDefault = DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT,
};

ListModeCommand Command(const std::vector<uint32_t>& actions, uint8_t mask = 3) {
    ListModeCommand command;
    for (uint32_t a : actions) {
        ListModeStepInfo info;
        info.actionType = a;
        info.fr1Param.antennaMask = mask;
        info.fr1Param.rxmCarkit = 1;
        info.fr1Param.rxdCarkit = 2;
        info.testCaseNo = 7;
        command.listModeStepInfoVec.push_back(info);
    }
    return command;
}

// A confirm as the phone writes it: units first, each parameter after the last unit.
class PhoneConfirm {
  public:
    explicit PhoneConfirm(size_t steps) : m_bytes(61440, 0), m_steps(steps), m_next(8 * steps) {}

    void Answer(size_t index, uint16_t result, const std::vector<uint8_t>& param = {}) {
        uint8_t* unit = &m_bytes[8 * index];
        const uint16_t idx = static_cast<uint16_t>(index);
        const uint16_t offset = static_cast<uint16_t>(m_next);
        const uint16_t end = static_cast<uint16_t>(m_next + param.size());
        std::memcpy(unit, &idx, 2);
        std::memcpy(unit + 2, &result, 2);
        std::memcpy(unit + 4, &offset, 2);
        std::memcpy(unit + 6, &end, 2);
        std::copy(param.begin(), param.end(), m_bytes.begin() + static_cast<long>(m_next));
        m_next += param.size();
    }
    void SetParamOffset(size_t index, uint16_t offset) {
        std::memcpy(&m_bytes[8 * index + 4], &offset, 2);
    }
    const uint8_t* data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }

  private:
    std::vector<uint8_t> m_bytes;
    size_t m_steps;
    size_t m_next;
};

std::vector<uint8_t> U32(uint32_t v) {
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &v, 4);
    return out;
}
std::vector<uint8_t> RatIndex(uint16_t v) {
    std::vector<uint8_t> out(8, 0);
    std::memcpy(out.data(), &v, 2);
    return out;
}
// An LTE Rx report: count, then 4 paths x 10 samples of 1/128 dB.
std::vector<uint8_t> LteReport(uint8_t count, const std::vector<double>& path0,
                               const std::vector<double>& path1) {
    std::vector<uint8_t> out(252, 0);
    out[0] = count;
    auto put = [&out](size_t path, const std::vector<double>& dbm) {
        for (size_t k = 0; k < dbm.size(); ++k) {
            const int16_t v = static_cast<int16_t>(dbm[k] * 128);
            std::memcpy(&out[2 + 2 * (path * 10 + k)], &v, 2);
        }
    };
    put(0, path0);
    put(1, path1);
    return out;
}
std::vector<uint8_t> LteRssiStarted() {
    std::vector<uint8_t> out = U32(1);
    out.resize(8, 0);  // L1 status 0 at byte 4
    return out;
}

// The LTE mixed-Rx sync, answered well by the phone; `report` is what GET_RX_RESULT holds.
PhoneConfirm LteRxSync(const std::vector<uint8_t>& report) {
    PhoneConfirm c(9);
    c.Answer(0, 1, RatIndex(48));
    c.Answer(1, 1, U32(1));
    c.Answer(2, 0);
    c.Answer(3, 1, RatIndex(48));
    c.Answer(4, 1, LteRssiStarted());
    c.Answer(5, 0);
    c.Answer(6, 1, report);
    c.Answer(7, 0);
    c.Answer(8, 1, RatIndex(48));
    return c;
}
const std::vector<uint32_t> kLteRxSync = {kTasDefault, kDummy, kStop, kTas,       kRssi,
                                          kReset,      kGet,   kStop, kTasDefault};

TEST(TasListConfirm, LteRxReportAveragesTheSamplesItCounts) {
    struct Case {
        const char* name;
        uint8_t count;
        double main, diversity;
    };
    // Ten samples per path: the first three near -70/-75, the rest far off, so a mean over
    // the wrong number of samples shows.
    const std::vector<double> p0 = {-70, -71, -72, -90, -90, -90, -90, -90, -90, -90};
    const std::vector<double> p1 = {-75, -75, -78, -60, -60, -60, -60, -60, -60, -60};
    const Case cases[] = {
        {"three", 3, -71.0, -76.0},
        {"more than it holds", 12, (-70 - 71 - 72 - 7 * 90) / 10.0,
         (-75 - 75 - 78 - 7 * 60) / 10.0},
    };
    for (const Case& c : cases) {
        const PhoneConfirm confirm = LteRxSync(LteReport(c.count, p0, p1));
        const TasListConfirmCheck check = CheckTasListConfirm(LteTasListRow(), Command(kLteRxSync),
                                                              confirm.data(), confirm.size());
        ASSERT_EQ(check.error, 0u) << c.name << " " << check.message;
        ASSERT_EQ(check.rx.size(), 1u) << c.name;
        EXPECT_EQ(check.rx[0].entryIndex, 4u) << c.name;  // the RSSI_RX two units before
        EXPECT_NEAR(check.rx[0].rxMain, c.main, 1e-9) << c.name;
        EXPECT_NEAR(check.rx[0].rxDiversity, c.diversity, 1e-9) << c.name;
    }
}

// An Rx step whose diversity car kit is the dummy 254 hears one path: path 0 is the main RSSI
// and the diversity reads 0, whatever path 1 of the report holds.
TEST(TasListConfirm, LteStepOnTheDummyCarkitReportsTheMainPathOnly) {
    ListModeCommand command = Command(kLteRxSync);
    command.listModeStepInfoVec[4].fr1Param.rxdCarkit = 254;
    const PhoneConfirm confirm = LteRxSync(LteReport(2, {-70, -72}, {-40, -40}));
    const TasListConfirmCheck check =
        CheckTasListConfirm(LteTasListRow(), command, confirm.data(), confirm.size());
    ASSERT_EQ(check.error, 0u) << check.message;
    ASSERT_EQ(check.rx.size(), 1u);
    EXPECT_TRUE(check.rx[0].hasMain);
    EXPECT_TRUE(check.rx[0].hasDiversity);
    EXPECT_NEAR(check.rx[0].rxMain, -71.0, 1e-9);
    EXPECT_DOUBLE_EQ(check.rx[0].rxDiversity, 0.0);
}

TEST(TasListConfirm, LteDiversityOnlyUpdateReportsOnPathZero) {
    // After an Rx step, an update listening on diversity alone: path 0 is the diversity RSSI.
    const ListModeCommand command = Command({kRxUpd, kReset, kGet}, 2);
    PhoneConfirm confirm(3);
    confirm.Answer(0, 0);
    confirm.Answer(1, 0);
    confirm.Answer(2, 1, LteReport(2, {-80, -82}, {-20, -20}));
    const TasListConfirmCheck check =
        CheckTasListConfirm(LteTasListRow(), command, confirm.data(), confirm.size());
    ASSERT_EQ(check.error, 0u) << check.message;
    ASSERT_EQ(check.rx.size(), 1u);
    EXPECT_FALSE(check.rx[0].hasMain);
    EXPECT_TRUE(check.rx[0].hasDiversity);
    EXPECT_NEAR(check.rx[0].rxDiversity, -81.0, 1e-9);
}

TEST(TasListConfirm, NrRssiComesWithItsOwnConfirm) {
    const ListModeCommand command = Command({kTas, kRssi});
    PhoneConfirm confirm(2);
    confirm.Answer(0, 1, RatIndex(64));
    std::vector<uint8_t> report(176, 0);  // L1 status 0, count at 4, samples from 6
    report[4] = 2;
    const int16_t s[] = {-65 * 128, -67 * 128};
    std::memcpy(&report[6], s, sizeof s);
    const int16_t d[] = {-70 * 128, -70 * 128};
    std::memcpy(&report[6 + 20], d, sizeof d);
    confirm.Answer(1, 1, report);
    const TasListConfirmCheck check =
        CheckTasListConfirm(NrTasListRow(), command, confirm.data(), confirm.size());
    ASSERT_EQ(check.error, 0u) << check.message;
    ASSERT_EQ(check.rx.size(), 1u);
    EXPECT_NEAR(check.rx[0].rxMain, -66.0, 1e-9);
    EXPECT_NEAR(check.rx[0].rxDiversity, -70.0, 1e-9);
}

// The print of the parameters read: each TAS switch's RAT and the report's counts and raw
// samples, path by path.
TEST(TasListConfirm, ThePrintGivesTheSwitchesAndTheRawReport) {
    std::vector<uint8_t> report = LteReport(3, {-70, -71, -72}, {-75});
    const uint32_t ok = 9, ng = 2;
    std::memcpy(&report[244], &ok, 4);
    std::memcpy(&report[248], &ng, 4);
    const int16_t rsrp = -12800, rsrq = -1280;  // path 3's first RSRP, path 1's last RSRQ
    std::memcpy(&report[82 + 2 * 30], &rsrp, 2);
    std::memcpy(&report[162 + 2 * 19], &rsrq, 2);
    const PhoneConfirm confirm = LteRxSync(report);
    const TasListConfirmCheck check =
        CheckTasListConfirm(LteTasListRow(), Command(kLteRxSync), confirm.data(), confirm.size());
    ASSERT_EQ(check.error, 0u) << check.message;
    const std::string zeros = "0, 0, 0, 0, 0, 0, 0, 0, 0, 0";
    const std::vector<std::string> expected = {
        "          [Switch TAS] rat_idx: 48",
        "          [Switch TAS] rat_idx: 48",
        "          [RX Rssi] MeasurementCnt: 3,  CrcOkCnt: 9,  CrcNgCnt: 2",
        "          [RX Rssi] Rssi Path 0: -8960, -9088, -9216, 0, 0, 0, 0, 0, 0, 0",
        "          [RX Rssi] Rssi Path 1: -9600, 0, 0, 0, 0, 0, 0, 0, 0, 0",
        "          [RX Rssi] Rssi Path 2: " + zeros,
        "          [RX Rssi] Rssi Path 3: " + zeros,
        "          [RX Rssi] Rsrp Path 0: " + zeros,
        "          [RX Rssi] Rsrp Path 1: " + zeros,
        "          [RX Rssi] Rsrp Path 2: " + zeros,
        "          [RX Rssi] Rsrp Path 3: -12800, 0, 0, 0, 0, 0, 0, 0, 0, 0",
        "          [RX Rssi] Rsrq Path 0: " + zeros,
        "          [RX Rssi] Rsrq Path 1: 0, 0, 0, 0, 0, 0, 0, 0, 0, -1280",
        "          [RX Rssi] Rsrq Path 2: " + zeros,
        "          [RX Rssi] Rsrq Path 3: " + zeros,
        "          [Switch TAS] rat_idx: 48",
    };
    EXPECT_EQ(check.lines, expected);

    // NR: the L1 status first, its counts at 168 and 172, no RSRQ.
    const ListModeCommand nr = Command({kRssi});
    PhoneConfirm nrConfirm(1);
    std::vector<uint8_t> nrReport(176, 0);
    nrReport[4] = 1;
    const int16_t sample = -8320;
    std::memcpy(&nrReport[6 + 2 * 10], &sample, 2);  // path 1's first
    const uint32_t nrOk = 5, nrNg = 1;
    std::memcpy(&nrReport[168], &nrOk, 4);
    std::memcpy(&nrReport[172], &nrNg, 4);
    nrConfirm.Answer(0, 1, nrReport);
    const TasListConfirmCheck nrCheck =
        CheckTasListConfirm(NrTasListRow(), nr, nrConfirm.data(), nrConfirm.size());
    ASSERT_EQ(nrCheck.error, 0u) << nrCheck.message;
    ASSERT_EQ(nrCheck.lines.size(), 9u);
    EXPECT_EQ(nrCheck.lines[0],
              "          [RX Rssi] L1Status: 0,  MeasurementCnt: 1,  CrcOkCnt: 5,  CrcNgCnt: 1");
    EXPECT_EQ(nrCheck.lines[2],
              "          [RX Rssi] Rssi Path 1: -8320, 0, 0, 0, 0, 0, 0, 0, 0, 0");
    EXPECT_EQ(nrCheck.lines[8], "          [RX Rssi] Rsrp Path 3: " + zeros);
}

TEST(TasListConfirm, AFailingUnitStopsTheCheckWithItsCode) {
    struct Case {
        const char* name;
        bool lte;
        std::vector<uint32_t> actions;
        std::function<void(PhoneConfirm&)> answer;
        uint32_t error;
        int index;
    };
    const std::vector<uint8_t> good = LteReport(1, {-70}, {-70});
    const Case cases[] = {
        {"LTE Tx start not confirmed",
         true,
         {kTas, kSyncTx},
         [](PhoneConfirm& c) {
             c.Answer(0, 1, RatIndex(48));
             c.Answer(1, 1, U32(0));
         },
         4006,
         1},
        {"NR TAS switch of the LTE rat",
         false,
         {kTas, kSyncTx},
         [](PhoneConfirm& c) {
             c.Answer(0, 1, RatIndex(48));
             c.Answer(1, 1, std::vector<uint8_t>(16));
         },
         4006,
         0},
        {"stop answering 1",
         true,
         {kTas, kStop},
         [](PhoneConfirm& c) {
             c.Answer(0, 1, RatIndex(48));
             c.Answer(1, 1);
         },
         4006,
         1},
        {"parameter outside the confirm",
         true,
         {kTas, kSyncTx},
         [](PhoneConfirm& c) {
             c.Answer(0, 1, RatIndex(48));
             c.Answer(1, 1, U32(1));
             c.SetParamOffset(1, 61438);
         },
         4006,
         1},
        {"Rx report before any Rx step",
         true,
         {kGet},
         [&good](PhoneConfirm& c) { c.Answer(0, 1, good); },
         3000,
         0},
        {"Rx report of no measurement", true, kLteRxSync,
         [](PhoneConfirm& c) { c = LteRxSync(LteReport(0, {}, {})); }, 4006, 6},
        {"NR has no report request",
         false,
         {kGet},
         [&good](PhoneConfirm& c) { c.Answer(0, 1, good); },
         3000,
         0},
    };
    for (const Case& c : cases) {
        PhoneConfirm confirm(c.actions.size());
        c.answer(confirm);
        const TasListConfirmCheck check =
            CheckTasListConfirm(c.lte ? LteTasListRow() : NrTasListRow(), Command(c.actions),
                                confirm.data(), confirm.size());
        EXPECT_EQ(check.error, c.error) << c.name;
        EXPECT_EQ(check.failedIndex, c.index) << c.name;
        EXPECT_FALSE(check.message.empty()) << c.name;
    }
}

TEST(TasListConfirm, ResultsBeforeTheFailureStayStored) {
    // Two Rx syncs' worth of units; the second sync's stop answers 1.
    std::vector<uint32_t> actions = {kTas, kRssi, kReset, kGet, kRxUpd, kReset, kGet, kStop};
    PhoneConfirm confirm(actions.size());
    confirm.Answer(0, 1, RatIndex(48));
    confirm.Answer(1, 1, LteRssiStarted());
    confirm.Answer(2, 0);
    confirm.Answer(3, 1, LteReport(1, {-50}, {-52}));
    confirm.Answer(4, 0);
    confirm.Answer(5, 0);
    confirm.Answer(6, 1, LteReport(1, {-60}, {-62}));
    confirm.Answer(7, 1);
    const TasListConfirmCheck check =
        CheckTasListConfirm(LteTasListRow(), Command(actions), confirm.data(), confirm.size());
    EXPECT_EQ(check.error, 4006u);
    EXPECT_EQ(check.failedIndex, 7);
    ASSERT_EQ(check.rx.size(), 2u);
    EXPECT_NEAR(check.rx[0].rxMain, -50.0, 1e-9);
    EXPECT_EQ(check.rx[1].entryIndex, 4u);
    EXPECT_NEAR(check.rx[1].rxDiversity, -62.0, 1e-9);
    // A confirm too short for its units is refused before anything is read.
    EXPECT_EQ(CheckTasListConfirm(LteTasListRow(), Command(actions), confirm.data(), 16).error,
              4006u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
