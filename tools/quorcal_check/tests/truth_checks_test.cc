// The checker's rules on small record, result, CFG and INI texts: a value within its item's
// tolerance of the bench's truth passes, one past it fails and is named, a record the phone
// does not hold fails. The expected figures are those of the texts themselves.

#include <gtest/gtest.h>

#include <sstream>

#include "check_test_support.h"
#include "ini_text.h"
#include "tally.h"
#include "truth_checks.h"

namespace quorcal_check {
namespace {

// The four INI-style texts of one checked phone, in the order in which DutTexts takes them once
// they are parsed. The constants and builders below fill the struct by position, so reordering the
// members would silently hand a result text over as the CFG, for instance.
struct Texts {
    std::string record, result, cfg, ini;
};

// One variation of a base set of texts. When `from` is null the texts are checked as they stand
// and `file` is not read, which is how the "as held" cases can pass null for both. Those cases
// prove that the base passes, so a failure in the other cases comes from the one change made.
struct Case {
    const char* name;
    // A pointer to member, so that a static table can name which of the four texts to edit before
    // the copy to be edited exists.
    std::string Texts::*file;  // the text changed
    const char* from;
    const char* to;
    // Matched as a part of a failure's text, so a case can leave out the figures that follow the
    // item's name. A null here demands a full pass, which pins the tolerance from the inside,
    // while a text pins it from the outside.
    const char* failure;  // a text of the failure; null when the change stays within tolerance
};

// Each case's texts checked by `check`; with `family` named only that family's items count.
template <typename Check>
void ExpectCases(const Texts& base, const std::vector<Case>& cases, Check check,
                 const char* family = nullptr) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the edits apart. Changing `base` itself would let an
        // earlier case's failure satisfy a later one.
        Texts texts = base;
        // The null test must come before `c.file` is used, since the "as held" cases leave that
        // pointer null too.
        if (c.from != nullptr)
            texts.*c.file = With(texts.*c.file, c.from, c.to);
        const IniText record = IniText::Parse(texts.record);
        const IniText result = IniText::Parse(texts.result);
        const IniText cfg = IniText::Parse(texts.cfg);
        const IniText ini = IniText::Parse(texts.ini);
        // The tally collects failures as the check runs, so it is made anew for each case. A
        // shared one would keep the first failure and make later within-tolerance cases fail.
        Tally tally;
        check(DutTexts{record, result, cfg, ini}, tally);
        // FindFamily may give null when the check never reached that family. The condition below
        // counts that as not passed.
        const Tally::Family* counted = family ? tally.FindFamily(family) : nullptr;
        // With a family named, at least one item must have been counted, because 0 passed of 0
        // items would otherwise look like a full pass. Failures of other families do not matter
        // here, which lets a base text leave out the data those families need.
        const bool passed = family
                                ? counted && counted->items > 0 && counted->passed == counted->items
                                : tally.Passed();
        if (c.failure == nullptr) {
            // The failure list can be empty although `passed` is false, namely when the named
            // family counted no item, so the first entry is read only after the test for
            // emptiness.
            EXPECT_TRUE(passed) << (tally.Failures().empty() ? "" : tally.Failures()[0]);
        } else {
            EXPECT_FALSE(passed);
            // This looks through the failures of the whole tally, not just those of the named
            // family, so the expected text has to name its item closely enough to be told from the
            // others.
            EXPECT_TRUE(AnyFailureHas(tally, c.failure)) << c.failure;
        }
    }
}

// Checker values are integers in thousandths, which keeps comparisons exact. Digits past the third
// are dropped toward zero: 12.3456 gives 12345, and -3.0009 gives -3000 where rounding down would
// give -3001. Exponents, a leading plus, a decimal comma and empty text yield no value rather than
// a partly read number.
TEST(CheckerNumbers, ThousandthsAreTruncatedAndOnlyPlainDecimalsRead) {
    // The long figures stand on both sides of the 64-bit limit of 9223372036854775807.
    // 9223372036854769 times 1000 still fits below it. 92233720368547758 fits by itself but not
    // once multiplied by 1000, where wrapping would leave the plausible-looking -80. The last one
    // is too long even before scaling.
    const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases{
        {"12.3456", 12345},
        {"-0.5", -500},
        {" 7 ", 7000},
        {".25", 250},
        {"-3.0009", -3000},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"12,5", std::nullopt},
        {"+4", std::nullopt},
        // A whole part beyond what 64-bit thousandths hold is no value, not a wrapped one.
        {"9223372036854769", 9223372036854769000},
        {"92233720368547758", std::nullopt},
        {"1000000000000000052000000", std::nullopt}};
    for (const auto& [text, milli] : cases) {
        EXPECT_EQ(Milli(text), milli) << '"' << text << '"';
    }
    // The index counts from 0 and blanks around an element are ignored, so index 1 of three
    // elements is 2.25, or 2250 thousandths.
    EXPECT_EQ(MilliElement("1.5, 2.25 ,3", 1), 2250);
    // An index past the end gives no value, not zero, so a list that is too short shows up as a
    // missing item and cannot match a true 0.
    EXPECT_EQ(MilliElement("1.5,2.25", 2), std::nullopt);
}

// Pins how the parser treats repeated names, line ends and blanks. The other tests rely on these
// rules, since the phone records and result files are read through the same class.
TEST(CheckerNumbers, TheFirstSectionAndKeyOfANameCount) {
    // The text mixes CRLF and LF line ends, puts a tab before one equals sign and opens [A] twice,
    // with a repeated key inside the first [A] and another in the second.
    const IniText ini = IniText::Parse(
        "[A]\r\nKey = 1 \r\nKey = 2\r\nOther\t= x, y\n[B]\nKey=3\n[A]\nKey = 4\nNew = 5\n");
    // The first of the three Key entries of [A] wins. The blank after the equals sign and the
    // carriage return are gone, but the blank at the end of the value stays, so a caller that
    // compares texts must allow for it.
    EXPECT_EQ(ini.Value("A", "Key"), "1 ");
    EXPECT_EQ(ini.Value("A", "Other"), "x, y");
    EXPECT_EQ(ini.Value("B", "Key"), "3");
    // New stands only in the second [A]. The sections are not merged, so the key reads as absent,
    // and an absent key gives an empty text.
    EXPECT_EQ(ini.Value("A", "New"), "");
    // A missing section gives the same empty text as a missing key. Telling the two apart takes
    // HasSection.
    EXPECT_EQ(ini.Value("C", "Key"), "");
    EXPECT_TRUE(ini.HasSectionStartingWith("B"));
    EXPECT_FALSE(ini.HasSection("C"));
}

