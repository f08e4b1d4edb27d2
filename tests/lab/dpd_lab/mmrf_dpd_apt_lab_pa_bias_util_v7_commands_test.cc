// The DPD lab PA-bias utility's PUSCH, instrument and frequency records, read back byte by byte
// at the offsets the phone and the tester read, and its commands on the bench.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lab/dpd_lab/dpd_lab_test_support.h"
#include "lab/dpd_lab/mmrf_dpd_apt_lab_pa_bias_util_v7.h"
#include "quorsim/control.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::g_lines;
using mmrf_testing::LinesWith;

// Checks the utility in two ways: the request and setup records it fills are read back at fixed
// byte offsets, and its commands are run against a simulated phone whose sent commands and log
// lines are counted. At copies a value out of a record by offset, so a field that moves or changes
// width is noticed even if its name stays. The fixture's Util builds a utility from configuration
// text, and Thrown turns an expected exception into a status to inspect. The log is shared, so
// tests that count lines clear it just before the call they watch.
template <typename T, typename R>
T At(const R& record, size_t offset) {
    T value;
    // Copying the bytes works at any offset, whereas reading through a cast pointer could break
    // alignment and aliasing rules.
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof value);
    return value;
}

// Group-delay cases by bandwidth: 20 MHz full allocation is case 16, 25 MHz starts at 17, the
// 40 MHz full allocation is case 38.
constexpr uint16_t k20MhzFull = 16;
constexpr uint16_t k25MhzFirst = 17;
constexpr uint16_t k40MhzFull = 38;

class DpdLabCommandsTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // The extra text follows the last line of the general section. A bare "NR_pattern = 1"
    // therefore lands in that section, while text that starts with its own header opens a new one.
    // The configuration is parsed at once, before a later call puts another in its place.
    CMmrfDpdAptLabPaBiasUtilV7& Util(uint16_t rat, const std::string& extra = "") {
        UseCfg(
            "[General DPD Bias Parameter]\n"
            "Instrument_average = 4\n"
            "Power_level = 1,0,0,0,0,0\n" +
            extra);
        utils_.push_back(std::make_unique<CMmrfDpdAptLabPaBiasUtilV7>(
            Handle(), static_cast<uint32_t>(Id()), rat, 1));
        utils_.back()->ParseCalibrationConfig();
        return *utils_.back();
    }
    // Returns a default status when nothing was thrown, after recording the failure, so the
    // caller's checks can still run. Exceptions of other types are not caught here.
    static CQuorErrorStatus Thrown(const std::function<void()>& step) {
        try {
            step();
        } catch (const CQuorErrorStatus& status) {
            return status;
        }
        ADD_FAILURE() << "did not throw";
        return CQuorErrorStatus();
    }

    // Each utility lives to the end of the test: an earlier one stays usable.
    std::vector<std::unique_ptr<CMmrfDpdAptLabPaBiasUtilV7>> utils_;
};

TEST_F(DpdLabCommandsTest, BandwidthIndexesAndRbSettings) {
    CMmrfDpdAptLabPaBiasUtilV7& lte = Util(16);
    EXPECT_EQ(lte.GetBandwidthIndex(1.4f), 0);
    EXPECT_EQ(lte.GetBandwidthIndex(20), 5);
    EXPECT_EQ(lte.GetBandwidthIndex(100), 14);
    // 45 is not a bandwidth the utility knows; it must raise 3000 rather than return some nearby
    // index.
    const CQuorErrorStatus unknown = Thrown([&] { lte.GetBandwidthIndex(45); });
    EXPECT_EQ(unknown.GetCode(), 3000);
    EXPECT_STREQ(unknown.GetDetail(), "");

    // Starting values that no expected result below uses, so an output left unwritten is noticed.
    uint16_t len = 7, start = 7, sccLen = 7, sccStart = 7;
    int8_t g = -1;
    lte.GetRbSetting(5, 4, &len, &start, &sccLen, &sccStart, &g);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(start, 99);
    EXPECT_EQ(sccLen, 0);
    EXPECT_EQ(g, 12);
    // Bandwidth 9 is a two-carrier case: pattern 4 leaves the first carrier empty and puts one
    // block at the top of the second, "0/0+1/99".
    lte.GetRbSetting(9, 4, &len, &start, &sccLen, &sccStart, &g);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(sccLen, 1);
    EXPECT_EQ(sccStart, 99);
    EXPECT_EQ(
        Thrown([&] { lte.GetRbSetting(10, 0, &len, &start, &sccLen, &sccStart, &g); }).GetCode(),
        3000);

    // NR leaves the SCC outputs as the caller had them.
    CMmrfDpdAptLabPaBiasUtilV7& nr = Util(32, "NR_pattern = 1\n");
    sccLen = 9;
    sccStart = 9;
    nr.GetRbSetting(5, 4, &len, &start, &sccLen, &sccStart, &g);
    // 106 instead of 100 shows that NR_pattern = 1 reaches the lookup as its alternative switch.
    EXPECT_EQ(len, 106);
    EXPECT_EQ(g, 16);
    EXPECT_EQ(sccLen, 9);
    EXPECT_EQ(sccStart, 9);
    EXPECT_EQ(
        Thrown([&] { nr.GetRbSetting(5, 8, &len, &start, &sccLen, &sccStart, &g); }).GetCode(),
        3000);
}

