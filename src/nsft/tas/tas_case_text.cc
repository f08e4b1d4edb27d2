/*
 * Reads the numbered TAS test case sections of a configuration into Tx and Rx test cases with
 * their power steps, and judges measured values against the limits stored in those steps. A
 * section passes through the run's case filter, then its Tx part and its Rx part are read
 * independently, so one section can give a case of either kind, both or neither. Limits are kept
 * as distances from the target power, which the pass checks at the end turn back into absolute
 * levels. Small readers for the bypass settings and the final verdict complete it.
 */
#include "nsft/tas/tas_case_text.h"

#include <algorithm>
#include <string>

#include "nsft/tas/tas_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

std::string Repeated(const char* value, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += value;
    return text;
}

// The index is the case's position in its own output vector, so it counts accepted cases and
// leaves no gap for skipped sections. These three fields are written after the caller's readHead,
// which therefore cannot change them.
void FillHead(TestcaseHead& head, const TasCaseScope& scope, const char* section, bool tx,
              uint16_t number, size_t index) {
    if (scope.readHead)
        scope.readHead(section, head, tx);
    head.rat = static_cast<int32_t>(scope.rat);
    head.testCaseNo = number;
    head.testCaseIndex = static_cast<uint16_t>(index);
}

template <class Case>
void ReadFrequencies(ConfigReader& reader, const char* section, uint32_t divisor, Case& c) {
    // A divisor of 0 counts as 1. The division drops the remainder: 2535500 with divisor 1000
    // becomes 2535, and a value below the divisor becomes 0, which the carrier checks treat as
    // missing.
    const uint32_t div = divisor == 0 ? 1 : divisor;
    c.ulFrequency =
        static_cast<uint32_t>(reader.Integer(InSection(tas_rows::kUplinkFrequency, section))) / div;
    c.dlFrequency =
        static_cast<uint32_t>(reader.Integer(InSection(tas_rows::kDownlinkFrequency, section))) /
        div;
}

}  // namespace

void ReadTasTestcases(TIniFile& cfg, ConfigReader& reader, const TasCaseScope& scope,
                      TasCases& out) {
    if (!scope.tx && !scope.rx)
        return;
    const std::string prefix = scope.ratName + " TAS Test Case_";
    // Sections are tried in ascending number and gaps are allowed, so the cases come out in
    // numeric order whatever their order in the file.
    for (int n = 0; n <= tas_rows::kLastTestcaseSection; ++n) {
        const std::string name = prefix + std::to_string(n);
        const char* section = name.c_str();
        const auto number = static_cast<uint16_t>(n);
        if (!cfg.SectionExists(section))
            continue;
        // An empty filter lets every section through.
        if (!scope.filter.empty() &&
            std::find(scope.filter.begin(), scope.filter.end(), number) == scope.filter.end()) {
            continue;
        }
        // A refusal names the part of the section it came from before it ends the reading.
        const auto part = [&](bool tx, const auto& read) {
            // The exception goes on to the caller after the callback; cases already appended to
            // the output stay there.
            try {
                read();
            } catch (const CQuorErrorStatus& refusal) {
                if (scope.onRefusal)
                    scope.onRefusal(tx, number, refusal);
                throw;
            }
        };
        if (scope.tx)
            part(true, [&] {
                TxTestcase t;
                FillHead(t, scope, section, true, number, out.tx.size());
                // The band is known only after the head is read. For an Rx-only band the Tx keys
                // are not read at all, so they cannot cause a refusal, while the Rx part below
                // still runs.
                const bool rxOnly = std::find(scope.rxOnlyBands.begin(), scope.rxOnlyBands.end(),
                                              t.bandNo) != scope.rxOnlyBands.end();
                if (!rxOnly) {
                    TasTxCaseExtra extra;
                    extra.uplinkCid = reader.Integer(InSection(tas_rows::kUplinkCid, section));
                    ReadFrequencies(reader, section, scope.frequencyDivisor, t);
                    // One carrier is enough for a Tx case. This test comes before the power steps
                    // are read, so a section without either carrier is refused even if it lists no
                    // uplink power.
                    if (t.ulFrequency == 0 && t.dlFrequency == 0) {
                        const ConfigRow both =
                            WithKey(InSection(tas_rows::kUplinkFrequency, section),
                                    "Uplink Frequency(1KHz), Downlink Frequency(1KHz)");
                        reader.Refuse(both, nullptr, "0", "a Tx case needs a carrier");
                    }
                    t.frequency = t.ulFrequency;
                    // The case and its extra are appended together or not at all, which keeps
                    // out.tx and out.txExtras matched by index.
                    if (ReadTasPowerSteps(reader, section, t.txTestStepCfg, extra) > 0) {
                        out.tx.push_back(t);
                        out.txExtras.push_back(extra);
                    }
                }
            });
        if (scope.rx)
            part(false, [&] {
                RxTestcase r;
                FillHead(r, scope, section, false, number, out.rx.size());
                ReadFrequencies(reader, section, scope.frequencyDivisor, r);
                r.frequency = r.dlFrequency;
                RxTestStepCfg step;
                const uint8_t mcs = scope.readMcs ? scope.readMcs(section) : 0;
                // A section without a downlink power is skipped here, so its missing downlink
                // carrier is not refused.
                if (ReadTasRxStep(reader, section, mcs, step)) {
                    // Mends an Rx step sent with its cell at 0 kHz: refused.
                    if (r.dlFrequency == 0) {
                        reader.Refuse(InSection(tas_rows::kDownlinkFrequency, section), nullptr,
                                      "0", "an Rx case needs a downlink carrier");
                    }
                    r.rxTestStepCfg.push_back(step);
                    out.rx.push_back(r);
                }
            });
    }
}

