// The GSM AFC item on the simulated bench: the two-point measurement against a crystal of known
// zero and slope, what it writes to the calibration-data file and the phone, the hand-over to
// the other RATs by the share rules, and the failures that must never pass.

#include "items/gsm/gsm_afc_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "afc_test_support.h"
#include "items/base/c2k/c2k_crystal_share_table.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

using afc_testing::g_mmrfSetting;
using afc_testing::g_wcdmaAfcBitmap;
using afc_testing::kAfcLid;
using afc_testing::kCrystalRecordLength;
using afc_testing::kTdscdmaAfcLid;
using afc_testing::kWcdmaAfcLid;
using gsm_testing::g_afcDac;
using gsm_testing::g_gge;
using gsm_testing::g_mmrf;

// Index into g_mmrf.items of the word that names the RATs sharing the AFC result. Its bit 0 marks
// it as valid; without that bit the GSM bitmap and the co-crystal item decide.
constexpr size_t kMmrfShareAfc = 1;
// Index into g_mmrf.items of the word whose bit 0 puts the AFC item into multi-mode AFC mode,
// where the result goes to the shared setting.
constexpr size_t kMmrfAfcNvram = 14;

// Runs whole AFC items against the simulated phone and reads back what they asked for from the
// journal. The tests change the bench first, then build an item, then look at the record, the
// calibration-data file and the item's own status.
class GsmAfcTest : public afc_testing::CrystalTest {
  protected:
    // Each call gives a new item, so the result and error status of one run cannot pass for those
    // of the next; the handle and the simulated phone behind it are shared.
    std::unique_ptr<CGsmAfcClass> MakeAfc() {
        return std::make_unique<CGsmAfcClass>(handle_, id_, true);
    }
    // Runs the item through its driver; 0 passed, 1 failed.
    uint32_t Run() { return MakeAfc()->RunCalibration(); }
    // The AFC DAC codes of the phone's frequency measurements, in order.
    std::vector<std::string> AfcRequests() {
        std::vector<std::string> requests;
        // The journal covers more than the last run, so tests that expect exactly two requests per
        // case clear it before each run.
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_AFC_Ex_r") {
                requests.push_back(entry.fields);
            }
        }
        return requests;
    }
};

TEST_F(GsmAfcTest, TwoPointsFindTheCrystalsZeroAndSlopeAndWriteThemEverywhere) {
    UseCfg("");
    // The crystal has its zero at DAC 4400 and moves 2.5 Hz per step. At the default DACs the
    // errors are then about 1000 Hz on one side and 1500 Hz on the other: 2500 Hz over 1000 steps
    // gives the slope 2.5, and 1000 / 2.5 = 400 steps from 4000 gives the zero.
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    ASSERT_EQ(Run(), 0u);

    // Defaults: DACs 4000 and 5000, gain (-35 + 60) x 8, ten measurements each.
    const std::vector<std::string> requests = AfcRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("arfcn=65 afcDac=4000 gain=200 tests=10"), std::string::npos);
    EXPECT_NE(requests[1].find("afcDac=5000"), std::string::npos);

    // The GSM record holds the initial DAC as two unsigned bytes at offset 0 and the slope inverse
    // as four signed bytes at offset 4.
    const int64_t dac = RecordField(kAfcLid, 0, 2, false);
    // The phone keeps 4096 over the slope as an integer: 4096 / 2.5 = 1638.4, so 1638 is the value
    // to expect, with 1% left for measuring in whole hertz.
    const int64_t slopeInv = RecordField(kAfcLid, 4, 4, true);
    EXPECT_NEAR(dac, 4400, 1);
    EXPECT_NEAR(static_cast<double>(slopeInv), 4096.0 / 2.5, 4096.0 / 2.5 * 0.01);
    // Byte 8 lies behind both fields. It keeps its earlier value only if the item changes fields
    // in the record it has read, not if it writes a new record over it.
    EXPECT_EQ(RecordField(kAfcLid, 8, 1, false), 0x5A) << "the rest of the record is the phone's";
    EXPECT_EQ(g_afcDac, dac) << "later items start from the calibrated DAC";

    TIniFile& cal = CalibrationData();
    // The fallback of -1 is no DAC the item could write, so a missing key fails the comparison.
    EXPECT_EQ(cal.ReadInteger("AFC control", "Initial value", -1), dac);
    EXPECT_NEAR(cal.ReadFloat("AFC control", "Slope", 0.0), 2.5, 0.025);
    // The file's slope is worked back from the integer inverse, not taken from the measurement, so
    // that the file and the phone agree: 4096 / 1638 is 2.500611, not 2.5.
    EXPECT_NEAR(cal.ReadFloat("AFC control", "Slope", 0.0), 4096.0 / slopeInv, 1e-6);
    EXPECT_TRUE(cal.KeyExists("AFC control", "RF Chip ID"));
    EXPECT_EQ(driver_testing::LinesWith("GSM AFC is done.").size(), 1u);
}

// The crystal drifts with the chamber's temperature: the DAC written is the one that puts it
// on frequency at the temperature the phone was calibrated at, not at the reference.
TEST_F(GsmAfcTest, TheDacWrittenPutsTheCrystalOnFrequencyAtTheChambersTemperature) {
    for (const double chamberC : {-5.0, 25.0, 45.0}) {
        SCOPED_TRACE(testing::Message() << chamberC << " degrees");
        UseCfg("");
        UseCrystal(4400, 2.5, kGsmBand900, 65);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        // A linear drift of 10 ppb per degree is enough to move the zero crossing by many DAC
        // steps between the chamber temperatures.
        truth.crystal.tempC1PpbPerC = 10.0;
        truth.thermal.chamberC = chamberC;
        quorsim::truth::Set(Id(), truth);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u);

        const int64_t dac = RecordField(kAfcLid, 0, 2, false);
        const quorsim::CrystalTruth& c = truth.crystal;
        // The expected error is worked out here from the bench's own crystal model: offset, linear
        // and cubic DAC terms, CAP ID and three powers of the temperature difference. The DAC
        // written is put into that model, so the test does not need to know which DAC is right.
        const double x = static_cast<double>(dac - c.centreDac) / c.centreDac;
        // The crystal is warmer than the chamber by the phone's self-heating, so the drift counts
        // from the sum of the two.
        const double dT = chamberC + truth.thermal.selfHeatingC - c.tempRefC;
        const double errorPpb =
            c.offsetPpb + c.ppbPerDacStep * static_cast<double>(dac - c.centreDac) +
            c.cubicPpb * x * x * x +
            c.ppbPerCapIdStep * (quorsim::phone::CapId(Id()) - c.nominalCapId) +
            c.tempC3PpbPerC3 * dT * dT * dT + c.tempC2PpbPerC2 * dT * dT + c.tempC1PpbPerC * dT;
        // On ARFCN 65, a 948 MHz downlink, 2.5 Hz per step is about 2.6 ppb, so 5 ppb leaves room
        // for less than two DAC steps.
        EXPECT_NEAR(errorPpb, 0.0, 5.0) << "DAC " << dac;
        // Away from the reference temperature the DAC has to differ clearly from the centre.
        // Without this a drift that had no effect on the bench would let the test pass while
        // proving nothing.
        if (chamberC != c.tempRefC) {
            EXPECT_GT(std::abs(dac - c.centreDac), 100) << "the drift moved the zero";
        }
    }
}

