#include "bench/etdpd/pa_upper_levels.h"

#include <algorithm>

namespace quorsim {
namespace etdpd {

bool IsUpperLevel(std::size_t level) {
    return level >= static_cast<std::size_t>(kLuts) && level < static_cast<std::size_t>(kPaLevels);
}

int UpperRegisterOf(const RouteTruth& truth, std::size_t level, std::uint16_t address) {
    if (!IsUpperLevel(level) || address == 0) {
        return -1;
    }
    const auto& row = truth.upperLevelAddr[level - kLuts];
    const auto* found = std::find(std::begin(row), std::end(row), address);
    return found == std::end(row) ? -1 : static_cast<int>(found - std::begin(row));
}

PaWords UpperAddresses(const RouteTruth& truth, std::size_t level) {
    PaWords addresses{};
    if (IsUpperLevel(level)) {
        std::copy(std::begin(truth.upperLevelAddr[level - kLuts]),
                  std::end(truth.upperLevelAddr[level - kLuts]), addresses.begin());
    }
    return addresses;
}

PaWords UpperWordsAt(const RouteTruth& truth, const HeldRoute& held, int subBand,
                     std::size_t level) {
    PaWords words{};
    if (!IsUpperLevel(level) || subBand < 0 || subBand >= kSubBands) {
        return words;
    }
    const std::size_t u = level - kLuts;
    if (held.upperWritten[subBand][u]) {
        return held.upperWords[subBand][u];
    }
    std::copy(std::begin(truth.upperLevelWords[u]), std::end(truth.upperLevelWords[u]),
              words.begin());
    return words;
}

}  // namespace etdpd
}  // namespace quorsim
