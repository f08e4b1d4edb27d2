// NR of the first NR generation (the V7 list-mode family). The tolerances are the items' own,
// widened by four sigmas of the sample bench's reading noise (0.02 dB of power and Rx level,
// 5 Hz): the CAP ID sweep and its fit leave the crystal within half a CAP ID step and the
// noise (5 Hz at 1950 MHz, 10 ppb), the AFC DAC fit within 5 ppb; an Rx loss is the level
// the instrument sent less one report, rounded to the phone's 1/32 dB, so within one step
// and the noise (0.08 dB, 2.56 steps) of the truth, and a slot the phone derives from a
// measured one (its gain-step table leaves it out) one step more; a PA gain is one reading of
// its level against the PRF, held in 1/32 dB: what the phone sends at a calibrated point lies
// within two steps and the noise (0.08 dB) of the PRF. The result file holds what the phone
// holds, to its five decimals.

#include <cstdlib>
#include <set>

#include "truth_checks.h"

namespace quorcal_check {
namespace {

constexpr std::int64_t kRxToleranceMilli = 1000 + 2560;  // 1/32 dB, in thousandths
constexpr std::int64_t kDerivedExtraMilli = 1000;
// The fast-hopping CA driver reads every gain state of both paths at every frequency, some 160
// readings per phone (the first generation's band some 50): five sigmas of the noise (0.1 dB,
// 3.2 steps) keep a sound run of eight phones from straying past, one step more the rounding.
constexpr std::int64_t kCaDriverRxToleranceMilli = 1000 + 3200;
constexpr std::int64_t kTxToleranceMilli = 62 + 80;  // dBm, in thousandths
constexpr std::int64_t kCrystalToleranceMilli = 5000;
constexpr std::int64_t kCapIdNoiseMilli = 10000;
constexpr int kPowerModes = 2;
constexpr int kMaxSlots = 16;
constexpr int kMaxFrequencies = 64;
constexpr int kMaxLevels = 10;
constexpr int kMaxTasCarkits = 16;
// An SRS compensation is the difference of two readings (the carkit's and the reference's),
// held truncated to 1/32 dB: one step and four sigmas of that difference (0.113 dB).
constexpr std::int64_t kSrsToleranceMilli = 31 + 113;
constexpr int kMaxSrsCarkits = 12;
constexpr int kSrsChannels = 3;
const char* const kSrsChannelKeys[kSrsChannels] = {"SRS_compensation_low_channel",
                                                   "SRS_compensation_mid_channel",
                                                   "SRS_compensation_high_channel"};
// What the phone subtracts from a second-coupler reading is two values held truncated to
// 1/32 dB (the middle channel's loss and the frequency's offset) from one reading of the
// output: two steps and five sigmas of that reading (0.1 dB, 3.2 steps).
constexpr std::int64_t kMultiCplToleranceMilli = 2000 + 3200;
// The result file's two values of a second-coupler loss, each read to a thousandth of a dB.
constexpr std::int64_t kMultiCplFiledToleranceMilli = 2 * 32;
constexpr int kPaModes = 3;
constexpr int kMaxBandwidths = 8;
constexpr int kMaxCarkitNumber = 256;
const char* const kPowerModeNames[kPowerModes] = {"hpm", "lpm"};
const char* const kResultPaths[] = {"RX loss", "RXD loss"};

class NrCheck {
  public:
    NrCheck(const DutTexts& texts, const NrParts& parts, Tally& tally)
        : texts_(texts), parts_(parts), tally_(tally) {}

    void Run() {
        CheckCrystal();
        for (const auto& band : parts_.bands) {
            band_ = band;
            // A phone of the fast-hopping CA driver names its routes' calibration indices.
            const std::string rx = "NR Rx n" + band_ + " 0";
            const bool caDriver = HeldAt(rx, "CalIndex").has_value();
            // The driver's V8 phone keeps its losses per gain slot, as the list-mode phone does.
            const bool slotForm = HeldAt(rx, "Measured.0.0").has_value();
            tally_.SetFamily("Rx path loss");
            caDriver && !slotForm ? CheckCaDriverRx() : CheckRx();
            if (caDriver) {
                CheckCaDriverTasRx();
            }
            tally_.SetFamily("Tx power");
            caDriver ? CheckCaDriverTx() : CheckTx();
            CheckSrs();
            CheckMultiCpl();
        }
    }