// The slope is normalised to 900 MHz by the band's scale; PCS takes the 1900 selection.
TEST_F(GsmAfcTest, EveryBandNormalisesTheSlopeAndFindsTheZero) {
    struct Case {
        const char* name;
        uint32_t band;
        uint32_t arfcn;
        const char* select1900;
    };
    // Each band is paired with a channel that belongs to it, and only PCS expects the 1900
    // selection to be on.
    for (const Case& c : {Case{"GSM850", kGsmBand850, 190, "select1900=0"},
                          Case{"GSM", kGsmBand900, 65, "select1900=0"},
                          Case{"DCS", kGsmBandDcs1800, 698, "select1900=0"},
                          Case{"PCS", kGsmBandPcs1900, 661, "select1900=1"}}) {
        SCOPED_TRACE(c.name);
        UseCfg(std::string("[AFC Calibration]\nAFC_BAND=") + c.name +
               "\nAFC_ARFCN=" + std::to_string(c.arfcn) + "\n");
        // The zero at 4321 is no default and no round number, so it can only come from the
        // measurement.
        UseCrystal(4321, 2.5, c.band, c.arfcn);
        quorsim::journal::Clear();
        auto item = MakeAfc();
        ASSERT_EQ(item->RunCalibration(), 0u);
        EXPECT_NEAR(item->GetInitDac(), 4321, 1);
        // The bench moves 2.5 Hz per step on the band's own carrier. On DCS1800, at twice the
        // frequency, that counts as 1.25 Hz at 900 MHz, and the inverse becomes 4096 / 1.25 =
        // 3276.8. The DAC of the zero does not depend on the scale.
        const double normalised = 2.5 * GetGsmAfcFrequencyScale(c.band);
        EXPECT_NEAR(item->GetMeasuredSlope(), normalised, normalised * 0.01);
        EXPECT_NEAR(item->GetSlopeInv(), 4096.0 / normalised, 4096.0 / normalised * 0.01);
        const auto selects = quorsim::journal::EntriesOf(Id());
        // Each selection found overwrites the flag, so the last one in the journal decides; with
        // no selection at all it stays false and the case fails.
        bool selected = false;
        for (const quorsim::JournalEntry& entry : selects) {
            if (entry.function == "QUOR_Rf_SelectFrequencyBand1900_Ex_r") {
                selected = entry.fields.find(c.select1900) != std::string::npos;
            }
        }
        EXPECT_TRUE(selected);
    }
}

// The DAC pair: the plain pair without the CAP ID item, the crystal pair with it, and the
// pre-calibration pair around the centre on the chip that asks for it.
TEST_F(GsmAfcTest, TheDacPairFollowsTheCapIdItemAndThePreCalibration) {
    struct Case {
        const char* what;
        bool capIdItem;
        uint32_t rfChip;
        const char* low;
        const char* high;
    };
    // The pre-calibration pair needs both the CAP ID item and the right RF chip. The first case
    // has the chip but not the item and gets the plain pair, the second has the item but another
    // chip and gets the crystal pair. In the third the upper DAC is 4150 + 250 = 4400, and the
    // lower one lies 200 below the centre.
    for (const Case& c :
         {Case{"no CAP ID item", false, 0x10000005, "afcDac=4000", "afcDac=5000"},
          Case{"CAP ID item", true, 0x1, "afcDac=3800", "afcDac=4200"},
          Case{"pre-calibration", true, 0x10000005, "afcDac=3950", "afcDac=4400"}}) {
        SCOPED_TRACE(c.what);
        // The same configuration serves all three cases, so the pre-calibration being switched on
        // in it must not be enough by itself to choose the pair.
        UseCfg(
            "[Crystal AFC Calibration]\nAD6548_AFC_DAC_PRE_CAL=1\nCRYSTAL_AFC_CAL_DAC=4150\n"
            "CRYSTAL_AFC_CAL_DAC_DIS_INC=250\n");
        UseCrystal(4000, 2.0, kGsmBand900, 65);
        handle_->StartConfig().SetFlag(START_FLAG_GGE_CAP_ID, c.capIdItem ? 1 : 0);
        g_gge.rfChipId = c.rfChip;
        // The reset comes after the chip ID is changed and before the item is built, so that the
        // item meets the new chip and not what the handle held of the old one.
        handle_->ResetTargetInfo();
        quorsim::journal::Clear();
        auto item = MakeAfc();
        ASSERT_EQ(item->RunCalibration(), 0u);
        const std::vector<std::string> requests = AfcRequests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_NE(requests[0].find(c.low), std::string::npos) << requests[0];
        EXPECT_NE(requests[1].find(c.high), std::string::npos) << requests[1];
        // The zero found must not depend on the pair: 4000 lies on the edge of the first pair and
        // inside the other two.
        EXPECT_NEAR(item->GetInitDac(), 4000, 1);
    }
}

// An AFC item a derived class has linked to a CAP ID item: the CAP ID item's configuration is
// read, its crystal channel replaces the AFC channel, and its configuration errors fail the AFC
// item before any measurement.
class CapIdLinkedAfc : public CGsmAfcClass {
  public:
    // The two interfaces are virtual bases, so this most derived class has to construct them
    // itself; any initialisers for them inside CGsmAfcClass are ignored when a CapIdLinkedAfc is
    // built.
    CapIdLinkedAfc(IItemHandle* owner, uint32_t handleId, CGsmCapIdClass* capIdItem)
        : IMmrfCalibrationInterface(owner, 0),
          IGsmAfcInterface(owner, handleId, true),
          CGsmAfcClass(owner, handleId, false) {
        // The pointer is borrowed and may be null, which means not linked. The CAP ID item has to
        // outlive this one.
        m_capIdItem = capIdItem;
    }
};

