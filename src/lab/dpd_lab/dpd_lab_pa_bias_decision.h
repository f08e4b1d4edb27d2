#pragma once
// The rules of the DPD lab PA-bias sweep and its decision, as values: where a sub-band
// frequency is measured (fitted into the band, then onto the NR raster), which test case
// qualifies under a determine mode, and which case of a code word is marked best.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace dpd_lab {

// A frequency in kHz above 3 GHz put on the 3 kHz multiple at or below it: in steps of 5 kHz
// up to 24.25 GHz, of 20 kHz above it up to 100 GHz; lower frequencies stay.
uint32_t ConvertPaBiasFreq(uint32_t khz);

// A sub-band frequency moved inside the band's uplink [lowKhz, highKhz] so that a channel of
// `bwMhz` fits: past the top it sits half the whole-MHz bandwidth below the top, past the
// bottom half above it (1.4 MHz counts as 1 MHz there).
uint32_t FitIntoBand(uint32_t khz, double bwMhz, double lowKhz, double highKhz);

// What the decision reads of one measured test case.
struct CaseVerdict {
    bool aclrPass = false;
    bool utraPass = false;
    bool evmPass = false;
    bool semPass = false;
};
// Mode 0 takes every case, 1 and 2 need ACLR and UTRA1, 3 and 4 also EVM and SEM; any other
// mode takes none.
bool Qualifies(int8_t determineMode, const CaseVerdict& verdict);

// The chosen case of one code word: (VCC index, test index); (0, 0) before any case was seen,
// (9999, 9999) when the first case did not qualify and no later one did.
struct OptChoice {
    uint16_t vccIdx = 0;
    uint32_t testIdx = 0;
    bool operator==(const OptChoice& o) const { return vccIdx == o.vccIdx && testIdx == o.testIdx; }
};
inline constexpr OptChoice kNoOptChoice{9999, 9999};

// Walks the cases of a code word in the sweep's order (VCC, bandwidth case, pattern): the
// first case sets the choice to itself or to none, any later qualifying case with an ACLR worst
// value below 0 replaces it.
class OptChooser {
  public:
    void See(uint16_t vccIdx, uint32_t bwCase, uint32_t patternIdx, uint32_t testIdx,
             bool qualifies, double aclrWorst);
    const OptChoice& Choice() const { return m_choice; }

  private:
    OptChoice m_choice{};
};

// "0.9V,3.4V,..." as volts: exactly six tokens, each a number followed by one unit letter;
// nullopt otherwise.
std::optional<std::vector<double>> ParseDc2dcLevels(const std::string& text);

}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
