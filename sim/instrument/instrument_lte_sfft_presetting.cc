// Instrument library stand-in: the LTE list-mode presetting (quorsim/nsft_lte_presetting.h).

#include "bench/model/text_format.h"
#include "bench/nsft/lte_list_presetting.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

// Checks an LTE list presetting and passes it to PresetLteList, which either accepts it or returns
// the reason for refusing it. The mode and band counts are formatted for the call check first, and
// a null setting is refused only after that check.
int VANTIX_LTE_NSFT_ListMode_V2_PreSetting_r(int handleId, const LteNsftListPreSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("mode=%u fdd=%u tdd=%u", setting->mode,
                                 setting->fddBandsInTestCases, setting->tddBandsInTestCases);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null LTE list presetting");
    }
    // The reason text becomes the handle's invalid-argument message, so the limits themselves
    // belong in PresetLteList.
    if (auto refused = quorsim::PresetLteList(handleId, *setting)) {
        return quorsim::RefuseInvalidArgument(handleId, refused->c_str());
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