TEST_F(GsmAfcTest, ALinkedCapIdItemGivesTheChannel) {
    struct Case {
        const char* what;
        bool linked;
        const char* crystalBand;
        uint32_t arfcn;  // of the measurement; 0: none, the item fails
    };
    // Both channels are configured in each case, 65 for AFC and 100 for the crystal, so the
    // channel in the requests tells which of the two sections was used.
    for (const Case& c : {Case{"not linked", false, "GSM", 65}, Case{"linked", true, "GSM", 100},
                          Case{"linked, unknown crystal band", true, "EGSM", 0}}) {
        SCOPED_TRACE(c.what);
        UseCfg(std::string("[AFC Calibration]\nAFC_ARFCN=65\n[Crystal AFC Calibration]\n"
                           "CRYSTAL_AFC_ARFCN=100\nCRYSTAL_AFC_BAND=") +
               c.crystalBand + "\n");
        // The crystal is set up on the channel the case is expected to measure; the failing case
        // takes 65 merely as a placeholder, since no measurement follows.
        UseCrystal(4400, 2.5, kGsmBand900, c.arfcn == 0 ? 65 : c.arfcn);
        quorsim::journal::Clear();
        // The CAP ID item is declared before the AFC item that points to it, so it is destroyed
        // after it.
        CGsmCapIdClass capIdItem(handle_, id_, true);
        CapIdLinkedAfc item(handle_, id_, c.linked ? &capIdItem : nullptr);
        const uint32_t result = item.RunCalibration();
        const std::vector<std::string> requests = AfcRequests();
        if (c.arfcn == 0) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(item.ErrorStatus().GetCode(), 1002);
            // The error must come while the configuration is read: no frequency request may have
            // gone to the phone.
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(result, 0u) << item.ErrorStatus().GetDetail();
        ASSERT_EQ(requests.size(), 2u);
        for (const std::string& request : requests) {
            // The space after the number keeps a longer channel number that begins with the same
            // digits from matching.
            EXPECT_NE(request.find("arfcn=" + std::to_string(c.arfcn) + " "), std::string::npos)
                << request;
        }
        EXPECT_NEAR(item.GetInitDac(), 4400, 1);
        // Without the link nobody has the CAP ID item read its configuration, so its band name is
        // still empty.
        EXPECT_EQ(capIdItem.GetCrystalAfcBandName(), c.linked ? "GSM" : "");
    }
}

TEST_F(GsmAfcTest, AnUnknownAfcBandFailsAtThePortSwitch) {
    UseCfg("[AFC Calibration]\nAFC_BAND=EGSM\n");
    auto item = MakeAfc();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_TRUE(AfcRequests().empty());
    // The failure may be delivered along with other codes, so 1002 is looked for anywhere in the
    // list.
    const std::vector<uint32_t> codes = DeliveredCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), 1002u), codes.end());
}

TEST_F(GsmAfcTest, HighLnaSetPointOfThePhoneSetsTheExpectedGain) {
    UseCfg("");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    // Valid (bits 0, 1), value 40 in bits 2 to 14, negative by bit 15: -40 dBm.
    g_gge.calibrationItems[kGgeItemHighLnaSp] = static_cast<uint16_t>(0x8000 | 40 << 2 | 0x3);
    handle_->ResetTargetInfo();
    ASSERT_EQ(Run(), 0u);
    // The gain is the distance from the -60 dBm downlink in 1/8 dB: (-40 + 60) x 8 = 160, in place
    // of the 200 that the default set point of -35 dBm gives.
    EXPECT_NE(AfcRequests().at(0).find("gain=160"), std::string::npos);
}

// The set point is a received level: the range's ends, -200 and 100 dBm, set the gain
// (set point minus the -60 dBm downlink, in 1/8 dB); beyond them the word is refused as the
// phone's answer to the query it came from, before any AFC measurement is asked.
TEST_F(GsmAfcTest, ASetPointNoReceiverIsSetToFailsNamingTheCapabilityQuery) {
    struct Case {
        int setPoint;
        const char* gainOrDetail;
    };
    // The accepted ends give (-200 + 60) x 8 = -1120 and (100 + 60) x 8 = 1280. One step beyond
    // each end is refused, and so is 8191, the largest magnitude the 13 bits of the word can
    // carry, with either sign.
    const Case cases[] = {
        {-200, "gain=-1120"},
        {100, "gain=1280"},
        {-201, "Call:QUOR_Rf_QueryMSCapabilityEx3_r, Reading:-201"},
        {101, "Call:QUOR_Rf_QueryMSCapabilityEx3_r, Reading:101"},
        {-8191, "Call:QUOR_Rf_QueryMSCapabilityEx3_r, Reading:-8191"},
        {8191, "Call:QUOR_Rf_QueryMSCapabilityEx3_r, Reading:8191"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setPoint);
        UseCfg("");
        UseCrystal(4400, 2.5, kGsmBand900, 65);
        const int magnitude = c.setPoint < 0 ? -c.setPoint : c.setPoint;
        // The word is sign and magnitude, not two's complement: bit 15 holds the sign and bits 2
        // to 14 the absolute value, so the magnitude is taken before it is shifted.
        g_gge.calibrationItems[kGgeItemHighLnaSp] =
            static_cast<uint16_t>((c.setPoint < 0 ? 0x8000 : 0) | magnitude << 2 | 0x3);
        handle_->ResetTargetInfo();
        quorsim::journal::Clear();
        auto item = MakeAfc();
        // A match at position 0 means the text begins with "Call:", which marks the refused cases
        // in the table.
        const bool refused = std::string(c.gainOrDetail).rfind("Call:", 0) == 0;
        EXPECT_EQ(item->RunCalibration(), refused ? 1u : 0u) << item->ErrorStatus().GetDetail();
        if (refused) {
            EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
            EXPECT_EQ(std::string(item->ErrorStatus().GetDetail()).rfind(c.gainOrDetail, 0), 0u)
                << item->ErrorStatus().GetDetail();
            // The set point is judged before it is used: a refused word must not reach the phone
            // as a gain.
            EXPECT_TRUE(AfcRequests().empty());
        } else {
            ASSERT_FALSE(AfcRequests().empty());
            EXPECT_NE(AfcRequests().at(0).find(c.gainOrDetail), std::string::npos)
                << AfcRequests().at(0);
        }
    }
}

