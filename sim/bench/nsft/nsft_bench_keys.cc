#include "bench/nsft/nsft_bench_keys.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "quorsim/gsm_nsft.h"
#include "quorsim/nsft.h"

namespace quorsim {

namespace {

enum class Kind { kFlag, kNumber };

struct KeyRow {
    Kind kind;
    double low;
    double high;
    void (*apply)(NsftFaults& faults, double value);
};

const std::map<std::string, KeyRow>& Keys() {
    static const std::map<std::string, KeyRow> kKeys = {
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

// The GSM knobs live in their own fault record (quorsim/gsm_nsft.h).
struct GsmKeyRow {
    Kind kind;
    double low;
    double high;
    void (*apply)(GsmNsftFaults& faults, double value);
};

const std::map<std::string, GsmKeyRow>& GsmKeys() {
    static const std::map<std::string, GsmKeyRow> kKeys = {
        {"NsftGsmSberStallFrames",
         {Kind::kNumber, 0, 1000,
          [](GsmNsftFaults& f, double v) { f.sberStallFrames = static_cast<std::uint32_t>(v); }}},
        {"NsftGsmRxLevelEmpty",
         {Kind::kFlag, 0, 1, [](GsmNsftFaults& f, double v) { f.rxLevelEmpty = v != 0; }}},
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

bool Number(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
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

// The value of a flag or whole-number key within its row's range.
template <typename Row>
bool InRange(const Row& row, const std::string& text, double* value) {
    const bool parsed = row.kind == Kind::kFlag ? Flag(text, value) : Number(text, value);
    return parsed && *value >= row.low && *value <= row.high &&
           (row.kind != Kind::kNumber || *value == static_cast<int>(*value));
}

NsftKeyOutcome ApplySensitivity(int handle, const std::string& key, const std::string& text) {
    static const std::map<std::string, SimRat> kRats = {
        {"LTE", SimRat::kLte},         {"NR", SimRat::kNr},   {"WCDMA", SimRat::kWcdma},
        {"TDSCDMA", SimRat::kTdscdma}, {"C2K", SimRat::kC2k}, {"GSM", SimRat::kGsm}};
    static const std::map<std::string, int> kPaths = {{"Main", 0}, {"Diversity", 1}};
    std::vector<std::string> parts;
    std::stringstream stream(key.substr(std::string(kSensitivityPrefix).size()));
    std::string part;
    while (std::getline(stream, part, '.')) {
        parts.push_back(part);
    }
    double band = 0.0;
    double dbm = 0.0;
    if (parts.size() != 3 || kRats.count(parts[0]) == 0 || kPaths.count(parts[2]) == 0 ||
        !Number(parts[1], &band) || band < 0 || band > 65535 || band != static_cast<int>(band) ||
        !Number(text, &dbm) || dbm < kSensitivityLowDbm || dbm > kSensitivityHighDbm) {
        return NsftKeyOutcome::kRefused;
    }
    nsft::SetSensitivityDbm(handle, kRats.at(parts[0]), static_cast<int>(band),
                            kPaths.at(parts[2]), dbm);
    return NsftKeyOutcome::kApplied;
}

}  // namespace

NsftKeyOutcome ApplyNsftDutKey(int handle, const std::string& key, const std::string& text) {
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
    if (const auto gsm = GsmKeys().find(key); gsm != GsmKeys().end()) {
        double value = 0.0;
        if (!InRange(gsm->second, text, &value)) {
            return NsftKeyOutcome::kRefused;
        }
        GsmNsftFaults faults = gsm_nsft::Faults(handle);
        gsm->second.apply(faults, value);
        gsm_nsft::SetFaults(handle, faults);
        return NsftKeyOutcome::kApplied;
    }
    const auto row = Keys().find(key);
    if (row == Keys().end()) {
        return NsftKeyOutcome::kNotNsft;
    }
    double value = 0.0;
    if (!InRange(row->second, text, &value)) {
        return NsftKeyOutcome::kRefused;
    }
    NsftFaults faults = nsft::Faults(handle);
    row->second.apply(faults, value);
    nsft::SetFaults(handle, faults);
    return NsftKeyOutcome::kApplied;
}

}  // namespace quorsim
