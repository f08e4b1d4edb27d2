// The LTE four-tone sensitivity sub-action of the list-mode sequencer: per tone and path the
// SNR the phone's sensitivity truth gives at the level it hears, the path's sensitivity against
// the level the instrument says it sends, and, on a phone announcing per-tone reports, each
// tone's frequency error from its crystal and each path's RSSI through its held path loss.
// Expected values come from the truth, the cables and quorsim's formulas.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>
#include <vector>

#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "sim/nsft/list_request.h"
#include "sim/nsft/lte_nsft_fixture.h"
#include "sim/nsft/nr_rx_hold_support.h"

namespace quorsim_test {
namespace {

namespace Q = QUORCalibrationLibrary;
using Q::SfftRxSens4ToneConfirm;
using Q::SfftRxSens4ToneParam;

// The two paths get different sensitivities so that a swapped path shows. At a -80 dBm cell, main
// has 17 dB of margin; diversity hears -81.5 dBm and has 14.5 dB.
constexpr double kMainSensitivityDbm = -97.0;
constexpr double kDiversitySensitivityDbm = -96.0;
constexpr int kOffsetsKhz[4] = {-1500, -500, 500, 1500};
// The NR fixture writes this offset into its truth. The LTE one only zeroes the DAC slope, so its
// frequency check relies on the truth it starts from already holding 300 ppb.
constexpr double kCrystalPpb = 300.0;

// Each test sets the cell with Downlink, builds a parameter block with Request and sends it
// through Run as a one-entry list, then compares the returned record with the truth written in
// SetUp. Path 0 is main and path 1 diversity throughout.
class FourToneSensitivityTest : public LteNsftBenchTest {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        // The edit is made on a local truth and takes effect only through truth::Set.
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.crystal.ppbPerDacStep = 0.0;  // the crystal's error whatever DAC it runs at
        quorsim::truth::Set(0, truth);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, kMainSensitivityDbm);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 1, kDiversitySensitivityDbm);
        const LteTpcRecord record = CalibratedRecord();
        ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &record, 5000), 0);
        HoldPathLoss();
    }
    // Writes the whole path loss block again, so a test can call it mid-way to shift what SetUp
    // stored. The shift shows one for one in the reported RSSI.
    void HoldPathLoss(double shiftDb = 0.0) {
        const LtePathLossBlock block = CalibratedPathLoss(shiftDb);
        ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &block, 5000), 0);
    }
    // The phone's Rx SFFT version: 4 and above report per tone.
    static void AnnounceRxSfftVersion(unsigned version) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(0);
        // Bit 0 is set and the version sits from bit 2 up: version 4 gives 1 | 16 = 17, version 3
        // gives 13. Only this entry of the profile changes; the rest is written back as read.
        profile.lte[quorsim::capability::kLteFirstCalibrationItem + 60] = 1u | (version << 2);
        quorsim::capability::SetProfile(0, profile);
    }
    // The defaults ask for both paths (mask 3) and the four offsets of kOffsetsKhz. The power
    // passed here should match the one given to Downlink, because the phone's sensitivity figure
    // is checked against that level.
    static SfftRxSens4ToneParam Request(double dlPowerDbm, int tones = 4) {
        SfftRxSens4ToneParam p{};
        p.band = kBand;
        p.dlFrequency = kDl;
        p.rxRoute = 4;
        p.rxAntMask = 3;
        p.txEnabled = 1;
        p.bandwidth = 3;
        // Levels travel in steps of 1/32 dB: -80 dBm becomes -2560. The cast drops any finer
        // fraction, so whole-dB levels stay exact.
        p.dlPower = static_cast<std::int16_t>(dlPowerDbm * 32);
        p.doFoeCorrection = 1;
        p.toneCount = static_cast<std::uint8_t>(tones);
        for (int t = 0; t < 4; ++t) {
            // A single tone sits at +600 kHz, an offset that is not in the four-tone table, and
            // the unused entries stay 0.
            p.toneOffsetKhz[t] = tones == 1 ? (t == 0 ? 600 : 0) : kOffsetsKhz[t];
        }
        p.dumpLengthUs = 1000;
        return p;
    }
    // Runs one four-tone sub-action; its unit's result and its record.
    std::pair<std::uint16_t, SfftRxSens4ToneConfirm> Run(const SfftRxSens4ToneParam& p) {
        const ListRequest list = ListRequest().Add(Q::kSfftListRxSensitivity4Tone, p);
        const std::vector<std::uint8_t> request = list.Bytes();
        const Q::SfftListHeader header{3, list.Count()};
        // The 0xEE fill keeps bytes that the call never wrote from passing as zeros, which matters
        // because several tests expect a field to be exactly 0.
        std::vector<std::uint8_t> confirm(Q::kSfftListBufferBytes, 0xEE);
        unsigned short reserved = 0;
        EXPECT_EQ(platform::QUOR_ERf_SfftListModeStart_V8_r(
                      0, 30000, &header, request.data(), static_cast<unsigned>(request.size()),
                      &reserved, confirm.data(), static_cast<unsigned>(confirm.size())),
                  0);
        // The first unit stands at the start of the buffer, and its paramOffset leads to the
        // record. Both are copied out with memcpy because the buffer is plain bytes with no
        // alignment promised for these types.
        Q::SfftListUnit unit{};
        std::memcpy(&unit, confirm.data(), sizeof unit);
        // The distance between the two offsets is the length of the record, so a layout that
        // differs from SfftRxSens4ToneConfirm is reported here.
        EXPECT_EQ(unit.pduOffset - unit.paramOffset, sizeof(SfftRxSens4ToneConfirm));
        SfftRxSens4ToneConfirm record{};
        std::memcpy(&record, confirm.data() + unit.paramOffset, sizeof record);
        return {unit.value, record};
    }
};

