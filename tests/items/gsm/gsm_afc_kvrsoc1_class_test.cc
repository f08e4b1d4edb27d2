#include "items/gsm/gsm_afc_kvrsoc1_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "crystal_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using crystal_testing::CrystalItemTest;
using crystal_testing::ErrorPpb;
using crystal_testing::kCrystalAfcLid;

// What the item must make of the crystal: the phone's downlink error at each step (the
// crystal's error the other way round), the usable run of steps and its first sign change.
struct ExpectedTable {
    std::vector<int> dac;
    std::vector<int> freq;  // normalised
    int initDac = 0;
    double slope = 0.0;
};

class GsmAfc33StepTest : public CrystalItemTest {
  protected:
    uint32_t Run(const std::vector<int>& dacs, const std::string& cfg = "") {
        std::string ini = "[AFC control]\nInitial value=4000\nSlope=2.0\n[Crystal AFC control]\n";
        for (size_t i = 0; i < dacs.size(); ++i) {
            ini += "AFC DAC " + std::to_string(i) + "=" + std::to_string(dacs[i]) + "\n";
            ini += "Freq ERR " + std::to_string(i) + "=" + std::to_string(7 * i) + "\n";
        }
        UseIni(ini);
        UseCfg("[AFC Calibration]\nN_AFC=10\n[Crystal AFC Calibration]\n" + cfg);
        item_ = std::make_unique<CGsmAfcKvrsoc1Class>(handle_, id_, true);
        return item_->RunCalibration();
    }

    ExpectedTable Expect(const std::vector<int>& dacs, double downlinkMHz, double scale) const {
        std::vector<int> measured;
        for (int dac : dacs) {
            const double hz =
                -ErrorPpb(crystal_, dac, crystal_.defaultCapId) * downlinkMHz / 1000.0;
            measured.push_back(static_cast<int>(std::lround(hz)));
        }
        auto detected = [&](size_t i) { return std::abs(measured[i]) < 40000; };
        auto usable = [&](size_t i) { return std::abs(measured[i]) < 30000 && detected(i); };
        size_t start = 0;
        while (start < dacs.size() && !usable(start)) {
            ++start;
        }
        size_t end = dacs.size() - 1;
        while (end > 0 && !usable(end)) {
            --end;
        }
        if (start > 0 && detected(start - 1)) {
            --start;
        }
        if (end + 1 < dacs.size() && detected(end + 1)) {
            ++end;
        }
        ExpectedTable table;
        for (size_t i = start; i <= end; ++i) {
            table.dac.push_back(dacs[i]);
            table.freq.push_back(static_cast<int>(measured[i] * scale));
        }
        for (size_t j = 0; j + 1 < table.freq.size(); ++j) {
            if (static_cast<int64_t>(table.freq[j]) * table.freq[j + 1] < 0) {
                table.slope = static_cast<double>(table.freq[j] - table.freq[j + 1]) /
                              (table.dac[j + 1] - table.dac[j]);
                table.initDac = static_cast<int>(table.freq[j] / table.slope + table.dac[j]);
                break;
            }
        }
        return table;
    }

    // Step i of the crystal AFC record the phone holds: {min_freq, min_dac}.
    std::pair<int64_t, int64_t> RecordStep(int i) {
        return {RecordWord(kCrystalAfcLid, 12 * i),
                static_cast<int16_t>(RecordWord(kCrystalAfcLid, 12 * i + 4) & 0xFFFF)};
    }

    std::unique_ptr<CGsmAfcKvrsoc1Class> item_;
};

std::vector<int> Steps(int first, int step, int count) {
    std::vector<int> dacs;
    for (int i = 0; i < count; ++i) {
        dacs.push_back(first + step * i);
    }
    return dacs;
}