TEST_F(GsmAfcTest, AFlatCrystalOrAnOutOfRangeResultFailsTheCheck) {
    struct Case {
        const char* what;
        double hzPerStep;
        const char* cfg;
        const char* detail;
        int zeroDac = 4400;         // where the crystal's error crosses zero
        bool showsTheZero = false;  // the check's line shows that crossing as the DAC
    };
    // With equal errors there is no slope to divide by, so neither result is usable and the detail
    // names both. In the other cases only one value is out of its limits, and the detail has to
    // name that one alone.
    for (const Case& c :
         {Case{"equal errors", 0.0, "", "Init Dac/Slope"},
          Case{"slope above its limit", 5.0, "", "Slope"},
          Case{"DAC below its limit", 2.5, "[AFC table]\nMIN_INIT_AFC_DAC=4500\n", "Init Dac"},
          // The estimate lies below any DAC: it is judged and shown, not the 0 it leaves.
          Case{"estimate below the DAC range", 2.5, "", "Init Dac", -1849, true}}) {
        SCOPED_TRACE(c.what);
        UseCfg(c.cfg);
        UseCrystal(4400, c.hzPerStep, kGsmBand900, 65);
        // The crystal's own offset moves the zero crossing off its centre, even out of range.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        // The model's error is zero where the DAC term cancels the offset. For a crossing at -1849
        // the offset is worth 4400 + 1849 = 6249 steps; for the default 4400 it is 0 and the
        // crystal stays as set up.
        truth.crystal.offsetPpb = truth.crystal.ppbPerDacStep * (4400 - c.zeroDac);
        quorsim::truth::Set(Id(), truth);
        // The lines of earlier cases may show an initial DAC as well, which is why the last one is
        // read further down.
        driver_testing::g_statuses.clear();
        auto item = MakeAfc();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(CalibrationData().ReadInteger("AFC control", "Initial value", -1), -1)
            << "nothing failed reaches the calibration-data file";
        if (c.showsTheZero) {
            const auto lines = driver_testing::LinesWith("Init Dac: ");
            ASSERT_FALSE(lines.empty());
            const std::string& line = lines.back();
            // The number starts 10 characters after the match, the length of "Init Dac: ".
            // std::stoi accepts the minus sign and stops at the first character that is no digit.
            const int shown = std::stoi(line.substr(line.find("Init Dac: ") + 10));
            // Whole hertz read at two DACs, carried some 6,000 steps on to the crossing.
            EXPECT_NEAR(shown, c.zeroDac, 15) << line;
        }
    }
}

// The default limits, DAC 3000 to 6000 and slope 1.0 to 4.0, admit both their ends.
TEST_F(GsmAfcTest, ACheckLimitIsAdmittedAndOneStepPastItFails) {
    struct Case {
        uint16_t dac;
        double slope;
        const char* detail;  // nullptr: passes
    } const cases[] = {
        {3000, 1.0, nullptr},
        {6000, 4.0, nullptr},
        {2999, 2.5, "Init Dac"},
        {6001, 2.5, "Init Dac"},
        {4400, 0.999, "Slope"},
        {4400, 4.001, "Slope"},
        {6001, 4.001, "Init Dac/Slope"},
    };
    UseCfg("");
    // For the slope 4.001 the inverse is 4096 / 4.001 = 1023.74. Rounded to 1024 it would read
    // back as exactly 4.0 and pass, so this case holds only while the check judges a value finer
    // than that.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dac) + " " + std::to_string(c.slope));
        auto item = MakeAfc();
        // The limits come from the configuration, so it has to be parsed before StartCheck can
        // compare anything; no measurement is needed, because the setters supply the result.
        item->ParseCalibrationConfig();
        item->SetInitDac(c.dac);
        item->SetSlope(c.slope);
        try {
            item->StartCheck();
            // Reached only when StartCheck returns normally, which is right just for the cases
            // without a detail.
            EXPECT_EQ(c.detail, nullptr);
        } catch (const CQuorErrorStatus& status) {
            // An assertion is needed here: the detail is used as a string below and must not be
            // null.
            ASSERT_NE(c.detail, nullptr);
            EXPECT_EQ(status.GetCode(), 4000);
            EXPECT_STREQ(status.GetDetail(), c.detail);
        }
    }
}

TEST_F(GsmAfcTest, FailingCommandsAndAMissingCellFailTheItem) {
    struct Case {
        const char* function;
        int code;
    };
    // A refused phone command ends the item with 4001, whether it measures, selects the band or
    // handles the record, while a refused tester command ends it with 5011.
    for (const Case& c :
         {Case{"QUOR_Rf_AFC_Ex_r", 4001}, Case{"QUOR_Rf_SelectFrequencyBand1900_Ex_r", 4001},
          Case{"QUOR_NVRAM_SetRecFieldValue_r", 4001}, Case{"QUOR_NVRAM_GetRecLen_r", 4001},
          Case{"VANTIX_GGE_AFC_PreSettings_r", 5011}}) {
        SCOPED_TRACE(c.function);
        UseCfg("");
        UseCrystal(4400, 2.5, kGsmBand900, 65);
        // Failures are cleared before and after each case, so that one case's refusal cannot cause
        // the next one's error.
        quorsim::failures::Clear();
        quorsim::FailureSpec spec;
        spec.function = c.function;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        auto item = MakeAfc();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        quorsim::failures::Clear();
    }
    // The tester's cell is too weak for the phone to find a frequency burst.
    UseCfg("[Downlink power]\nP_DL=-110\n");
    auto item = MakeAfc();
    EXPECT_EQ(item->RunCalibration(), 1u);
    // Here the command itself is carried out and its confirm carries the bad news: no burst was
    // found. That still has to end as a phone error, with the confirm's counts in the detail.
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "QUOR_Rf_AFC_Ex_r with error. cnf.fcb_ok_number: 0, cnf.ok: 0");
}

// A crystal the bench makes no number: the phone detects no frequency burst (its confirm is not
// ok), never an error rounded to 0 Hz that reads as a crystal on frequency. The item fails
// naming the command, and no measured DAC or slope reaches the phone's record or the result
// file: the record holds what a run refused at its first measurement leaves.
TEST_F(GsmAfcTest, ACrystalThatIsNoNumberDetectsNoBurst) {
    UseCfg("");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    // What the record holds after a run whose first measurement the phone refuses.
    quorsim::FailureSpec spec;
    spec.function = "QUOR_Rf_AFC_Ex_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    ASSERT_EQ(Run(), 1u);
    quorsim::failures::Clear();
    // The baseline is taken after a refused run, not from the untouched record, so whatever a run
    // writes before its first measurement is in both sides of the comparison.
    const int64_t dacBefore = RecordField(kAfcLid, 0, 2, false);
    const int64_t slopeBefore = RecordField(kAfcLid, 4, 4, true);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // Comparisons with NaN are false, so a plain range test would not stop it; the bench has to
    // turn it into a confirm that is not ok.
    truth.crystal.offsetPpb = std::numeric_limits<double>::quiet_NaN();
    quorsim::truth::Set(Id(), truth);
    auto item = MakeAfc();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "QUOR_Rf_AFC_Ex_r with error. cnf.fcb_ok_number: 0, cnf.ok: 0");
    EXPECT_EQ(RecordField(kAfcLid, 0, 2, false), dacBefore);
    EXPECT_EQ(RecordField(kAfcLid, 4, 4, true), slopeBefore);
    // The key itself must be absent, which is stricter than reading it and getting the fallback.
    EXPECT_FALSE(CalibrationData().KeyExists("AFC control", "Initial value"));
}

