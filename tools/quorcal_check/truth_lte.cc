// LTE. The tolerances are the items' own, widened by four sigmas of the sample bench's reading
// noise (0.02 dB of power and Rx level, 5 Hz): the CAP ID search and the two-point DAC fit leave
// the crystal within 5 ppb, its slope inverse within 3 %; the Rx gain item's loss is one report
// less the level sent, rounded to the phone's 1/32 dB, so within half a step and the noise
// (0.08 dB) of the truth, three steps; the Tx power item converges on each level's PRF within
// the CFG's 0.25 dB, to which the PA gain's 1/32 dB and the noise add, 0.362 dB; a coupler loss
// is the detector against one measured power, within half a step of the record's rounding, half
// a step of the detector's and the noise, 3.5 steps. The phone calibrates its DPD, CIM3 and ET
// by itself: the result file holds what its models give, exactly.

#include <cstdlib>

#include "truth_checks.h"

namespace quorcal_check {
namespace {

constexpr int kLnaModes = 6;
constexpr int kMaxFrequencies = 15;
const char* const kResultPaths[] = {"RX loss", "RXD loss"};

class LteCheck {
public:
    LteCheck(const DutTexts& texts, const LteParts& parts, Tally& tally)
        : texts_(texts), parts_(parts), tally_(tally) {}

    void Run() {
        CheckCrystal();
        for (const auto& band : parts_.bands) {
            band_ = band;
            tally_.SetFamily("Rx path loss");
            if (parts_.ca) {
                CheckFirstCaRx();
            } else if (parts_.caV3) {
                CheckCaV3Rx();
            } else {
                CheckTraditionalRx();
            }
            tally_.SetFamily("Tx power");
            for (const char* form : {"", "HRM ", "FILTER MODE "}) CheckTx(form);
        }
        tally_.SetFamily("DPD");
        for (const auto& band : parts_.bands) {
            band_ = band;
            if (parts_.dpd) CheckDpd();
            if (parts_.firstDpd) CheckFirstDpdForms();
        }
        tally_.SetFamily("CIM3");
        for (const auto& band : parts_.bands) {
            band_ = band;
            if (parts_.cim3) CheckCim3();
        }
        tally_.SetFamily("ET");
        for (const auto& band : parts_.bands) {
            band_ = band;
            if (parts_.et) CheckEt();
        }
    }

private:
    std::optional<std::int64_t> HeldAt(const std::string& section, const std::string& key) const {
        return Held(texts_, section, key);
    }
    std::string Band() const { return "band " + band_; }

    // The crystal: on frequency at the held CAP ID and DAC, its own slope, and the same values
    // in the result file.
    void CheckCrystal() {
        tally_.SetFamily("crystal");
        const std::string section = "LTE Crystal";
        if (!texts_.record.HasSection(section)) {
            tally_.Fail("the phone holds no LTE AFC setting");
            return;
        }
        tally_.Near("crystal error at the held DAC and CAP ID (ppb)", HeldAt(section, "ErrorPpb"),
                    0, 5000);
        const auto slope = HeldAt(section, "SlopeInverse");
        if (const auto trueSlope = HeldAt(section, "TrueSlopeInverse")) {
            tally_.Near("crystal slope inverse", slope, trueSlope,
                        std::llabs(*trueSlope * 3 / 100));
        }
        tally_.Near("result file cap_id against the phone",
                    Milli(texts_.result.Value("LTE Crystal AFC Calibration", "cap_id")),
                    HeldAt(section, "CapId"), 0);
        tally_.Near("result file initial AFC DAC against the phone",
                    Milli(texts_.result.Value("LTE AFC CONTROL", "Init afc")),
                    HeldAt(section, "InitialDac"), 0);
        // The result file's slope (Hz per DAC at 900 MHz) is 4096 over the setting's inverse.
        const auto filedSlope = Milli(texts_.result.Value("LTE AFC CONTROL", "Slope"));
        if (filedSlope && slope) {
            const std::int64_t inverse = *slope / 1000;
            tally_.Near("result file slope times the setting's inverse", *filedSlope * inverse,
                        4096000, inverse);
        }
    }