// A crystal with a strong cubic term: the table the phone keeps is the measured run of usable
// steps (one more at each end while a burst was still detected), compacted to the front and
// normalised to 900 MHz; the initial DAC and slope come from its first sign change.
TEST_F(GsmAfc33StepTest, RecoversANonlinearCrystalsTable) {
    struct Case {
        const char* band;
        int arfcn;
        double downlinkMHz;
        double scale;
    };
    crystal_.ppbPerDacStep = 12.0;
    crystal_.cubicPpb = 9000.0;
    crystal_.offsetPpb = 2500.0;
    ApplyCrystal();
    const std::vector<int> dacs = Steps(0, 250, 33);
    for (const Case c : {Case{"GSM", 65, 935.0 + 0.2 * 65, 1.0},
                         Case{"DCS", 600, 1805.2 + 0.2 * (600 - 512), 0.5}}) {
        SCOPED_TRACE(c.band);
        ASSERT_EQ(Run(dacs, std::string("CRYSTAL_AFC_BAND=") + c.band +
                                "\nCRYSTAL_AFC_ARFCN=" + std::to_string(c.arfcn) + "\n"),
                  0u)
            << item_->ErrorStatus().GetDetail();
        const ExpectedTable expected = Expect(dacs, c.downlinkMHz, c.scale);
        ASSERT_GT(expected.dac.size(), 4u);
        ASSERT_LT(expected.dac.size(), dacs.size()) << "the crystal must leave some steps out";
        const CrystalAfcTableEntry* table = item_->CrystalAfcTable();
        for (size_t i = 0; i < kCrystalAfcSteps; ++i) {
            SCOPED_TRACE(i);
            const bool kept = i < expected.dac.size();
            EXPECT_EQ(table[i].min_dac, kept ? expected.dac[i] : -1);
            EXPECT_NEAR(table[i].min_freq, kept ? expected.freq[i] : 0, 1);
            const std::pair<int64_t, int64_t> stored(table[i].min_freq, table[i].min_dac);
            EXPECT_EQ(RecordStep(static_cast<int>(i)), stored);
        }
        EXPECT_NEAR(item_->Get_InitDac(), expected.initDac, 1);
        EXPECT_NEAR(item_->Get_Slope(), expected.slope, std::fabs(expected.slope) * 0.01);
        // The crystal's own zero lies within the step that changed sign.
        const double atInit = ErrorPpb(crystal_, item_->Get_InitDac(), crystal_.defaultCapId);
        EXPECT_LT(std::fabs(atInit), 12.0 * 250);
        TIniFile& cal = *handle_->GetCalibrationResult();
        EXPECT_EQ(cal.ReadInteger("AFC control", "Initial value", -1), item_->Get_InitDac());
        EXPECT_EQ(cal.ReadInteger("Crystal AFC control", "AFC DAC 0", -2), table[0].min_dac);
        EXPECT_EQ(cal.ReadInteger("Crystal AFC control", "Freq ERR 32", -2), table[32].min_freq);
        EXPECT_EQ(RecordWord("NVRAM_EF_L1_AFCDATA_LID", 0) & 0xFFFF, item_->Get_InitDac());
    }
}

// Without a sign change the AFC values would be the initial ones; that must fail, as must a
// table the phone cannot even start (first DAC -1: nothing is measured) and a crystal off
// beyond the DAC's reach.
TEST_F(GsmAfc33StepTest, NoZeroCrossingFails) {
    crystal_.ppbPerDacStep = 12.0;
    ApplyCrystal();
    EXPECT_EQ(Run({-1, 1000, 2000}), 1u);
    EXPECT_EQ(Sent("QUOR_Rf_AFC_Ex_r"), 0u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 4000);
    for (size_t i = 0; i < kCrystalAfcSteps; ++i) {
        EXPECT_EQ(item_->CrystalAfcTable()[i].min_dac, -1);
    }
    EXPECT_EQ(item_->Get_InitDac(), 4000);

    EXPECT_EQ(Run(Steps(5000, 100, 10)), 1u);  // every error on one side
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 4000);

    faults_.crystalOutOfRange = true;
    ApplyCrystal();
    EXPECT_EQ(Run(Steps(0, 250, 33)), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 4000);
}

// A step of exactly 0 Hz is no sign change: its products with both neighbours are 0, and the
// slope comes from the next pair whose errors have opposite signs (DACs 4000 and 5500 of the
// table 4096, 4000, 5500 on a curved crystal whose error is 0 at its centre DAC 4096).
TEST_F(GsmAfc33StepTest, AStepOfZeroErrorIsNoSignChange) {
    crystal_.cubicPpb = 9000.0;
    crystal_.ppbPerCapIdStep = 0.0;
    crystal_.ppbPerDacStep = 12.0;
    ApplyCrystal();
    const std::vector<int> dacs = {4096, 4000, 5500};
    ASSERT_EQ(Run(dacs, "CRYSTAL_AFC_BAND=GSM\nCRYSTAL_AFC_ARFCN=65\n"), 0u)
        << item_->ErrorStatus().GetDetail();
    const double downlinkMHz = 935.0 + 0.2 * 65;
    std::vector<int> hz;
    for (int dac : dacs) {
        hz.push_back(static_cast<int>(
            std::lround(-ErrorPpb(crystal_, dac, crystal_.defaultCapId) * downlinkMHz / 1000.0)));
    }
    ASSERT_EQ(hz[0], 0);
    ASSERT_GT(hz[1], 0);
    ASSERT_LT(hz[2], -3000);
    const CrystalAfcTableEntry* table = item_->CrystalAfcTable();
    for (size_t i = 0; i < dacs.size(); ++i) {
        EXPECT_EQ(table[i].min_dac, dacs[i]);
        EXPECT_EQ(table[i].min_freq, hz[i]);
    }
    const double slope = static_cast<double>(hz[1] - hz[2]) / (dacs[2] - dacs[1]);
    EXPECT_EQ(item_->GetSlopeInv(), static_cast<int32_t>(4096.0 / slope));
    EXPECT_EQ(item_->Get_InitDac(), static_cast<int>(hz[1] / slope + dacs[1]));
}