  private:
    std::optional<std::int64_t> HeldAt(const std::string& section, const std::string& key) const {
        return Held(texts_, section, key);
    }
    std::string Band() const { return "band n" + band_; }

    // The crystal on frequency at the held CAP ID and DAC, and the same values in the result
    // file.
    void CheckCrystal() {
        tally_.SetFamily("crystal");
        const std::string section = "NR Crystal";
        if (!texts_.record.HasSection(section)) {
            tally_.Fail("the phone holds no multi-mode AFC setting");
            return;
        }
        // The CAP ID search leaves the crystal within half a CAP ID step of on frequency, the
        // AFC DAC fit at the CAP ID within the DAC fit's tolerance.
        const auto step = HeldAt(section, "CapIdStepPpb");
        tally_.Near("crystal error at the held DAC and CAP ID (ppb)", HeldAt(section, "ErrorPpb"),
                    0,
                    parts_.capId && step ? std::llabs(*step) / 2 + kCapIdNoiseMilli
                                         : kCrystalToleranceMilli);
        tally_.Near("result file cap_id against the phone",
                    Milli(texts_.result.Value("MMRF AFC control", "cap_id")),
                    HeldAt(section, "CapId"), 0);
        tally_.Near("result file initial AFC DAC against the phone",
                    Milli(texts_.result.Value("MMRF AFC control", "Initial value")),
                    HeldAt(section, "InitialDac"), 0);
    }

    // Every route of the band: each held loss of every path, power mode and gain slot at every
    // held frequency on the truth, and the result file's the same.
    void CheckRx() {
        const std::string section = "NR Rx n" + band_ + " 0";
        if (!texts_.record.HasSection(section)) {
            tally_.Fail(Band() + ": the phone holds no Rx path loss");
            return;
        }
        // A phone of the CA driver files its route under its calibration index, and reads every
        // gain slot of both paths at every frequency.
        const auto calIndex = HeldAt(section, "CalIndex");
        const std::string resultBase =
            "NR n" + band_ + " " + (calIndex ? "CID" + std::to_string(*calIndex / 1000) + " " : "");
        if (calIndex) {
            tally_.Near(Band() + " result file Rx calibration index",
                        Milli(texts_.result.Value(resultBase + kResultPaths[0], "Calibration Idx")),
                        calIndex, 0);
        } else {
            tally_.Near(Band() + " result file Rx route",
                        Milli(texts_.result.Value(resultBase + kResultPaths[0], "Comp Route")),
                        HeldAt(section, "Route"), 0);
        }
        const std::int64_t tolerance = calIndex ? kCaDriverRxToleranceMilli : kRxToleranceMilli;
        int compared = 0;
        for (int f = 0; f < kMaxFrequencies; ++f) {
            const std::string frequency = std::to_string(f);
            if (!HeldAt(section, "Frequency." + frequency))
                break;
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < kPowerModes; ++mode) {
                    for (int slot = 0; slot < kMaxSlots; ++slot) {
                        const std::string key = std::to_string(path) + "." + std::to_string(mode) +
                                                "." + std::to_string(slot) + "." + frequency;
                        const auto loss = HeldAt(section, "Loss." + key);
                        if (!loss)
                            break;
                        const auto measured = HeldAt(section, "Measured." + std::to_string(mode) +
                                                                  "." + std::to_string(slot));
                        const std::string what = Band() + " path " + std::to_string(path) + " " +
                                                 kPowerModeNames[mode] + " slot " +
                                                 std::to_string(slot) + " frequency " + frequency;
                        tally_.Near(what + " loss (1/32 dB)", loss,
                                    HeldAt(section, "TrueLoss." + key),
                                    tolerance + (measured == 1000 ? 0 : kDerivedExtraMilli));
                        const std::string resultKey =
                            std::string("RX loss ") + kPowerModeNames[mode] + " G" +
                            std::to_string(slot / 3) + ",g" + std::to_string(slot % 3);
                        tally_.Near("result file " + what + " loss",
                                    Filed(texts_, resultBase + kResultPaths[path], resultKey,
                                          static_cast<std::size_t>(f), 32),
                                    loss, 32);
                        ++compared;
                    }
                }
            }
        }
        tally_.Expect(compared > 0, Band() + ": the phone holds no Rx loss");
    }

