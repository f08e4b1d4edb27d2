#include "bench/nsft/lte_list_presetting.h"

#include "bench/model/per_handle_store.h"
#include "bench/model/text_format.h"
#include "quorsim/nsft_lte_presetting.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {
PerHandleStore<std::optional<Q::LteNsftListPreSetting>>& Presettings() {
    static PerHandleStore<std::optional<Q::LteNsftListPreSetting>> store;
    return store;
}
}  // namespace

std::optional<std::string> PresetLteList(int handle, const Q::LteNsftListPreSetting& s) {
    if (s.mode != 1) {
        return Format("LTE list presetting of mode %u", s.mode);
    }
    // A presetting naming neither duplex kind is taken: the list's own steps name each cell.
    Presettings().Set(handle, s);
    return std::nullopt;
}

std::optional<Q::LteNsftListPreSetting> LteListPresetting(int handle) {
    return Presettings().Get(handle);
}

namespace nsft {
std::optional<Q::LteNsftListPreSetting> LteListPresettingOf(int handle) {
    return LteListPresetting(handle);
}
void ClearLteListPresetting(int handle) {
    Presettings().Set(handle, std::nullopt);
}
}  // namespace nsft

}  // namespace quorsim