TEST_F(DpdLabCommandsTest, MeasurementModeFollowsTheDecisionRule) {
    EXPECT_EQ(Util(16).GetMeasurementMode(2), 0);
    CMmrfDpdAptLabPaBiasUtilV7& wide =
        Util(16, "[LTE Bias Determination Results Settings]\nDetermine_Mode = 3\n");
    // Mode 3 needs both Determine_Mode 3 and the argument 2: the default configuration gave 0 for
    // the same argument, and this utility gives 0 for argument 3.
    EXPECT_EQ(wide.GetMeasurementMode(2), 3);
    EXPECT_EQ(wide.GetMeasurementMode(3), 0);
}

TEST_F(DpdLabCommandsTest, DownlinkOfAnFddBandAndTheRefusalOfAnUnknownOne) {
    CMmrfDpdAptLabPaBiasUtilV7& u = Util(16);
    // In units of 100 kHz: 19500 + 1900 = 21400 for band 1, and 7820 - 310 = 7510 for band 13.
    EXPECT_EQ(u.GetDownlinkFreq(1, 19500), 21400);
    EXPECT_EQ(u.GetDownlinkFreq(13, 7820), 7510);
    // Cleared so that the count below covers the refused call alone.
    g_lines.clear();
    EXPECT_EQ(Thrown([&] { u.GetDownlinkFreq(99, 19500); }).GetCode(), 3000);
    EXPECT_EQ(LinesWith("CMmrfDpdAptLabPaBiasUtilV7::GetDownlinkFreq, for Band99, UL frequency to "
                        "DL frequency failed"),
              1u);
}

TEST_F(DpdLabCommandsTest, LteInstrumentRecordOfOneCarrierAndTwo) {
    CMmrfDpdAptLabPaBiasUtilV7& u = Util(16);
    S_LTE_ET_TUNING_SETUP one{};
    u.LTESetupInsCmd(1, k20MhzFull, 19500, 23.0, 0, one);
    EXPECT_EQ((At<uint16_t>(one, 0)), 0x0100);
    EXPECT_EQ((At<uint8_t>(one, 2)), 1);
    // Comes from Instrument_average in the configuration that Util writes.
    EXPECT_EQ((At<int32_t>(one, 8)), 4);
    EXPECT_EQ((At<uint8_t>(one, 16)), 1);
    EXPECT_EQ((At<uint16_t>(one, 18)), 1);
    EXPECT_EQ((At<uint16_t>(one, 20)), 19500);
    // The bandwidth index of 20 MHz, not a width in MHz.
    EXPECT_EQ((At<uint32_t>(one, 24)), 5u);
    // The downlink is derived from the uplink by the band's offset, 19500 + 1900.
    EXPECT_EQ((At<uint16_t>(one, 34)), 21400);
    EXPECT_EQ((At<uint8_t>(one, 36)), 1);
    EXPECT_FLOAT_EQ((At<float>(one, 40)), 23.0f);
    EXPECT_EQ((At<uint8_t>(one, 44)), 0);

    // 40 MHz: two 20 MHz carriers 9.9 MHz either side; the wider measurement set of rule 3.
    CMmrfDpdAptLabPaBiasUtilV7& wide =
        Util(16, "[LTE Bias Determination Results Settings]\nDetermine_Mode = 3\n");
    S_LTE_ET_TUNING_SETUP two{};
    wide.LTESetupInsCmd(1, k40MhzFull, 19500, 20.0, 3, two);
    EXPECT_EQ((At<uint16_t>(two, 0)), 0x0B00);
    EXPECT_EQ((At<uint8_t>(two, 16)), 2);
    EXPECT_EQ((At<uint16_t>(two, 20)), 19500);
    EXPECT_EQ((At<uint16_t>(two, 22)), 19500 + 99);
    EXPECT_EQ((At<uint32_t>(two, 24)), 5u);
    // Both halves of the 40 MHz case are 20 MHz carriers, so both hold index 5.
    EXPECT_EQ((At<uint32_t>(two, 28)), 5u);
    EXPECT_EQ((At<uint8_t>(two, 36)), 0);
    EXPECT_EQ((At<uint8_t>(two, 44)), 1);

    // TDD band 38: the downlink is the uplink.
    S_LTE_ET_TUNING_SETUP tdd{};
    u.LTESetupInsCmd(38, k20MhzFull, 25950, 23.0, 0, tdd);
    // 0 for the TDD band, where the FDD record above holds 1 in the same byte.
    EXPECT_EQ((At<uint8_t>(tdd, 2)), 0);
    EXPECT_EQ((At<uint8_t>(tdd, 13)), 3);
    EXPECT_EQ((At<uint8_t>(tdd, 14)), 7);
    // Equal to the uplink passed in, as the lab's offset table has no entry for band 38.
    EXPECT_EQ((At<uint16_t>(tdd, 34)), 25950);
}