    // Every route of the band: at each held frequency what the phone sends when asked for the
    // PRF of each PA mode's calibrated level, and at the middle frequency of the INI's list
    // every level's, against the PRF; the result file's PA gains those the phone holds.
    void CheckTx() {
        const std::string section = "NR Tx n" + band_ + " 0";
        if (!texts_.record.HasSection(section)) {
            tally_.Fail(Band() + ": the phone holds no Tx power table");
            return;
        }
        const std::string tpc = "NR n" + band_ + " BW0 TPC";
        tally_.Near(Band() + " result file Tx route", Milli(texts_.result.Value(tpc, "Comp Route")),
                    HeldAt(section, "Route"), 0);
        CheckTxPoints(section, tpc, Band());
    }

    // What the phone sends at the calibrated points of a Tx section (each PA mode's level at
    // every held uplink, every level at the middle of the INI's uplinks) against the PRF, and
    // the result file's PA gains those the phone holds.
    // `iniTpc`: the INI's section of the uplinks when it is not the result file's.
    void CheckTxPoints(const std::string& section, const std::string& tpc, const std::string& what,
                       const std::string& iniTpc = "") {
        std::vector<std::string> uplinks;
        for (const std::string& uplink :
             SplitList(texts_.ini.Value(iniTpc.empty() ? tpc : iniTpc,
                                        "Tx compensation pa gain frequency(1KHz)"),
                       ',')) {
            if (Milli(WithoutSpaces(uplink)).value_or(0) != 0)  // unused entries are zeros
                uplinks.push_back(uplink);
        }
        if (!tally_.Expect(!uplinks.empty(), what + ": the INI lists no uplink frequency"))
            return;
        const std::optional<std::int64_t> middle =
            Milli(WithoutSpaces(uplinks[uplinks.size() / 2]));
        int compared = 0;
        for (int f = 0; f < kMaxFrequencies; ++f) {
            const std::string frequency = std::to_string(f);
            const auto held = HeldAt(section, "Frequency." + frequency);
            if (!held)
                break;
            for (int level = 0; level < kMaxLevels; ++level) {
                const std::string l = std::to_string(level);
                const auto prf = HeldAt(section, "Prf." + l);
                if (!prf)
                    break;
                bool calibrated = held == middle;
                for (int mode = 0; mode < 3; ++mode) {
                    if (HeldAt(section, "PrfIndex." + std::to_string(mode)) == level * 1000)
                        calibrated = true;
                }
                if (!calibrated)
                    continue;
                tally_.Near(what + " level " + l + " frequency " + frequency + " true output (dBm)",
                            HeldAt(section, "Output." + frequency + "." + l), *prf / 32,
                            kTxToleranceMilli);
                ++compared;
            }
        }
        tally_.Expect(compared > 0, what + ": no Tx point compared");
        for (int level = 0; level < kMaxLevels; ++level) {
            const auto gain = HeldAt(section, "PaGain." + std::to_string(level));
            if (!gain)
                break;
            tally_.Near(
                what + " result file PA gain of level " + std::to_string(level),
                Filed(texts_, tpc, "Pa control pa gain", static_cast<std::size_t>(level), 32), gain,
                32);
        }
    }