TEST_F(GsmAfcTest, ARefusedRecordWriteFailsTheItem) {
    UseCfg("");
    auto item = MakeAfc();
    // This first write has to succeed, because it loads the record's image at its original length;
    // the profile is changed only afterwards.
    item->WriteCalibrationDataByInput(4400, 2.5);
    // The image keeps the length first reported; a phone that now wants another refuses it.
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.nvramRecords[kAfcLid] = {kCrystalRecordLength + 4, 1};
    quorsim::phone::SetProfile(Id(), profile);
    // The refusal is thrown to the caller and is also kept in the item's status, which the next
    // lines read.
    EXPECT_THROW(item->WriteCalibrationDataByInput(4401, 2.5), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_EQ(std::string(item->ErrorStatus().GetDetail())
                  .rfind("QUOR_NVRAM_4Bytes_LID_Write_Ex_r with error. status: ", 0),
              0u);
}

// Who takes the GSM result: the multi-mode word when valid, else the GSM bitmap and the
// co-crystal item; in multi-mode AFC mode nobody, the shared setting holds it.
TEST_F(GsmAfcTest, TheShareRulesPickTheRatsThatTakeTheResult) {
    struct Case {
        const char* what;
        uint32_t mmrfShare;
        uint16_t bitmap;
        uint16_t coCrystal;
        std::vector<std::string> written;  // in order
    };
    const uint16_t everyRat = 0x1 | 0x8 | 0x10 | 0x20 | 0x80;
    bool first = true;
    // Bit 0 makes the multi-mode word or the GSM bitmap valid and the other bits name RATs. A
    // valid word wins even when it names nobody, as the last case shows with a full bitmap and a
    // co-crystal item that are both passed over.
    for (const Case& c : {
             Case{"multi-mode word with WCDMA and LTE",
                  0x1 | 0x8 | 0x20,
                  everyRat,
                  0x3,
                  {"WCDMA", "LTE"}},
             Case{"invalid word, co-crystal only", 0x8 | 0x20, 0x8 | 0x10, 0x3, {"TDSCDMA"}},
             Case{"GSM bitmap",
                  0,
                  0x1 | 0x8 | 0x10 | 0x20 | 0x80,
                  0,
                  {"WCDMA", "TDSCDMA", "LTE", "C2K"}},
             Case{"GSM bitmap not valid", 0, 0x8 | 0x20 | 0x80, 0, {}},
             Case{"nothing shared", 0x1, everyRat, 0x3, {}},
         }) {
        SCOPED_TRACE(c.what);
        // The framework has set the fixture up for the first case only. Each later case takes it
        // down and up again, so that records and journal entries of the previous one cannot be
        // counted.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        UseCfg("");
        UseCrystal(4400, 2.5, kGsmBand900, 65);
        g_mmrf.items[kMmrfShareAfc] = c.mmrfShare;
        g_gge.calibrationItems[kGgeItemMultiRatAfcBitmap] = c.bitmap;
        g_gge.calibrationItems[kGgeItemCoCrystal] = c.coCrystal;
        g_wcdmaAfcBitmap = 1;  // the phone keeps a WCDMA record of its own
        *C2kCrystalShareEntry(id_) = C2kCrystalShareRecord{};
        handle_->ResetTargetInfo();
        auto item = MakeAfc();
        ASSERT_EQ(item->RunCalibration(), 0u);
        // The result is read from the item once and then compared with each place it should have
        // gone to.
        const uint16_t dac = item->GetInitDac();
        const int32_t slopeInv = item->GetSlopeInv();

        // The order of writing is rebuilt from the journal. LTE has a command of its own, WCDMA
        // and TDSCDMA share one and differ by the record named in it, and C2K shows by the
        // question whether the phone is a multi-mode one. The GSM item's own record matches none
        // of these.
        std::vector<std::string> written;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_ERf_SetAfcSetting_r") {
                written.push_back("LTE");
            } else if (entry.function == "QUOR_NVRAM_4Bytes_LID_Write_Ex_r" &&
                       entry.fields.find(kWcdmaAfcLid) != std::string::npos) {
                written.push_back("WCDMA");
            } else if (entry.function == "QUOR_NVRAM_4Bytes_LID_Write_Ex_r" &&
                       entry.fields.find(kTdscdmaAfcLid) != std::string::npos) {
                written.push_back("TDSCDMA");
            } else if (entry.function == "QUOR_MMC2K_IsMultiModeTarget_r") {
                written.push_back("C2K");
            }
        }
        // A legacy C2K phone: the result waits for the handle's C2K AFC item.
        const C2kCrystalShareRecord& share = *C2kCrystalShareEntry(id_);
        // Looking at the last name is enough, because in the table C2K stands at the end wherever
        // it occurs.
        const bool toC2k = !c.written.empty() && c.written.back() == "C2K";
        EXPECT_EQ(share.afcPresent, toC2k ? 1 : 0);
        if (toC2k) {
            EXPECT_EQ(share.initDac, dac);
            // The legacy share entry keeps the inverse in 16 bits with the fraction cut off, so
            // the expected value is converted the same way.
            EXPECT_EQ(share.slopeInv, static_cast<uint16_t>(4096.0 / item->GetSlope()));
        }
        EXPECT_EQ(written, c.written);
        TIniFile& cal = CalibrationData();
        for (const std::string& rat : c.written) {
            if (rat == "WCDMA") {
                EXPECT_EQ(RecordField(kWcdmaAfcLid, 0, 2, false), dac);
                EXPECT_EQ(RecordField(kWcdmaAfcLid, 4, 4, true), slopeInv);
                EXPECT_EQ(cal.ReadInteger("WCDMA AFC control", "Initial value", -1), dac);
            } else if (rat == "TDSCDMA") {
                EXPECT_EQ(RecordField(kTdscdmaAfcLid, 0, 2, false), dac);
                // This record is packed tighter than the WCDMA one: the inverse takes two unsigned
                // bytes at offset 2, and the byte at offset 4 already belongs to the phone and
                // must stay as it was.
                EXPECT_EQ(RecordField(kTdscdmaAfcLid, 2, 2, false), slopeInv);
                EXPECT_EQ(RecordField(kTdscdmaAfcLid, 4, 1, false), 0x5A);
                EXPECT_EQ(cal.ReadInteger("TDSCDMA AFC control", "Initial value", -1), dac);
            } else if (rat == "LTE") {
                ErfAfcSetting lte{};
                // The LTE result is read back through the phone's own query, since it is stored by
                // a setting command and not as a record.
                ASSERT_EQ(platform::QUOR_ERf_GetAfcSetting_r(Id(), 5000, &lte), 0);
                EXPECT_EQ(lte.initDac, dac);
                EXPECT_EQ(lte.slopeInv, slopeInv);
                EXPECT_EQ(cal.ReadInteger("LTE AFC CONTROL", "Init afc", -1), dac);
                EXPECT_NEAR(cal.ReadFloat("LTE AFC CONTROL", "Slope", 0.0), 4096.0 / slopeInv,
                            1e-6);
            }
        }
    }
}