TEST_F(FourToneSensitivityTest, EachToneAndPathReadsTheMarginOverItsSensitivityTruth) {
    Downlink(-80.0);
    // The main cable is compensated, the diversity one (1.5 dB) is not.
    const double heard[2] = {-80.0, -80.0 - kDiversityCableDb};
    // The margin is the heard level less the sensitivity: -80 + 97 = 17 dB on main, -81.5 + 96 =
    // 14.5 dB on diversity.
    const double truthDbm[2] = {kMainSensitivityDbm, kDiversitySensitivityDbm};
    for (int tones : {4, 1}) {
        SCOPED_TRACE(tones);
        const auto [result, r] = Run(Request(-80.0, tones));
        EXPECT_EQ(result, Q::kSfftListResultMeasured);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.antMask, 3);
        for (int path = 0; path < 2; ++path) {
            for (int t = 0; t < 4; ++t) {
                // Tones beyond the requested count must read 0, so the one-tone run checks three
                // empty entries on each path.
                const double expected = t < tones ? heard[path] - truthDbm[path] : 0.0;
                // SNR is reported in 1/32 dB, and the tolerance is one such step.
                EXPECT_NEAR(r.snr[t][path] / 32.0, expected, 1.0 / 32) << path << " tone " << t;
            }
            // Against the instrument's level: an uncompensated cable shows in it.
            EXPECT_NEAR(r.sensitivity[path] / 32.0, -80.0 - (heard[path] - truthDbm[path]),
                        1.0 / 32);
        }
        // A phone without per-tone reports leaves them 0.
        EXPECT_EQ(int{r.frequencyErrorHz[0][0]}, 0);
        EXPECT_EQ(int{r.rssi[0]}, 0);
    }
    // Moving the truth by 3 dB moves every tone's SNR and the path's sensitivity by 3 dB.
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, kMainSensitivityDbm + 3.0);
    // Only main's truth moved, so its margin falls from 17 to 14 dB and its sensitivity rises from
    // -97 to -94 dBm.
    const auto moved = Run(Request(-80.0)).second;
    for (int t = 0; t < 4; ++t) {
        EXPECT_NEAR(moved.snr[t][0] / 32.0, heard[0] - kMainSensitivityDbm - 3.0, 1.0 / 32);
    }
    EXPECT_NEAR(moved.sensitivity[0] / 32.0, kMainSensitivityDbm + 3.0, 1.0 / 32);
}