    // The band's SRS compensation record: what the phone sends through each SRS carkit at each
    // record frequency against what it sends through the reference (Tx) carkit there, and the
    // result file's compensations of each channel those the phone holds. A result file with
    // the band's SRS section from a phone without the record fails.
    void CheckSrs() {
        const std::string section = "NR SRS n" + band_ + " 0";
        const std::string result = "NR n" + band_ + " SRS";
        if (!HeldAt(section, "Route")) {
            tally_.Expect(!texts_.result.HasSection(result),
                          Band() + ": the result file has SRS compensations the phone lacks");
            return;
        }
        tally_.SetFamily("SRS");
        const auto reference = HeldAt(section, "Reference");
        std::optional<std::string> referenceSlot;
        for (int j = 0; j < kMaxSrsCarkits && !referenceSlot; ++j) {
            if (HeldAt(section, "Carkit." + std::to_string(j)) == reference)
                referenceSlot = std::to_string(j);
        }
        if (!tally_.Expect(reference && referenceSlot,
                           Band() + ": the SRS record lists no reference carkit"))
            return;
        int compared = 0;
        for (int j = 0; j < kMaxSrsCarkits; ++j) {
            const auto carkit = HeldAt(section, "Carkit." + std::to_string(j));
            if (!carkit)
                break;
            const std::string carkitName = "carkit " + std::to_string(*carkit / 1000);
            for (int f = 0; f < kSrsChannels; ++f) {
                const std::string frequency = std::to_string(f);
                if (!HeldAt(section, "Frequency." + frequency))
                    break;
                const std::string key = std::to_string(j) + "." + frequency;
                const std::string what = Band() + " SRS " + carkitName + " frequency " + frequency;
                tally_.Near(what + " output against the reference carkit's (dBm)",
                            HeldAt(section, "Output." + key),
                            HeldAt(section, "Output." + *referenceSlot + "." + frequency),
                            kSrsToleranceMilli);
                tally_.Near("result file " + what + " compensation",
                            Filed(texts_, result, kSrsChannelKeys[f],
                                  static_cast<std::size_t>(*carkit / 1000), 32),
                            HeldAt(section, "Compensation." + key), 32);
                ++compared;
            }
        }
        tally_.Expect(compared > 0, Band() + ": the phone holds no SRS compensation");
    }

    // Each bandwidth's second-coupler tables of the band's Tx route: what the phone subtracts
    // from an MRX reading of each PA mode at each held frequency against that coupler's truth,
    // and the result file's coupler loss plus the frequency's offset the same.
    void CheckMultiCpl() {
        for (int b = 0; b < kMaxBandwidths; ++b) {
            const std::string section = "NR Tx 2nd coupler n" + band_ + " 0 BW" + std::to_string(b);
            const auto calIndex = HeldAt(section, "CalIndex");
            const std::string result = "NR n" + band_ + " CID" +
                                       std::to_string(calIndex ? *calIndex / 1000 : 0) + " BW" +
                                       std::to_string(b) + " TPC 2nd coupler";
            if (!calIndex) {
                continue;
            }
            tally_.SetFamily("Tx second coupler");
            int compared = 0;
            for (int f = 0; f < kMaxFrequencies; ++f) {
                const std::string frequency = std::to_string(f);
                if (!HeldAt(section, "Frequency." + frequency))
                    break;
                for (int m = 0; m < kPaModes; ++m) {
                    const std::string key = std::to_string(m) + "." + frequency;
                    const std::string what = Band() + " BW" + std::to_string(b) + " PA mode " +
                                             std::to_string(m) + " frequency " + frequency;
                    const auto held = HeldAt(section, "Loss." + key);
                    tally_.Near(what + " second-coupler loss (1/32 dB)", held,
                                HeldAt(section, "TrueLoss." + key), kMultiCplToleranceMilli);
                    const auto loss = Filed(
                        texts_, result,
                        "Tx compensation power detector coupler loss " + std::to_string(m), 0, 32);
                    const auto offset = Filed(
                        texts_, result, "Tx compensation power detector pa " + std::to_string(m),
                        static_cast<std::size_t>(f), 32);
                    tally_.Near("result file " + what + " second-coupler loss",
                                loss && offset ? std::optional<std::int64_t>(*loss + *offset)
                                               : std::nullopt,
                                held, kMultiCplFiledToleranceMilli);
                    ++compared;
                }
            }
            tally_.Expect(compared > 0, Band() + ": the phone holds no second-coupler loss");
        }
    }

