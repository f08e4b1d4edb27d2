/*
 * Turns a bench description into calls on the bench's RF model, instrument, ports and failure
 * list. ApplyBenchFile reads the whole text into sections, applies the [Bench] ones, then the rest
 * in file order, handing each to the function for its kind. The parsers at the top answer false
 * for text they do not accept, and that false travels up with the reason and ends the run. Order
 * matters throughout: a seed, then a named profile, then single overrides, since the earlier ones
 * replace what the later ones shape.
 */
#include "bench/file/bench_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "bench/etdpd/etdpd_bench_keys.h"
#include "bench/file/ini_sections.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/gsm/gsm_edge_phone.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/simulated_rf_ports.h"
#include "bench/nsft/nsft_bench_keys.h"
#include "bench/wcn/wcn_bench.h"
#include "foundation/common/checked_conversion.h"
#include "quorsim/capability.h"
#include "quorsim/lte_et.h"
#include "quorsim/wcn.h"

namespace quorsim {
namespace {

using Section = IniSection;

// A finite number, the whole text: no quantity of the bench is NaN or infinite, and one that
// were would reach the stand-ins' conversions to report fields.
bool ParseNumber(const std::string& text, double* value) {
    // strtod stops at the first character it cannot use, so "1.8 dB" leaves "dB" behind and is
    // refused, while blanks after the number pass. It also reads exponents and hexadecimal: "1e3"
    // is 1000 and "0x10" is 16.
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    // An unmoved end means no number was found, as with empty text; a number too big for a double
    // comes back infinite and fails the last test. *value is written even when the answer is
    // false.
    return end != text.c_str() && TrimIniText(end).empty() && std::isfinite(*value);
}

// No quantity of a bench (a level, a gain or a loss in dB, a frequency error in ppb or Hz, a
// temperature, a noise's sigma) comes near a million of its unit: a larger value is a slip
// that would carry the models' arithmetic far past every field a phone or an instrument
// reports in.
constexpr double kMostQuantity = 1e6;

bool IsQuantity(double value) {
    return std::fabs(value) <= kMostQuantity;
}

// A whole number that the field of type T holds.
template <class T>
bool ParseWhole(const std::string& text, T* value) {
    double number = 0.0;
    if (!ParseNumber(text, &number) || number != std::trunc(number)) {
        return false;
    }
    // A fraction is ruled out by now, so an empty result means that T cannot hold the number, such
    // as -1 for an unsigned field. *value is then left alone.
    const std::optional<T> whole = QUORCalibrationLibrary::TruncatedInto<T>(number);
    if (!whole) {
        return false;
    }
    *value = *whole;
    return true;
}

// The words match exactly, so "On" is refused. "1" and "0" are also numbers, so a caller has to go
// by the key and not by the text.
bool ParseFlag(const std::string& text, bool* value) {
    if (text == "1" || text == "on" || text == "true" || text == "yes") {
        *value = true;
        return true;
    }
    if (text == "0" || text == "off" || text == "false" || text == "no") {
        *value = false;
        return true;
    }
    return false;
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        if (!TrimIniText(item).empty()) {
            items.push_back(TrimIniText(item));
        }
    }
    return items;
}

// "1.8" (flat) or "8800:1.8, 9600:2.0".
bool ParseLossTable(const std::string& text, std::vector<LossPoint>* table) {
    double flat = 0.0;
    // The flat form is tried first. In "8800:1.8" strtod stops at the colon, the rest is not
    // blank, and the text goes on to the list form.
    if (ParseNumber(text, &flat)) {
        *table = {{0, flat}};
        return IsQuantity(flat);
    }
    for (const std::string& item : SplitList(text)) {
        const auto colon = item.find(':');
        std::uint32_t frequency = 0;
        double loss = 0.0;
        if (colon == std::string::npos ||
            !ParseWhole(TrimIniText(item.substr(0, colon)), &frequency) ||
            !ParseNumber(item.substr(colon + 1), &loss) || !IsQuantity(loss)) {
            return false;
        }
        table->push_back({frequency, loss});
    }
    return !table->empty();
}

// The prefix carries its blank, so "Phone 2" leaves "2". A handle outside 0 to kHandleCount - 1 is
// refused like a wrong prefix, and *handle changes only on success.
bool HandleOf(const std::string& section, const std::string& prefix, int* handle) {
    if (section.rfind(prefix, 0) != 0) {
        return false;
    }
    int value = 0;
    if (!ParseWhole(section.substr(prefix.size()), &value) || value < 0 || value >= kHandleCount) {
        return false;
    }
    *handle = value;
    return true;
}

int GsmBandByName(const std::string& name) {
    static const std::map<std::string, int> kBands = {
        {"GSM850", 1}, {"GSM900", 2}, {"DCS1800", 3}, {"PCS1900", 4}};
    const auto found = kBands.find(name);
    return found != kBands.end() ? found->second : 0;
}

// Maps the last part of a key to a member pointer, so one assignment in ApplyChainKey serves all
// the fields here. The map is static and returned by reference: ApplyChainKey compares find() and
// end() from separate calls, which is valid only because both see the same map.
const std::map<std::string, double TxChainTruth::*>& TxFields() {
    static const std::map<std::string, double TxChainTruth::*> fields = {
        {"P0Dbm", &TxChainTruth::p0Dbm},
        {"DbPerCode", &TxChainTruth::dbPerCode},
        {"DbPerGainIndex", &TxChainTruth::dbPerGainIndex},
        {"SaturationDbm", &TxChainTruth::saturationDbm},
        {"KneeDb", &TxChainTruth::kneeDb},
        {"TiltDbPer100MHz", &TxChainTruth::tiltDbPer100MHz},
        {"RippleDb", &TxChainTruth::rippleDb},
        {"RipplePeriodMHz", &TxChainTruth::ripplePeriodMHz},
        {"TempCoeffDbPerC", &TxChainTruth::tempCoeffDbPerC},
        {"PdAtZeroDbm", &TxChainTruth::pdAtZeroDbm},
        {"PdPerDb", &TxChainTruth::pdPerDb},
    };
    return fields;
}

const std::map<std::string, double RxChainTruth::*>& RxFields() {
    static const std::map<std::string, double RxChainTruth::*> fields = {
        {"LossDb", &RxChainTruth::lossDb},
        {"LossSlopeDbPer100MHz", &RxChainTruth::lossSlopeDbPer100MHz},
        {"LossDbPerC", &RxChainTruth::lossDbPerC},
        {"NoiseFloorDbm", &RxChainTruth::noiseFloorDbm},
        {"SaturationDbm", &RxChainTruth::saturationDbm},
        {"ReportStepDb", &RxChainTruth::reportStepDb},
    };
    return fields;
}

const std::map<std::string, double CrystalTruth::*>& CrystalFields() {
    static const std::map<std::string, double CrystalTruth::*> fields = {
        {"OffsetPpb", &CrystalTruth::offsetPpb},
        {"PpbPerDacStep", &CrystalTruth::ppbPerDacStep},
        {"CubicPpb", &CrystalTruth::cubicPpb},
        {"PpbPerCapIdStep", &CrystalTruth::ppbPerCapIdStep},
        {"PpbPerCapIdStep3", &CrystalTruth::ppbPerCapIdStep3},
        {"TempC1PpbPerC", &CrystalTruth::tempC1PpbPerC},
        {"TempC2PpbPerC2", &CrystalTruth::tempC2PpbPerC2},
        {"TempC3PpbPerC3", &CrystalTruth::tempC3PpbPerC3},
        {"LowPowerOffsetPpb", &CrystalTruth::lowPowerOffsetPpb},
    };
    return fields;
}

// "Tx.GSM900.SaturationDbm" or "Rx.GSM900.Main.LossDb": one truth field.
bool ApplyChainKey(PhoneTruth& truth, const std::string& key, double value) {
    std::vector<std::string> parts;
    std::stringstream stream(key);
    std::string part;
    // The number of parts tells the forms apart: two for Crystal, three for Tx, four for Rx.
    // Another count or first word falls through to the final false, which the caller reports with
    // the key.
    while (std::getline(stream, part, '.')) {
        parts.push_back(part);
    }
    if (parts.size() == 3 && parts[0] == "Tx") {
        const int band = GsmBandByName(parts[1]);
        const auto field = TxFields().find(parts[2]);
        if (band == 0 || field == TxFields().end()) {
            return false;
        }
        truth.tx[{SimRat::kGsm, band}].*(field->second) = value;
        return true;
    }
    if (parts.size() == 4 && parts[0] == "Rx") {
        const int band = GsmBandByName(parts[1]);
        const int path = parts[2] == "Main" ? 0 : parts[2] == "Diversity" ? 1 : -1;
        const auto field = RxFields().find(parts[3]);
        if (band == 0 || path < 0 || field == RxFields().end()) {
            return false;
        }
        truth.rx[{SimRat::kGsm, band, path}].*(field->second) = value;
        return true;
    }
    if (parts.size() == 2 && parts[0] == "Crystal") {
        const auto field = CrystalFields().find(parts[1]);
        if (field == CrystalFields().end()) {
            return false;
        }
        truth.crystal.*(field->second) = value;
        return true;
    }
    return false;
}

// Goes through the section three times, for the seed, the profile and the rest, so it makes no
// difference where Seed and Profile stand. The truth overrides gather in a local copy that reaches
// the bench in one SetTruth at the end; a refused key returns before that. Failing commands, the
// ET fault and capability items go to their own stores as they are read.
bool ApplyPhone(Bench& bench, int handle, const Section& section, std::string* error) {
    for (const auto& [key, text] : section) {
        std::uint64_t seed = 0;
        if (key == "Seed") {
            if (!ParseWhole(text, &seed)) {
                *error = "[Phone " + std::to_string(handle) + "] Seed = " + text;
                return false;
            }
            bench.Rf().SetPhoneSeed(handle, seed);
        }
    }
    // A named profile rebuilds the phone, so it goes before the keys that shape it further.
    for (const auto& [key, text] : section) {
        if (key == "Profile" && !ApplyNamedPhoneProfile(bench, handle, text)) {
            *error = "[Phone " + std::to_string(handle) + "] Profile = " + text;
            return false;
        }
    }
    // Copied after the seed and the profile have done their work. A copy from before them would
    // put the old truth back when SetTruth runs.
    PhoneTruth truth = bench.Rf().Truth(handle);
    for (const auto& [key, text] : section) {
        double number = 0.0;
        bool flag = false;
        const bool isNumber = ParseNumber(text, &number);
        const bool isFlag = ParseFlag(text, &flag);
        bool known = true;
        const NsftKeyOutcome nsftKey = ApplyNsftPhoneKey(handle, key, text);
        // Seed and Profile were dealt with in the passes above; without this skip they would run
        // down the chain and be refused.
        if (key == "Seed" || key == "Profile" || nsftKey == NsftKeyOutcome::kApplied) {
            continue;
        } else if (nsftKey == NsftKeyOutcome::kRefused) {
            known = false;
        } else if (key == "FailingCommands") {
            for (const std::string& function : SplitList(text)) {
                FailureSpec spec;
                spec.function = function;
                spec.times = 0;
                spec.handle = handle;
                spec.errorText = "Failing on this bench";
                bench.Failures().Add(spec);
            }
            continue;
        } else if (key == "NoDiversityPath" && isFlag) {
            truth.faults.noDiversityPath = flag;
        } else if (key == "CrystalOutOfRange" && isFlag) {
            truth.faults.crystalOutOfRange = flag;
        } else if (!isNumber) {
            // The keys below need a number. A flag key with a bad value passes its own branch and
            // is refused later: "maybe" stops here, while "2" runs on to ApplyChainKey, which does
            // not know the key.
            known = false;
        } else if (key == "FoldbackFromCode") {
            int code = 0;
            known = ParseWhole(text, &code);
            truth.faults.foldbackFromCode = code;
        } else if (key == "EtStartStatus") {
            lte_et::Faults faults;
            // 0 picks the first ET start as the one that answers this status.
            faults.startStatusAt = 0;
            known = ParseWhole(text, &faults.startStatus);
            if (known) {
                lte_et::SetFaults(handle, faults);
            }
        } else if (key.rfind("MmrfCapabilityItem.", 0) == 0) {
            // "MmrfCapabilityItem.<n> = <word>": item n of the phone's multi-mode RF
            // capability record (after the profile), as the phone answers it.
            std::size_t item = 0;
            std::uint32_t word = 0;
            // The tests run left to right: the item number must parse and pass the record's bound
            // before the word is read, and SetMmrfItem is called once all three hold.
            known = ParseWhole(key.substr(std::strlen("MmrfCapabilityItem.")), &item) &&
                    item + capability::kMmrfFirstItem < capability::kMmrfWords &&
                    ParseWhole(text, &word);
            if (known) {
                capability::SetMmrfItem(handle, item, word);
            }
        } else if (!IsQuantity(number)) {
            // This bound stands below the code, status and capability word, whole numbers that may
            // exceed a million, and above the keys for levels, temperatures and chain fields,
            // which may not.
            known = false;
        } else if (key == "PaSaturationDbm") {
            truth.faults.paSaturationDbm = number;
        } else if (key == "StuckTxDbm") {
            truth.faults.stuckTxDbm = number;
        } else if (key == "ChamberC") {
            truth.thermal.chamberC = number;
        } else if (key == "SelfHeatingC") {
            truth.thermal.selfHeatingC = number;
        } else {
            known = ApplyChainKey(truth, key, number);
        }
        if (!known) {
            *error = "[Phone " + std::to_string(handle) + "] " + key + " = " + text;
            return false;
        }
    }
    bench.Rf().SetTruth(handle, truth);
    return true;
}

// The RATs a cable-loss key may name beside the GSM bands, by their name in the key.
const std::map<std::string, SimRat>& CableLossRats() {
    // ApplyCableLossKey takes the first name that the key's word begins with. No name here is the
    // beginning of another, so the map's order does not matter; a new name such as "LTEM" would be
    // caught by "LTE" first.
    static const std::map<std::string, SimRat> kRats = {{"WCDMA", SimRat::kWcdma},
                                                        {"TDSCDMA", SimRat::kTdscdma},
                                                        {"C2K", SimRat::kC2k},
                                                        {"LTE", SimRat::kLte},
                                                        {"NR", SimRat::kNr}};
    return kRats;
}

// "Carkit<k>" (k >= 0): the carkit a cable-loss table serves; false for another word.
bool ParseCarkit(const std::string& word, int* carkit) {
    double number = 0.0;
    // 6 is the length of "Carkit". A bare "Carkit" leaves no digits and is refused, "Carkit3"
    // gives 3. The range is tested before the casts to int, because casting a double that int
    // cannot hold is undefined.
    if (word.rfind("Carkit", 0) != 0 || !ParseNumber(word.substr(6), &number) ||
        !(number >= 0 && number <= 255) || number != static_cast<int>(number)) {
        return false;
    }
    *carkit = static_cast<int>(number);
    return true;
}

// "CableLoss.<what>[.Carkit<k>].<Tx|Rx|RxDiversity>": the cable loss the instrument library
// knows of the DUT's connection, which it compensates once the library configures the band.
// <what> is a GSM band by name (GSM900), GSM (every GSM band), a RAT (WCDMA, TDSCDMA, C2K,
// LTE, NR: every band of it) or a RAT and the instrument's band number (LTE3, WCDMA0); without
// a carkit the table serves every carkit of the band.
bool ApplyCableLossKey(Bench& bench, int handle, const std::string& key,
                       const std::vector<LossPoint>& table,
                       const std::map<std::string, int>& directions) {
    std::vector<std::string> parts;
    std::stringstream words(key);
    for (std::string word; std::getline(words, word, '.');) {
        parts.push_back(word);
    }
    if (parts.size() < 3 || parts.size() > 4 || parts[0] != "CableLoss") {
        return false;
    }
    // The direction is the last part in both forms, with "CableLoss.LTE3.Rx" in three parts and
    // "CableLoss.LTE3.Carkit2.Rx" in four; in the longer one parts[2] must be a carkit.
    const auto direction = directions.find(parts.back());
    int carkit = ports::kEveryCarkit;
    if (direction == directions.end() || (parts.size() == 4 && !ParseCarkit(parts[2], &carkit))) {
        return false;
    }
    const std::string& what = parts[1];
    const int one = GsmBandByName(what);
    if (one != 0 || what == "GSM") {
        // "GSM" leaves one at 0 and takes every pass; "GSM900" gives 2 and takes the pass b = 2,
        // which sets the instrument's band 1.
        for (int b = 1; b < kGsmBandCount; ++b) {
            if (one == 0 || one == b) {
                // The instrument numbers the GSM bands from 0.
                bench.RfPorts().SetBandLoss(SimRat::kGsm, b - 1, direction->second, carkit, table,
                                            handle);
            }
        }
        return true;
    }
    for (const auto& [name, rat] : CableLossRats()) {
        if (what.rfind(name, 0) != 0) {
            continue;
        }
        // "LTE3" leaves "3" and sets band 3; "LTE" leaves nothing and sets every band.
        const std::string number = what.substr(name.size());
        double band = 0.0;
        if (number.empty()) {
            bench.RfPorts().SetBandLoss(rat, ports::kEveryBand, direction->second, carkit, table,
                                        handle);
            return true;
        }
        if (!ParseNumber(number, &band) || !(band >= 0 && band <= 65535) ||
            band != static_cast<int>(band)) {
            return false;
        }
        bench.RfPorts().SetBandLoss(rat, static_cast<int>(band), direction->second, carkit, table,
                                    handle);
        return true;
    }
    return false;
}

// Each key is offered first to the NSFT keys, then read as a cable loss the instrument knows, then
// as a true loss at a port. The two kinds of loss share the table form and the direction numbers
// but go to different places: RfPorts() for the known one, Rf() for the true one. Keys take effect
// one by one, so those before a refused key stay.
bool ApplyDut(Bench& bench, int handle, const Section& section, std::string* error) {
    static const std::map<std::string, int> kDirections = {
        {"Tx", 0}, {"Rx", 1}, {"RxDiversity", 2}};
    for (const auto& [key, text] : section) {
        std::vector<LossPoint> compensation;
        const NsftKeyOutcome nsftKey = ApplyNsftDutKey(handle, key, text);
        if (nsftKey == NsftKeyOutcome::kApplied) {
            continue;
        }
        if (nsftKey == NsftKeyOutcome::kRefused) {
            *error = "[DUT " + std::to_string(handle) + "] " + key + " = " + text;
            return false;
        }
        if (key.rfind("CableLoss.", 0) == 0) {
            if (!ParseLossTable(text, &compensation) ||
                !ApplyCableLossKey(bench, handle, key, compensation, kDirections)) {
                *error = "[DUT " + std::to_string(handle) + "] " + key + " = " + text;
                return false;
            }
            continue;
        }
        const auto dot = key.find('.', 0);
        // When there is no dot, dot is npos, dot + 1 wraps to 0 and this search finds nothing
        // either; shaped is then false.
        const auto second = key.find('.', dot + 1);
        int port = 0;
        std::vector<LossPoint> table;
        // For "Loss.Port1.Tx" dot is 4 and second is 10. The port's digits start 5 past the dot,
        // behind ".Port", so substr(9, 1) gives "1", and the direction is the text from 11, "Tx".
        const bool shaped = key.rfind("Loss.Port", 0) == 0 && dot != std::string::npos &&
                            second != std::string::npos &&
                            ParseWhole(key.substr(dot + 5, second - dot - 5), &port) && port >= 0;
        const auto direction =
            shaped ? kDirections.find(key.substr(second + 1)) : kDirections.end();
        if (direction == kDirections.end() || !ParseLossTable(text, &table)) {
            *error = "[DUT " + std::to_string(handle) + "] " + key + " = " + text;
            return false;
        }
        bench.Rf().SetTrueLoss(handle, port, direction->second, table);
    }
    return true;
}

// Seed, latency, lock time-out and test mode act as they are read. Noise and profile are kept
// until the loop ends: the sigmas go to the bench in one call, and the profile must follow the
// seed wherever the two stand in the section.
bool ApplyBenchSection(Bench& bench, const Section& section, std::string* error) {
    // A sigma the section does not name keeps NoiseSigma's default, and with no noise key at all
    // SetNoise is not called and the bench's noise stays.
    NoiseSigma sigma;
    bool noiseGiven = false;
    std::string profile;
    bool profileGiven = false;
    const std::map<std::string, double NoiseSigma::*> noiseKeys = {
        {"PowerNoiseDb", &NoiseSigma::powerDb},
        {"FrequencyNoiseHz", &NoiseSigma::frequencyHz},
        {"RxLevelNoiseDb", &NoiseSigma::rxLevelDb},
        {"IqNoiseDb", &NoiseSigma::iqDb}};
    for (const auto& [key, text] : section) {
        double number = 0.0;
        bool flag = false;
        std::uint64_t seed = 0;
        std::uint32_t mode = 0;
        const bool isNumber = ParseNumber(text, &number);
        const auto noise = noiseKeys.find(key);
        // The branches test the key and its value together, so a known key with a bad value ends
        // in the same error as an unknown key.
        if (key == "Seed" && ParseWhole(text, &seed)) {
            bench.Rf().SetBenchSeed(seed);
        } else if (key == "Latency" && ParseFlag(text, &flag)) {
            bench.Latency().Enable(flag);
        } else if (key == "Profile" && !text.empty()) {
            // An empty name is no profile: the bench would run the default phone in silence.
            profile = text;
            profileGiven = true;
        } else if (key == "LockTimeoutMs" && isNumber && number >= 0 &&
                   number <= std::numeric_limits<std::uint32_t>::max()) {
            // The range was tested before the cast, which drops a fraction: 1500.7 becomes 1500.
            bench.Instrument().SetLockTimeoutMs(static_cast<std::uint32_t>(number));
        } else if (key == "MultiDutTestMode" && ParseWhole(text, &mode)) {
            bench.Instrument().SetMultiDutTestMode(mode);
        } else if (noise != noiseKeys.end() && isNumber && number >= 0 && IsQuantity(number)) {
            sigma.*(noise->second) = number;
            noiseGiven = true;
        } else {
            *error = "[Bench] " + key + " = " + text;
            return false;
        }
    }
    if (noiseGiven) {
        bench.Rf().SetNoise(sigma);
    }
    // After the seed, which draws every phone's truth anew.
    for (int handle = 0; profileGiven && handle < kHandleCount; ++handle) {
        if (!ApplyNamedPhoneProfile(bench, handle, profile)) {
            *error = "[Bench] Profile = " + profile;
            return false;
        }
    }
    return true;
}

}  // namespace