// Near takes a name, two values in thousandths and the allowed distance, and files the outcome
// under the family set last. The worst share is distance over tolerance, so items with different
// tolerances can be ranked in one row.
TEST(CheckerTally, TheTableShowsItemsPassedAndTheWorstShareOfItsTolerance) {
    Tally tally;
    tally.SetFamily("Rx path loss");
    // The distance is 1 of 4, a quarter of the tolerance. The next item uses 3 of 4, so the row
    // must show 0.003 of 0.004 and 75 %.
    EXPECT_TRUE(tally.Near("a", 1000, 1001, 4));
    EXPECT_TRUE(tally.Near("b", 1000, 1003, 4));
    tally.SetFamily("Tx power");
    // The number set here prefixes the failures recorded afterwards, and also the name of the
    // worst item, as "DUT3: ".
    tally.SetDut(3);
    EXPECT_FALSE(tally.Near("c", 1000, 1010, 5));
    // A missing value is a failed item and is counted: the row shows 2 items and 0 passed. It has
    // no distance, so the worst share remains that of c, 10 of 5 or 200 %.
    EXPECT_FALSE(tally.Near("d", std::nullopt, 1, 5));
    std::ostringstream table;
    tally.PrintTable(table, "LTE", 8);
    const std::string text = table.str();
    // The column blanks are part of the expected text, so a change to the table's layout breaks
    // this test even when the figures are right.
    EXPECT_NE(text.find("Rx path loss              2       2  0.003 of 0.004 (75 %)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Tx power                  2       0  0.010 of 0.005 (200 %)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("worst: DUT3: c"), std::string::npos) << text;
    EXPECT_NE(text.find("FAIL"), std::string::npos);
    // An assertion rather than an expectation, because the two lines after it index the list and
    // must not run on a shorter one.
    ASSERT_EQ(tally.Failures().size(), 2u);
    EXPECT_EQ(tally.Failures()[0], "DUT3: c: 1000 against 1010 (thousandths), more than 5 apart");
    EXPECT_EQ(tally.Failures()[1], "DUT3: d: missing (\"\", \"1\")");
}

// The figures agree across units. The record's loss of 80 in eighths of a dB is the result file's
// 10.0, and its power of 736 in 1/32 dB is 23.0. Most true values lie a little off the held ones,
// so the base already exercises the tolerances instead of matching exactly. The CFG and INI texts
// are empty because the check is exercised without them.
const Texts kTdscdma{
    "[TDSCDMA Crystal]\nErrorPpb = 1.2\nSlope = 100.0\nTrueSlope = 101.0\nInitialDac = 4000\n"
    "CapId = 20\n"
    "[TDSCDMA Rx 0]\nLoss.0.0 = 80.0\nTrueLoss.0.0 = 80.5\n"
    "[TDSCDMA Tx 0]\nPower.0.0 = 736\nTruePower.0.0 = 736.5\nDac.0.0 = 500\nMaxPower = 768\n"
    "TrueMaxPower = 770\n",
    "[TDSCDMA AFC control]\nInitial value = 4000\nCAP ID = 20\n"
    "[TDSCDMA A RX loss]\nSubband RX loss high mode = 10.0\n"
    "[TDSCDMA A TPC]\nVGA DAC, PA high mode = 500\nPower, PA high mode = 23.0\n",
    "", ""};

// The loss is held at 80.0, so a truth of 81.5 lies 1.5 steps off and passes, while 81.6 fails. A
// held slope of 97.9 against 101.0 is 3.1 off, just over 3 % of the truth. The maximum-power DAC
// passes 2 codes from its truth in the base and fails 3.3 codes off.
TEST(CheckerTdscdma, ValuesPastTheirToleranceOfTheTruthFail) {
    // The result file is compared with the record much more tightly than the record with the
    // truth: a loss of 10.02 for 10.0 fails, and so does a DAC of 501 for 500. The last case
    // renames a section instead of deleting lines, which leaves the rest of the text in place and
    // makes only the lookup fail.
    ExpectCases(
        kTdscdma,
        {{"as held", nullptr, nullptr, nullptr, nullptr},
         {"loss at its tolerance", &Texts::record, "TrueLoss.0.0 = 80.5", "TrueLoss.0.0 = 81.5",
          nullptr},
         {"loss past it", &Texts::record, "TrueLoss.0.0 = 80.5", "TrueLoss.0.0 = 81.6",
          "A high mode sub-band 0 loss (1/8 dB)"},
         {"result file loss", &Texts::result, "loss high mode = 10.0", "loss high mode = 10.02",
          "result file A high mode sub-band 0 loss"},
         {"crystal off frequency", &Texts::record, "ErrorPpb = 1.2", "ErrorPpb = -5.001",
          "crystal error"},
         {"slope past 3 %", &Texts::record, "Slope = 100.0", "Slope = 97.9", "crystal slope"},
         {"result DAC", &Texts::result, "VGA DAC, PA high mode = 500",
          "VGA DAC, PA high mode = 501", "point 0 DAC"},
         {"maximum power", &Texts::record, "TrueMaxPower = 770", "TrueMaxPower = 771.3",
          "maximum-power DAC"},
         {"no Tx record", &Texts::record, "[TDSCDMA Tx 0]", "[TDSCDMA Other]",
          "holds no Tx DAC record of NV band 0"}},
        [](const DutTexts& texts, Tally& tally) { CheckTdscdmaTruth(texts, {"A"}, tally); });
}

// One band-1 level in the high PA mode at PRF 24 and the CFG's wanted power 23 dBm, raised by
// its 0.5 dB offset; the coupler's truth is 8 codes an offset dB above the record.
const Texts kWcdma{
    "[GSM Crystal]\nErrorPpb = 0.5\nSlopeInverse = 2048\nTrueSlopeInverse = 2050\n"
    "InitialDac = 4100\n"
    "[WCDMA Rx 1 0]\nRow0.MaxUarfcn.0 = 10700\nRow0.Loss.0.0 = 20.0\nRow0.TrueLoss.0.0 = 20.2\n"
    "Row0.Loss.1.0 = 21.0\nRow0.TrueLoss.1.0 = 21.0\nRow0.Loss.2.0 = 22.0\n"
    "Row0.TrueLoss.2.0 = 22.0\n"
    "[WCDMA Rx 1 1]\nMaxUarfcn.0 = 10700\nLoss.0.0 = 20.0\nTrueLoss.0.0 = 20.0\nLoss.1.0 = 21.0\n"
    "TrueLoss.1.0 = 21.0\nLoss.2.0 = 22.0\nTrueLoss.2.0 = 22.0\n"
    "[WCDMA Tx 1]\n"
    "PaMode.0 = 0\nPrf.0 = 24\nTruePower.0 = 23.6\nGain.0 = 64\n"
    "PaMode.1 = 0\nPrf.1 = 24\nTruePower.1 = 23.5\nGain.1 = 64\n"
    "PaMode.2 = 0\nPrf.2 = 24\nTruePower.2 = 23.5\nGain.2 = 64\n"
    "PaMode.3 = 0\nPrf.3 = 24\nTruePower.3 = 23.5\nGain.3 = 64\n"
    "PaMode.4 = 0\nPrf.4 = 24\nTruePower.4 = 23.5\nGain.4 = 64\n"
    "PaMode.5 = 0\nPrf.5 = 24\nTruePower.5 = 23.5\nGain.5 = 64\n"
    "PaMode.6 = 0\nPrf.6 = 24\nTruePower.6 = 23.5\nGain.6 = 64\n"
    "PaMode.7 = 0\nPrf.7 = 24\nTruePower.7 = 23.5\nGain.7 = 64\n"
    "Coupler.0 = 100\nTrueCoupler.0 = 104\nCoupler.1 = 100\nTrueCoupler.1 = 104\n"
    "Coupler.2 = 100\nTrueCoupler.2 = 104\n",
    "[AFC control]\nInitial value = 4100\nSlope = 2\n"
    "[WCDMA BAND1 RX loss]\nTemperature 0 Max UARFCN = 10700\n"
    "Temperature 0 RX loss high mode = 5.0\nTemperature 0 RX loss mid mode = 5.25\n"
    "Temperature 0 RX loss low mode = 5.5\n"
    "[WCDMA BAND1 RXD loss]\nMax UARFCN = 10700\nRX loss high mode = 5.0\n"
    "RX loss mid mode = 5.25\nRX loss low mode = 5.5\n"
    "[WCDMA BAND1 TPC]\nPA OCTLEVEL PMU Level PA Gain = 2,2,2,2,2,2,2,2\n",
    "[WCDMA TPC table]\nBAND1_TPC_WANTED_P_OFFSET = 0.5\nBAND1_CH_MID_PA_HI_WANTED_P = 23, 22\n",
    ""};

TEST(CheckerWcdma, TxPowerIsJudgedAgainstTheCfgWantedPowerAndItsOffset) {
    // The changed gain is the last of the result file's eight, yet the failure names level 0, so
    // that list runs against the record's level order. The diversity case carries the start of the
    // next line in its search text: path 0 has "Row0." there, so the edit lands on path 1. In the
    // slope case 2 * 2048 = 4096 holds, while 2.1 gives 4300.8.
    ExpectCases(
        kWcdma,
        {{"as held", nullptr, nullptr, nullptr, nullptr},
         {"power past 0.25 dB of wanted and offset", &Texts::record, "TruePower.0 = 23.6",
          "TruePower.0 = 23.76", "band 1 level 0 power (dBm)"},
         {"no offset in the CFG", &Texts::cfg, "BAND1_TPC_WANTED_P_OFFSET = 0.5",
          "BAND1_TPC_WANTED_P_OFFSET = 0", "band 1 level 0 power (dBm)"},
         {"a PRF the CFG has no power of", &Texts::record, "Prf.3 = 24", "Prf.3 = 20",
          "band 1 level 3: no wanted power for its PRF"},
         {"coupler not less the offset", &Texts::record, "TrueCoupler.1 = 104",
          "TrueCoupler.1 = 105.6", "PA mode 1 coupler loss"},
         {"diversity loss past a quarter dB", &Texts::record, "TrueLoss.1.0 = 21.0\nLoss.2.0",
          "TrueLoss.1.0 = 22.1\nLoss.2.0", "band 1 path 1 mid mode channel 0 loss (1/4 dB)"},
         {"result file gain", &Texts::result, "= 2,2,2,2,2,2,2,2", "= 2,2,2,2,2,2,2,2.5",
          "result file band 1 level 0 gain"},
         {"result file slope", &Texts::result, "Slope = 2", "Slope = 2.1",
          "slope times the record's inverse"}},
        [](const DutTexts& texts, Tally& tally) { CheckWcdmaTruth(texts, {"1"}, tally); });
}

// A legacy phone of the Quassa transceiver: one Rx point and the eight PA sections.
Texts C2kLegacy() {
    // The result text ends in an open "PA Gain = " line and the record in an open Tx section. The
    // loop below completes both, so nothing may be put between them.
    Texts texts{"[C2K Legacy Rx 0.0]\nLoss.0.0 = -50.00\nTrueLoss.0.0 = -50.005\n[C2K Legacy Tx]\n",
                "[C2K BC0 RX High Power]\nTemperature 4 RX loss mode0 = -50.00\n"
                "[C2K BC0 TX EVDO]\nPA OCTLEVEL PMU Level PA Gain = ",
                "", ""};
    // Section s has Prf 10 + s and an output 0.03 above it, and all share a gain of 1.25.
    // Different Prf values let the test tell a section compared with its own figure from one
    // compared with a neighbour's.
    for (int s = 0; s < 8; ++s) {
        const std::string n = std::to_string(s);
        texts.record += "Prf." + n + " = " + std::to_string(10 + s) + "\nOutput." + n + " = " +
                        std::to_string(10 + s) + ".03\nPaGain." + n + " = 1.25\n";
        // The comma goes before each gain but the first, since a leading comma would add an empty
        // element and shift the sections by one. The gain is written as 1.25001 to show that a
        // difference in the fifth decimal is accepted.
        texts.result += std::string(s == 0 ? "" : ",") + "1.25001";
    }
    texts.result += "\n";
    return texts;
}

// Section 2 has Prf 12, so an output of 12.03 passes and 12.06 fails. The truth of -50.005 is half
// a hundredth from the held loss, while -50.011 is past a hundredth. A result gain of 1.25301 is
// 0.00301 from the record's and fails as section 0, the first of the list, so this list runs in
// the record's order.
TEST(CheckerC2k, ALegacyPhoneIsCheckedByItsOwnRecordsAndTolerances) {
    ExpectCases(C2kLegacy(),
                {{"as held", nullptr, nullptr, nullptr, nullptr},
                 {"output past the CFG's gain tolerance", &Texts::record, "Output.2 = 12.03",
                  "Output.2 = 12.06", "PA section 2 output against its Prf"},
                 {"result gain past five decimals' rounding", &Texts::result, "1.25001,1.25001",
                  "1.25301,1.25001", "result file PA section 0 PA gain"},
                 {"loss past a hundredth", &Texts::record, "TrueLoss.0.0 = -50.005",
                  "TrueLoss.0.0 = -50.011", "C2K BC0 RX High Power LNA mode 0 sub-band 0 loss"},
                 {"no Tx record", &Texts::record, "[C2K Legacy Tx]", "[C2K Other]",
                  "holds no Quassa PA control record"}},
                [](const DutTexts& texts, Tally& tally) { CheckC2kTruth(texts, tally); });
    // Without the legacy records the phone is a multi-mode one, which must hold its crystal.
    const IniText record = IniText::Parse("[C2K Rx 0.0]\nLoss.0.0 = 1\nTrueLoss.0.0 = 1\n");
    // One empty text stands in for the result, CFG and INI. The expected failure concerns the
    // phone's own record and must be reported without them.
    const IniText none;
    Tally tally;
    CheckC2kTruth(DutTexts{record, none, none, none}, tally);
    EXPECT_TRUE(AnyFailureHas(tally, "the phone holds no multi-mode C2K AFC data"));
}

// Band 1 of an LTE phone: the crystal, one Rx frequency of both paths and the INI's two PA
// control levels at PRFs 23 and 10.
Texts Lte() {
    // The record's text ends inside [LTE Rx 1], so the loss lines added by the loop belong to that
    // section. Row = 4 picks the result file's "Temperature 4" keys, and the test's change to Row
    // = 3 therefore leaves those losses without a counterpart.
    Texts texts{
        "[LTE Crystal]\nErrorPpb = 2\nSlopeInverse = 2048\nTrueSlopeInverse = 2048\n"
        "CapId = 100\nInitialDac = 4000\n[LTE Rx 1]\nRow = 4\nFrequency.0.0 = 2140\n"
        "Frequency.1.0 = 2140\n",
        "[LTE Crystal AFC Calibration]\ncap_id = 100\n[LTE AFC CONTROL]\nInit afc = 4000\n"
        "Slope = 2\n",
        "", "[LTE BAND1 TPC]\nPa control level = 2\nPa control prf = 23, 10\n"};
    // The keys are path, LNA mode, frequency. A loss of 64 in 1/32 dB is the result file's 2.0,
    // and the truth of 65.5 is 1.5 steps away. In the result text the section header has to be
    // added before its modes.
    for (int path = 0; path < 2; ++path) {
        const std::string section =
            std::string(path == 0 ? "[LTE BAND1 RX loss]" : "[LTE BAND1 RXD loss]") +
            "\nDL Frequency = 2140\n";
        texts.result += section;
        for (int mode = 0; mode < 6; ++mode) {
            const std::string key = std::to_string(path) + "." + std::to_string(mode) + ".0";
            texts.record += "Loss." + key + " = 64\nTrueLoss." + key + " = 65.5\n";
            texts.result += "Temperature 4 RX loss mode" + std::to_string(mode) + " = 2.0\n";
        }
    }
    // The Tx section is added after the loop because its header closes [LTE Rx 1]. The gains 320
    // and 160 in 1/32 dB are the 10 and 5 of the result file, and both outputs lie 0.3 dB from
    // their PRFs, one above and one below.
    texts.record +=
        "[LTE Tx 1]\nPrf.0 = 23\nOutput.0 = 23.3\nPaGain.0 = 320\nPrf.1 = 10\nOutput.1 = 9.7\n"
        "PaGain.1 = 160\nCoupler.0 = 200\nTrueCoupler.0 = 202\n";
    texts.result += "[LTE BAND1 TPC]\nPa control pa gain = 10, 5\n";
    return texts;
}

// For PRF 10 an output of 9.7 is 0.3 dB off and passes, while 9.6 is 0.4 off and exceeds 0.362. A
// loss truth of 67.1 is 3.1 steps from 64, and a coupler truth of 203.6 is 3.6 steps from 200
// where the base's 2 steps pass. An INI asking for three levels makes level 2 fail, since the
// record holds only 0 and 1. An INI with no level is a failure too, not an empty pass.
TEST(CheckerLte, TraditionalRunAgainstTheTruthAndTheIniPrfs) {
    LteParts parts;
    parts.bands = {"1"};
    ExpectCases(Lte(),
                {{"as held", nullptr, nullptr, nullptr, nullptr},
                 {"output past 0.362 dB of the INI's PRF", &Texts::record, "Output.1 = 9.7",
                  "Output.1 = 9.6", "band 1 level 1 output against its PRF"},
                 {"held PRF not the INI's", &Texts::ini, "Pa control prf = 23, 10",
                  "Pa control prf = 23, 11", "band 1 level 1 PRF against the INI"},
                 {"a level the phone does not hold", &Texts::ini, "Pa control level = 2",
                  "Pa control level = 3", "band 1 level 2"},
                 {"loss past three steps", &Texts::record, "TrueLoss.1.5.0 = 65.5",
                  "TrueLoss.1.5.0 = 67.1", "band 1 path 1 LNA mode 5 frequency 0 loss (1/32 dB)"},
                 {"result file of another temperature row", &Texts::record, "Row = 4", "Row = 3",
                  "result file band 1 path 0 LNA mode 0 frequency 0 loss"},
                 {"coupler past 3.5 steps", &Texts::record, "TrueCoupler.0 = 202",
                  "TrueCoupler.0 = 203.6", "PA mode 0 coupler loss"},
                 {"no level in the INI", &Texts::ini, "Pa control level = 2",
                  "Pa control level = 0", "the INI file lists no PA control level of band 1"},
                 {"no crystal", &Texts::record, "[LTE Crystal]", "[LTE Other]",
                  "the phone holds no LTE AFC setting"}},
                [&](const DutTexts& texts, Tally& tally) { CheckLteTruth(texts, parts, tally); });
}

// The CIM3 of band 3: the INI's sub-bands and offsets, and a gain table of 15 sub-bands of 60
// entries that the result file copies.
Texts Cim3() {
    // The record ends inside [LTE CIM3 3] and the result inside [LTE BAND3 CIM3], so the gain
    // lines added below fall into those sections. There are no Rx or Tx tables for the band, so
    // the test judges the CIM3 family alone.
    Texts texts{
        "[LTE Crystal]\nErrorPpb = 0\nCapId = 1\nInitialDac = 1\n"
        "[LTE CIM3 3]\nSubbands = 1805,1840\nMeasurementOffsets = 1,2\n",
        "[LTE Crystal AFC Calibration]\ncap_id = 1\n[LTE AFC CONTROL]\nInit afc = 1\n"
        "[LTE BAND3 CIM3]\nSubband Frequency = 1805, 1840\nMeasurement Offset = 1, 2\n",
        "", "[LTE BAND3 CIM3]\nSubband Frequency = 1805, 1840\nMeasurement Offset = 1, 2\n"};
    for (int s = 0; s < 15; ++s) {
        for (int n = 0; n < 60; ++n) {
            // The sub-band and entry numbers are part of the value, so all 900 gains differ and a
            // comparison that mixed up its indices could not pass unnoticed.
            const std::string value = std::to_string(s) + "," + std::to_string(n) + ",0,1";
            texts.record +=
                "Gain." + std::to_string(s) + "." + std::to_string(n) + " = " + value + "\n";
            texts.result += "Subband" + std::to_string(s) + " Gain Num" + std::to_string(n) +
                            " = " + value + "\n";
        }
    }
    return texts;
}

// Gains are compared exactly, unlike measured values: a single last figure of 2 for 1 fails, and a
// removed line fails as a missing gain. The offsets are checked against the INI as well, so a
// phone and result file that agree with each other can still fail.
TEST(CheckerLte, Cim3GainsAreTheModelsExactly) {
    LteParts parts;
    parts.bands = {"3"};
    parts.cim3 = true;
    const auto check = [&](const DutTexts& texts, Tally& tally) {
        CheckLteTruth(texts, parts, tally);
    };
    // The family name is needed because the texts hold only a crystal and the CIM3 data of band 3.
    // The verdict of the whole tally would mix in items these texts do not provide.
    ExpectCases(Cim3(),
                {{"as held", nullptr, nullptr, nullptr, nullptr},
                 {"one gain differs", &Texts::result, "Subband7 Gain Num33 = 7,33,0,1",
                  "Subband7 Gain Num33 = 7,33,0,2", "band 3 CIM3 sub-band 7 gain 33"},
                 {"a gain missing", &Texts::result, "Subband14 Gain Num59 = 14,59,0,1", "",
                  "band 3 CIM3 sub-band 14 gain 59"},
                 {"offsets not the INI's", &Texts::ini, "Measurement Offset = 1, 2",
                  "Measurement Offset = 1, 3", "band 3 CIM3 Measurement Offset"}},
                check, "CIM3");
    // Many differing gains are summed up in one line after the first three.
    Texts texts = Cim3();
    // Ten edits are made at once, which a Case cannot express, so the check is run directly below.
    // The " = 2," in the search text ends the entry number, keeping Num1 apart from Num10 to
    // Num19.
    for (int n = 0; n < 10; ++n) {
        texts.result = With(texts.result, "Subband2 Gain Num" + std::to_string(n) + " = 2,",
                            "Subband2 Gain Num" + std::to_string(n) + " = 9,");
    }
    const IniText record = IniText::Parse(texts.record);
    const IniText result = IniText::Parse(texts.result);
    const IniText ini = IniText::Parse(texts.ini);
    const IniText none;
    Tally tally;
    CheckLteTruth(DutTexts{record, result, none, ini}, parts, tally);
    // The entries 0 to 2 of sub-band 2 are named one by one, entry 3 is not, and the sum still
    // counts all 10. The colon after the entry number keeps "gain 3" from matching a two-digit
    // entry.
    EXPECT_TRUE(AnyFailureHas(tally, "band 3 CIM3: 10 gains differ in all"));
    EXPECT_TRUE(AnyFailureHas(tally, "sub-band 2 gain 2:"));
    EXPECT_FALSE(AnyFailureHas(tally, "sub-band 2 gain 3:"));
}

// An NR phone of the first NR generation with one route of n1 each way: two Rx gain slots of HPM
// (the second derived, not measured) at one frequency on both paths, two PA control levels at the
// INI's three uplinks (level 0 the PA mode's sub-band level, the middle frequency 1950000).
Texts Nr() {
    // Units tie the texts together: 31, 40, 45 and 46 in 1/32 dB are the result file's 0.96875,
    // 1.25, 1.40625 and 1.4375, Prf 736 and 448 are 23 and 14 dBm, and the gains 744 and 608 are
    // 23.25 and 19. Level 1 is deliberately far from 14 at the outer frequencies, 15.9 and 12.0,
    // since it is judged at the middle one only.
    return Texts{
        "[NR Crystal]\nCapId = 66\nInitialDac = 4097\nErrorPpb = -30.5\nCapIdStepPpb = -150\n"
        "[NR Rx n1 0]\nRoute = 11\nMeasured.0.0 = 1\nMeasured.0.1 = 0\nFrequency.0 = 2112000\n"
        "Loss.0.0.0.0 = 31\nTrueLoss.0.0.0.0 = 30.2\nLoss.0.0.1.0 = 40\nTrueLoss.0.0.1.0 = "
        "43.9\nLoss.1.0.0.0 = 45\nTrueLoss.1.0.0.0 = 45.1\nLoss.1.0.1.0 = 46\n"
        "TrueLoss.1.0.1.0 = 46\n"
        "[NR Tx n1 0]\nRoute = 21\nPaMode.0 = 0\nPrf.0 = 736\nPaGain.0 = 744\nPaMode.1 = 1\n"
        "Prf.1 = 448\nPaGain.1 = 608\nPrfIndex.0 = 0\nFrequency.0 = 1922000\n"
        "Output.0.0 = 23.1\nOutput.0.1 = 15.9\nFrequency.1 = 1950000\nOutput.1.0 = 22.9\n"
        "Output.1.1 = 14.14\nFrequency.2 = 1978000\nOutput.2.0 = 23.05\nOutput.2.1 = 12.0\n",
        "[MMRF AFC control]\nInitial value = 4097\ncap_id = 66\n"
        "[NR n1 RX loss]\nComp Route = 11\nRX loss hpm G0,g0 = 0.96875\n"
        "RX loss hpm G0,g1 = 1.25\n[NR n1 RXD loss]\nRX loss hpm G0,g0 = 1.40625\n"
        "RX loss hpm G0,g1 = 1.4375\n"
        "[NR n1 BW0 TPC]\nComp Route = 21\nPa control pa gain = 23.25,19.00000\n",
        "", "[NR n1 BW0 TPC]\nTx compensation pa gain frequency(1KHz) = 1922000,1950000,1978000\n"};
}

// Half the CAP ID step of 150 ppb is 75, so -30.5 passes while -85.1 lies 10.1 beyond that half.
// The measured loss of 31 fails against 26.4, and the derived loss of 40 passes against 43.9 but
// fails against 44.6. Level 0 may be 0.1 dB from 23 but not 0.15; level 1 at the middle frequency
// may be 0.14 dB from 14 but not 0.15. Moving level 1 at frequency 2 to 10.0 changes nothing.
TEST(CheckerNr, EveryGainStateAndCalibratedTxPointAgainstTheTruth) {
    NrParts parts;
    parts.bands = {"1"};
    parts.capId = true;
    ExpectCases(
        Nr(),
        {{"as held", nullptr, nullptr, nullptr, nullptr},
         {"crystal past half a CAP ID step and the noise", &Texts::record, "ErrorPpb = -30.5",
          "ErrorPpb = -85.1", "crystal error at the held DAC and CAP ID"},
         {"measured slot past a step and the noise", &Texts::record, "TrueLoss.0.0.0.0 = 30.2",
          "TrueLoss.0.0.0.0 = 26.4", "band n1 path 0 hpm slot 0 frequency 0 loss (1/32 dB)"},
         {"derived slot past a step more", &Texts::record, "TrueLoss.0.0.1.0 = 43.9",
          "TrueLoss.0.0.1.0 = 44.6", "band n1 path 0 hpm slot 1 frequency 0 loss"},
         {"result file loss not the phone's", &Texts::result, "RX loss hpm G0,g1 = 1.4375",
          "RX loss hpm G0,g1 = 1.5", "result file band n1 path 1 hpm slot 1 frequency 0 loss"},
         {"sub-band level off its PRF", &Texts::record, "Output.2.0 = 23.05", "Output.2.0 = 23.15",
          "band n1 level 0 frequency 2 true output"},
         {"middle frequency's level off its PRF", &Texts::record, "Output.1.1 = 14.14",
          "Output.1.1 = 14.15", "band n1 level 1 frequency 1 true output"},
         {"an uncalibrated point is not judged", &Texts::record, "Output.2.1 = 12.0",
          "Output.2.1 = 10.0", nullptr},
         {"result file PA gain not the phone's", &Texts::result,
          "Pa control pa gain = 23.25,19.00000", "Pa control pa gain = 23.25,19.1",
          "result file PA gain of level 1"},
         {"no Tx table", &Texts::record, "[NR Tx n1 0]", "[NR Tx n3 0]",
          "band n1: the phone holds no Tx power table"},
         {"no crystal", &Texts::record, "[NR Crystal]", "[NR Other]",
          "the phone holds no multi-mode AFC setting"}},
        [&](const DutTexts& texts, Tally& tally) { CheckNrTruth(texts, parts, tally); });
}

// The first-generation phone after its SRS step: the Tx carkit 0 and SRS carkit 5 of n1's Tx
// route at two frequencies, carkit 5 compensated to carkit 0.
Texts NrWithSrs() {
    // Builds on Nr() so that the rest of the phone still passes and a failure can only come from
    // the SRS step.
    Texts texts = Nr();
    // Carkit.1 = 5 maps list position 1 to carkit 5: the keys below use the position, while the
    // failures name the carkit. The compensations 64 and 72 in 1/32 dB are 2.0 and 2.25.
    texts.record +=
        "[NR SRS n1 0]\nRoute = 21\nReference = 0\nFrequency.0 = 1922000\n"
        "Frequency.1 = 1978000\nCarkit.0 = 0\nCompensation.0.0 = 0\nOutput.0.0 = 0.420\n"
        "Compensation.0.1 = 0\nOutput.0.1 = 0.380\nCarkit.1 = 5\nCompensation.1.0 = 64\n"
        "Output.1.0 = 0.290\nCompensation.1.1 = 72\nOutput.1.1 = 0.510\n";
    // Here a value's place in the list is the carkit's number, counted from 0, so carkit 5 is the
    // sixth entry. The low channel goes with frequency 0 and the mid channel with frequency 1, the
    // last frequency held.
    texts.result +=
        "[NR n1 SRS]\nSRS_compensation_low_channel = 0,0,0,0,0,2.00000,0,0,0,0,0,0\n"
        "SRS_compensation_mid_channel = 0,0,0,0,0,2.25000,0,0,0,0,0,0\n";
    return texts;
}

// Outputs are compared with the reference carkit at the same frequency, not with a fixed power. At
// frequency 0, 0.290 is 0.130 below 0.420 and passes, while 0.270 is 0.150 below and fails.
// Frequency 1 tests the other side: 0.510 is 0.130 above 0.380, and 0.530 is 0.150 above.
TEST(CheckerNr, EverySrsCarkitSendsAsItsReferenceCarkit) {
    NrParts parts;
    parts.bands = {"1"};
    parts.capId = true;
    // The key renamed to Output.9.1 leaves carkit 5 without an output at frequency 1, which must
    // fail rather than be skipped. The result file's 2.21875 is 71 steps where the phone holds 72,
    // so one step is already too much. Moving 2.00000 one place forward gives it to carkit 4. A
    // missing SRS record fails because the result file still has compensations.
    ExpectCases(NrWithSrs(),
                {{"as held, up to a step and four sigmas off", nullptr, nullptr, nullptr, nullptr},
                 {"a carkit below its reference", &Texts::record, "Output.1.0 = 0.290",
                  "Output.1.0 = 0.270", "band n1 SRS carkit 5 frequency 0 output"},
                 {"a carkit above its reference", &Texts::record, "Output.1.1 = 0.510",
                  "Output.1.1 = 0.530", "band n1 SRS carkit 5 frequency 1 output"},
                 {"no output of a carkit", &Texts::record, "Output.1.1 = 0.510",
                  "Output.9.1 = 0.510", "band n1 SRS carkit 5 frequency 1 output"},
                 {"result file compensation not the phone's", &Texts::result,
                  "SRS_compensation_mid_channel = 0,0,0,0,0,2.25000",
                  "SRS_compensation_mid_channel = 0,0,0,0,0,2.21875",
                  "result file band n1 SRS carkit 5 frequency 1 compensation"},
                 {"result file compensation of another carkit", &Texts::result,
                  "SRS_compensation_low_channel = 0,0,0,0,0,2.00000,0",
                  "SRS_compensation_low_channel = 0,0,0,0,2.00000,0,0",
                  "result file band n1 SRS carkit 5 frequency 0 compensation"},
                 {"no reference carkit listed", &Texts::record, "Reference = 0", "Reference = 7",
                  "band n1: the SRS record lists no reference carkit"},
                 {"no SRS record", &Texts::record, "[NR SRS n1 0]", "[NR SRS n3 0]",
                  "band n1: the result file has SRS compensations the phone lacks"}},
                [&](const DutTexts& texts, Tally& tally) { CheckNrTruth(texts, parts, tally); });
}

// An NR phone of the fast-hopping CA driver with one route of n1 each way: two HPM gain steps
// (NV indices 0 and 3, named by their aeLNA, mLNA and iLNA states) at one frequency on both
// paths, one bandwidth whose two PA control levels run at the INI's three uplinks (its zero
// entries no uplink; level 0 the PA mode's sub-band level, the middle frequency 1950000).
Texts NrCaDriver() {
    // A step is identified by its LNA states, and the result file's key is formed from them: all
    // zero is BP(-6)+G0+g0, while aeLNA 1, mLNA 0 and iLNA 1 is HG(18)+G0+g1. The losses and Tx
    // figures are those of Nr(), but routes are found by their calibration indices, 600 for Rx and
    // 500 for Tx, which also stand in the section names.
    return Texts{
        "[NR Crystal]\nCapId = 66\nInitialDac = 4097\nErrorPpb = -30.5\nCapIdStepPpb = -150\n"
        "[NR Rx n1 0]\nRoute = 60\nCalIndex = 600\nStep.Nv.0.0 = 0\nStep.MLna.0.0 = 0\n"
        "Step.ILna.0.0 = 0\nStep.AeLna.0.0 = 0\nStep.Nv.0.1 = 3\nStep.MLna.0.1 = 0\n"
        "Step.ILna.0.1 = 1\nStep.AeLna.0.1 = 1\nFrequency.0 = 2112500\n"
        "StepLoss.0.0.0.0 = 31\nTrueStepLoss.0.0.0.0 = 30.2\nStepLoss.0.0.1.0 = 40\n"
        "TrueStepLoss.0.0.1.0 = 43.9\nStepLoss.1.0.0.0 = 45\nTrueStepLoss.1.0.0.0 = 45.1\n"
        "StepLoss.1.0.1.0 = 46\nTrueStepLoss.1.0.1.0 = 46\n"
        "[NR Tx n1 0 BW0]\nRoute = 50\nCalIndex = 500\nPaMode.0 = 0\nPrf.0 = 736\n"
        "PaGain.0 = 744\nPaMode.1 = 1\nPrf.1 = 448\nPaGain.1 = 608\nPrfIndex.0 = 0\n"
        "Frequency.0 = 1922000\nOutput.0.0 = 23.1\nOutput.0.1 = 15.9\nFrequency.1 = 1950000\n"
        "Output.1.0 = 22.9\nOutput.1.1 = 14.14\nFrequency.2 = 1978000\nOutput.2.0 = 23.05\n"
        "Output.2.1 = 12.0\n",
        "[MMRF AFC control]\nInitial value = 4097\ncap_id = 66\n"
        "[NR n1 CID600 RX loss]\nCalibration Idx = 600\nRX Loss HPM BP(-6)+G0+g0 = 0.96875\n"
        "RX Loss HPM HG(18)+G0+g1 = 1.25\n[NR n1 CID600 RXD loss]\n"
        "RX Loss HPM BP(-6)+G0+g0 = 1.40625\nRX Loss HPM HG(18)+G0+g1 = 1.4375\n"
        "[NR n1 CID500 BW0 TPC]\nCalibration Idx = 500\nPa control pa gain = 23.25,19.00000\n",
        "",
        "[NR n1 CID500 BW0 TPC]\nTx compensation pa gain frequency(1KHz) = "
        "1922000,1950000,1978000,0,0\n"};
}

// The loss of step 1 is held at 40: a truth of 43.9 passes and 44.3, 4.3 steps off, fails. The
// failure says step 1, its position, although its NV index is 3.
TEST(CheckerNr, TheCaDriversGainStepsAndBandwidthsAgainstTheTruth) {
    NrParts parts;
    parts.bands = {"1"};
    parts.capId = true;
    // The index case changes only the "Calibration Idx" line and leaves CID600 in the section
    // name, so the value itself has to be compared and not just the section found. The zero
    // entries of the INI's uplink list are passed over: the base would otherwise fail for
    // frequencies the phone does not hold.
    ExpectCases(
        NrCaDriver(),
        {{"as held", nullptr, nullptr, nullptr, nullptr},
         {"a step past a step and five sigmas", &Texts::record, "TrueStepLoss.0.0.1.0 = 43.9",
          "TrueStepLoss.0.0.1.0 = 44.3", "band n1 path 0 hpm step 1 frequency 0 loss (1/32 dB)"},
         {"result file loss under the step's gain name", &Texts::result,
          "RX Loss HPM HG(18)+G0+g1 = 1.4375", "RX Loss HPM HG(18)+G0+g1 = 1.5",
          "result file band n1 path 1 hpm step 1 frequency 0 loss"},
         {"result file Rx index not the phone's", &Texts::result, "Calibration Idx = 600",
          "Calibration Idx = 601", "band n1 result file Rx calibration index"},
         {"sub-band level off its PRF", &Texts::record, "Output.2.0 = 23.05", "Output.2.0 = 23.15",
          "band n1 bandwidth 0 level 0 frequency 2 true output"},
         {"middle frequency's level off its PRF", &Texts::record, "Output.1.1 = 14.14",
          "Output.1.1 = 14.15", "band n1 bandwidth 0 level 1 frequency 1 true output"},
         {"an uncalibrated point is not judged", &Texts::record, "Output.2.1 = 12.0",
          "Output.2.1 = 10.0", nullptr},
         {"result file PA gain not the phone's", &Texts::result,
          "Pa control pa gain = 23.25,19.00000", "Pa control pa gain = 23.25,19.1",
          "band n1 bandwidth 0 result file PA gain of level 1"},
         {"no Tx table", &Texts::record, "[NR Tx n1 0 BW0]", "[NR Tx n3 0 BW0]",
          "band n1: the phone holds no Tx power table"}},
        [&](const DutTexts& texts, Tally& tally) { CheckNrTruth(texts, parts, tally); });
}

// An NR phone of the CA driver on the V8 interface: the first generation's texts with its
// routes under their calibration indices (Rx 140, Tx 130) and its Tx table under its bandwidth.
Texts NrV8() {
    // Deriving these texts from Nr() keeps the measured figures the same, so the two tests differ
    // in how sections are found and in the tolerances, not in the data.
    Texts texts = Nr();
    // The line end in the search text keeps a longer route number from matching. The route and its
    // calibration index get the same number here, unlike in NrCaDriver().
    texts.record = With(texts.record, "Route = 11\n", "Route = 140\nCalIndex = 140\n");
    texts.record = With(texts.record, "[NR Tx n1 0]\nRoute = 21\n",
                        "[NR Tx n1 0 BW0]\nRoute = 130\nCalIndex = 130\n");
    // The header is replaced together with its first line, since the index line takes the place of
    // "Comp Route". The RXD section has no such line, so only its header changes.
    texts.result = With(texts.result, "[NR n1 RX loss]\nComp Route = 11\n",
                        "[NR n1 CID140 RX loss]\nCalibration Idx = 140\n");
    texts.result = With(texts.result, "[NR n1 RXD loss]", "[NR n1 CID140 RXD loss]");
    texts.result = With(texts.result, "[NR n1 BW0 TPC]\nComp Route = 21\n",
                        "[NR n1 CID130 BW0 TPC]\nCalibration Idx = 130\n");
    // The INI section must take the same new name as the result file's, or the three uplinks would
    // not be found under the Tx calibration index.
    texts.ini = With(texts.ini, "[NR n1 BW0 TPC]", "[NR n1 CID130 BW0 TPC]");
    return texts;
}

// Brackets the tolerance of a measured slot closely: the loss is held at 31, so a truth of 26.9 is
// 4.1 steps off and passes, while 26.7 is 4.3 off and fails. The last case puts back the Tx
// section name without a bandwidth, which this kind of phone must not be accepted with.
TEST(CheckerNr, TheV8PhonesGainSlotsAndBandwidthsAgainstTheTruth) {
    NrParts parts;
    parts.bands = {"1"};
    parts.capId = true;
    ExpectCases(
        NrV8(),
        {{"as held", nullptr, nullptr, nullptr, nullptr},
         {"a slot within a step and five sigmas", &Texts::record, "TrueLoss.0.0.0.0 = 30.2",
          "TrueLoss.0.0.0.0 = 26.9", nullptr},
         {"a slot past a step and five sigmas", &Texts::record, "TrueLoss.0.0.0.0 = 30.2",
          "TrueLoss.0.0.0.0 = 26.7", "band n1 path 0 hpm slot 0 frequency 0 loss (1/32 dB)"},
         {"result file loss under its calibration index not the phone's", &Texts::result,
          "RX loss hpm G0,g1 = 1.4375", "RX loss hpm G0,g1 = 1.5",
          "result file band n1 path 1 hpm slot 1 frequency 0 loss"},
         {"result file Rx index not the phone's", &Texts::result, "Calibration Idx = 140",
          "Calibration Idx = 141", "band n1 result file Rx calibration index"},
         {"result file Tx index not the phone's", &Texts::result, "Calibration Idx = 130",
          "Calibration Idx = 131", "band n1 bandwidth 0 result file Tx calibration index"},
         {"middle frequency's level off its PRF", &Texts::record, "Output.1.1 = 14.14",
          "Output.1.1 = 14.15", "band n1 bandwidth 0 level 1 frequency 1 true output"},
         {"result file PA gain not the phone's", &Texts::result,
          "Pa control pa gain = 23.25,19.00000", "Pa control pa gain = 23.25,19.1",
          "band n1 bandwidth 0 result file PA gain of level 1"},
         {"no Tx table of a bandwidth", &Texts::record, "[NR Tx n1 0 BW0]", "[NR Tx n1 0]",
          "band n1: the phone holds no Tx power table"}},
        [&](const DutTexts& texts, Tally& tally) { CheckNrTruth(texts, parts, tally); });
}

// The V8 phone after the second-coupler calibration of bandwidth 0: two frequencies, three PA
// modes; the result file's coupler loss of mode 0 at the middle and each frequency's offset.
Texts NrV8WithSecondCoupler() {
    // The keys of the section added below are PA mode, then frequency, and the losses are in 1/32
    // dB.
    Texts texts = NrV8();
    texts.record +=
        "[NR Tx 2nd coupler n1 0 BW0]\nCalIndex = 130\nBandwidthKhz = 5000\nMrx = 1\n"
        "Frequency.0 = 1922500\nLoss.0.0 = -221\nTrueLoss.0.0 = -220.1\nLoss.1.0 = -243\n"
        "TrueLoss.1.0 = -244.9\nLoss.2.0 = -278\nTrueLoss.2.0 = -278.3\n"
        "Frequency.1 = 1930000\nLoss.0.1 = -216\nTrueLoss.0.1 = -216.0\nLoss.1.1 = -240\n"
        "TrueLoss.1.1 = -240.2\nLoss.2.1 = -274\nTrueLoss.2.1 = -273.6\n";
    // The result file splits a loss into one value for the mode and an offset for each frequency;
    // their sum is the phone's loss. Mode 0 at frequency 0: -6.375 - 0.53125 = -6.90625, which is
    // -221 / 32. Mode 2 at frequency 1: -8.21875 - 0.34375 = -8.5625, which is -274 / 32.
    texts.result +=
        "[NR n1 CID130 BW0 TPC 2nd coupler]\n"
        "Tx compensation power detector coupler loss 0 = -6.375000\n"
        "Tx compensation power detector coupler loss 1 = -7.125000\n"
        "Tx compensation power detector coupler loss 2 = -8.218750\n"
        "Tx compensation power detector pa 0 = -0.53125,-0.37500\n"
        "Tx compensation power detector pa 1 = -0.46875,-0.37500\n"
        "Tx compensation power detector pa 2 = -0.46875,-0.34375\n";
    return texts;
}

// Mode 1 at frequency 0 is held at -243: a truth of -244.9 is 1.9 steps off and passes, -248.3 is
// 5.3 off and fails. Giving mode 2 the -240 of mode 1 puts it 33.6 steps from its truth.
TEST(CheckerNr, TheV8PhonesSecondCouplerAgainstTheTruth) {
    NrParts parts;
    parts.bands = {"1"};
    parts.capId = true;
    // An offset of -0.40625 makes the sum -276 steps against the phone's -274, which fails
    // although the mode's own value is unchanged. With the section renamed, the losses have
    // nothing to be compared with and fail from the first mode and frequency on.
    ExpectCases(NrV8WithSecondCoupler(),
                {{"as held, within two steps and five sigmas", nullptr, nullptr, nullptr, nullptr},
                 {"a mode's loss past its tolerance", &Texts::record, "TrueLoss.1.0 = -244.9",
                  "TrueLoss.1.0 = -248.3", "band n1 BW0 PA mode 1 frequency 0 second-coupler loss"},
                 {"the loss of another mode", &Texts::record, "Loss.2.1 = -274", "Loss.2.1 = -240",
                  "band n1 BW0 PA mode 2 frequency 1 second-coupler loss (1/32 dB)"},
                 {"result file offset not the phone's", &Texts::result, "pa 2 = -0.46875,-0.34375",
                  "pa 2 = -0.46875,-0.40625",
                  "result file band n1 BW0 PA mode 2 frequency 1 second-coupler loss"},
                 {"result file without the section", &Texts::result, "TPC 2nd coupler]", "TPC x]",
                  "result file band n1 BW0 PA mode 0 frequency 0 second-coupler loss"}},
                [&](const DutTexts& texts, Tally& tally) { CheckNrTruth(texts, parts, tally); });
}

// The CA driver's phone after TAS TRX: one TAS carkit entry a path, at two frequencies.
Texts NrCaDriverWithTas() {
    // The TAS sections are added to a phone whose ordinary records stay in place, so both kinds
    // are checked in one run.
    Texts texts = NrCaDriver();
    // Carkit.0.0 = 10 and Carkit.1.0 = 20 give the carkit of entry 0 on path 0 and path 1. The
    // loss keys that follow are path, entry, frequency.
    texts.record +=
        "[NR Rx TAS n1 0]\nCalIndex = 600\nPowerMode = 0\nNv = 0\nFrequency.0 = 2112500\n"
        "Frequency.1 = 2122500\nCarkit.0.0 = 10\nLoss.0.0.0 = -1055\nTrueLoss.0.0.0 = -1054.3\n"
        "Loss.0.0.1 = -1043\nTrueLoss.0.0.1 = -1046.5\nCarkit.1.0 = 20\nLoss.1.0.0 = -1024\n"
        "TrueLoss.1.0.0 = -1020.0\nLoss.1.0.1 = -1016\nTrueLoss.1.0.1 = -1016.2\n";
    // The losses are again 1/32 dB: -1055 is -32.96875 and -1016 is -31.75. The third column
    // belongs to the frequency 0, an unused place, so its zero losses are not compared. The RXD
    // section lists no frequencies of its own.
    texts.result +=
        "[NR n1 CID600 RX loss, TAS]\nDL Frequency(1KHz) = 2112500,2122500,0\n"
        "carkit10 = -32.96875,-32.59375,0.00000\n"
        "[NR n1 CID600 RXD loss, TAS]\ncarkit20 = -32.00000,-31.75000,0.00000\n";
    return texts;
}

TEST(CheckerNr, TheCaDriversTasStatesAgainstTheTruth) {
    NrParts parts;
    parts.bands = {"1"};
    parts.capId = true;
    const auto check = [&](const DutTexts& texts, Tally& tally) {
        CheckNrTruth(texts, parts, tally);
    };
    // The index case includes the section header in its search text, because "CalIndex = 600" also
    // stands in the ordinary Rx record. Moving the result file's losses to carkit 11 fails carkit
    // 10 for want of its values. Without the TAS record the result file's sections are what brings
    // the failure about, so the check has to look from the result file to the phone as well.
    ExpectCases(
        NrCaDriverWithTas(),
        {{"as held, up to a step and five sigmas off", nullptr, nullptr, nullptr, nullptr},
         {"main path past its tolerance", &Texts::record, "TrueLoss.0.0.1 = -1046.5",
          "TrueLoss.0.0.1 = -1047.3", "band n1 TAS path 0 carkit10 frequency 1 loss (1/32 dB)"},
         {"diversity path past its tolerance", &Texts::record, "TrueLoss.1.0.0 = -1020.0",
          "TrueLoss.1.0.0 = -1019.7", "band n1 TAS path 1 carkit20 frequency 0 loss (1/32 dB)"},
         {"result file loss not the phone's", &Texts::result, "carkit20 = -32.00000,-31.75000",
          "carkit20 = -32.00000,-31.71875",
          "result file band n1 TAS path 1 carkit20 frequency 1 loss"},
         {"result file loss under another carkit", &Texts::result,
          "carkit10 =", "carkit11 =", "result file band n1 TAS path 0 carkit10 frequency 0 loss"},
         {"TAS record of another calibration index", &Texts::record,
          "[NR Rx TAS n1 0]\nCalIndex = 600", "[NR Rx TAS n1 0]\nCalIndex = 601",
          "band n1 TAS Rx calibration index"},
         {"no TAS record", &Texts::record, "[NR Rx TAS n1 0]", "[NR Rx TAS n3 0]",
          "band n1: the result file has TAS Rx losses the phone lacks"}},
        check);
}

// The CA driver's phone after TAS TRX with the Tx route's TAS state on carkit 10: the base
// route's levels and uplinks, its own PA gains and the output it sends in that state.
Texts NrCaDriverWithTasTx() {
    // Starts from NrCaDriver(), not from the Rx TAS texts, so a failure in this test cannot come
    // from TAS Rx losses.
    Texts texts = NrCaDriver();
    // The levels keep the base route's Prf values but have gains of their own, 712 and 640, or
    // 22.25 and 20.0 in dB. The outputs lie on the opposite side of the Prf from the base table's,
    // 13.86 against 14.14 for level 1, which also gives the test's edits a text found in this
    // section only.
    texts.record +=
        "[NR Tx TAS n1 0 BW0 0]\nRoute = 50\nCalIndex = 500\nCarkit = 10\nPaMode.0 = 0\n"
        "Prf.0 = 736\nPaGain.0 = 712\nPaMode.1 = 1\nPrf.1 = 448\nPaGain.1 = 640\nPrfIndex.0 = 0\n"
        "Frequency.0 = 1922000\nOutput.0.0 = 22.9\nOutput.0.1 = 12.0\nFrequency.1 = 1950000\n"
        "Output.1.0 = 23.1\nOutput.1.1 = 13.86\nFrequency.2 = 1978000\nOutput.2.0 = 22.95\n"
        "Output.2.1 = 15.0\n";
    // The carkit stands in the section name here, not in a key, so the check has to match sections
    // by name to learn which carkits the result file covers.
    texts.result += "[NR n1 CID500 BW0 TPC, carkit10]\nPa control pa gain = 22.25,20.00000\n";
    return texts;
}

// Level 1 at the middle frequency passes at 13.86, 0.14 below 14, and fails at 13.85. With
// NrCaDriver's 14.14 and 14.15 both sides of the tolerance are covered. Level 0 passes at 22.9 and
// fails at 22.85 against 23.
TEST(CheckerNr, TheCaDriversTasTxStatesAgainstTheTruth) {
    NrParts parts;
    parts.bands = {"1"};
    parts.capId = true;
    // The result gain of 20.03125 is 641 steps against 640, so the copy must agree to less than
    // one step. The index case again takes in the header, since the base Tx record holds the same
    // route and index lines. The last two cases make the result file name a carkit the phone does
    // not hold, once by renaming its section and once by removing the phone's record.
    ExpectCases(
        NrCaDriverWithTasTx(),
        {{"as held, up to two steps and four sigmas off", nullptr, nullptr, nullptr, nullptr},
         {"sub-band level off its PRF", &Texts::record, "Output.2.0 = 22.95", "Output.2.0 = 22.85",
          "band n1 bandwidth 0 TAS carkit10 level 0 frequency 2 true output"},
         {"middle frequency's level off its PRF", &Texts::record, "Output.1.1 = 13.86",
          "Output.1.1 = 13.85", "band n1 bandwidth 0 TAS carkit10 level 1 frequency 1 true output"},
         {"an uncalibrated point is not judged", &Texts::record, "Output.2.1 = 15.0",
          "Output.2.1 = 10.0", nullptr},
         {"no output in the TAS state", &Texts::record, "Output.1.1 = 13.86", "Output.9.1 = 13.86",
          "band n1 bandwidth 0 TAS carkit10 level 1 frequency 1 true output"},
         {"result file PA gain not the phone's", &Texts::result,
          "Pa control pa gain = 22.25,20.00000", "Pa control pa gain = 22.25,20.03125",
          "band n1 bandwidth 0 TAS carkit10 result file PA gain of level 1"},
         {"TAS record of another calibration index", &Texts::record,
          "[NR Tx TAS n1 0 BW0 0]\nRoute = 50\nCalIndex = 500",
          "[NR Tx TAS n1 0 BW0 0]\nRoute = 50\nCalIndex = 501",
          "band n1 bandwidth 0 TAS carkit10 calibration index"},
         {"result file gains of a carkit the phone holds none of", &Texts::result, "TPC, carkit10]",
          "TPC, carkit11]",
          "band n1 bandwidth 0: the result file has TAS Tx carkit11 gains the phone lacks"},
         {"no TAS record", &Texts::record, "[NR Tx TAS n1 0 BW0 0]", "[NR Tx TAS n3 0 BW0 0]",
          "band n1 bandwidth 0: the result file has TAS Tx carkit10 gains the phone lacks"}},
        [&](const DutTexts& texts, Tally& tally) { CheckNrTruth(texts, parts, tally); });
}

}  // namespace
}  // namespace quorcal_check