TEST_F(GsmAfcTest, AMultiModeC2kPhoneTakesTheResultWithItsOwnCapId) {
    UseCfg("");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    // The C2K record's CAP ID is the one in force: the crystal's nominal one.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.crystal.nominalCapId = truth.crystal.defaultCapId = 93;
    truth.crystal.maxCapId = 127;
    quorsim::truth::Set(Id(), truth);
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.c2kMultiMode = true;
    quorsim::phone::SetProfile(Id(), profile);
    // DAC and inverse start from values the crystal cannot lead to, so a field that was left
    // unwritten shows up in the comparison.
    const MmC2kAfcData before{4096, 1024, 93};
    ASSERT_EQ(platform::QUOR_MMC2K_SetAfcData_r(Id(), 5000, 1, &before), 0);
    g_gge.calibrationItems[kGgeItemMultiRatAfcBitmap] = 0x1 | 0x80;
    handle_->ResetTargetInfo();
    *C2kCrystalShareEntry(id_) = C2kCrystalShareRecord{};
    auto item = MakeAfc();
    ASSERT_EQ(item->RunCalibration(), 0u);
    MmC2kAfcData after{};
    ASSERT_EQ(platform::QUOR_MMC2K_GetAfcData_r(Id(), 5000, &after), 0);
    EXPECT_EQ(after.initDac, item->GetInitDac());
    EXPECT_EQ(after.slopeInv, item->GetSlopeInv());
    // The write covers the whole C2K structure, so the CAP ID has to be carried over from what the
    // phone reported.
    EXPECT_EQ(after.capId, 93);
    // A multi-mode phone takes the result at once; nothing may be left waiting in the share entry
    // that serves legacy phones.
    EXPECT_EQ(C2kCrystalShareEntry(id_)->afcPresent, 0);
    TIniFile& cal = CalibrationData();
    EXPECT_EQ(cal.ReadInteger("C2K AFC control", "InitDacValue", -1), item->GetInitDac());
    EXPECT_EQ(cal.ReadInteger("C2K AFC control", "AfcSlopeInv", -1), item->GetSlopeInv());
    EXPECT_EQ(cal.ReadInteger("C2K AFC control", "CapId", -1), 93);
}

TEST_F(GsmAfcTest, MultiModeAfcModeWritesTheSharedSettingAndBuildsNoOtherRat) {
    UseCfg("");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    g_mmrf.items[kMmrfAfcNvram] = 0x1;
    // The share word is valid and names several RATs, which outside this mode would lead to
    // writes. That none follow is therefore due to the mode and not to an empty word.
    g_mmrf.items[kMmrfShareAfc] = 0x1 | 0x8 | 0x10 | 0x20 | 0x80;
    // A value the AFC item has no reason to write, so it survives only if the setting is read
    // first and written back with the rest unchanged.
    g_mmrfSetting.value3 = 77;
    handle_->ResetTargetInfo();
    auto item = MakeAfc();
    ASSERT_TRUE(item->IsMmrfAfcMode());
    ASSERT_EQ(item->RunCalibration(), 0u);
    EXPECT_NEAR(g_mmrfSetting.value1, 4400, 1);
    // The shared setting holds the same inverse as the GSM record would: 4096 / 2.5 = 1638.4,
    // within 1%.
    EXPECT_NEAR(static_cast<double>(g_mmrfSetting.value2), 1638.4, 16.4);
    EXPECT_EQ(g_mmrfSetting.value3, 77u) << "the CAP ID of the setting stays";
    // Not even the GSM record is written through this command: in this mode the shared setting is
    // the only place on the phone that takes the result.
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_EQ(Sent("QUOR_ERf_SetAfcSetting_r"), 0u);
    EXPECT_TRUE(driver_testing::LinesWith("SyncAfcCalibrationDataTo").empty());
    EXPECT_EQ(CalibrationData().ReadInteger("MMRF AFC control", "Initial value", -1),
              g_mmrfSetting.value1);
}

TEST_F(GsmAfcTest, AResultGivenFromOutsideKeepsTheSlopeAsItsRoundedInverse) {
    UseCfg("");
    auto item = MakeAfc();
    item->WriteCalibrationDataByInput(4100, 3.0);
    // 4096 / 3.0 is 1365.33, kept as 1365. Read back, that is 4096 / 1365 = 3.000733, the slope
    // the file shows instead of 3.0.
    EXPECT_EQ(item->GetSlopeInv(), 1365);
    EXPECT_EQ(RecordField(kAfcLid, 0, 2, false), 4100);
    EXPECT_EQ(RecordField(kAfcLid, 4, 4, true), 1365);
    EXPECT_EQ(CalibrationData().ReadString("AFC control", "Slope", ""), "3.000733");
    EXPECT_TRUE(driver_testing::LinesWith("SyncAfcCalibrationDataTo").empty())
        << "a result from outside is not shared further";

    // A zero slope has no inverse and is kept as 0. GetSlope then replaces the 0 by 1 before it
    // divides, which gives 4096 and changes the item, so the inverse has to be checked both before
    // and after that call.
    item->SetSlope(0.0);
    EXPECT_EQ(item->GetSlopeInv(), 0);
    EXPECT_DOUBLE_EQ(item->GetSlope(), 4096.0);
    EXPECT_EQ(item->GetSlopeInv(), 1);
}