TEST_F(DpdLabCommandsTest, LtePuschRequestOfTwoCarriersWithTheDownlinkOfRule3) {
    CMmrfDpdAptLabPaBiasUtilV7& u =
        Util(16, "[LTE Bias Determination Results Settings]\nDetermine_Mode = 3\n");
    EtLabLtePuschReq r{};
    // 25 MHz: PCC 2.1 MHz below the centre, SCC 9.6 MHz above; 22.5 and -0.5 dBm.
    u.SetupPuschTxCmd(r, 3, 7, k25MhzFirst, 17475, 5760, static_cast<uint16_t>(-128));
    // The size pins the whole layout; a changed member or padding would make the offsets below
    // meaningless.
    EXPECT_EQ(sizeof r, 84u);
    EXPECT_EQ((At<uint8_t>(r, 0)), 2);
    EXPECT_EQ((At<uint16_t>(r, 2)), 0x1000);
    EXPECT_EQ((At<uint8_t>(r, 4)), 1);
    // Each carrier takes 26 bytes, so the second starts at 6 + 26 = 32 and the same inner offsets
    // serve both.
    const size_t pcc = 6, scc = 32;
    EXPECT_EQ((At<uint8_t>(r, pcc + 0)), 3);
    EXPECT_EQ((At<uint8_t>(r, pcc + 1)), 1);
    EXPECT_EQ((At<uint16_t>(r, pcc + 4)), 17475 - 21);
    EXPECT_EQ((At<uint16_t>(r, scc + 4)), 17475 + 96);
    EXPECT_EQ((At<uint16_t>(r, scc + 6)), 1);
    // Index 5 is 20 MHz and index 2 is 5 MHz, together the 25 MHz of this case.
    EXPECT_EQ((At<uint8_t>(r, pcc + 8)), 5);
    EXPECT_EQ((At<uint8_t>(r, scc + 8)), 2);
    EXPECT_EQ((At<int16_t>(r, pcc + 12)), 5760);
    EXPECT_EQ((At<int16_t>(r, scc + 12)), -128);
    // 1 tells the phone to take its own power, which is the case without the manual setting; the
    // manual utility below leaves 0.
    EXPECT_EQ((At<uint8_t>(r, pcc + 16)), 1);
    EXPECT_EQ((At<uint16_t>(r, pcc + 18)), 7);
    EXPECT_EQ((At<uint16_t>(r, scc + 18)), 7);
    EXPECT_EQ((At<uint8_t>(r, pcc + 23)), 1);
    // Based on the shifted first carrier, not on the centre: 17475 - 21 + 950 = 18404. Only the
    // first carrier has its downlink flag set.
    EXPECT_EQ((At<uint16_t>(r, pcc + 24)), 17475 - 21 + 950);
    EXPECT_EQ((At<uint8_t>(r, scc + 23)), 0);

    // One carrier, manual powers: the phone is not told to take its own power.
    CMmrfDpdAptLabPaBiasUtilV7& manual =
        Util(16, "[LTE DPD Bias Tuning TX power Settings]\nLTE_Target_Power_manual = 1\n");
    EtLabLtePuschReq o{};
    manual.SetupPuschTxCmd(o, 38, 2, k20MhzFull, 25950, 5760, 0);
    EXPECT_EQ((At<uint8_t>(o, 0)), 1);
    EXPECT_EQ((At<uint8_t>(o, pcc + 1)), 0);
    EXPECT_EQ((At<uint8_t>(o, pcc + 2)), 3);
    EXPECT_EQ((At<uint8_t>(o, pcc + 3)), 7);
    EXPECT_EQ((At<uint8_t>(o, pcc + 8)), 5);
    EXPECT_EQ((At<uint8_t>(o, pcc + 16)), 0);
    EXPECT_EQ((At<uint8_t>(o, pcc + 23)), 0);
    // With one carrier the second entry keeps the zeros from the initialisation above, so callers
    // should pass in a cleared record.
    EXPECT_EQ((At<uint8_t>(o, scc + 0)), 0);
}