// A step is usable when its error lies below 30 kHz: two steps at exactly 30 kHz (one each
// side of the crystal's zero, 16 ppm at DCS ARFCN 861's 1875 MHz) start the run only through
// the one-step extension, so the table begins with the second of them.
TEST_F(GsmAfc33StepTest, AnErrorOfExactly30KhzIsNotUsable) {
    crystal_.ppbPerDacStep = 8.0;
    crystal_.cubicPpb = 0.0;
    crystal_.offsetPpb = 0.0;
    crystal_.ppbPerCapIdStep = 0.0;
    ApplyCrystal();
    const int centre = crystal_.centreDac;
    std::vector<int> dacs = {centre - 2000, centre + 2000};
    for (const int dac : Steps(centre - 1500, 100, 31)) {
        dacs.push_back(dac);
    }
    ASSERT_EQ(Run(dacs, "CRYSTAL_AFC_BAND=DCS\nCRYSTAL_AFC_ARFCN=861\n"), 0u)
        << item_->ErrorStatus().GetDetail();
    const double downlinkMHz = 1805.2 + 0.2 * (861 - 512);
    ASSERT_EQ(
        std::lround(-ErrorPpb(crystal_, dacs[0], crystal_.defaultCapId) * downlinkMHz / 1000.0),
        30000);
    ASSERT_EQ(
        std::lround(-ErrorPpb(crystal_, dacs[1], crystal_.defaultCapId) * downlinkMHz / 1000.0),
        -30000);
    const ExpectedTable expected = Expect(dacs, downlinkMHz, 0.5);
    ASSERT_EQ(expected.dac.size(), 32u);
    const CrystalAfcTableEntry* table = item_->CrystalAfcTable();
    EXPECT_EQ(table[0].min_dac, centre + 2000);
    for (size_t i = 0; i < kCrystalAfcSteps; ++i) {
        SCOPED_TRACE(i);
        const bool kept = i < expected.dac.size();
        EXPECT_EQ(table[i].min_dac, kept ? expected.dac[i] : -1);
        EXPECT_NEAR(table[i].min_freq, kept ? expected.freq[i] : 0, 1);
    }
}