TEST_F(FourToneSensitivityTest, PerToneReportsCarryTheCrystalsErrorAndTheHeldPathLossRssi) {
    AnnounceRxSfftVersion(4);
    Downlink(-60.0);
    const auto r = Run(Request(-60.0)).second;
    ASSERT_EQ(r.status, 0);
    for (int t = 0; t < 4; ++t) {
        // kDl counts in 100 kHz and the offsets in kHz; both become MHz here. An error in ppb
        // times MHz, divided by 1000, is in Hz: 300 ppb at 2000 MHz would be 600 Hz.
        const double toneMHz = kDl / 10.0 + kOffsetsKhz[t] / 1000.0;
        for (int path = 0; path < 2; ++path) {
            // Reports are whole hertz, hence the half-hertz tolerance with a sliver for floating
            // point. Both paths must show the same error because they share one crystal.
            EXPECT_NEAR(static_cast<double>(r.frequencyErrorHz[t][path]),
                        kCrystalPpb * toneMHz / 1000.0, 0.5 + 1e-9)
                << path << " tone " << t;
        }
    }
    // A calibrated phone reads the level at its antenna: the cell on main, 1.5 dB less on the
    // uncompensated diversity cable.
    EXPECT_NEAR(r.rssi[0] / 32.0, -60.0, 1.0 / 32);
    EXPECT_NEAR(r.rssi[1] / 32.0, -60.0 - kDiversityCableDb, 1.0 / 32);
    // A stored loss 1.5 dB high reads 1.5 dB high.
    HoldPathLoss(1.5);
    EXPECT_NEAR(Run(Request(-60.0)).second.rssi[0] / 32.0, -58.5, 1.0 / 32);
    // Version 3 supports four tones without per-tone reports.
    AnnounceRxSfftVersion(3);
    // A zero here cannot be mistaken for a reading: with the shifted loss still held, a reported
    // RSSI would be near -58.5 dBm.
    EXPECT_EQ(int{Run(Request(-60.0)).second.rssi[0]}, 0);
}

TEST_F(FourToneSensitivityTest, NoiseScattersEachToneAroundTheMargin) {
    // Only the third noise figure is non-zero, at 0.5 dB, and it is the one that scatters the SNR
    // readings.
    quorsim::rf::SetNoise({0.0, 0.0, 0.5, 0.0});
    Downlink(-80.0);
    constexpr int kRuns = 10;
    double mean = 0.0;
    bool tonesDiffer = false;
    for (int i = 0; i < kRuns; ++i) {
        const auto r = Run(Request(-80.0)).second;
        for (int t = 0; t < 4; ++t) {
            mean += r.snr[t][0] / 32.0 / (4 * kRuns);
            // Tones are compared with tone 0 of the same run, so noise shared by a whole run would
            // not set the flag.
            tonesDiffer = tonesDiffer || r.snr[t][0] != r.snr[0][0];
        }
    }
    // Forty readings with 0.5 dB of noise have a standard error of about 0.08 dB. Four of those
    // plus one reporting step allow about 0.35 dB around the 17 dB margin.
    EXPECT_NEAR(mean, -80.0 - kMainSensitivityDbm, 4 * 0.5 / std::sqrt(4.0 * kRuns) + 1.0 / 32);
    EXPECT_TRUE(tonesDiffer) << "each tone is its own reading";
}