bool ApplyBenchFile(Bench& bench, const std::string& path, std::string* error) {
    std::string ignored;
    // The helpers write their reason without testing for null, so a caller's null pointer is
    // replaced by a local string here.
    std::string& problem = error != nullptr ? *error : ignored;
    std::vector<std::pair<std::string, Section>> sections;
    // The whole file is read before the bench is touched: a line that is no section or key leaves
    // the bench as it was.
    if (!ReadIniSections(path, &sections, &problem)) {
        return false;
    }
    // The bench seed draws every phone, so it goes before the phones' own settings.
    for (const auto& [name, section] : sections) {
        if (name == "Bench" && !ApplyBenchSection(bench, section, &problem)) {
            return false;
        }
    }
    for (const auto& [name, section] : sections) {
        int handle = 0;
        if (name == "Bench") {
            continue;
        }
        if (HandleOf(name, "Phone ", &handle)) {
            if (!ApplyPhone(bench, handle, section, &problem)) {
                return false;
            }
        } else if (name == "DUT *") {
            // One cabling for every DUT; a DUT's own section, later in the file, goes ahead.
            for (int each = 0; each < kHandleCount; ++each) {
                if (!ApplyDut(bench, each, section, &problem)) {
                    return false;
                }
            }
        } else if (HandleOf(name, "EtDpd ", &handle)) {
            if (!etdpd::ApplyEtDpdSection(handle, section, &problem)) {
                return false;
            }
        } else if (HandleOf(name, "DUT ", &handle)) {
            if (!ApplyDut(bench, handle, section, &problem)) {
                return false;
            }
        } else if (HandleOf(name, "WCN ", &handle)) {
            // The connectivity truths and knobs, each key a row of the connectivity table,
            // and the instrument's cable loss of the DUT's connectivity link. The phones'
            // seeds are this bench's, which may not be the bench instance yet.
            struct SeedsOfThisBench {
                explicit SeedsOfThisBench(Bench& bench) {
                    // The lambda holds the bench by reference, so it must not outlast it. The
                    // destructor clears the source on each way out of this branch, the error
                    // returns included.
                    wcn::WcnBench::Instance().SetSeedSource(
                        [&bench](int dut) { return bench.Rf().PhoneSeed(dut); });
                }
                ~SeedsOfThisBench() { wcn::WcnBench::Instance().SetSeedSource({}); }
            } seeds(bench);
            for (const auto& [key, text] : section) {
                if (key == "CableLoss.Tx" || key == "CableLoss.Rx") {
                    double loss = 0.0;
                    if (!ParseNumber(text, &loss) || !(loss >= 0.0 && loss <= 60.0)) {
                        problem = "[" + name + "] " + key + " = " + text;
                        return false;
                    }
                    wcn::SetEveryCableLoss(handle, key == "CableLoss.Tx" ? 0 : 1, loss);
                    continue;
                }
                if (!wcn::ApplyKnobKey(handle, key, text, &problem)) {
                    problem = "[" + name + "] " + problem;
                    return false;
                }
            }
        } else {
            // A section of a known kind lands here too when its handle is out of range or no
            // number.
            problem = "unknown section [" + name + "]";
            return false;
        }
    }
    return true;
}

}  // namespace quorsim