// Each RAT's push of the item takes the item's initial DAC and slope (4096 over the slope
// inverse) to that RAT's AFC item and logs its line; the push to GSM itself only logs, and a
// failing target's status goes through the push.
TEST_F(GsmAfcTest, EachPushTakesTheItemsResultToItsRat) {
    UseCfg("");
    auto item = MakeAfc();
    item->SetInitDac(4100);
    item->SetSlope(3.0);  // kept as the inverse 1365
    std::vector<std::string> received;
    const auto writer = [&received](const char* rat) {
        return [&received, rat](IItemHandle*, uint32_t, uint16_t dac, double slope) {
            char text[64];
            std::snprintf(text, sizeof text, "%s %u %.6f", rat, static_cast<unsigned>(dac), slope);
            received.emplace_back(text);
        };
    };
    // GSM gets a writer too, although its push should write nothing: if it did, the line would
    // appear in the list.
    ScopedAfcResultWriter gsm(RAT_INDEX_GSM, writer("GSM"));
    ScopedAfcResultWriter wcdma(RAT_INDEX_WCDMA, writer("WCDMA"));
    ScopedAfcResultWriter tdscdma(RAT_INDEX_TDSCDMA, writer("TDSCDMA"));
    ScopedAfcResultWriter lte(RAT_INDEX_LTE, writer("LTE"));
    ScopedAfcResultWriter c2k(RAT_INDEX_C2K, writer("C2K"));
    char slope[32];
    // The expected slope comes from the kept inverse 1365, not from the 3.0 that was set, and is
    // printed with the same six decimals as the writer uses.
    std::snprintf(slope, sizeof slope, "%.6f", 4096.0 / 1365);
    const struct {
        void (CGsmAfcClass::*push)();
        const char* line;
        std::string written;  // empty: nothing
    } cases[] = {
        {&CGsmAfcClass::SyncAfcCalibrationDataToGge, "CGsmAfcClass::SyncAfcCalibrationDataToGge()",
         ""},
        {&CGsmAfcClass::SyncAfcCalibrationDataToWcdma,
         "CGsmAfcClass::SyncAfcCalibrationDataToWcdma()", std::string("WCDMA 4100 ") + slope},
        {&CGsmAfcClass::SyncAfcCalibrationDataToTdscdma,
         "CGsmAfcClass::SyncAfcCalibrationDataToTdscdma()", std::string("TDSCDMA 4100 ") + slope},
        {&CGsmAfcClass::SyncAfcCalibrationDataToLte, "CGsmAfcClass::SyncAfcCalibrationDataToLte()",
         std::string("LTE 4100 ") + slope},
        {&CGsmAfcClass::SyncAfcCalibrationDataToC2k, "CGsmAfcClass::SyncAfcCalibrationDataToC2k()",
         std::string("C2K 4100 ") + slope},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Both lists are emptied for each push, so exactly one log line and at most one write can
        // be asked for.
        received.clear();
        driver_testing::g_lines.clear();
        (item.get()->*c.push)();
        EXPECT_EQ(driver_testing::LinesWith(c.line).size(), 1u);
        EXPECT_EQ(received, c.written.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.written});
    }
    // This later writer for LTE takes the place of the recording one while it is in scope.
    ScopedAfcResultWriter refusing(RAT_INDEX_LTE, [](IItemHandle*, uint32_t, uint16_t, double) {
        throw CQuorErrorStatus(4001, "Command:QUOR_ERf_SetAfcSetting_r");
    });
    try {
        item->SyncAfcCalibrationDataToLte();
        // Reached only if the push swallows the refusal.
        ADD_FAILURE() << "a refused LTE write passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

// Covers the other way to a result. The item adds its AFC steps to the tester's list and the
// phone's request, both run them as one sequence, and the item then takes its DAC and slope from
// the phone's confirm.
class GsmAfcFhcTest : public afc_testing::CrystalTest {};

TEST_F(GsmAfcFhcTest, AfcStepsGoIntoTheListOnceForTheAfcBandsGroup) {
    UseCfg("[AFC Calibration]\nAFC_BAND=GSM\nAFC_ARFCN=62\nN_AFC=12\nEXTRA_FB=3\n");
    CGsmAfcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    // The structures are large and go on the heap; make_unique also sets them to zero, so the
    // request starts without AFC steps.
    auto plan = std::make_unique<DtsEqList>();
    auto request = std::make_unique<RF_DTS_REQ>();
    // The list already holds a step on another band and frequency, which the AFC steps have to
    // move to their own channel.
    plan->freq_mhz[0] = 1842.0;
    plan->band[0] = 3;
    uint32_t steps = 2;
    uint32_t phoneSteps = 7;

    // DCS1800 is not of the GSM900 group.
    item.ArrangeCalibrationPlan(kGsmBandDcs1800, plan.get(), request.get(), &steps, &phoneSteps);
    EXPECT_EQ(steps, 2u);
    EXPECT_EQ(request->afc_cal, 0);

    // GSM850 asks for the AFC steps although the AFC band is GSM900: the two are one group, so the
    // steps go in with whichever is arranged first, but on the AFC band's channel.
    item.ArrangeCalibrationPlan(kGsmBand850, plan.get(), request.get(), &steps, &phoneSteps);
    ASSERT_EQ(steps, 3u);
    // Only the tester's list grows; the phone's step count stays as it was given.
    EXPECT_EQ(phoneSteps, 7u);
    double downlink = 0.0;
    ASSERT_EQ(BenchGsmCarrierMHz(kGsmBand900, 62, true, &downlink), 0);
    // ARFCN 62 has its downlink at 935 + 0.2 x 62 = 947.4 MHz. The two steps that stood in the
    // list are compared as well, since the phone would otherwise synchronise on another carrier.
    for (uint32_t j = 0; j < 3; ++j) {
        EXPECT_DOUBLE_EQ(plan->freq_mhz[j], downlink) << "step " << j;
        EXPECT_EQ(plan->band[j], kGsmBand900);
    }
    EXPECT_EQ(plan->type[2], kDtsStepRoughSync);
    // Two DACs with 12 measurements and 3 extra bursts each make 30 frames; the phone's own count
    // below stays at 12, without the extras.
    EXPECT_EQ(plan->frame_cnt[2], 2u * (12 + 3));
    EXPECT_DOUBLE_EQ(plan->power_dbm[2], -60.0);
    EXPECT_EQ(plan->afc_flag, 1);
    const DtsAfcDss& dss = request->AfcDSS;
    EXPECT_EQ(request->afc_cal, 1);
    // The phone takes the level in 1/8 dB: -60 x 8 = -480.
    EXPECT_EQ(dss.dl_power, -480);
    EXPECT_EQ(dss.band, kGsmBand900);
    EXPECT_EQ(dss.arfcn, 62);
    EXPECT_EQ(dss.afc_dac[0], 4000);
    EXPECT_EQ(dss.afc_dac[1], 5000);
    // 0xFFFF marks an unused place in the DAC list. The first place after the pair and place 32
    // are both checked, since a zero there would read as a DAC.
    EXPECT_EQ(dss.afc_dac[2], 0xFFFF);
    EXPECT_EQ(dss.afc_dac[32], 0xFFFF);
    EXPECT_EQ(dss.gain, 200);
    EXPECT_EQ(dss.afc_count, 12);
    EXPECT_EQ(dss.two_dac_list, 1);

    // The same request a second time adds nothing.
    item.ArrangeCalibrationPlan(kGsmBand900, plan.get(), request.get(), &steps, &phoneSteps);
    EXPECT_EQ(steps, 3u);

    // A full list fails rather than writing past its end.
    auto fresh = std::make_unique<RF_DTS_REQ>();
    uint32_t full = static_cast<uint32_t>(kDtsEqSteps);
    EXPECT_THROW(
        item.ArrangeCalibrationPlan(kGsmBand900, plan.get(), fresh.get(), &full, &phoneSteps),
        CQuorErrorStatus);
}

// The AFC steps the item arranges, run as a sequence by the phone and the tester, give the
// crystal's zero and slope.
TEST_F(GsmAfcFhcTest, ASequenceWithTheAfcStepsFindsTheCrystal) {
    UseCfg("");
    UseCrystal(4400, 2.5, kGsmBand900, 65);
    CGsmAfcClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    auto plan = std::make_unique<DtsEqList>();
    auto request = std::make_unique<RF_DTS_REQ>();
    // The sequence's own synchronisation steps, which the AFC steps re-tune.
    plan->type[0] = kDtsStepRoughSync;
    plan->frame_cnt[0] = 10;
    plan->type[1] = kDtsStepFineSync;
    plan->frame_cnt[1] = 5;
    // The sequence needs a signal on these steps, or the phone has nothing to synchronise to; the
    // level matches the one the AFC step uses.
    for (uint32_t j = 0; j < 2; ++j) {
        plan->power_dbm[j] = -60.0;
    }
    uint32_t steps = 2;
    uint32_t phoneSteps = 0;
    item.ArrangeCalibrationPlan(kGsmBand900, plan.get(), request.get(), &steps, &phoneSteps);
    ASSERT_EQ(steps, 3u);

    // The phone is started first, with the call that does not wait for the result, so that the
    // tester can be set up and started while the phone is already listening. A waiting call would
    // hold up the signal it is waiting for.
    ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_r(Id(), 10000, request.get()), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_PreSettings_r(Id()), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_SetIteration_r(Id(), plan.get(), steps), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(Id()), 0);
    auto confirm = std::make_unique<RF_DTS_CNF>();
    // The number of queries is limited, so a sequence that never completes fails the assertion
    // below instead of hanging the test.
    for (int query = 0; query < 10; ++query) {
        // The status is set to running before each query, so an answer that does not fill it in
        // cannot be taken for a finished sequence.
        confirm->status = kDtsStatusRunning;
        ASSERT_EQ(platform::QUOR_Rf_GetFdtDL_r(Id(), 1000, confirm.get()), 0);
        if (confirm->status == kDtsStatusComplete) {
            break;
        }
    }
    // The tester is stopped before the status is judged, so that a sequence that did not complete
    // does not leave it running.
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StopIteration_r(Id()), 0);
    ASSERT_EQ(confirm->status, kDtsStatusComplete);
    item.EvaluateCalibrationResult(request.get(), confirm.get());
    EXPECT_NEAR(item.GetInitDac(), 4400, 1);
    EXPECT_NEAR(item.GetMeasuredSlope(), 2.5, 0.025);
    // The result of a sequence has to stand up to the same limits as one measured step by step.
    EXPECT_NO_THROW(item.StartCheck());
}

