#pragma once
// One route's PA and supply as a value: what the route holds (delays, GC codes, VPA, PA-bias
// code word, ETM candidate) and the readings its truth gives for a transmission at that state
// (quorsim/etdpd.h has the formulas). No bench, no noise: the stand-ins add both.

#include <array>
#include <cstdint>
#include <optional>

#include "quorsim/etdpd.h"

namespace quorsim {
namespace etdpd {

using PaWords = std::array<std::uint16_t, kPaRegisters>;

// The APT supply a route runs once the phone holds Tx tuning data for it: gear g of `gears` is
// the gear of the output power prfDbm[g] and feeds the PA vpaV[g].
struct AptSupply {
    int gears = 0;
    double prfDbm[kAptGears] = {};
    double vpaV[kAptGears] = {};
};

struct HeldRoute {
    int delay[kSubBands][kLuts][kRbCases] = {};
    int gc[kSubBands][kLuts] = {};
    double vpa[kLuts] = {};  // the supply of each ET LUT
    // The floor of each ET LUT's supply, once an ET start named one.
    std::optional<double> vpaMin[kLuts];
    // Set by the Tx tuning data: the route runs its gears' supplies instead of the ET LUTs'
    // until an ET supply is set again.
    std::optional<AptSupply> apt;
    std::uint32_t biasCodeWord = kDefaultBiasCodeWord;
    int etm = 0;
    // The PA registers' words a PA-blank write set per (sub-band, LUT), in force over the
    // route's code word there until the route's code word is set again.
    bool blankWritten[kSubBands][kLuts] = {};
    PaWords blankWords[kSubBands][kLuts] = {};
    // The words a PA-blank write set on the levels above the ET LUTs, per (sub-band, level).
    bool upperWritten[kSubBands][kPaLevels - kLuts] = {};
    PaWords upperWords[kSubBands][kPaLevels - kLuts] = {};

    // A route-wide PA-bias setting: every sub-band and LUT runs this code word.
    void HoldCodeWord(std::uint32_t codeWord);
    // An ET supply of a LUT: the route leaves APT.
    void HoldEtVpa(int lut, double volts);
};

// The words the PA's registers hold at (s, l): a PA-blank write's, else the route's code word
// with the tail words of the candidate it is (zeros for a word that is none).
PaWords PaWordsAt(const RouteTruth& truth, const HeldRoute& held, int s, int l);
// The bias candidate the PA runs at (s, l): the one whose words those are; nullptr for none.
const BiasCandidate* BiasAt(const RouteTruth& truth, const HeldRoute& held, int s, int l);

// The state a phone starts from on a route.
HeldRoute InitialHeld(const RouteTruth& truth);

// The sub-band whose centre is nearest the frequency (the lower one on a tie).
int SubBandOf(const RouteTruth& truth, std::uint32_t ulKhz);
// LUT 0 at 20 dBm and above, LUT 1 below.
int LutOf(double powerDbm);
// The APT gear whose Prf is nearest the power (the lower gear on a tie).
int GearOf(const AptSupply& apt, double powerDbm);
// The supply the PA runs at that output power: its APT gear's, else its ET LUT's.
double SupplyVpa(const HeldRoute& held, double powerDbm);
// The power the PA puts out: the sum of the carriers'.
double PaPowerDbm(const Transmission& tx);
// The RB case whose RB count the transmission uses; 0 when none does.
int RbCaseOf(const RouteTruth& truth, std::uint16_t rbs);
// The RB case a delay command's case index names (its delayCaseIds entry); -1 for none.
int DelayCaseOf(const RouteTruth& truth, std::uint16_t caseId);
// -1 when the route has no such sub-band frequency.
int SubBandOfExact(const RouteTruth& truth, std::uint32_t subBandKhz);

Readings EvaluateRoute(const RouteTruth& truth, const HeldRoute& held, const Transmission& tx);

}  // namespace etdpd
}  // namespace quorsim