TEST_F(DpdLabCommandsTest, NrInstrumentAndPuschRecords) {
    CMmrfDpdAptLabPaBiasUtilV7& u = Util(32);
    S_NR_ET_TUNING_SETUP tdd{};
    // NR frequencies are in kHz, unlike the 100 kHz units of the LTE calls. Band 78 is TDD, so
    // uplink and downlink are the same.
    u.NRSetupInsCmd(78, 100, 1, 270, 0, 3500000, 3500000, 23.0f, tdd);
    EXPECT_EQ(sizeof tdd, 52u);
    EXPECT_EQ((At<uint8_t>(tdd, 0)), 1);
    EXPECT_EQ((At<uint8_t>(tdd, 2)), 1);
    EXPECT_EQ((At<uint16_t>(tdd, 12)), 78);
    EXPECT_EQ((At<uint32_t>(tdd, 16)), 3500000u);
    EXPECT_FLOAT_EQ((At<float>(tdd, 20)), 23.0f);
    EXPECT_FLOAT_EQ((At<float>(tdd, 28)), -60.0f);
    EXPECT_EQ((At<uint8_t>(tdd, 32)), 0);
    EXPECT_EQ((At<uint8_t>(tdd, 33)), 1);
    EXPECT_EQ((At<uint8_t>(tdd, 34)), 2);
    EXPECT_EQ((At<uint16_t>(tdd, 36)), 100);
    EXPECT_EQ((At<uint16_t>(tdd, 40)), 270);
    EXPECT_EQ((At<uint8_t>(tdd, 48)), 1);
    S_NR_ET_TUNING_SETUP fdd{};
    CMmrfDpdAptLabPaBiasUtilV7& alt = Util(32, "NR_pattern = 1\n");
    alt.NRSetupInsCmd(1, 20, 0, 106, 0, 1950000, 2140000, 22.0f, fdd);
    EXPECT_EQ((At<uint8_t>(fdd, 32)), 1);
    EXPECT_EQ((At<uint8_t>(fdd, 34)), 1);
    EXPECT_EQ((At<uint32_t>(fdd, 24)), 2140000u);

    EtLabNrPuschReq p{};
    // Power is given here in dBm as a double and scaled inside the call, 22.5 x 256 = 5760,
    // whereas the LTE call expects the scaled bits.
    alt.SetupNRPuschTxCmd(1, 20, 11, 5, 22.5, 1950000, 106, 0, p);
    EXPECT_EQ(sizeof p, 96u);
    EXPECT_EQ((At<uint16_t>(p, 4)), 1);
    EXPECT_EQ((At<uint32_t>(p, 8)), 1950000u);
    // The 20 MHz argument is stored in kHz.
    EXPECT_EQ((At<uint32_t>(p, 16)), 20000u);
    EXPECT_EQ((At<uint16_t>(p, 22)), 106);
    EXPECT_EQ((At<uint32_t>(p, 24)), 0u);
    EXPECT_EQ((At<uint32_t>(p, 28)), 1u);
    EXPECT_EQ((At<int16_t>(p, 32)), 5760);
    EXPECT_EQ((At<uint8_t>(p, 41)), 0);
    EXPECT_EQ((At<uint16_t>(p, 42)), 11);
    EXPECT_EQ((At<uint8_t>(p, 44)), 1);
    EtLabNrPuschReq low{};
    u.SetupNRPuschTxCmd(78, 100, 11, 14, -0.5, 3500000, 270, 0, low);
    // The scaled field is signed, so half a dBm below zero must read back as -128.
    EXPECT_EQ((At<int16_t>(low, 32)), -128);
    EXPECT_EQ((At<uint32_t>(low, 24)), 1u);
    EXPECT_EQ((At<uint32_t>(low, 28)), 2u);
}