    // One loss the phone holds (Loss.<key> of `section`) on its truth (TrueLoss.<key>) within
    // `tolerance` thousandths of 1/32 dB, and element `index` of the result file's dB list that
    // loss.
    void ExpectLoss(const std::string& what, const std::string& section, const std::string& key,
                    std::int64_t tolerance, const std::string& resultSection,
                    const std::string& resultKey, int index) {
        const auto loss = HeldAt(section, "Loss." + key);
        tally_.Near(what + " loss (1/32 dB)", loss, HeldAt(section, "TrueLoss." + key), tolerance);
        tally_.Near("result file " + what + " loss",
                    Filed(texts_, resultSection, resultKey, index, 32), loss, 32);
    }

    // The route block the phone holds of `route` (the INI's route of the band's slot whose
    // sections begin with `slot`) must be there and name the band, and the result file must
    // name the same route.
    bool FindRouteBlock(const std::string& slot, const std::string& route,
                        const std::string& section) {
        const std::string rxSection = slot + " RX loss";
        const std::string filed = texts_.result.Value(rxSection, "Route");
        if (route.empty() || !texts_.record.HasSection(section)) {
            tally_.Fail("the phone holds no route block of [" + rxSection + "] (route \"" + route +
                        "\")");
            return false;
        }
        if (!tally_.Expect(filed == route, "the result file names route \"" + filed + "\" in [" +
                                               rxSection + "], the INI " + route)) {
            return false;
        }
        const std::string heldBand = texts_.record.Value(section, "Band");
        tally_.Expect(heldBand == band_, "route " + route + "'s block names band \"" + heldBand +
                                             "\", not " + band_);
        return true;
    }

    // Listed DL frequency `f` of a route block; the result file's element `f` of "DL Frequency"
    // must be the same.
    bool BlockFrequency(const std::string& section, const std::string& resultSection,
                        const std::string& route, int f) {
        const auto frequency = HeldAt(section, "Frequency." + std::to_string(f));
        if (!frequency) return false;
        tally_.Near("result file route " + route + " frequency " + std::to_string(f),
                    Filed(texts_, resultSection, "DL Frequency", f), frequency, 0);
        return true;
    }

    // Rx on a first-CA phone, for each CA slot the INI lists of the band (the single-band slot,
    // Route CA0, Route CA1 and Route NCCA).
    void CheckFirstCaRx() {
        for (const char* slot : {"", " Route CA0", " Route CA1"}) {
            const std::string slotSection = "LTE BAND" + band_ + slot;
            const std::string route = texts_.ini.Value(slotSection + " RX loss", "Route");
            if (route.empty() && *slot != '\0') continue;
            CheckCaRoute(slotSection, route);
        }
        const std::string ncca = "LTE BAND" + band_ + " Route NCCA";
        const std::string route = texts_.ini.Value(ncca + " RX loss", "Route");
        if (!route.empty()) CheckNccaRoute(ncca, route);
    }

    // A type-1 route block: its listed DL frequencies are the result file's, and every LNA
    // mode's loss of both paths is on its truth, the result file's dB that loss.
    void CheckCaRoute(const std::string& slot, const std::string& route) {
        const std::string section = "LTE CA Rx " + route;
        if (!FindRouteBlock(slot, route, section)) return;
        int points = 0;
        for (int f = 0; f < kMaxFrequencies; ++f) {
            if (!BlockFrequency(section, slot + " RX loss", route, f)) break;
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < kLnaModes; ++mode) {
                    ++points;
                    const std::string key =
                        std::to_string(path) + "." + std::to_string(mode) + "." + std::to_string(f);
                    ExpectLoss(Band() + " route " + route + " path " + std::to_string(path) +
                                   " LNA mode " + std::to_string(mode) + " frequency " +
                                   std::to_string(f),
                               section, key, 3000, slot + " " + kResultPaths[path],
                               "RX loss mode" + std::to_string(mode), f);
                }
            }
        }
        if (points == 0) tally_.Fail("route " + route + "'s block lists no frequency");
    }