TEST_F(FourToneSensitivityTest, NothingHeardOrNoHeldLossFailsTheSubActionHonestly) {
    // A downlink 5 MHz off: status 1 and no SNR.
    Downlink(-80.0, kBand, kDl + 50);
    // The offset of 50 is 5 MHz in kDl's 100 kHz units. The bindings are not const because the
    // last case assigns to them again through std::tie.
    auto [result, r] = Run(Request(-80.0));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(int{r.snr[0][0]}, 0);
    // The downlink through an unwired main port: nothing reaches the phone there.
    Downlink(-80.0);
    ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 1, 7), 0);
    EXPECT_EQ(Run(Request(-80.0)).second.status, 1);
    // Main goes back to port 2, which shows that the failure above came from the port alone and
    // leaves nothing switched for the next case.
    ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 1, 2), 0);
    // A band the phone holds no path loss for: not calibrated, nothing measured.
    quorsim::ResetBench();
    // The base SetUp is called by name so that this fixture's own one, which stores the path loss,
    // does not run. Calling plain SetUp here would hold the loss again and defeat the case.
    LteNsftBenchTest::SetUp();
    Downlink(-80.0);
    std::tie(result, r) = Run(Request(-80.0));
    // A missing calibration shows in the unit's result, whereas an unheard downlink shows in the
    // record's status.
    EXPECT_EQ(result, Q::kSfftListResultNotCalibrated);
    EXPECT_EQ(int{r.snr[0][0]}, 0);
    EXPECT_EQ(int{r.sensitivity[0]}, 0);
}

// NR: band 78 (the downlink on the channel itself), a 2.5 dB main cable the library
// compensates and a 1.0 dB diversity cable it does not.
constexpr int kNrBand = 78;
constexpr std::uint16_t kNrRxRoute = 41;
constexpr std::uint16_t kNrCalIndex = 8;
// NR frequencies are in kHz, unlike kDl, so tone offsets add to this value directly.
constexpr std::uint32_t kNrDlKhz = 3500000;
constexpr std::uint32_t kNrRbs = 51;  // 20 MHz at 30 kHz
constexpr double kNrMainCableDb = 2.5;
constexpr double kNrDiversityCableDb = 1.0;
constexpr double kNrMainSensitivityDbm = -94.0;
constexpr double kNrDiversitySensitivityDbm = -92.5;