// Fills the steps and their car kits in parallel and returns how many there are. Both outputs are
// cleared first, so a blank uplink power gives 0 and leaves nothing from an earlier call.
size_t ReadTasPowerSteps(ConfigReader& reader, const char* section,
                         std::vector<TxTestStepCfg>& steps, TasTxCaseExtra& extra) {
    steps.clear();
    extra.stepCarkits.clear();
    const ConfigRow powerRow = InSection(tas_rows::kUplinkPower, section);
    if (reader.Raw(powerRow, nullptr).empty())
        return 0;
    const auto powers = reader.RealList(powerRow, nullptr, tas_rows::kMaxPowerSteps);
    for (double power : powers) {
        // The phone takes a power in a signed 16-bit field of 1/256 dB, or the maximum marker.
        if (power > tas_rows::kMaxTargetPowerDbm && power != tas_rows::kMaxPowerMarker) {
            reader.Refuse(powerRow, nullptr, reader.Raw(powerRow, nullptr),
                          "a target power above 127 dBm other than 999 (the route's maximum)");
        }
    }
    const auto kits = reader.IntegerList(InSection(tas_rows::kUplinkCarkit, section), nullptr,
                                         tas_rows::kMaxPowerSteps);
    const auto upper = reader.RealList(InSection(tas_rows::kUpperMargin, section), nullptr,
                                       tas_rows::kMaxPowerSteps);
    const auto lower = reader.RealList(InSection(tas_rows::kLowerMargin, section), nullptr,
                                       tas_rows::kMaxPowerSteps);
    // The shortest list sets the number of steps: four powers with three car kits give three
    // steps, and the fourth power is dropped.
    size_t n = std::min({powers.size(), kits.size(), upper.size(), lower.size()});

    // Each bit map can only shorten the case; a map present but empty leaves no step.
    static const char* const kMaps[] = {
        "Tx Power Test Bit Map",   "EVM Test Bit Map",         "ACLR Test Bit Map",
        "SEM Test Bit Map",        "OBW Test Bit Map",         "Flatness Test Bit Map",
        "Gain Error Test Bit Map", "Phase Error Test Bit Map", "Carrier Leakage Test Bit Map"};
    std::vector<int32_t> maps[9];
    for (size_t m = 0; m < 9; ++m) {
        const ConfigRow row = WithKey(InSection(tas_rows::kBitMap, section), kMaps[m]);
        // The default is as long as the current step count, so a missing map does not shorten the
        // case: with n at 3 it is "1,1,1," for Tx power and "0,0,0," for the other checks.
        const std::string fallback = Repeated(m == 0 ? "1," : "0,", n);
        if (reader.Raw(row, nullptr, fallback.c_str()).empty()) {
            maps[m].clear();
        } else {
            maps[m] = reader.IntegerList(row, nullptr, tas_rows::kMaxPowerSteps, fallback.c_str());
        }
        // A two-entry ACLR map on a four-step case cuts it to two steps for all checks, and the
        // defaults of later maps are built for two.
        n = std::min(n, maps[m].size());
    }
    // By now n is no larger than any of the lists or maps, so every index s below is in range.
    for (size_t s = 0; s < n; ++s) {
        TxTestStepCfg step;
        step.txPowerCheck = true;  // the Tx power map only counts steps
        step.evmCheck = maps[1][s] != 0;
        step.aclrCheck = maps[2][s] != 0;
        step.semCheck = maps[3][s] != 0;
        step.obwCheck = maps[4][s] != 0;
        step.flatnessCheck = maps[5][s] != 0;
        step.gainErrCheck = maps[6][s] != 0;
        step.phaseErrCheck = maps[7][s] != 0;
        step.caLeakageCheck = maps[8][s] != 0;
        step.targetPower = static_cast<float>(powers[s]);
        step.powerHighDelta = static_cast<float>(upper[s]);
        step.powerLowDelta = static_cast<float>(lower[s]);
        steps.push_back(step);
        extra.stepCarkits.push_back(static_cast<uint8_t>(kits[s]));
    }
    return n;
}