    // The NCCA route block: per listed frequency, path, carrier (PCC, SCC) and pair of LNA
    // modes, the loss on its truth and the result file's dB that loss.
    void CheckNccaRoute(const std::string& slot, const std::string& route) {
        const std::string section = "LTE NCCA Rx " + route;
        if (!FindRouteBlock(slot, route, section)) return;
        const char* const carriers[] = {"pcc", "scc"};
        int points = 0;
        for (int f = 0; f < kMaxFrequencies; ++f) {
            if (!HeldAt(section, "Frequency." + std::to_string(f))) break;
            for (int path = 0; path < 2; ++path) {
                for (int carrier = 0; carrier < 2; ++carrier) {
                    for (int i = 0; i < kLnaModes; ++i) {
                        for (int j = 0; j < kLnaModes; ++j) {
                            ++points;
                            const std::string key = std::to_string(path) + "." +
                                                    std::to_string(carrier) + "." +
                                                    std::to_string(i) + "." + std::to_string(j) +
                                                    "." + std::to_string(f);
                            ExpectLoss(Band() + " route " + route + " " + key, section, key, 3000,
                                       slot + " " + kResultPaths[path],
                                       std::string("RX ") + carriers[carrier] +
                                           " loss for mode" + std::to_string(i) + "," +
                                           std::to_string(j),
                                       f);
                        }
                    }
                }
            }
        }
        if (points == 0) tally_.Fail("route " + route + "'s block lists no frequency");
    }

