/*
 * Turns the text pairs of a bench section into a handle's knobs. A fixed table gives each key its
 * range, whether it must be whole, and the setter that stores it. The section is applied to a copy
 * of the present knobs, which goes back to the phone once every pair has passed, so a refused
 * section changes nothing.
 */
#include "bench/etdpd/etdpd_bench_keys.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {
namespace {

// Both bounds are inclusive. The setter gets a value that has already passed the range and whole
// tests, so its cast to int neither overflows nor drops a fraction. A new row must therefore keep
// its bounds within int and mark itself whole if its setter casts.
struct KeyRow {
    const char* key;
    double low;
    double high;
    bool whole;  // a count or a flag, not a measure
    std::function<void(Knobs&, double)> set;
};

// Built on the first call and kept for the life of the program, so pointers to its rows stay valid
// while a section is applied.
const std::vector<KeyRow>& Rows() {
    static const std::vector<KeyRow> rows = {
        {"AclrNoiseDb", 0, 3, false, [](Knobs& k, double v) { k.aclrNoiseDb = v; }},
        {"EvmNoisePct", 0, 2, false, [](Knobs& k, double v) { k.evmNoisePct = v; }},
        {"CurrentNoiseMa", 0, 50, false, [](Knobs& k, double v) { k.currentNoiseMa = v; }},
        {"FetchFails", 0, 1, true, [](Knobs& k, double v) { k.fetchFails = v != 0; }},
        {"NanReading", 0, 1, true, [](Knobs& k, double v) { k.nanReading = v != 0; }},
        {"DelayPassByte", 0, 255, true,
         [](Knobs& k, double v) { k.delayPassByte = static_cast<int>(v); }},
        {"PaBiasPassByte", 0, 255, true,
         [](Knobs& k, double v) { k.paBiasPassByte = static_cast<int>(v); }},
        {"PsuFails", 0, 1, true, [](Knobs& k, double v) { k.psuFails = v != 0; }},
        {"PsuNotConnected", 0, 1, true, [](Knobs& k, double v) { k.psuNotConnected = v != 0; }},
        {"EtmCalStatus", 0, 255, true,
         [](Knobs& k, double v) { k.etmCalStatus = static_cast<int>(v); }},
        {"PaCalStatus", 0, 255, true,
         [](Knobs& k, double v) { k.paCalStatus = static_cast<int>(v); }},
        {"GcCalStatus", 0, 255, true,
         [](Knobs& k, double v) { k.gcCalStatus = static_cast<int>(v); }},
        {"GcAnswerShort", 0, 1, true, [](Knobs& k, double v) { k.gcAnswerShort = v != 0; }},
        {"DesenseCrcZero", 0, 1, true, [](Knobs& k, double v) { k.desenseCrcZero = v != 0; }},
        {"DesenseNoPath1", 0, 1, true, [](Knobs& k, double v) { k.desenseNoPath1 = v != 0; }},
        {"SmartCharEtmErrors", 0, 50, true,
         [](Knobs& k, double v) { k.smartCharEtmErrors = static_cast<int>(v); }},
        {"SmartCharPaErrors", 0, 50, true,
         [](Knobs& k, double v) { k.smartCharPaErrors = static_cast<int>(v); }},
        {"SmartCharGcErrors", 0, 50, true,
         [](Knobs& k, double v) { k.smartCharGcErrors = static_cast<int>(v); }},
        {"SmartCharInvalidBlank", -1, 1023, true,
         [](Knobs& k, double v) { k.smartCharInvalidBlank = static_cast<int>(v); }},
        {"SmartCharBadIndex", 0, 5, true,
         [](Knobs& k, double v) { k.smartCharBadIndex = static_cast<int>(v); }},
        {"SmartCharVpaErrors", 0, 50, true,
         [](Knobs& k, double v) { k.smartCharVpaErrors = static_cast<int>(v); }},
        {"SmartCharAptBlank", -1, 599, true,
         [](Knobs& k, double v) { k.smartCharAptBlank = static_cast<int>(v); }},
        {"SmartCharPaBlock", 0, 3, true,
         [](Knobs& k, double v) { k.smartCharPaBlock = static_cast<int>(v); }},
        {"SetEtFails", 0, 1, true, [](Knobs& k, double v) { k.setEtFails = v != 0; }},
        {"GetEtFails", 0, 1, true, [](Knobs& k, double v) { k.getEtFails = v != 0; }},
        {"GetEtShort", 0, 1, true, [](Knobs& k, double v) { k.getEtShort = v != 0; }},
        {"EtmResultStatus", 0, 255, true,
         [](Knobs& k, double v) { k.etmResultStatus = static_cast<int>(v); }},
        {"PaResultStatus", 0, 255, true,
         [](Knobs& k, double v) { k.paResultStatus = static_cast<int>(v); }},
        {"AptPaStatus", 0, 255, true,
         [](Knobs& k, double v) { k.aptPaStatus = static_cast<int>(v); }},
        {"EtResultSetPass", 0, 255, true,
         [](Knobs& k, double v) { k.etResultSetPass = static_cast<int>(v); }},
        {"PaCwSetErrorType", 0, 255, true,
         [](Knobs& k, double v) { k.paCwSetErrorType = static_cast<int>(v); }},
        {"PaCwNvramErrorType", 0, 255, true,
         [](Knobs& k, double v) { k.paCwNvramErrorType = static_cast<int>(v); }},
        {"Fr2SelfCalStatus", 0, 255, true,
         [](Knobs& k, double v) { k.fr2SelfCalStatus = static_cast<int>(v); }},
        {"Fr2DataLengthShort", 0, 1, true,
         [](Knobs& k, double v) { k.fr2DataLengthShort = v != 0; }},
        {"Fr2DpdCalFails", 0, 1, true, [](Knobs& k, double v) { k.fr2DpdCalFails = v != 0; }},
        {"Fr2DpdReadFails", 0, 1, true, [](Knobs& k, double v) { k.fr2DpdReadFails = v != 0; }},
        {"PatternRejectChunk", -1, 63, true,
         [](Knobs& k, double v) { k.patternRejectChunk = static_cast<int>(v); }},
        {"ResultTableShort", 0, 1, true, [](Knobs& k, double v) { k.resultTableShort = v != 0; }},
    };
    return rows;
}

}  // namespace