// A phone whose search window finds bursts gigahertz off: a kept step's error normalised to
// 900 MHz fills a 32-bit field, so a report the 850 band's scale (900/850) carries past it fails
// naming the AFC command, and nothing measured is stored; one that still fits is kept, and two
// such errors of opposite sign still give the slope between them.
TEST_F(GsmAfc33StepTest, AnErrorItsNormalisationCarriesPast32BitsFailsNamingTheCommand) {
    // About 10 Hz a step near the centre and 2.09e9 Hz at the DAC's ends (850 band).
    crystal_.ppbPerDacStep = 12.0;
    crystal_.cubicPpb = 2.37e9;
    crystal_.ppbPerCapIdStep = 0.0;
    faults_.fcbSearchWindowHz = 1e10;
    ApplyCrystal();
    struct Case {
        const char* band;
        int arfcn;
        double downlinkMHz;
        double scale;
        std::vector<int> dacs;
        bool refused;
        // Kept in the table, but the sign change between them is far steeper than a slope
        // inverse holds.
        bool slopeRefused = false;
    };
    const double gsm850MHz = 869.2 + 0.2 * (190 - 128);
    const Case cases[] = {
        // -2.09e9 Hz and +2.09e9 Hz at the ends of the range: past 32 bits once scaled.
        {"GSM850", 190, gsm850MHz, 18.0 / 17.0, {4095, 4097, 8191}, true},
        {"GSM850", 190, gsm850MHz, 18.0 / 17.0, {4097, 4095, 0}, true},
        // +-2.0e9 Hz inside the range, scaled to +-2.12e9 Hz: kept, the slope from the two
        // steps about the centre (their products with the far steps need more than 32 bits).
        {"GSM850", 190, gsm850MHz, 18.0 / 17.0, {59, 4095, 4097, 8133}, false},
        // The same errors whose first sign change is between the far steps: about 525 kHz a
        // step, a slope whose inverse is 0.
        {"GSM850", 190, gsm850MHz, 18.0 / 17.0, {4095, 59, 8133, 4097}, true, true},
        // On GSM900 the phone's report at its field's end is kept as it is.
        {"GSM", 65, 935.0 + 0.2 * 65, 1.0, {4095, 4097, 8191}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.band << " far DAC " << c.dacs[2]);
        quorsim::journal::Clear();
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(
            folder_.File(std::string("result_") + std::to_string(&c - cases) + ".ini").c_str()));
        const uint32_t result =
            Run(c.dacs, std::string("CRYSTAL_AFC_BAND=") + c.band +
                            "\nCRYSTAL_AFC_ARFCN=" + std::to_string(c.arfcn) + "\n");
        ASSERT_EQ(Sent("QUOR_Rf_AFC_Ex_r"), c.dacs.size()) << "every step measured";
        std::vector<int64_t> normalised;
        for (int dac : c.dacs) {
            const double hz = std::round(-ErrorPpb(crystal_, dac, 0) * c.downlinkMHz / 1000.0);
            const double field = std::clamp(hz, -2147483648.0, 2147483647.0);
            normalised.push_back(static_cast<int64_t>(std::trunc(field * c.scale)));
        }
        TIniFile& cal = *handle_->GetCalibrationResult();
        if (c.refused) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(item_->ErrorStatus().GetCode(), 4001);
            const std::string detail = item_->ErrorStatus().GetDetail();
            EXPECT_EQ(detail.rfind("Call:QUOR_Rf_AFC_Ex_r, Reading:", 0), 0u) << detail;
            if (c.slopeRefused) {
                const double slope =
                    static_cast<double>(normalised[1] - normalised[2]) / (c.dacs[2] - c.dacs[1]);
                EXPECT_GT(slope, 4096.0);
                EXPECT_NEAR(std::strtod(detail.c_str() + detail.find("Reading:") + 8, nullptr),
                            slope, slope * 1e-5)
                    << detail;
            } else {
                EXPECT_GT(std::fabs(static_cast<double>(normalised[2])), 2147483648.0)
                    << "the case must need more than 32 bits";
            }
            // The phone keeps the table of initial values; the file has no measured table.
            for (size_t i = 0; i < c.dacs.size(); ++i) {
                EXPECT_EQ(
                    RecordStep(static_cast<int>(i)),
                    std::make_pair(static_cast<int64_t>(7 * i), static_cast<int64_t>(c.dacs[i])));
            }
            EXPECT_EQ(cal.ReadInteger("Crystal AFC control", "Freq ERR 2", -2), -2);
            continue;
        }
        ASSERT_EQ(result, 0u) << item_->ErrorStatus().GetDetail();
        const CrystalAfcTableEntry* table = item_->CrystalAfcTable();
        for (size_t i = 0; i < c.dacs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(table[i].min_dac, c.dacs[i]);
            EXPECT_EQ(table[i].min_freq, normalised[i]);
            EXPECT_EQ(RecordStep(static_cast<int>(i)),
                      std::make_pair(normalised[i], static_cast<int64_t>(c.dacs[i])));
        }
        EXPECT_EQ(table[c.dacs.size()].min_dac, -1);
        // The initial DAC at the first sign change of the stored errors, between its two DACs
        // (in 64 bits: the errors' difference may not fit 32).
        size_t j = 0;
        while (normalised[j] * normalised[j + 1] >= 0) {
            ++j;
        }
        const double slope =
            static_cast<double>(normalised[j] - normalised[j + 1]) / (c.dacs[j + 1] - c.dacs[j]);
        EXPECT_EQ(item_->Get_InitDac(), static_cast<int>(normalised[j] / slope + c.dacs[j]));
        EXPECT_EQ(cal.ReadInteger("AFC control", "Initial value", -1), item_->Get_InitDac());
        EXPECT_EQ(cal.ReadInteger("Crystal AFC control", "Freq ERR 2", -2), normalised[2]);
    }
}

