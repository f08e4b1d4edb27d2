// WCDMA: the two-point crystal fit within 5 ppb and its slope within 3 %; a quarter dB of the
// path-loss records, whose codes round the reading; the Tx power item's 0.25 dB; an eighth of a
// dB and a half of the coupler loss, the code it truncates and half a step of the detector.

#include "truth_checks.h"

namespace quorcal_check {

void CheckWcdmaTruth(const DutTexts& texts, const std::vector<std::string>& bands, Tally& tally) {
    const auto record = [&](const std::string& section, const std::string& key) {
        return Held(texts, section, key);
    };
    const auto filed = [&](const std::string& section, const std::string& key, std::size_t index,
                           std::int64_t scale) { return Filed(texts, section, key, index, scale); };

    // The crystal record the WCDMA side shares with the GSM side: on frequency at the written
    // DAC, its own slope, and the same values in the result file.
    tally.SetFamily("crystal");
    if (!texts.record.HasSection("GSM Crystal")) tally.Fail("the phone holds no crystal record");
    tally.Near("crystal error at the written DAC (ppb)", record("GSM Crystal", "ErrorPpb"), 0,
               5000);
    const auto slope = record("GSM Crystal", "SlopeInverse");
    if (const auto trueSlope = record("GSM Crystal", "TrueSlopeInverse")) {
        tally.Near("crystal slope", slope, trueSlope, *trueSlope * 3 / 100);
    }
    tally.Near("result file initial AFC DAC against NVRAM",
               Milli(texts.result.Value("AFC control", "Initial value")),
               record("GSM Crystal", "InitialDac"), 0);
    // The result file's slope (Hz per DAC at 900 MHz) is 4096 over the record's inverse.
    const auto filedSlope = Milli(texts.result.Value("AFC control", "Slope"));
    if (filedSlope && slope) {
        const std::int64_t inverse = *slope / 1000;
        tally.Near("result file slope times the record's inverse", *filedSlope * inverse, 4096000,
                   inverse);
    }

    const char* const lnaModes[] = {"high", "mid", "low"};
    const char* const wantedKeys[] = {"HI", "MID", "LOW"};
    for (const auto& band : bands) {
        // Rx: every channel of every LNA mode on its truth, on the main path in every
        // temperature row and on the diversity path, and the result file's dB.
        tally.SetFamily("Rx path loss");
        for (int path = 0; path < 2; ++path) {
            const std::string section = "WCDMA Rx " + band + " " + std::to_string(path);
            const std::string where = "band " + band + " path " + std::to_string(path);
            if (!texts.record.HasSection(section)) {
                tally.Fail("the phone holds no path-loss record of " + where);
                continue;
            }
            const std::string resultSection =
                "WCDMA BAND" + band + (path == 0 ? " RX loss" : " RXD loss");
            const int passes = path == 0 ? 8 : 1;
            int points = 0;
            for (int pass = 0; pass < passes; ++pass) {
                const std::string prefix = path == 0 ? "Row" + std::to_string(pass) + "." : "";
                const std::string resultPrefix =
                    path == 0 ? "Temperature " + std::to_string(pass) + " " : "";
                for (int channel = 0; channel < 15; ++channel) {
                    const std::string ch = std::to_string(channel);
                    const auto uarfcn = record(section, prefix + "MaxUarfcn." + ch);
                    if (!uarfcn) break;
                    tally.Near("result file band " + band + " " + prefix + "channel " + ch,
                               filed(resultSection, resultPrefix + "Max UARFCN", channel, 1),
                               uarfcn, 0);
                    for (int mode = 0; mode < 3; ++mode) {
                        ++points;
                        const std::string what = where + " " + prefix + lnaModes[mode] +
                                                 " mode channel " + ch;
                        const std::string key = std::to_string(mode) + "." + ch;
                        const auto loss = record(section, prefix + "Loss." + key);
                        tally.Near(what + " loss (1/4 dB)", loss,
                                   record(section, prefix + "TrueLoss." + key), 1000);
                        tally.Near("result file " + what + " loss",
                                   filed(resultSection,
                                         resultPrefix + "RX loss " + lnaModes[mode] + " mode",
                                         channel, 4),
                                   loss, 40);
                    }
                }
            }
            if (points == 0) tally.Fail(where + "'s path-loss record lists no channel");
        }

        // Tx: every PA control level gives the CFG's wanted power of its PA mode and PRF at the
        // gain it holds, the result file names the same gains, and each PA mode's coupler loss
        // is the true one less the CFG's wanted-power offset.
        tally.SetFamily("Tx power");
        const std::string section = "WCDMA Tx " + band;
        if (!texts.record.HasSection(section)) {
            tally.Fail("the phone holds no Tx records of band " + band);
            continue;
        }
        const std::int64_t offset =
            Milli(texts.cfg.Value("WCDMA TPC table", "BAND" + band + "_TPC_WANTED_P_OFFSET"))
                .value_or(0);
        for (int level = 0; level < 8; ++level) {
            const std::string lv = std::to_string(level);
            const std::string what = "band " + band + " level " + lv;
            const auto mode = record(section, "PaMode." + lv);
            const auto prf = record(section, "Prf." + lv);
            if (!mode || !prf) {
                tally.Fail(what + " missing");
                continue;
            }
            const std::int64_t paMode = *mode / 1000;
            const std::int64_t index = 24 - *prf / 1000;
            const auto wanted =
                paMode < 0 || paMode > 2
                    ? std::vector<std::string>{}
                    : SplitList(texts.cfg.Value("WCDMA TPC table", "BAND" + band + "_CH_MID_PA_" +
                                                                       wantedKeys[paMode] +
                                                                       "_WANTED_P"),
                                ',');
            if (index < 0 || index >= static_cast<std::int64_t>(wanted.size()) ||
                !Milli(wanted[index])) {
                tally.Fail(what + ": no wanted power for its PRF");
                continue;
            }
            tally.Near(what + " power (dBm)", record(section, "TruePower." + lv),
                       *Milli(wanted[index]) + offset, 250);
            tally.Near("result file " + what + " gain",
                       filed("WCDMA BAND" + band + " TPC", "PA OCTLEVEL PMU Level PA Gain",
                             7 - level, 32),
                       record(section, "Gain." + lv), 32);
        }
        for (int mode = 0; mode < 3; ++mode) {
            const std::string m = std::to_string(mode);
            auto trueCoupler = record(section, "TrueCoupler." + m);
            if (trueCoupler) *trueCoupler -= 8 * offset;
            tally.Near("band " + band + " PA mode " + m + " coupler loss (1/8 dB)",
                       record(section, "Coupler." + m), trueCoupler, 1500);
        }
    }
}

}  // namespace quorcal_check