TEST_F(DpdLabCommandsTest, CommandsReachThePhone) {
    CMmrfDpdAptLabPaBiasUtilV7& lte = Util(16);
    EtLabLtePuschReq r{};
    lte.SetupPuschTxCmd(r, 1, 1, k20MhzFull, 19500, 5760, 0);
    lte.ExecuteLTEPuschTxCmd(r);
    lte.StopTestMode();
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 1u);
    CMmrfDpdAptLabPaBiasUtilV7& nr = Util(32);
    // The utility chooses the stop command by its radio type. The LTE count staying at 1 below
    // shows that the NR utility did not send the LTE stop as well.
    nr.StopTestMode();
    EXPECT_EQ(Sent("QUOR_NRf_TestStop_V7_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 1u);
}

TEST_F(DpdLabCommandsTest, NrDownlinkFromThePhoneAndItsRefusal) {
    CMmrfDpdAptLabPaBiasUtilV7& nr = Util(32);
    NrPuschDlFrequencyRequest request{};
    request.band = 1;
    request.ulFrequencyKhz = 1950000;
    request.one = 1;
    request.txRoute = 1;
    // n1 runs its downlink 190 MHz above the uplink.
    EXPECT_EQ(nr.QueryDownlinkFreq(request), 2140000u);
    request.band = 999;
    g_lines.clear();
    const CQuorErrorStatus refused = Thrown([&] { nr.QueryDownlinkFreq(request); });
    EXPECT_EQ(refused.GetCode(), 4001);
    EXPECT_STREQ(refused.GetDetail(), "");
    // Here the command gets through and its answer carries status 1; in the failure table below,
    // where the command itself fails, the same log text shows 0.
    EXPECT_EQ(LinesWith("getStatus:(1)"), 1u);
}

TEST_F(DpdLabCommandsTest, AFailedCommandIs4001WithoutDetailAfterItsLogLine) {
    struct Case {
        uint16_t rat;
        const char* command;
        const char* line;
        // A second text that must be logged once. The stop commands log a single line, so their
        // rows repeat the first text.
        const char* also;
        std::function<void(CMmrfDpdAptLabPaBiasUtilV7&)> step;
    };
    const Case cases[] = {
        {16, "QUOR_ERf_TxPusch_V5_r", "QUOR_ERf_TxPusch_V5_r (17) PHONE BUSY",
         "Status Code = 0, please upgrade target sw version!",
         [](CMmrfDpdAptLabPaBiasUtilV7& u) { u.ExecuteLTEPuschTxCmd(EtLabLtePuschReq{}); }},
        {32, "QUOR_NRf_TxPusch_V7_r",
         "CMmrfDpdAptLabPaBiasUtilV7::ExecuteDutTxCmd() QUOR_NRf_TxPusch_V7_r(17) PHONE BUSY",
         "sync_status:(0)",
         [](CMmrfDpdAptLabPaBiasUtilV7& u) { u.ExecuteDutTxCmd(EtLabNrPuschReq{}); }},
        {32, "QUOR_NRf_GetPuschTxDLFreq_V7_r", "QUOR_NRf_GetPuschTxDLFreq_V7_r(17) PHONE BUSY",
         "getStatus:(0)",
         [](CMmrfDpdAptLabPaBiasUtilV7& u) { u.QueryDownlinkFreq(NrPuschDlFrequencyRequest{}); }},
        {16, "QUOR_ERf_StopTestMode_r", "QUOR_ERf_StopTestMode_r,QuorResult = 17",
         "QUOR_ERf_StopTestMode_r,QuorResult = 17",
         [](CMmrfDpdAptLabPaBiasUtilV7& u) { u.StopTestMode(); }},
        {32, "QUOR_NRf_TestStop_V7_r", "QUOR_NRf_TestStop_V7_r,QuorResult = 17",
         "QUOR_NRf_TestStop_V7_r,QuorResult = 17",
         [](CMmrfDpdAptLabPaBiasUtilV7& u) { u.StopTestMode(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CMmrfDpdAptLabPaBiasUtilV7& u = Util(c.rat);
        // Cleared after the utility is built, so that lines logged while parsing its configuration
        // are not counted.
        g_lines.clear();
        // Armed only after setup and for one named command, so the failure falls on the step under
        // test.
        dpd_lab_testing::FailNextCommand(c.command, Id());
        const CQuorErrorStatus failed = Thrown([&] { c.step(u); });
        EXPECT_EQ(failed.GetCode(), 4001);
        EXPECT_STREQ(failed.GetDetail(), "");
        EXPECT_EQ(LinesWith(c.line), 1u);
        EXPECT_EQ(LinesWith(c.also), 1u);
    }
    // Each injected failure must have been used up. One left over would mean that a step never
    // sent the command named in its row.
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