// Keys match exactly, case included. Knobs the section does not name keep their present values,
// and when a key comes twice the later value wins. The first bad pair ends the work with its key
// and text in error, which must point at a string; on success error is left as it was.
bool ApplyEtDpdSection(int handle, const std::vector<std::pair<std::string, std::string>>& section,
                       std::string* error) {
    Knobs knobs = KnobsOf(handle);
    for (const auto& [key, text] : section) {
        const KeyRow* found = nullptr;
        for (const KeyRow& row : Rows()) {
            if (key == row.key) {
                found = &row;
            }
        }
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so the end must be the end of the
        // text: "3 dB" is refused. Empty text would pass that test and read as 0, hence the
        // separate check for it.
        const bool number = !text.empty() && end != nullptr && *end == '\0';
        // Within the row before the whole test: a value past every integer (1e300, NaN) is
        // refused, never converted.
        const bool inRow =
            found != nullptr && number && value >= found->low && value <= found->high;
        // FetchFails = 0.5 lies within 0 to 1 but is refused here as not whole, while 1.0 is
        // taken. EvmNoisePct = 2.5 already fails its upper bound of 2. An unknown key arrives with
        // found null and is refused before found is read.
        if (!inRow || (found->whole && value != std::trunc(value))) {
            *error = "[EtDpd " + std::to_string(handle) + "] " + key + " = " + text;
            return false;
        }
        found->set(knobs, value);
    }
    SetKnobs(handle, knobs);
    return true;
}

}  // namespace etdpd
}  // namespace quorsim
