#pragma once
// The lab PA-bias code words as the ET lab PA-bias item steps through them: how many a route
// and front-end bandwidth has, their five bias values, and setting one code-word index on the
// phone (or resetting it). The item is handed a maker that reads the RAT's ET bias setting
// and answers the step that builds them, which the item takes once its voltage settings are
// read; the lab PA-bias processor of the DPD lab room fills it in, so this room never names
// that one.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

class ILabPaBiasCodeWords {
  public:
    virtual ~ILabPaBiasCodeWords() = default;
    // The largest code-word count over every route and FE-BW.
    virtual uint16_t TotalCodeWords() const = 0;
    virtual uint16_t CodeWordCount(uint32_t routeIdx, uint32_t febwIdx) const = 0;
    // The five bias values of a code word; all zero beyond the pair's count.
    virtual std::array<uint32_t, 5> CodeWord(uint32_t routeIdx, uint32_t febwIdx,
                                             uint32_t cwIdx) const = 0;
    // Sends code word `cwIdx` to every route and FE-BW that has more than `cwIdx` of them.
    virtual void SetPaBias(uint8_t ratField, uint16_t cwIdx) = 0;
    virtual void ResetPaBias(uint32_t ratField) = 0;
};

// What the maker reads the bias setting for: the handle's CFG, the item's status (refusals
// and phone failures are thrown on it) and the RAT's manual comp routes in list order.
struct LabPaBiasRequest {
    IItemHandle* handle = nullptr;
    uint32_t handleId = 0;
    CQuorErrorStatus* status = nullptr;
    const char* ratName = "LTE";  // the keys' and section's "%s"
    uint8_t ratSel = 0;           // 0 LTE, 1 NR: named in each route's log line
    uint16_t routeCount = 0;
    const uint16_t* routes = nullptr;  // 100 entries
};

using LabPaBiasCodeWordsBuild = std::function<std::unique_ptr<ILabPaBiasCodeWords>()>;
using LabPaBiasCodeWordsMaker = std::function<LabPaBiasCodeWordsBuild(const LabPaBiasRequest&)>;

}  // namespace QUORCalibrationLibrary
