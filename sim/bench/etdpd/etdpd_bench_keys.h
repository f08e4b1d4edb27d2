#pragma once
// The bench file's [EtDpd n] section: the noise and failure knobs of handle n, one row per key
// with its range.

#include <string>
#include <utility>
#include <vector>

namespace quorsim {
namespace etdpd {

bool ApplyEtDpdSection(int handle, const std::vector<std::pair<std::string, std::string>>& section,
                       std::string* error);

}  // namespace etdpd
}  // namespace quorsim
