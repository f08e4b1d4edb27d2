// TD-SCDMA: the two-point crystal fit within 5 ppb and its slope within 3 %; one and a half
// codes of the path-loss (1/8 dB) and Tx DAC (1/32 dB) records, the code they truncate and half
// a step of the reading; the maximum-power search's 0.1 dB.

#include "truth_checks.h"

namespace quorcal_check {

// Checks the phone's TD-SCDMA calibration twice over: the values in the record text against the
// true values held beside them, and the result file's values against what the phone holds. The
// crystal comes first, once for the phone, then each band's Rx losses and its Tx points. Values
// are compared in thousandths of their unit, so a tolerance of 1500 is one and a half codes. A
// failed check does not end the run; the later bands are still compared.
void CheckTdscdmaTruth(const DutTexts& texts, const std::vector<std::string>& bands,
                       Tally& tally) {
    const auto record = [&](const std::string& section, const std::string& key) {
        return Held(texts, section, key);
    };
    const auto filed = [&](const std::string& section, const std::string& key, std::size_t index,
                           std::int64_t scale) { return Filed(texts, section, key, index, scale); };

    tally.SetFamily("crystal");
    tally.Near("crystal error at the written DAC and CAP ID (ppb)",
               record("TDSCDMA Crystal", "ErrorPpb"), 0, 5000);
    // The slope is compared only when the record holds a true one, as the tolerance is a share of
    // it: a true slope of 200000 thousandths allows 6000 either way.
    if (const auto trueSlope = record("TDSCDMA Crystal", "TrueSlope")) {
        tally.Near("crystal slope", record("TDSCDMA Crystal", "Slope"), trueSlope,
                   *trueSlope * 3 / 100);
    }
    // The record and the result file name the same value differently, hence the pairs; the
    // tolerance of 0 asks for equality.
    for (const auto& [recordKey, resultKey] :
         {std::pair<const char*, const char*>{"InitialDac", "Initial value"}, {"CapId", "CAP ID"}}) {
        tally.Near(std::string("result file ") + resultKey + " against NVRAM",
                   Milli(texts.result.Value("TDSCDMA AFC control", resultKey)),
                   record("TDSCDMA Crystal", recordKey), 0);
    }

    // The position in these lists is the mode number in the record's keys, and the text is part of
    // the result file's keys, so neither order nor spelling can change alone.
    const char* const lnaModes[] = {"high mode", "middle mode", "low mode"};
    const char* const paModes[] = {"PA high mode", "PA middle mode", "PA low mode"};
    // The record numbers its bands by their place in the list, while the result file names them,
    // so the order of `bands` has to be the phone's.
    for (std::size_t nvBand = 0; nvBand < bands.size(); ++nvBand) {
        const std::string& name = bands[nvBand];
        const std::string nv = std::to_string(nvBand);

        // Rx: every listed sub-band of every LNA mode on its truth, and the result file's dB.
        tally.SetFamily("Rx path loss");
        std::string section = "TDSCDMA Rx " + nv;
        if (!texts.record.HasSection(section)) {
            tally.Fail("the phone holds no path-loss record of NV band " + nv);
        }
        int points = 0;
        for (int mode = 0; mode < 3; ++mode) {
            for (int subband = 0; subband < 15; ++subband) {
                const std::string key = std::to_string(mode) + "." + std::to_string(subband);
                const auto loss = record(section, "Loss." + key);
                // A mode's sub-bands are listed without gaps: the first missing one ends this
                // mode, and the next mode still starts at 0.
                if (!loss) break;
                ++points;
                const std::string what =
                    name + " " + lnaModes[mode] + " sub-band " + std::to_string(subband);
                tally.Near(what + " loss (1/8 dB)", loss, record(section, "TrueLoss." + key),
                           1500);
                // The file's dB are scaled by 8 to the record's codes; 80 thousandths of a code is
                // 0.01 dB.
                tally.Near("result file " + what + " loss",
                           filed("TDSCDMA " + name + " RX loss",
                                 std::string("Subband RX loss ") + lnaModes[mode], subband, 8),
                           loss, 80);
            }
        }
        if (points == 0) tally.Fail("NV band " + nv + "'s path-loss record lists no sub-band");

        // Tx: every point's power on its truth, the DACs and powers in the result file, and the
        // maximum power at its DAC.
        tally.SetFamily("Tx power");
        section = "TDSCDMA Tx " + nv;
        if (!texts.record.HasSection(section)) {
            tally.Fail("the phone holds no Tx DAC record of NV band " + nv);
        }
        points = 0;
        const std::string tpc = "TDSCDMA " + name + " TPC";
        for (int mode = 0; mode < 3; ++mode) {
            for (int point = 0; point < 4; ++point) {
                const std::string key = std::to_string(mode) + "." + std::to_string(point);
                const auto power = record(section, "Power." + key);
                // Unlike the sub-bands, a missing point is skipped, so points after it are still
                // compared.
                if (!power) continue;
                ++points;
                const std::string what =
                    name + " " + paModes[mode] + " point " + std::to_string(point);
                tally.Near(what + " power (1/32 dB)", power, record(section, "TruePower." + key),
                           1500);
                // DACs are whole codes, so scale 1 and no tolerance.
                tally.Near("result file " + what + " DAC",
                           filed(tpc, std::string("VGA DAC, ") + paModes[mode], point, 1),
                           record(section, "Dac." + key), 0);
                tally.Near("result file " + what + " power",
                           filed(tpc, std::string("Power, ") + paModes[mode], point, 32), power,
                           40);
            }
        }
        if (points == 0) tally.Fail("NV band " + nv + "'s Tx DAC record holds no point");
        // 3.2 steps of 1/32 dB make the 0.1 dB of the search.
        tally.Near(name + " power at the maximum-power DAC (1/32 dB)", record(section, "MaxPower"),
                   record(section, "TrueMaxPower"), 3200);
    }
}

}  // namespace quorcal_check