// Unlike the LTE fixture, this one holds no Rx tables after SetUp: a test that wants a measurement
// must call HoldRx first, then Downlink and Run.
class NrFourToneSensitivityTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        // With self-heating, the DAC slope and the cubic and temperature terms at zero, the
        // crystal's error is the fixed 300 ppb, and the expected frequency errors need no other
        // term.
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        truth.crystal.offsetPpb = kCrystalPpb;
        truth.crystal.ppbPerDacStep = 0.0;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        // The route's truth is kept in a member because HoldRx later derives the phone's tables
        // from it. Changing rx_ after SetUp would alter those tables but not the truth already
        // set.
        rx_.band = kNrBand;
        rx_.calIndex = kNrCalIndex;
        rx_.lowKhz = 3300000;
        rx_.highKhz = 3800000;
        rx_.lossDb[0] = 1.2;
        rx_.lossDb[1] = 2.1;
        rx_.saturationDbm = 0.0;
        truth.mmrf.rx[{1, kNrRxRoute}] = rx_;
        quorsim::truth::Set(0, truth);
        const int ports[2] = {6, 7};
        const double trueDb[2] = {kNrMainCableDb, kNrDiversityCableDb};
        for (int path = 0; path < 2; ++path) {
            quorsim::ports::SetBandCarkit(SimRat::kNr, kNrBand, path + 1, 1);
            quorsim::ports::SetPort(SimRat::kNr, kNrBand, 1, path + 1, ports[path]);
            // These loss tables take frequency in 100 kHz, so 33000 and 38000 are the 3300 and
            // 3800 MHz edges of the route. Equal values at both ends make each cable flat.
            quorsim::rf::SetTrueLoss(0, ports[path], path + 1,
                                     {{33000, trueDb[path]}, {38000, trueDb[path]}});
            ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, path + 1, ports[path]), 0);
        }
        // Only main's 2.5 dB is given to the library. Diversity's 1.0 dB stays uncompensated and
        // must show as a level 1 dB low.
        quorsim::ports::SetBandLoss(SimRat::kNr, kNrBand, 1, quorsim::ports::kEveryCarkit,
                                    {{33000, kNrMainCableDb}, {38000, kNrMainCableDb}});
        ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(0, kNrBand, 1, 0, 1), 0);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kNrBand, 0, kNrMainSensitivityDbm);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kNrBand, 1, kNrDiversitySensitivityDbm);
    }
    // Stores the tables at the band's low edge, the test channel and the high edge, so the channel
    // under test has its own entry. The offset appears unchanged in the RSSI.
    void HoldRx(double offsetDb = 0.0) {
        HoldNrRxLosses(0, rx_, kNrRxRoute, {3300000, kNrDlKhz, 3800000}, offsetDb, kNrBand,
                       kNrCalIndex);
    }
    // The channel is set up first and the power changed after it; a different dlKhz moves the cell
    // away from the frequency Request asks for.
    static void Downlink(double powerDbm, std::uint32_t dlKhz = kNrDlKhz) {
        const Q::NrNsftRxInitialize init{kNrBand, 0, 1, 0, 20, dlKhz, 0, 0, {}};
        ASSERT_EQ(platform::VANTIX_NR_NSFT_RxInitialize_r(0, &init), 0);
        ASSERT_EQ(platform::VANTIX_NR_NSFT_ChangeCellPower_r(0, powerDbm), 0);
    }
    static void AnnounceRxSfftVersion(unsigned version) {
        quorsim::capability::NrPhone phone;
        // Version 3 gives 1 | 12 = 13. It is enough for per-tone reports on NR, while the LTE
        // tests need version 4.
        phone.calibrationItems[17] = 1u | (version << 2);
        quorsim::capability::Describe(0, phone);
    }
    static Q::NrSfftRxSens4ToneParam Request(double dlPowerDbm) {
        Q::NrSfftRxSens4ToneParam p{};
        p.band = kNrBand;
        p.dlFrequencyKhz = kNrDlKhz;
        p.rxRoute = kNrRxRoute;
        p.rxAntMask = 3;
        p.txEnabled = 1;
        p.bandwidthRbs = kNrRbs;
        p.spacing = 1;
        p.dlPower = static_cast<std::int16_t>(dlPowerDbm * 32);
        p.doFoeCorrection = 1;
        p.toneCount = 4;
        std::copy(std::begin(kOffsetsKhz), std::end(kOffsetsKhz), std::begin(p.toneOffsetKhz));
        p.dumpLengthUs = 1000;
        return p;
    }
    std::pair<std::uint16_t, Q::NrSfftRxSens4ToneConfirm> Run(const Q::NrSfftRxSens4ToneParam& p) {
        const ListRequest list = ListRequest().Add(Q::kNrSfftListRxSensitivity4Tone, p);
        const std::vector<std::uint8_t> request = list.Bytes();
        const Q::SfftListHeader header{0, list.Count()};
        ListConfirm confirm;
        // The buffer is sized and filled with 0xEE before the call, for the same reason as in the
        // LTE Run.
        confirm.Bytes().assign(Q::kSfftListBufferBytes, 0xEE);
        unsigned short reserved = 0;
        EXPECT_EQ(platform::QUOR_NRf_Sfft_List_Mode_Start_V8_r(
                      0, 30000, &header, request.data(), static_cast<unsigned>(request.size()),
                      &reserved, confirm.Bytes().data(), Q::kSfftListBufferBytes),
                  0);
        return {confirm.Unit(0).value, confirm.RecordOf<Q::NrSfftRxSens4ToneConfirm>(0)};
    }

    quorsim::MmrfRxRouteTruth rx_;
};