    // Rx through the third CA generation's driver: both paths, LNA modes 0 to 5, in both power
    // modes. The LPM losses below mode 3 are derived from mode 3's, whose two readings add to
    // their error: six steps.
    void CheckCaV3Rx() {
        const std::string slot = "LTE BAND" + band_;
        const std::string route = texts_.ini.Value(slot + " RX loss", "Route");
        const std::string section = "LTE CA V3 Rx " + route;
        if (!FindRouteBlock(slot, route, section)) return;
        const char* const powerModes[] = {"hpm", "lpm"};
        int points = 0;
        for (int f = 0; f < kMaxFrequencies; ++f) {
            if (!BlockFrequency(section, slot + " RX loss", route, f)) break;
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < kLnaModes; ++mode) {
                    for (int power = 0; power < 2; ++power) {
                        ++points;
                        const std::string key = std::to_string(path) + "." +
                                                std::to_string(mode) + "." +
                                                std::to_string(power) + "." + std::to_string(f);
                        ExpectLoss(Band() + " route " + route + " path " + std::to_string(path) +
                                       " " + powerModes[power] + " mode " +
                                       std::to_string(mode) + " frequency " + std::to_string(f),
                                   section, key, power == 1 && mode < 3 ? 6000 : 3000,
                                   slot + " " + kResultPaths[path],
                                   std::string("RX loss ") + powerModes[power] + " mode" +
                                       std::to_string(mode),
                                   f);
                    }
                }
            }
        }
        if (points == 0) tally_.Fail("route " + route + "'s record lists no frequency");
    }

    // Rx: every listed DL frequency of both paths in every LNA mode on its truth, and the
    // result file's dB of the phone's temperature row.
    void CheckTraditionalRx() {
        const std::string section = "LTE Rx " + band_;
        if (!texts_.record.HasSection(section)) {
            tally_.Fail("the phone holds no path-loss block of " + Band());
            return;
        }
        const std::string row = texts_.record.Value(section, "Row");
        for (int path = 0; path < 2; ++path) {
            const std::string p = std::to_string(path);
            const std::string resultSection = "LTE BAND" + band_ + " " + kResultPaths[path];
            int points = 0;
            for (int f = 0; f < kMaxFrequencies; ++f) {
                const std::string fs = std::to_string(f);
                const auto frequency = HeldAt(section, "Frequency." + p + "." + fs);
                if (!frequency) break;
                tally_.Near("result file " + Band() + " path " + p + " frequency " + fs,
                            Filed(texts_, resultSection, "DL Frequency", f), frequency, 0);
                for (int mode = 0; mode < kLnaModes; ++mode) {
                    ++points;
                    const std::string m = std::to_string(mode);
                    ExpectLoss(Band() + " path " + p + " LNA mode " + m + " frequency " + fs,
                               section, p + "." + m + "." + fs, 3000, resultSection,
                               "Temperature " + row + " RX loss mode" + m, f);
                }
            }
            if (points == 0) {
                tally_.Fail(Band() + " path " + p + "'s path-loss block lists no frequency");
            }
        }
    }

    // Tx of the normal path and, when the INI has their TPC sections, of the HRM and
    // filter-mode paths: every PA control level of the INI's table, sent at its PRF with the PA
    // gain the phone holds on the path, puts out that PRF; the result file names the same gains;
    // each PA mode's coupler loss is the true one.
    void CheckTx(const std::string& form) {
        const std::string tpc = "LTE BAND" + band_ + " " + form + "TPC";
        if (!form.empty() && !texts_.ini.HasSection(tpc)) return;
        std::string section = "LTE " + form + "Tx " + band_;
        if (parts_.caV3) {
            // The route table of the route the INI names for the band's normal path.
            const std::string route = texts_.ini.Value("LTE BAND" + band_ + " TPC", "Route");
            section = "LTE Route Tx " + route;
            const std::string heldBand = texts_.record.Value(section, "Band");
            const std::string filed = texts_.result.Value("LTE BAND" + band_ + " TPC", "Route");
            tally_.Expect(heldBand == band_ && filed == route,
                          Band() + "'s Tx route " + route + ": the phone's table names band \"" +
                              heldBand + "\", the result file route \"" + filed + "\"");
        }
        if (!texts_.record.HasSection(section)) {
            tally_.Fail("the phone holds no " + form + "TPC record of " + Band());
            return;
        }
        const auto levels = Milli(texts_.ini.Value(tpc, "Pa control level"));
        const auto prfs = SplitList(texts_.ini.Value(tpc, "Pa control prf"), ',');
        if (!levels || *levels < 1000 || *levels % 1000 != 0) {
            tally_.Fail("the INI file lists no PA control level of " + Band());
            return;
        }
        for (int level = 0; level < *levels / 1000; ++level) {
            const std::string lv = std::to_string(level);
            const std::string what = Band() + " level " + lv;
            if (!tally_.Expect(static_cast<std::size_t>(level) < prfs.size(),
                               what + ": the INI file lists no PRF of it")) {
                continue;
            }
            const auto wanted = Milli(prfs[level]);
            tally_.Near(what + " PRF against the INI", HeldAt(section, "Prf." + lv), wanted, 0);
            tally_.Near(what + " output against its PRF (dBm)", HeldAt(section, "Output." + lv),
                        wanted, 362);
            tally_.Near("result file " + what + " PA gain",
                        Filed(texts_, tpc, "Pa control pa gain", level, 32),
                        HeldAt(section, "PaGain." + lv), 32);
        }
        int couplers = 0;
        for (int mode = 0; mode < 3; ++mode) {
            const std::string m = std::to_string(mode);
            const auto coupler = HeldAt(section, "Coupler." + m);
            if (!coupler) continue;
            ++couplers;
            tally_.Near(Band() + " PA mode " + m + " coupler loss (1/32 dB)", coupler,
                        HeldAt(section, "TrueCoupler." + m), 3500);
        }
        if (couplers == 0) tally_.Fail(Band() + "'s TPC record holds no coupler loss");
    }

    // Each "<record key>=<file key>" pair: the comma list the record holds under the record key
    // in `section` is the one `file` (the result file or the INI) holds under the file key in
    // `fileSection`, blanks aside.
    using KeyPairs = std::vector<std::pair<std::string, std::string>>;
    void ExpectLists(const IniText& file, const std::string& section,
                     const std::string& fileSection, const KeyPairs& pairs) {
        for (const auto& [key, fileKey] : pairs) {
            const std::string held = texts_.record.Value(section, key);
            const std::string filed = WithoutSpaces(file.Value(fileSection, fileKey));
            tally_.Expect(!held.empty() && filed == held,
                          Band() + " " + fileSection + " " + fileKey + ": \"" + filed +
                              "\" against the model's \"" + held + "\"");
        }
    }

    // The AM and PM points of every sub-band (15) and gain number (8).
    static void AppendAmPm(KeyPairs& pairs) {
        for (int s = 0; s < 15; ++s) {
            for (int g = 0; g < 8; ++g) {
                const std::string at = std::to_string(s) + "." + std::to_string(g);
                const std::string sub = "Subband" + std::to_string(s);
                pairs.emplace_back("Am." + at, sub + " AM Gain Num" + std::to_string(g));
                pairs.emplace_back("Pm." + at, sub + " PM Gain Num" + std::to_string(g));
            }
        }
    }

    void ExpectCalDone(const std::string& resultSection) {
        const std::string done = texts_.result.Value(resultSection, "Cal Done");
        tally_.Expect(done == "1", resultSection + ": Cal Done \"" + done + "\"");
    }

    // Each band's DPD section of the result file names the route the phone calibrated and holds
    // the results its DPD model gives.
    void CheckDpd() {
        const std::string section = "LTE DPD " + band_;
        const std::string resultSection = "LTE BAND" + band_ + " DPD";
        if (!texts_.record.HasSection(section)) {
            tally_.Fail("the phone holds no DPD PA control record of " + Band());
            return;
        }
        const std::string route = texts_.record.Value(section, "Route");
        const std::string filed = texts_.result.Value(resultSection, "Route");
        const std::string done = texts_.result.Value(resultSection, "Cal done");
        tally_.Expect(filed == route && done == "1",
                      Band() + " DPD: route \"" + filed + "\" (the phone's " + route +
                          "), Cal done \"" + done + "\"");
        for (int level = 0; level < 8; ++level) {
            tally_.Near(Band() + " DPD level " + std::to_string(level) + " PA gain (1/32 dB)",
                        Filed(texts_, resultSection, "Pa control pa gain", level, 32),
                        HeldAt(section, "PaGain." + std::to_string(level)), 0);
        }
        KeyPairs lists{{"TxPathCompensation", "Tx path compensation"}};
        AppendAmPm(lists);
        ExpectLists(texts_.result, section, resultSection, lists);
    }

    // DPD of the first command generation on the band's normal path and, where the INI has
    // their sections, its HRM and filter-mode paths.
    void CheckFirstDpdForms() {
        const std::string b = band_;
        CheckFirstDpd("LTE DPD PA " + b, "LTE BAND" + b + " DPD PA", "LTE DPD FAC " + b,
                      "LTE BAND" + b + " DPD");
        if (texts_.ini.HasSection("LTE BAND" + b + " DPD PA HRM")) {
            CheckFirstDpd("LTE DPD PA HRM " + b, "LTE BAND" + b + " DPD PA HRM",
                          "LTE DPD FAC HRM " + b, "LTE BAND" + b + " HRM DPD");
        }
        if (texts_.ini.HasSection("LTE BAND" + b + " DPD PA FILTER MODE")) {
            CheckFirstDpd("LTE DPD PA FILTER MODE " + b, "LTE BAND" + b + " DPD PA FILTER MODE",
                          "LTE DPD FAC FILTER MODE " + b, "LTE BAND" + b + " DPD FILTER MODE");
        }
    }

    // The PA profile was started at the CFG's APT reference channel, and the result file's
    // profile PA gains, Tx path compensations and Cal done are what the phone's model gives
    // there; its DPD sub-bands are the INI's, and the result file's AM and PM points and Tx path
    // compensations those of the model, exactly.
    void CheckFirstDpd(const std::string& paSection, const std::string& paResult,
                       const std::string& facSection, const std::string& facResult) {
        if (!texts_.record.HasSection(paSection)) {
            tally_.Fail("the phone holds no calibrated DPD PA profile of " + Band() + " ([" +
                        paSection + "])");
        } else {
            const std::string wanted =
                texts_.cfg.Value("LTE DPD", "BAND" + band_ + "_DPD_APT_REF_CHANNEL");
            const std::string channel = texts_.record.Value(paSection, "AptChannel");
            tally_.Expect(!wanted.empty() && channel == wanted,
                          Band() + "'s DPD PA profile started at \"" + channel +
                              "\", the CFG's APT channel \"" + wanted + "\"");
            const auto gains = SplitList(texts_.record.Value(paSection, "PaGain"), ',');
            for (std::size_t level = 0; level < gains.size(); ++level) {
                tally_.Near(Band() + " DPD PA level " + std::to_string(level) +
                                " PA gain (1/32 dB)",
                            Filed(texts_, paResult, "Pa control pa gain", level, 32),
                            Milli(gains[level]), 32);
            }
            ExpectLists(texts_.result, paSection, paResult,
                        {{"TxPathCompensation", "Tx path compensation"}});
            ExpectCalDone(paResult);
        }

        if (!texts_.record.HasSection(facSection)) {
            tally_.Fail("the phone holds no calibrated DPD sub-bands of " + Band() + " ([" +
                        facSection + "])");
            return;
        }
        const std::string wanted = WithoutSpaces(texts_.ini.Value(facResult, "Subband Frequency"));
        const std::string held = texts_.record.Value(facSection, "Subbands");
        tally_.Expect(held == wanted, Band() + "'s DPD sub-bands \"" + held + "\", the INI's \"" +
                                          wanted + "\"");
        KeyPairs lists{{"Subbands", "Subband Frequency"},
                       {"TxPathCompensation", "Tx path compensation"}};
        AppendAmPm(lists);
        ExpectLists(texts_.result, facSection, facResult, lists);
        ExpectCalDone(facResult);
    }

    // The phone holds the INI's sub-band frequencies and measurement offsets, and the result
    // file's copies of them and its gain table (every sub-band's 60 entries of four values) are
    // what the phone's own calibration gives from them, exactly.
    void CheckCim3() {
        const std::string section = "LTE CIM3 " + band_;
        const std::string resultSection = "LTE BAND" + band_ + " CIM3";
        if (!texts_.record.HasSection(section)) {
            tally_.Fail("the phone holds no calibrated CIM3 of " + Band());
            return;
        }
        for (const auto& [key, resultKey] :
             KeyPairs{{"Subbands", "Subband Frequency"},
                      {"MeasurementOffsets", "Measurement Offset"}}) {
            const std::string wanted = WithoutSpaces(texts_.ini.Value(resultSection, resultKey));
            const std::string held = texts_.record.Value(section, key);
            const std::string filed = WithoutSpaces(texts_.result.Value(resultSection, resultKey));
            tally_.Expect(!held.empty() && held == wanted && filed == held,
                          Band() + " CIM3 " + resultKey + ": the phone holds \"" + held +
                              "\", the INI gives \"" + wanted + "\", the result file \"" + filed +
                              "\"");
        }
        // The first few differing gains are named, the rest summed up in one line.
        int mismatches = 0;
        for (int s = 0; s < 15; ++s) {
            for (int n = 0; n < 60; ++n) {
                const std::string held =
                    WithoutSpaces(texts_.record.Value(section, "Gain." + std::to_string(s) + "." +
                                                                   std::to_string(n)));
                const std::string filed = WithoutSpaces(texts_.result.Value(
                    resultSection,
                    "Subband" + std::to_string(s) + " Gain Num" + std::to_string(n)));
                const bool ok = !held.empty() && filed == held;
                if (!ok) ++mismatches;
                tally_.Expect(ok,
                              Band() + " CIM3 sub-band " + std::to_string(s) + " gain " +
                                  std::to_string(n) + ": \"" + filed + "\" against the phone's \"" +
                                  held + "\"",
                              ok || mismatches < 4);
            }
        }
        if (mismatches > 3) {
            tally_.Fail(Band() + " CIM3: " + std::to_string(mismatches) + " gains differ in all");
        }
    }

    // ET of the third command set on the band's plain path: the phone holds the start values of
    // the band's ET section of the INI for the route that section names, and the result file's
    // ET section names that route and holds what the phone's own ET calibration gives there,
    // exactly; each sub-band's Pout max is the route PA's true saturation less 0.1 dB a
    // sub-band, within the half step of the phone's 1/32 dB.
    void CheckEt() {
        const std::string resultSection = "LTE BAND" + band_ + " ET";
        const std::string route = texts_.ini.Value(resultSection, "Route");
        const std::string section = "LTE ET V3 Route " + route + " Path 0";
        if (route.empty() || !texts_.record.HasSection(section)) {
            tally_.Fail("the phone holds no ET calibration of " + Band() + "'s route \"" + route +
                        "\"");
            return;
        }
        const std::string heldBand = texts_.record.Value(section, "Band");
        const std::string filed = texts_.result.Value(resultSection, "Route");
        const std::string path = texts_.result.Value(resultSection, "path_select");
        const std::string done = texts_.result.Value(resultSection, "EtCalDoneFlag");
        tally_.Expect(heldBand == band_ && filed == route && path == "0" && done == "1",
                      Band() + " ET: the phone's entry names band \"" + heldBand +
                          "\"; the result file route \"" + filed + "\" (the INI's " + route +
                          "), path \"" + path + "\", EtCalDoneFlag \"" + done + "\"");
        ExpectLists(texts_.ini, section, resultSection,
                    {{"GainComp0", "GainComp_dB_0"},
                     {"TxGainIdx", "Tx_gain_idx"},
                     {"EtkAlgorithm", "ETK_algorithm"}});
        KeyPairs lists{{"PoutMax", "Pout_max"},
                       {"GainCompDb", "GainComp_dB"},
                       {"GainComp0", "GainComp_dB_0"},
                       {"TxGainIdx", "Tx_gain_idx"}};
        for (int s = 0; s < 8; ++s) {
            const std::string n = std::to_string(s);
            const std::string sub = "Subband" + n;
            lists.emplace_back("VinVpaLut." + n, sub + "_VinVpaLut");
            lists.emplace_back("VinPmLut." + n, sub + "_VinPmLut");
            lists.emplace_back("VinAmLut." + n, sub + "_VinAmLut");
        }
        ExpectLists(texts_.result, section, resultSection, lists);
        const auto saturation = HeldAt(section, "SaturationDbm");
        for (int s = 0; s < 8; ++s) {
            const auto poutMax = Filed(texts_, resultSection, "Pout_max", s);
            std::optional<std::int64_t> wanted;
            if (saturation) wanted = *saturation - 100 * s;
            tally_.Near(Band() + " ET sub-band " + std::to_string(s) +
                            " Pout max against the PA's saturation (dBm)",
                        poutMax ? std::optional<std::int64_t>(*poutMax / 32) : std::nullopt,
                        wanted, 16);
        }
    }

    const DutTexts& texts_;
    const LteParts& parts_;
    Tally& tally_;
    std::string band_;
};

}  // namespace

void CheckLteTruth(const DutTexts& texts, const LteParts& parts, Tally& tally) {
    LteCheck(texts, parts, tally).Run();
}

}  // namespace quorcal_check