// Returns false, leaving the caller's step untouched, when the section has no downlink power;
// otherwise the step is reset before it is filled.
bool ReadTasRxStep(ConfigReader& reader, const char* section, uint8_t mcsMode,
                   RxTestStepCfg& step) {
    const ConfigRow powerRow = InSection(tas_rows::kDownlinkPower, section);
    if (reader.Raw(powerRow, nullptr).empty())
        return false;
    const double power = reader.Real(powerRow);
    step = RxTestStepCfg{};
    step.rssiCheck = true;
    step.antMask = 3;
    step.mcsMode = mcsMode;
    step.dlPower = static_cast<float>(power);
    // Absolute limits become distances from the downlink power: -70 dBm with limits -60 and -110
    // gives a high delta of 10 and a low delta of 40.
    step.rssiHighDelta =
        static_cast<float>(reader.Real(InSection(tas_rows::kMaxRssi, section)) - power);
    step.rssiLowDelta =
        static_cast<float>(power - reader.Real(InSection(tas_rows::kMinRssi, section)));
    return true;
}

std::vector<uint8_t> ReadTasBypassCarkits(ConfigReader& reader, bool dummyCarkit) {
    std::vector<uint8_t> kits;
    for (int32_t kit :
         reader.IntegerList(tas_rows::kBypassCarkits, nullptr, tas_rows::kMaxBypassCarkits)) {
        kits.push_back(static_cast<uint8_t>(kit));
    }
    // The dummy car kit goes last and is not compared with the configured ones, so the list may
    // hold it twice.
    if (dummyCarkit)
        kits.push_back(kTasDummyCarkit);
    return kits;
}

uint32_t ReadTasCheckBypassMask(ConfigReader& reader) {
    const std::string text = reader.Raw(tas_rows::kCheckBypassMask, nullptr);
    uint64_t value = 0;
    // Parsing into 64 bits lets a value such as 1FFFFFFFF be seen as too large and refused,
    // instead of being cut to its low 32 bits.
    if (!ParseConfigHex(text, &value) || value > 0xFFFFFFFFu) {
        reader.Refuse(tas_rows::kCheckBypassMask, nullptr, text, "not a hexadecimal number");
    }
    return static_cast<uint32_t>(value);
}

// Only the RAT of the first failure picks the mask bit: LTE uses 0x10, any other RAT 0x20. A first
// failure on LTE gives 0 with mask 0x10 but 4000 with mask 0x20.
int32_t TasCheckVerdict(bool anyFailed, uint32_t firstFailedRat, uint32_t bypassMask) {
    if (!anyFailed)
        return 0;
    const uint32_t bit = firstFailedRat == kStepRatLte ? 0x10u : 0x20u;
    return (bypassMask & bit) != 0 ? 0 : 4000;
}

// Both limits are inclusive and the low delta is subtracted, so it is normally positive: a 23 dBm
// target with deltas 2 and 3 passes from 20 to 25 dBm. A NaN measurement fails.
bool TasTxPowerPasses(const TxTestStepCfg& step, double measuredDbm) {
    return measuredDbm <= step.targetPower + step.powerHighDelta &&
           measuredDbm >= step.targetPower - step.powerLowDelta;
}

// Undoes the subtraction made in ReadTasRxStep: -70 with deltas 10 and 40 gives back -60 and -110
// dBm, both inclusive.
bool TasRssiPasses(const RxTestStepCfg& step, double rssiDbm) {
    return rssiDbm <= step.dlPower + step.rssiHighDelta &&
           rssiDbm >= step.dlPower - step.rssiLowDelta;
}

}  // namespace QUORCalibrationLibrary