TEST_F(NrFourToneSensitivityTest, EachToneReadsItsMarginAndPerToneReportsTheCrystalAndHeldRssi) {
    HoldRx();
    Downlink(-70.0);
    const double heard[2] = {-70.0, -70.0 - kNrDiversityCableDb};
    // The truth holds at 52 RBs; 51 need 10 log10(51 / 52) dB less.
    const double scaleDb = 10.0 * std::log10(kNrRbs / 52.0);
    // The scaling is about -0.084 dB, more than the 1/32 dB tolerance, so leaving it out would
    // fail the checks. Main's truth becomes about -94.08 dBm and its margin 24.08 dB.
    const double truthDbm[2] = {kNrMainSensitivityDbm + scaleDb,
                                kNrDiversitySensitivityDbm + scaleDb};
    auto [result, r] = Run(Request(-70.0));
    EXPECT_EQ(result, Q::kSfftListResultMeasured);
    EXPECT_EQ(std::uint32_t{r.status}, 0u);
    EXPECT_EQ(r.antMask, 3);
    for (int path = 0; path < 2; ++path) {
        for (int t = 0; t < 4; ++t) {
            EXPECT_NEAR(r.snr[t][path] / 32.0, heard[path] - truthDbm[path], 1.0 / 32)
                << path << " tone " << t;
        }
        // Main comes out at its scaled truth, but diversity reads 1 dB worse than its own, about
        // -91.58 dBm, because the cable loss lowers its margin and not the instrument's level.
        EXPECT_NEAR(r.sensitivity[path] / 32.0, -70.0 - (heard[path] - truthDbm[path]), 1.0 / 32);
    }
    EXPECT_EQ(int{r.rssi[0]}, 0) << "no per-tone reports announced";

    // The version is announced only after the first run, so the same request is seen both without
    // and with per-tone reports.
    AnnounceRxSfftVersion(3);
    std::tie(result, r) = Run(Request(-70.0));
    for (int t = 0; t < 4; ++t) {
        // Across the tones, 3498.5 to 3501.5 MHz, the expected error runs from 1049.55 to 1050.45
        // Hz.
        const double toneMHz = (kNrDlKhz + kOffsetsKhz[t]) / 1000.0;
        EXPECT_NEAR(static_cast<double>(r.frequencyErrorHz[t][0]), kCrystalPpb * toneMHz / 1000.0,
                    0.5 + 1e-9);
    }
    // One and a half reporting steps, about 0.047 dB, which is looser than the SNR checks.
    constexpr double kRoundingDb = 1.0 / 32 + 1.0 / 64;
    EXPECT_NEAR(r.rssi[0] / 32.0, heard[0], kRoundingDb);
    EXPECT_NEAR(r.rssi[1] / 32.0, heard[1], kRoundingDb);
    // A stored loss 2 dB high reads 2 dB high; the truth moved 3 dB moves the sensitivity.
    HoldRx(2.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kNrBand, 0, kNrMainSensitivityDbm + 3.0);
    std::tie(result, r) = Run(Request(-70.0));
    EXPECT_NEAR(r.rssi[0] / 32.0, heard[0] + 2.0, kRoundingDb);
    // The tables are still 2 dB off in this run, yet only the 3 dB truth shift appears, giving
    // about -91.08 dBm: the held loss feeds RSSI and not sensitivity.
    EXPECT_NEAR(r.sensitivity[0] / 32.0, kNrMainSensitivityDbm + 3.0 + scaleDb, 1.0 / 32);
}

TEST_F(NrFourToneSensitivityTest, NothingHeardOrNoHeldTablesFailsTheSubActionHonestly) {
    Downlink(-70.0);
    // This run must come before HoldRx. The cell is on channel and well above sensitivity, so the
    // missing tables are the only reason to fail.
    auto [result, r] = Run(Request(-70.0));
    EXPECT_EQ(result, Q::kSfftListResultNotCalibrated) << "no Rx tables held";
    EXPECT_EQ(int{r.snr[0][0]}, 0);
    HoldRx();
    Downlink(-70.0, kNrDlKhz + 5000);  // 5 MHz off
    std::tie(result, r) = Run(Request(-70.0));
    // With tables held the sub-action counts as measured, and the record's status of 1 alone tells
    // that no cell was heard.
    EXPECT_EQ(result, Q::kSfftListResultMeasured);
    EXPECT_EQ(std::uint32_t{r.status}, 1u);
    EXPECT_EQ(int{r.snr[0][0]}, 0);
}

}  // namespace
}  // namespace quorsim_test