TEST_F(GsmAfcFhcTest, TheSequencesResultBecomesTheItemsAndABadOneFails) {
    UseCfg("");
    struct Case {
        uint32_t band;
        uint8_t ok;
        int32_t slopeInv;
        bool passes;
        double slope;
    };
    // On DCS1800 the inverse 1638 doubles to 3276, a slope of about 1.25. Only an ok of exactly 1
    // counts, so 2 is refused like 0. An inverse of 0 is taken over without an error, gives slope
    // 0 and is left for StartCheck to fail.
    for (const Case& c :
         {Case{kGsmBand900, 1, 1638, true, 4096.0 / 1638},
          Case{kGsmBandDcs1800, 1, 1638, true, 4096.0 / 3276},
          Case{kGsmBand900, 0, 1638, false, 0.0}, Case{kGsmBand900, 2, 1638, false, 0.0},
          Case{kGsmBand900, 1, 0, false, 0.0}}) {
        SCOPED_TRACE(testing::Message()
                     << "band " << c.band << " ok " << int{c.ok} << " inverse " << c.slopeInv);
        CGsmAfcClass item(handle_, id_, true);
        item.ParseCalibrationConfig();
        auto request = std::make_unique<RF_DTS_REQ>();
        auto confirm = std::make_unique<RF_DTS_CNF>();
        request->afc_cal = 1;
        request->AfcDSS.band = c.band;
        confirm->AfcResult.ok = c.ok;
        confirm->AfcResult.init_dac = 4400;
        confirm->AfcResult.slope_inv = c.slopeInv;
        // A confirm that is not ok must throw before anything is taken from it, so there is no
        // result to compare in these cases.
        if (c.ok != 1) {
            EXPECT_THROW(item.EvaluateCalibrationResult(request.get(), confirm.get()),
                         CQuorErrorStatus);
            EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
            continue;
        }
        item.EvaluateCalibrationResult(request.get(), confirm.get());
        EXPECT_EQ(item.GetInitDac(), 4400);
        EXPECT_NEAR(item.GetMeasuredSlope(), c.slope, 1e-9);
        if (c.passes) {
            EXPECT_NO_THROW(item.StartCheck());
        } else {
            EXPECT_THROW(item.StartCheck(), CQuorErrorStatus);
        }
    }
    // Without AFC steps in the request the result is not the AFC item's.
    CGsmAfcClass item(handle_, id_, true);
    // The request is all zero, so afc_cal says that no AFC steps were arranged. The confirm is
    // then not looked at, and the item keeps the inverse 0 it was built with.
    auto request = std::make_unique<RF_DTS_REQ>();
    auto confirm = std::make_unique<RF_DTS_CNF>();
    item.EvaluateCalibrationResult(request.get(), confirm.get());
    EXPECT_EQ(item.GetSlopeInv(), 0);
}

// The phone's 32-bit slope inverse is scaled to the band (x 2 on DCS1800, x 19/9 on PCS1900):
// one the scale carries past 32 bits fails naming the confirm and is not kept wrapped.
TEST_F(GsmAfcFhcTest, ASlopeInverseTheBandCarriesPast32BitsFailsNamingTheConfirm) {
    UseCfg("");
    struct Case {
        uint32_t band;
        int32_t slopeInv;
        bool refused;
        int32_t kept;
    } const cases[] = {
        {kGsmBand900, 1500000000, false, 1500000000},
        {kGsmBandDcs1800, 1073741823, false, 2147483646},
        {kGsmBandDcs1800, 1500000000, true, 0},
        {kGsmBandPcs1900, -1500000000, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "band " << c.band << " inverse " << c.slopeInv);
        // A new item per case starts with the inverse 0, which is what the refused cases must
        // still show at the end.
        CGsmAfcClass item(handle_, id_, true);
        item.ParseCalibrationConfig();
        auto request = std::make_unique<RF_DTS_REQ>();
        auto confirm = std::make_unique<RF_DTS_CNF>();
        request->afc_cal = 1;
        request->AfcDSS.band = c.band;
        confirm->AfcResult.ok = 1;
        confirm->AfcResult.init_dac = 4400;
        confirm->AfcResult.slope_inv = c.slopeInv;
        if (!c.refused) {
            item.EvaluateCalibrationResult(request.get(), confirm.get());
            EXPECT_EQ(item.GetSlopeInv(), c.kept);
            continue;
        }
        EXPECT_THROW(item.EvaluateCalibrationResult(request.get(), confirm.get()),
                     CQuorErrorStatus);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
        // Copied into a string so that the start of the text can be compared; the reading that
        // follows it differs from case to case.
        const std::string detail = item.ErrorStatus().GetDetail();
        EXPECT_EQ(detail.rfind("Call:RF_DTS_CNF, Reading:", 0), 0u) << detail;
        EXPECT_EQ(item.GetSlopeInv(), 0);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
