/*
 * Pure functions turn configuration values, segment letters and raw counters into the numbers the
 * WCDMA step and HSPA tests work with. They share no state, so they can be called in any order.
 * Input outside a rule's range yields an empty optional, a default value or a capped count, and
 * callers must test the optionals before using them.
 */
#include "nsft/legacy/wcdma/wcdma_nsft_rules.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>

namespace QUORCalibrationLibrary {

bool WcdmaNsftTextFlag(const std::string& value) {
    return value.find('Y') != std::string::npos;
}

uint8_t WcdmaIlpcStepCode(char letter) {
    switch (letter) {
        case 'D':
        case 'E':
        case 'F':
            return 1;
        case 'G':
        case 'H':
            return 2;
        default:
            return 0;
    }
}

bool IsMeasuredIlpcLetter(char letter) {
    return letter >= 'A' && letter <= 'H' && letter != 'D';
}

size_t IlpcPositions(const std::string& segments) {
    return std::min(segments.size(), kWcdmaNsftIlpcSegments);
}

uint32_t IlpcReadablePowers(const WcdmaNsftIlpcSegment& segment) {
    return std::min<uint32_t>(segment.powerCount, kWcdmaNsftIlpcMaxPowers);
}

std::optional<int8_t> PrachPreambleInitialDbm(const WcdmaNsftLimits& limits) {
    const double power =
        (limits.prachConstantDb + limits.prachCpichDbm + limits.prachInterferenceDbm) -
        (limits.prachCpichOffsetDb + limits.prachCellDbm);
    const double truncated = std::trunc(power);
    // The range test must precede the cast, since converting a double that does not fit int8_t is
    // undefined. It looks at the truncated value, so 127.9 becomes 127 and fits, while 128.0 gives
    // nothing, as do NaN and infinity.
    if (!std::isfinite(truncated) || truncated < std::numeric_limits<int8_t>::min() ||
        truncated > std::numeric_limits<int8_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int8_t>(truncated);
}

std::optional<double> PhoneBerPct(const WcdmaNsftBerCount& count) {
    if (count.valid == 0 || count.bits < kWcdmaPhoneBerMinBits) {
        return std::nullopt;
    }
    return static_cast<double>(count.errorBits) / static_cast<double>(count.bits) * 100.0;
}

std::string WcdmaBerItemName(double levelDbm) {
    std::ostringstream name;
    name << "BER[" << levelDbm << "]";
    return name.str();
}

HspaSubTestGains HspaGainsOf(bool hsupa, uint32_t subTest) {
    struct Row {
        uint8_t betaC, betaD;
        uint32_t code;
    };
    static constexpr Row kHsdpa[] = {{2, 15, 5}, {12, 15, 5}, {15, 8, 5}, {15, 4, 5}};
    static constexpr Row kHsupa[] = {
        {11, 15, 7}, {6, 15, 15}, {15, 9, 8}, {2, 15, 19}, {15, 15, 13}};
    HspaSubTestGains gains;
    const size_t rows = hsupa ? std::size(kHsupa) : std::size(kHsdpa);
    if (!hsupa && subTest == 5) {
        gains.allowed = false;
        return gains;
    }
    // Sub-tests count from 1, so the row is subTest - 1: HSUPA sub-test 3 takes betaC 15, betaD 9
    // and code 8. Sub-test 0 fails the check and keeps the defaults.
    if (subTest >= 1 && subTest <= rows) {
        const Row& row = hsupa ? kHsupa[subTest - 1] : kHsdpa[subTest - 1];
        gains.betaC = row.betaC;
        gains.betaD = row.betaD;
        gains.testerCode = row.code;
    }
    return gains;
}

}  // namespace QUORCalibrationLibrary
