#pragma once
// The NR FR2 result lines both tests print: the four fixed-width printers of one
// measurement's items, the seven TX checks of a power step and the RX items judged by the
// polarisation a report holds. A value on its limit passes; a value that is not a number
// (nothing measured) fails, as a reading no comparison can prove in range.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "nsft/nr_fr2/nr_fr2_nsft_records.h"

namespace QUORCalibrationLibrary {

// The formatted text, or empty when the 10,000-byte line buffer cannot hold it or the format
// fails.
std::string Fr2Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The modulation name of an MCS mode (0 DFT-s-BPSK to 8 DFT-s-256QAM); "Unknown" past them.
const char* Fr2ModulationName(uint8_t mcs);

class Fr2LinePrinter {
  public:
    Fr2LinePrinter(const std::string& prefix, std::vector<std::string>& lines)
        : m_prefix(prefix), m_lines(lines) {}

    bool PrintCheckResult(const char* item, const char* unit, double value, double upper,
                          double lower) {
        // Nothing measured (NaN) fails: no comparison could fail it, so it would read as a pass.
        const bool pass = std::isfinite(value) && !(value > upper || value < lower);
        Add(Fr2Format("%-145s %10.3f [%10.3f, %10.3f]%-5s %s", Name(item).c_str(), value, lower,
                      upper, unit, pass ? "PASS" : "FAIL"));
        return pass;
    }
    bool PrintCheckResultUpperBound(const char* item, const char* unit, double value,
                                    double upper) {
        const bool pass = std::isfinite(value) && !(value > upper);
        Add(Fr2Format("%-145s %10.3f [%10s, %10.3f]%-5s %s", Name(item).c_str(), value, "NAN",
                      upper, unit, pass ? "PASS" : "FAIL"));
        return pass;
    }
    void PrintNoCheckResult(const char* item, const char* unit, double value) {
        Add(Fr2Format("%-145s %10.3f [%10s, %10s]%-5s %s", Name(item).c_str(), value, "NAN", "NAN",
                      unit, "NoCheck"));
    }
    void PrintNoCheckText(const char* item, const char* unit, const char* text) {
        Add(Fr2Format("%-145s %s [%10s, %10s]%-5s %s", Name(item).c_str(), text, "NAN", "NAN", unit,
                      "NoCheck"));
    }

  private:
    std::string Name(const char* item) const { return m_prefix + item; }
    // A failed format writes nothing.
    void Add(std::string line) {
        if (!line.empty()) {
            m_lines.push_back(std::move(line));
        }
    }
    const std::string& m_prefix;
    std::vector<std::string>& m_lines;
};

// The TX checks of one measurement: each runs only when its flag in the step is set, prints
// its lines and answers true when none of its checked lines failed (a check that does not run
// passes).
bool CheckTxPower(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r);
bool CheckTxModulation(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                       const Fr2ModulationCriteria& m);
bool CheckTxIqImbalance(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                        const Fr2ModulationCriteria& m);
bool CheckTxLeakage(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                    const Fr2ModulationCriteria& m);
bool CheckTxAclr(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                 const Fr2TxCheckCriteria& c);
bool CheckTxSem(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                const Fr2TxCheckCriteria& c);
bool CheckTxFlatness(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                     const Fr2TxCheckCriteria& c);
// The seven TX checks of a power step, all run; true when none failed.
bool Fr2TxChecks(Fr2LinePrinter& p, const Fr2TxPowerStep& step, const NrFr2TradTxResult& r,
                 const Fr2TxCheckCriteria& c);
// Judges the side `polar` names (0 V, 1 H) and prints the other, or both for another value.
bool Fr2JudgeByPolar(Fr2LinePrinter& p, uint32_t polar, const char* const names[2],
                     const char* unit, const double values[2], double upper, double lower);

}  // namespace QUORCalibrationLibrary