// The slope inverse the phone keeps is 4096 / slope truncated to whole DAC steps: a crystal
// steeper than 4096 Hz a step has no inverse but 0, which the AFC write would store as a slope
// of 4096 Hz. Such a crystal fails naming the AFC command and the slope before anything
// measured is written: the phone keeps its initial AFC values and table. A crystal just under
// that slope is calibrated, its inverse truncated.
TEST_F(GsmAfc33StepTest, ACrystalTooSteepForASlopeInverseFailsNamingTheCommand) {
    struct Case {
        double ppbPerDacStep;
        bool refused;
    };
    // About 9480, 5690 and 3790 Hz a step on channel 65; the last, an error rising with the
    // DAC, about -9480.
    const Case cases[] = {{10000.0, true}, {6000.0, true}, {4000.0, false}, {-10000.0, true}};
    const std::vector<int> dacs = {4094, 4095, 4096, 4097, 4098};
    const double downlinkMHz = 935.0 + 0.2 * 65;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppbPerDacStep);
        // Half a step off at the centre: the error changes sign between DACs 4095 and 4096.
        crystal_.ppbPerDacStep = c.ppbPerDacStep;
        crystal_.cubicPpb = 0.0;
        crystal_.offsetPpb = c.ppbPerDacStep / 2;
        crystal_.ppbPerCapIdStep = 0.0;
        ApplyCrystal();
        quorsim::journal::Clear();
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(
            folder_.File("steep_" + std::to_string(&c - cases) + ".ini").c_str()));
        const uint32_t result = Run(dacs, "CRYSTAL_AFC_BAND=GSM\nCRYSTAL_AFC_ARFCN=65\n");
        ASSERT_EQ(Sent("QUOR_Rf_AFC_Ex_r"), dacs.size());
        std::vector<int> hz;
        for (int dac : dacs) {
            hz.push_back(static_cast<int>(std::lround(
                -ErrorPpb(crystal_, dac, crystal_.defaultCapId) * downlinkMHz / 1000.0)));
        }
        ASSERT_LT(static_cast<int64_t>(hz[1]) * hz[2], 0) << "the sign changes there";
        const double slope = static_cast<double>(hz[1] - hz[2]) / (dacs[2] - dacs[1]);
        TIniFile& cal = *handle_->GetCalibrationResult();
        if (c.refused) {
            ASSERT_GT(std::fabs(slope), 4096.0);
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(item_->ErrorStatus().GetCode(), 4001);
            const std::string detail = item_->ErrorStatus().GetDetail();
            const std::string prefix = "Call:QUOR_Rf_AFC_Ex_r, Reading:";
            ASSERT_EQ(detail.rfind(prefix, 0), 0u) << detail;
            EXPECT_NEAR(std::strtod(detail.c_str() + prefix.size(), nullptr), slope,
                        std::fabs(slope) * 1e-5)
                << detail;
            // The initial values: "Initial value" 4000, "Slope" 2.0 (inverse 4096 / 2.0), and
            // the initial table.
            EXPECT_EQ(RecordWord("NVRAM_EF_L1_AFCDATA_LID", 0) & 0xFFFF, 4000);
            EXPECT_EQ(RecordWord("NVRAM_EF_L1_AFCDATA_LID", 4), 2048);
            for (size_t i = 0; i < dacs.size(); ++i) {
                EXPECT_EQ(
                    RecordStep(static_cast<int>(i)),
                    std::make_pair(static_cast<int64_t>(7 * i), static_cast<int64_t>(dacs[i])));
            }
            EXPECT_FALSE(cal.KeyExists("AFC control", "Slope"));
            EXPECT_FALSE(cal.KeyExists("Crystal AFC control", "Freq ERR 0"));
            continue;
        }
        ASSERT_EQ(result, 0u) << item_->ErrorStatus().GetDetail();
        ASSERT_LT(slope, 4096.0);
        EXPECT_EQ(item_->Get_InitDac(), static_cast<int>(hz[1] / slope + dacs[1]));
        EXPECT_EQ(RecordWord("NVRAM_EF_L1_AFCDATA_LID", 4), static_cast<int>(4096.0 / slope));
        EXPECT_EQ(cal.ReadInteger("Crystal AFC control", "Freq ERR 2", -2), hz[2]);
    }
}

// Two neighbouring steps of the same error fail the check and the record write; a failing
// measurement fails the item with its command.
TEST_F(GsmAfc33StepTest, DuplicatesAndFailedMeasurementsFail) {
    UseIni("[Crystal AFC control]\nAFC DAC 0=1000\nFreq ERR 0=50\nAFC DAC 1=2000\nFreq ERR 1=50\n");
    UseCfg("");
    CGsmAfcKvrsoc1Class item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "Duplicated frequency error");
    EXPECT_EQ(Sent("QUOR_NVRAM_Compose_crystalAfcData_r"), 0u);

    crystal_.ppbPerDacStep = 12.0;
    ApplyCrystal();
    Fail("QUOR_Rf_AFC_Ex_r", 3);
    EXPECT_EQ(Run(Steps(0, 250, 33)), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "Command:QUOR_Rf_AFC_Ex_r, ReturnCode:1");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
