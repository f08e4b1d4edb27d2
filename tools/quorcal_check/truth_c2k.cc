// C2K: the CAP ID search and the two-point DAC fit leave the crystal within 5 ppb (its cubic
// term and the DAC step), its slope inverse within 5 %; the Rx gain item's loss is the report
// less the calibration point, which the quiet bench gives within a hundredth of a dB.
//
// A legacy phone of the Quassa transceiver is calibrated by the fast-hopping sweep: its loss is
// the instrument's downlink less the phone's report, within a hundredth of a dB of the truth at
// the gain state's input, and the result file shows each loss at the nearest 1/32 dB; the sweep
// corrects each PA section's gain once by the miss it measured on the mid channel, which leaves
// its output within the CFG's 0.05 dB gain tolerance where the PA starts to compress, and the
// result file holds the gains with five decimals. A multi-mode phone's Tx power item converges
// within the search's 0.05 dB, a 1/32 dB of the record and a hundredth; its result file holds the
// gains to the 1/32 dB it rounds them to.

#include <cstdlib>

#include "truth_checks.h"

namespace quorcal_check {
namespace {

// What differs between the two kinds of C2K phone.
struct C2kForm {
    const char* rxSectionPrefix;
    const char* thirdPath;             // the result file's name of the third Rx path
    std::int64_t filedLossTolerance;   // the result file's loss against the held one
    const char* noRxText;
};

constexpr C2kForm kMultiMode{"C2K Rx ", "C2K BC0 RX SECOND", 1,
                             "the phone holds no Rx calibration record of band class 0"};
constexpr C2kForm kLegacy{"C2K Legacy Rx ", "C2K BC0 RX SHDR", 17,
                          "the phone holds no Quassa path-loss record of band class 0"};

// Every LNA mode the phone has, in both power modes, on the three paths of band class 0.
void CheckRx(const DutTexts& texts, const C2kForm& form, Tally& tally) {
    tally.SetFamily("Rx path loss");
    const char* const paths[] = {"C2K BC0 RX", "C2K BC0 RX DIV", form.thirdPath};
    const char* const powerModes[] = {"High Power", "Low Power"};
    int points = 0;
    for (int path = 0; path < 3; ++path) {
        for (int mode = 0; mode < 2; ++mode) {
            const std::string section = std::string(form.rxSectionPrefix) +
                                        std::to_string(path) + "." + std::to_string(mode);
            const std::string resultSection = std::string(paths[path]) + " " + powerModes[mode];
            for (int lna = 0; lna < 8; ++lna) {
                const std::string what = resultSection + " LNA mode " + std::to_string(lna);
                for (int subband = 0; subband < 16; ++subband) {
                    const std::string key = std::to_string(lna) + "." + std::to_string(subband);
                    const auto loss = Held(texts, section, "Loss." + key);
                    if (!loss) break;
                    ++points;
                    const std::string at = what + " sub-band " + std::to_string(subband);
                    tally.Near(at + " loss (dB)", loss, Held(texts, section, "TrueLoss." + key),
                               10);
                    tally.Near("result file " + at + " loss",
                               Filed(texts, resultSection,
                                     "Temperature 4 RX loss mode" + std::to_string(lna), subband),
                               loss, form.filedLossTolerance);
                }
            }
        }
    }
    if (points == 0) tally.Fail(form.noRxText);
}

// Every level of a Tx record, sent at its Prf with the PA gain the phone holds, puts out its
// Prf; the result file holds the same gains.
void CheckTxLevels(const DutTexts& texts, const std::string& section,
                   const std::string& resultSection, const std::string& levelName,
                   std::int64_t outputTolerance, std::int64_t gainTolerance, Tally& tally) {
    for (int level = 0; level < 8; ++level) {
        const std::string lv = std::to_string(level);
        tally.Near(levelName + " " + lv + " output against its Prf (dBm)",
                   Held(texts, section, "Output." + lv), Held(texts, section, "Prf." + lv),
                   outputTolerance);
        tally.Near("result file " + levelName + " " + lv + " PA gain",
                   Filed(texts, resultSection, "PA OCTLEVEL PMU Level PA Gain", level),
                   Held(texts, section, "PaGain." + lv), gainTolerance);
    }
}

void CheckLegacy(const DutTexts& texts, Tally& tally) {
    CheckRx(texts, kLegacy, tally);
    tally.SetFamily("Tx power");
    if (!texts.record.HasSection("C2K Legacy Tx")) {
        tally.Fail("the phone holds no Quassa PA control record of band class 0");
        return;
    }
    CheckTxLevels(texts, "C2K Legacy Tx", "C2K BC0 TX EVDO", "PA section", 50, 2, tally);
}

}  // namespace

void CheckC2kTruth(const DutTexts& texts, Tally& tally) {
    if (texts.record.HasSectionStartingWith("C2K Legacy Rx ")) {
        CheckLegacy(texts, tally);
        return;
    }
    // The crystal: on frequency at the held CAP ID and DAC, its own slope, the CAP ID in the
    // result file.
    tally.SetFamily("crystal");
    if (!texts.record.HasSection("C2K Crystal")) {
        tally.Fail("the phone holds no multi-mode C2K AFC data");
    }
    tally.Near("crystal error at the held DAC and CAP ID (ppb)",
               Held(texts, "C2K Crystal", "ErrorPpb"), 0, 5000);
    if (const auto trueSlope = Held(texts, "C2K Crystal", "TrueSlopeInverse")) {
        tally.Near("crystal slope inverse", Held(texts, "C2K Crystal", "SlopeInverse"), trueSlope,
                   std::llabs(*trueSlope * 5 / 100));
    }
    tally.Near("result file CapId against the phone",
               Milli(texts.result.Value("C2K AFC control", "CapId")),
               Held(texts, "C2K Crystal", "CapId"), 0);

    CheckRx(texts, kMultiMode, tally);

    tally.SetFamily("Tx power");
    const char* const rfModes[] = {"1xRTT", "EVDO"};
    for (int rf = 0; rf < 2; ++rf) {
        const std::string section = "C2K Tx " + std::to_string(rf);
        if (!texts.record.HasSection(section)) {
            tally.Fail(std::string("the phone holds no ") + rfModes[rf] +
                       " Tx calibration record");
            continue;
        }
        CheckTxLevels(texts, section, std::string("C2K BC0 TX ") + rfModes[rf],
                      std::string(rfModes[rf]) + " PA oct level", 92, 17, tally);
    }
}

}  // namespace quorcal_check
