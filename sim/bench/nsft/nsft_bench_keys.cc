#include "bench/nsft/nsft_bench_keys.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "bench/nsft/lte_nsft_settings.h"
#include "quorsim/c2k_nsft.h"
#include "quorsim/fr2.h"
#include "quorsim/gsm_nsft.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_list.h"
#include "quorsim/nsft_nr.h"
#include "quorsim/nsft_power.h"
#include "quorsim/tas.h"
#include "quorsim/tdscdma_nsft.h"
#include "quorsim/wcdma_nsft.h"
#include "quorsim/wcdma_prach_access.h"

namespace quorsim {

namespace {

enum class Kind { kFlag, kNumber, kReal };

// A fault key: its kind and range and the field of its RAT's fault record it sets.
template <typename Faults>
struct FaultKeyRow {
    Kind kind;
    double low;
    double high;
    void (*apply)(Faults& faults, double value);
};

const std::map<std::string, FaultKeyRow<NsftFaults>>& Keys() {
    static const std::map<std::string, FaultKeyRow<NsftFaults>> kKeys = {
        {"NsftTxStartStatus",
         {Kind::kNumber, 1, 3,
          [](NsftFaults& f, double v) { f.txStartStatus = static_cast<std::uint32_t>(v); }}},
        {"NsftMixRxReportEmpty",
         {Kind::kFlag, 0, 1, [](NsftFaults& f, double v) { f.mixRxReportEmpty = v != 0; }}},
        {"NsftMixRxCountsStuck",
         {Kind::kFlag, 0, 1, [](NsftFaults& f, double v) { f.mixRxCountsStuck = v != 0; }}},
        {"NsftMixRxPathsSwapped",
         {Kind::kFlag, 0, 1, [](NsftFaults& f, double v) { f.mixRxPathsSwapped = v != 0; }}},
    };
    return kKeys;
}

// The phone's timing of its wait for a list's trigger by the downlink (ms).
const std::map<std::string, FaultKeyRow<NsftRxTriggerTiming>>& RxTriggerKeys() {
    static const std::map<std::string, FaultKeyRow<NsftRxTriggerTiming>> kKeys = {
        {"NsftRxTriggerFetchMs",
         {Kind::kNumber, 0, 65535,
          [](NsftRxTriggerTiming& t, double v) { t.fetchMs = static_cast<std::uint16_t>(v); }}},
        {"NsftRxTriggerStopMs",
         {Kind::kNumber, 0, 65535,
          [](NsftRxTriggerTiming& t, double v) { t.stopMs = static_cast<std::uint16_t>(v); }}},
    };
    return kKeys;
}

// The NR phone's faults: the PUSCH's and the downlink query's forced status, an empty report,
// stuck counters, a report count beyond the samples it holds.
const std::map<std::string, FaultKeyRow<NrNsftFaults>>& NrKeys() {
    static const std::map<std::string, FaultKeyRow<NrNsftFaults>> kKeys = {
        {"NsftNrPuschStatus",
         {Kind::kNumber, 1, 3,
          [](NrNsftFaults& f, double v) { f.puschStatus = static_cast<std::uint32_t>(v); }}},
        {"NsftNrDlQueryStatus",
         {Kind::kNumber, 1, 255,
          [](NrNsftFaults& f, double v) { f.dlQueryStatus = static_cast<std::uint32_t>(v); }}},
        {"NsftNrMixRxReportEmpty",
         {Kind::kFlag, 0, 1, [](NrNsftFaults& f, double v) { f.mixRxReportEmpty = v != 0; }}},
        {"NsftNrMixRxCountsStuck",
         {Kind::kFlag, 0, 1, [](NrNsftFaults& f, double v) { f.mixRxCountsStuck = v != 0; }}},
        {"NsftNrMixRxReportCount",
         {Kind::kNumber, 0, 255,
          [](NrNsftFaults& f, double v) { f.mixRxReportCount = static_cast<std::uint8_t>(v); }}},
        {"NsftNrSensitivityStatus",
         {Kind::kNumber, 1, 255,
          [](NrNsftFaults& f, double v) { f.sensitivityStatus = static_cast<std::uint32_t>(v); }}},
        {"NsftNrPuschGlitchRoute",
         {Kind::kNumber, 0, 65535,
          [](NrNsftFaults& f, double v) {
              f.puschGlitch.txRoute = static_cast<std::uint16_t>(v);
          }}},
        {"NsftNrPuschGlitchDb",
         {Kind::kReal, -20, 20, [](NrNsftFaults& f, double v) { f.puschGlitch.offsetDb = v; }}},
        {"NsftNrPuschGlitchTransmissions",
         {Kind::kNumber, 0, 1000,
          [](NrNsftFaults& f, double v) {
              f.puschGlitch.transmissions = static_cast<unsigned int>(v);
          }}},
    };
    return kKeys;
}

const std::map<std::string, FaultKeyRow<GsmNsftFaults>>& GsmKeys() {
    static const std::map<std::string, FaultKeyRow<GsmNsftFaults>> kKeys = {
        {"NsftGsmSberStallFrames",
         {Kind::kNumber, 0, 1000,
          [](GsmNsftFaults& f, double v) { f.sberStallFrames = static_cast<std::uint32_t>(v); }}},
        {"NsftGsmRxLevelEmpty",
         {Kind::kFlag, 0, 1, [](GsmNsftFaults& f, double v) { f.rxLevelEmpty = v != 0; }}},
    };
    return kKeys;
}

const std::map<std::string, FaultKeyRow<C2kNsftFaults>>& C2kKeys() {
    static const std::map<std::string, FaultKeyRow<C2kNsftFaults>> kKeys = {
        {"NsftC2kRssiInvalid",
         {Kind::kFlag, 0, 1, [](C2kNsftFaults& f, double v) { f.rssiInvalid = v != 0; }}},
        {"NsftC2kNoFramesCounted",
         {Kind::kFlag, 0, 1, [](C2kNsftFaults& f, double v) { f.noFramesCounted = v != 0; }}},
    };
    return kKeys;
}

const std::map<std::string, FaultKeyRow<TdscdmaNsftFaults>>& TdscdmaKeys() {
    static const std::map<std::string, FaultKeyRow<TdscdmaNsftFaults>> kKeys = {
        {"NsftTdscdmaBitCountZero",
         {Kind::kFlag, 0, 1, [](TdscdmaNsftFaults& f, double v) { f.bitCountZero = v != 0; }}},
        {"NsftTdscdmaCountersStuck",
         {Kind::kFlag, 0, 1, [](TdscdmaNsftFaults& f, double v) { f.countersStuck = v != 0; }}},
    };
    return kKeys;
}

const std::map<std::string, FaultKeyRow<WcdmaNsftFaults>>& WcdmaKeys() {
    static const std::map<std::string, FaultKeyRow<WcdmaNsftFaults>> kKeys = {
        {"NsftWcdmaBerCountInvalid",
         {Kind::kFlag, 0, 1, [](WcdmaNsftFaults& f, double v) { f.berCountInvalid = v != 0; }}},
        {"NsftWcdmaCountersStuck",
         {Kind::kFlag, 0, 1, [](WcdmaNsftFaults& f, double v) { f.countersStuck = v != 0; }}},
        {"NsftWcdmaDpchNotConfirmed",
         {Kind::kFlag, 0, 1, [](WcdmaNsftFaults& f, double v) { f.dpchNotConfirmed = v != 0; }}},
    };
    return kKeys;
}

const std::map<std::string, FaultKeyRow<TasFaults>>& TasKeys() {
    static const std::map<std::string, FaultKeyRow<TasFaults>> kKeys = {
        {"NsftTasForceFails",
         {Kind::kFlag, 0, 1, [](TasFaults& f, double v) { f.forceFails = v != 0; }}},
    };
    return kKeys;
}

const std::map<std::string, FaultKeyRow<Fr2PhoneFaults>>& Fr2PhoneKeys() {
    static const std::map<std::string, FaultKeyRow<Fr2PhoneFaults>> kKeys = {
        {"NsftFr2HeadBad",
         {Kind::kFlag, 0, 1, [](Fr2PhoneFaults& f, double v) { f.headBad = v != 0; }}},
        {"NsftFr2MixRxCountsStuck",
         {Kind::kFlag, 0, 1, [](Fr2PhoneFaults& f, double v) { f.mixRxCountsStuck = v != 0; }}},
    };
    return kKeys;
}

// The FR2 chamber's switch belongs to the DUT's instrument, so its knobs are [DUT N] keys.
const std::map<std::string, FaultKeyRow<Fr2ChamberFaults>>& Fr2ChamberKeys() {
    static const std::map<std::string, FaultKeyRow<Fr2ChamberFaults>> kKeys = {
        {"NsftFr2Sp6tCommandsToSelect",
         {Kind::kNumber, 0, 3,
          [](Fr2ChamberFaults& f, double v) { f.sp6tCommandsToSelect = static_cast<int>(v); }}},
        {"NsftFr2SwitchStatusFails",
         {Kind::kFlag, 0, 1, [](Fr2ChamberFaults& f, double v) { f.switchStatusFails = v != 0; }}},
    };
    return kKeys;
}

// What the phone reports of its transceiver power: a forced operating mode, a maximum below the
// transceiver output.
const std::map<std::string, FaultKeyRow<nsft::TransceiverTruth>>& TransceiverKeys() {
    static const std::map<std::string, FaultKeyRow<nsft::TransceiverTruth>> kKeys = {
        {"NsftTpcOpMode",
         {Kind::kNumber, 0, 2,
          [](nsft::TransceiverTruth& t, double v) { t.opMode = static_cast<std::uint8_t>(v); }}},
        {"NsftTpcMaxBelowTransceiver",
         {Kind::kFlag, 0, 1,
          [](nsft::TransceiverTruth& t, double v) { t.maxBelowTransceiver = v != 0; }}},
    };
    return kKeys;
}

const std::map<std::string, FaultKeyRow<WcdmaPrachTruth>>& WcdmaPrachKeys() {
    static const std::map<std::string, FaultKeyRow<WcdmaPrachTruth>> kKeys = {
        {"NsftWcdmaPrachAccessRefused",
         {Kind::kFlag, 0, 1, [](WcdmaPrachTruth& t, double v) { t.accessRefused = v != 0; }}},
    };
    return kKeys;
}

struct DutKeyRow {
    double low;
    double high;
    std::uint32_t NsftInstrumentLimits::*field;
};

const std::map<std::string, DutKeyRow>& DutKeys() {
    static const std::map<std::string, DutKeyRow> kKeys = {
        {"NsftListMaxSteps", {1, 10000, &NsftInstrumentLimits::maxTotalSteps}},
        {"NsftListMaxRxSteps", {1, 10000, &NsftInstrumentLimits::maxRxSteps}},
        {"NsftListMaxTxSteps", {1, 10000, &NsftInstrumentLimits::maxTxSteps}},
        {"NsftListMaxTimeMs", {1, 600000, &NsftInstrumentLimits::maxTotalTimeMs}},
    };
    return kKeys;
}

constexpr const char* kSensitivityPrefix = "NsftSensitivityDbm.";
constexpr double kSensitivityLowDbm = -150.0;
constexpr double kSensitivityHighDbm = -40.0;

// A finite number, the whole text (a NaN would pass every "beyond the limit" test).
bool Number(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(*value);
}

bool Flag(const std::string& text, double* value) {
    if (text == "1" || text == "on" || text == "true" || text == "yes") {
        *value = 1;
        return true;
    }
    if (text == "0" || text == "off" || text == "false" || text == "no") {
        *value = 0;
        return true;
    }
    return false;
}

// The value of a flag, whole-number or real key within its row's range.
template <typename Row>
bool InRange(const Row& row, const std::string& text, double* value) {
    const bool parsed = row.kind == Kind::kFlag ? Flag(text, value) : Number(text, value);
    return parsed && *value >= row.low && *value <= row.high &&
           (row.kind != Kind::kNumber || *value == static_cast<int>(*value));
}

// The key applied to its phone's fault record when it is one of the table's; nothing when
// the table does not have it.
template <typename Faults>
std::optional<NsftKeyOutcome> ApplyFaultKey(const std::map<std::string, FaultKeyRow<Faults>>& table,
                                            const std::string& key, const std::string& text,
                                            int handle, Faults (*get)(int),
                                            void (*set)(int, const Faults&)) {
    const auto row = table.find(key);
    if (row == table.end()) {
        return std::nullopt;
    }
    double value = 0.0;
    if (!InRange(row->second, text, &value)) {
        return NsftKeyOutcome::kRefused;
    }
    Faults faults = get(handle);
    row->second.apply(faults, value);
    set(handle, faults);
    return NsftKeyOutcome::kApplied;
}

const std::map<std::string, SimRat>& Rats() {
    static const std::map<std::string, SimRat> kRats = {
        {"LTE", SimRat::kLte},         {"NR", SimRat::kNr},   {"WCDMA", SimRat::kWcdma},
        {"TDSCDMA", SimRat::kTdscdma}, {"C2K", SimRat::kC2k}, {"GSM", SimRat::kGsm}};
    return kRats;
}

// The dot-separated fields of a key after its prefix.
std::vector<std::string> FieldsAfter(const std::string& key, const char* prefix) {
    std::vector<std::string> parts;
    std::stringstream stream(key.substr(std::string(prefix).size()));
    std::string part;
    while (std::getline(stream, part, '.')) {
        parts.push_back(part);
    }
    return parts;
}

bool BandNumber(const std::string& text, double* band) {
    return Number(text, band) && *band >= 0 && *band <= 65535 && *band == static_cast<int>(*band);
}

// The phone's Tx power truth: its wanted-power offset per RAT and band (-10..10 dB) and the
// reduction it adds to the MPR table (0..10 dB).
constexpr const char* kWantedPowerOffsetPrefix = "NsftWantedPowerOffsetDb.";
constexpr double kWantedPowerOffsetLimitDb = 10.0;
constexpr double kExtraMprHighDb = 10.0;

NsftKeyOutcome ApplyTxPowerKey(int handle, const std::string& key, const std::string& text) {
    double value = 0.0;
    nsft::TxPowerTruth truth = nsft::TxPowerTruthOf(handle);
    if (key == "NsftExtraMprDb") {
        if (!Number(text, &value) || value < 0.0 || value > kExtraMprHighDb) {
            return NsftKeyOutcome::kRefused;
        }
        truth.extraMprDb = value;
    } else if (key == "NsftHeldTxShiftDb") {
        if (!Number(text, &value) || std::fabs(value) > kWantedPowerOffsetLimitDb) {
            return NsftKeyOutcome::kRefused;
        }
        truth.heldTxShiftDb = value;
    } else if (key.rfind(kWantedPowerOffsetPrefix, 0) == 0) {
        const std::vector<std::string> parts = FieldsAfter(key, kWantedPowerOffsetPrefix);
        double band = 0.0;
        if (parts.size() != 2 || Rats().count(parts[0]) == 0 || !BandNumber(parts[1], &band) ||
            !Number(text, &value) || std::fabs(value) > kWantedPowerOffsetLimitDb) {
            return NsftKeyOutcome::kRefused;
        }
        truth.wantedPowerOffsetDb[{Rats().at(parts[0]), static_cast<int>(band)}] = value;
    } else {
        return NsftKeyOutcome::kNotNsft;
    }
    nsft::SetTxPowerTruth(handle, truth);
    return NsftKeyOutcome::kApplied;
}

// "NsftSensitivityWorseDb.<RAT> = 6": a receiver 0..40 dB worse than its truth.
constexpr const char* kSensitivityWorsePrefix = "NsftSensitivityWorseDb.";
constexpr double kSensitivityWorseHighDb = 40.0;

NsftKeyOutcome ApplySensitivityWorse(int handle, const std::string& key, const std::string& text) {
    const std::vector<std::string> parts = FieldsAfter(key, kSensitivityWorsePrefix);
    double db = 0.0;
    if (parts.size() != 1 || Rats().count(parts[0]) == 0 || !Number(text, &db) || db < 0.0 ||
        db > kSensitivityWorseHighDb) {
        return NsftKeyOutcome::kRefused;
    }
    nsft::SetSensitivityWorseDb(handle, Rats().at(parts[0]), db);
    return NsftKeyOutcome::kApplied;
}

// "NsftLteRxRouteOffsetDb.<route> = -8": what one LTE Rx route's front end adds to what its
// antennas hear, at every cell bandwidth (-40..40 dB).
constexpr const char* kLteRxRouteOffsetPrefix = "NsftLteRxRouteOffsetDb.";
constexpr double kLteRxRouteOffsetLimitDb = 40.0;

NsftKeyOutcome ApplyLteRxRouteOffset(int handle, const std::string& key, const std::string& text) {
    const std::vector<std::string> parts = FieldsAfter(key, kLteRxRouteOffsetPrefix);
    double route = 0.0;
    double db = 0.0;
    if (parts.size() != 1 || !BandNumber(parts[0], &route) || !Number(text, &db) ||
        std::fabs(db) > kLteRxRouteOffsetLimitDb) {
        return NsftKeyOutcome::kRefused;
    }
    nsft::SetLteRxRouteOffsetDb(handle, static_cast<std::uint16_t>(route), db);
    return NsftKeyOutcome::kApplied;
}

NsftKeyOutcome ApplySensitivity(int handle, const std::string& key, const std::string& text) {
    static const std::map<std::string, int> kPaths = {{"Main", 0}, {"Diversity", 1}};
    const std::vector<std::string> parts = FieldsAfter(key, kSensitivityPrefix);
    double band = 0.0;
    double dbm = 0.0;
    if (parts.size() != 3 || Rats().count(parts[0]) == 0 || kPaths.count(parts[2]) == 0 ||
        !BandNumber(parts[1], &band) || !Number(text, &dbm) || dbm < kSensitivityLowDbm ||
        dbm > kSensitivityHighDbm) {
        return NsftKeyOutcome::kRefused;
    }
    nsft::SetSensitivityDbm(handle, Rats().at(parts[0]), static_cast<int>(band),
                            kPaths.at(parts[2]), dbm);
    return NsftKeyOutcome::kApplied;
}

}  // namespace

NsftKeyOutcome ApplyNsftDutKey(int handle, const std::string& key, const std::string& text) {
    if (const NsftKeyOutcome lte = ApplyLteNsftSettingsKey(handle, key, text);
        lte != NsftKeyOutcome::kNotNsft) {
        return lte;
    }
    if (key == "NsftNrFetchFailsWithoutRecord") {
        double value = 0.0;
        if (!Flag(text, &value)) {
            return NsftKeyOutcome::kRefused;
        }
        NrNsftInstrumentFaults faults = nsft::NrInstrumentFaults(handle);
        faults.fetchFailsWithoutRecord = value != 0;
        nsft::SetNrInstrumentFaults(handle, faults);
        return NsftKeyOutcome::kApplied;
    }
    if (auto outcome = ApplyFaultKey(Fr2ChamberKeys(), key, text, handle, fr2::ChamberFaults,
                                     fr2::SetChamberFaults)) {
        return *outcome;
    }
    const auto row = DutKeys().find(key);
    if (row == DutKeys().end()) {
        return NsftKeyOutcome::kNotNsft;
    }
    double value = 0.0;
    if (!Number(text, &value) || value < row->second.low || value > row->second.high ||
        value != static_cast<std::uint32_t>(value)) {
        return NsftKeyOutcome::kRefused;
    }
    NsftInstrumentLimits limits = nsft::InstrumentLimits(handle);
    limits.*(row->second.field) = static_cast<std::uint32_t>(value);
    nsft::SetInstrumentLimits(handle, limits);
    return NsftKeyOutcome::kApplied;
}

NsftKeyOutcome ApplyNsftPhoneKey(int handle, const std::string& key, const std::string& text) {
    if (key.rfind(kSensitivityPrefix, 0) == 0) {
        return ApplySensitivity(handle, key, text);
    }
    if (key.rfind(kSensitivityWorsePrefix, 0) == 0) {
        return ApplySensitivityWorse(handle, key, text);
    }
    if (key.rfind(kLteRxRouteOffsetPrefix, 0) == 0) {
        return ApplyLteRxRouteOffset(handle, key, text);
    }
    if (const NsftKeyOutcome power = ApplyTxPowerKey(handle, key, text);
        power != NsftKeyOutcome::kNotNsft) {
        return power;
    }
    if (auto outcome =
            ApplyFaultKey(NrKeys(), key, text, handle, nsft::NrFaults, nsft::SetNrFaults)) {
        return *outcome;
    }
    if (auto outcome = ApplyFaultKey(Keys(), key, text, handle, nsft::Faults, nsft::SetFaults)) {
        return *outcome;
    }
    if (auto outcome =
            ApplyFaultKey(GsmKeys(), key, text, handle, gsm_nsft::Faults, gsm_nsft::SetFaults)) {
        return *outcome;
    }
    if (auto outcome =
            ApplyFaultKey(C2kKeys(), key, text, handle, c2k_nsft::Faults, c2k_nsft::SetFaults)) {
        return *outcome;
    }
    if (auto outcome = ApplyFaultKey(TdscdmaKeys(), key, text, handle, tdscdma_nsft::Faults,
                                     tdscdma_nsft::SetFaults)) {
        return *outcome;
    }
    if (auto outcome = ApplyFaultKey(WcdmaKeys(), key, text, handle, wcdma_nsft::Faults,
                                     wcdma_nsft::SetFaults)) {
        return *outcome;
    }
    if (auto outcome = ApplyFaultKey(TasKeys(), key, text, handle, tas::Faults, tas::SetFaults)) {
        return *outcome;
    }
    if (auto outcome = ApplyFaultKey(Fr2PhoneKeys(), key, text, handle, fr2::PhoneFaults,
                                     fr2::SetPhoneFaults)) {
        return *outcome;
    }
    if (auto outcome = ApplyFaultKey(RxTriggerKeys(), key, text, handle, nsft::RxTriggerTiming,
                                     nsft::SetRxTriggerTiming)) {
        return *outcome;
    }
    if (auto outcome = ApplyFaultKey(TransceiverKeys(), key, text, handle, nsft::TransceiverTruthOf,
                                     nsft::SetTransceiverTruth)) {
        return *outcome;
    }
    if (auto outcome = ApplyFaultKey(WcdmaPrachKeys(), key, text, handle, prach_access::Truth,
                                     prach_access::SetTruth)) {
        return *outcome;
    }
    return NsftKeyOutcome::kNotNsft;
}

}  // namespace quorsim