    // The fast-hopping CA driver's Rx route: the loss each gain step of its gain-mode table
    // holds on the step's NV index at every held frequency against the truth (every step is
    // measured), and the result file's the same under the step's gain name.
    void CheckCaDriverRx() {
        const std::string section = "NR Rx n" + band_ + " 0";
        const auto calIndex = HeldAt(section, "CalIndex");
        const std::string resultBase =
            "NR n" + band_ + " CID" + std::to_string(*calIndex / 1000) + " ";
        tally_.Near(Band() + " result file Rx calibration index",
                    Milli(texts_.result.Value(resultBase + kResultPaths[0], "Calibration Idx")),
                    calIndex, 0);
        int compared = 0;
        for (int f = 0; f < kMaxFrequencies; ++f) {
            const std::string frequency = std::to_string(f);
            if (!HeldAt(section, "Frequency." + frequency))
                break;
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < kPowerModes; ++mode) {
                    for (int step = 0; step < kMaxSlots; ++step) {
                        const std::string stepKey =
                            std::to_string(mode) + "." + std::to_string(step);
                        const std::string key =
                            std::to_string(path) + "." + stepKey + "." + frequency;
                        const auto loss = HeldAt(section, "StepLoss." + key);
                        if (!loss)
                            break;
                        const std::string what = Band() + " path " + std::to_string(path) + " " +
                                                 kPowerModeNames[mode] + " step " +
                                                 std::to_string(step) + " frequency " + frequency;
                        tally_.Near(what + " loss (1/32 dB)", loss,
                                    HeldAt(section, "TrueStepLoss." + key),
                                    kCaDriverRxToleranceMilli);
                        const std::string resultKey = std::string("RX Loss ") +
                                                      (mode == 0 ? "HPM " : "LPM ") +
                                                      GainName(section, stepKey);
                        tally_.Near("result file " + what + " loss",
                                    Filed(texts_, resultBase + kResultPaths[path], resultKey,
                                          static_cast<std::size_t>(f), 32),
                                    loss, 32);
                        ++compared;
                    }
                }
            }
        }
        tally_.Expect(compared > 0, Band() + ": the phone holds no Rx loss");
    }

    // The fast-hopping CA driver's TAS states of the Rx route: the loss each carkit entry of
    // both paths holds at every frequency of the record against the truth on the TAS step, and
    // the result file's TAS sections the same under the carkit's key. A result file with TAS
    // sections and a phone without a TAS record fails.
    void CheckCaDriverTasRx() {
        const std::string section = "NR Rx TAS n" + band_ + " 0";
        const auto calIndex = HeldAt("NR Rx n" + band_ + " 0", "CalIndex");
        const std::string resultBase =
            "NR n" + band_ + " CID" + std::to_string(*calIndex / 1000) + " ";
        const bool filed = texts_.result.HasSection(resultBase + kResultPaths[0] + ", TAS");
        if (!HeldAt(section, "CalIndex")) {
            tally_.Expect(!filed, Band() + ": the result file has TAS Rx losses the phone lacks");
            return;
        }
        tally_.Near(Band() + " TAS Rx calibration index", HeldAt(section, "CalIndex"), calIndex, 0);
        int compared = 0;
        for (int path = 0; path < 2; ++path) {
            for (int slot = 0; slot < kMaxSlots; ++slot) {
                const std::string entry = std::to_string(path) + "." + std::to_string(slot);
                const auto carkit = HeldAt(section, "Carkit." + entry);
                if (!carkit)
                    break;
                const std::string carkitKey = "carkit" + std::to_string(*carkit / 1000);
                for (int f = 0; f < kMaxFrequencies; ++f) {
                    const std::string frequency = std::to_string(f);
                    const auto loss = HeldAt(section, "Loss." + entry + "." + frequency);
                    if (!loss)
                        break;
                    const std::string what = Band() + " TAS path " + std::to_string(path) + " " +
                                             carkitKey + " frequency " + frequency;
                    tally_.Near(what + " loss (1/32 dB)", loss,
                                HeldAt(section, "TrueLoss." + entry + "." + frequency),
                                kCaDriverRxToleranceMilli);
                    tally_.Near("result file " + what + " loss",
                                Filed(texts_, resultBase + kResultPaths[path] + ", TAS", carkitKey,
                                      static_cast<std::size_t>(f), 32),
                                loss, 32);
                    ++compared;
                }
            }
        }
        tally_.Expect(compared > 0, Band() + ": the phone holds no TAS Rx loss");
    }

    // The result file's name of a gain step: its aeLNA state (when it has one), mLNA and iLNA.
    std::string GainName(const std::string& section, const std::string& stepKey) const {
        static const char* const kAeLna[] = {"BP(-6)",   "HG(18)", "BP(-6)", "HG(16)",
                                             "BP(-4.5)", "HG(14)", "BP(-2)", "HG(13)"};
        const auto index = [&](const char* what) {
            return HeldAt(section, std::string("Step.") + what + "." + stepKey).value_or(-1000) /
                   1000;
        };
        const std::int64_t ae = index("AeLna");
        std::string name = ae >= 0 && ae < 8 ? std::string(kAeLna[ae]) + "+" : "";
        return name + "G" + std::to_string(index("MLna")) + "+g" + std::to_string(index("ILna"));
    }

    // Each bandwidth of the fast-hopping CA driver's Tx route: what the phone sends at the
    // calibrated points (each PA mode's level at every held uplink, every level at the middle
    // of the INI's uplinks) against the PRF, and the result file's PA gains those it holds.
    void CheckCaDriverTx() {
        int bandwidths = 0;
        for (int b = 0; b < kMaxLevels; ++b) {
            const std::string section = "NR Tx n" + band_ + " 0 BW" + std::to_string(b);
            const auto calIndex = HeldAt(section, "CalIndex");
            if (!calIndex)
                break;
            ++bandwidths;
            const std::string tpc = "NR n" + band_ + " CID" + std::to_string(*calIndex / 1000) +
                                    " BW" + std::to_string(b) + " TPC";
            const std::string what = Band() + " bandwidth " + std::to_string(b);
            tally_.Near(what + " result file Tx calibration index",
                        Milli(texts_.result.Value(tpc, "Calibration Idx")), calIndex, 0);
            CheckTxPoints(section, tpc, what);
            CheckCaDriverTasTx(b, *calIndex, tpc, what);
        }
        tally_.Expect(bandwidths > 0, Band() + ": the phone holds no Tx power table");
    }

    // A bandwidth's TAS states of the Tx route: each carkit record the phone holds sends the
    // PRF at the calibrated points in its TAS state (the base route's points), and the result
    // file's carkit section holds its PA gains. A result file with a TAS carkit section the
    // phone holds no record of, or a record of another calibration index, fails.
    void CheckCaDriverTasTx(int b, std::int64_t calIndex, const std::string& tpc,
                            const std::string& what) {
        std::set<std::string> held;
        for (int j = 0; j < kMaxTasCarkits; ++j) {
            const std::string section =
                "NR Tx TAS n" + band_ + " 0 BW" + std::to_string(b) + " " + std::to_string(j);
            const auto carkit = HeldAt(section, "Carkit");
            if (!carkit)
                break;
            const std::string carkitKey = "carkit" + std::to_string(*carkit / 1000);
            held.insert(carkitKey);
            tally_.Near(what + " TAS " + carkitKey + " calibration index",
                        HeldAt(section, "CalIndex"), calIndex, 0);
            CheckTxPoints(section, tpc + ", " + carkitKey, what + " TAS " + carkitKey, tpc);
        }
        for (int carkit = 0; carkit < kMaxCarkitNumber; ++carkit) {
            const std::string carkitKey = "carkit" + std::to_string(carkit);
            if (texts_.result.HasSection(tpc + ", " + carkitKey))
                tally_.Expect(held.count(carkitKey) != 0, what + ": the result file has TAS Tx " +
                                                              carkitKey + " gains the phone lacks");
        }
    }

    const DutTexts& texts_;
    const NrParts& parts_;
    Tally& tally_;
    std::string band_;
};

}  // namespace

void CheckNrTruth(const DutTexts& texts, const NrParts& parts, Tally& tally) {
    NrCheck(texts, parts, tally).Run();
}

}  // namespace quorcal_check
