#include "items/base/c2k/c2k_crystal_share_table.h"

#include <memory>

#include "handle_view/target_helper_store.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kRunMark[] = "C2kCrystalShareRun";

C2kCrystalShareRecord g_shareTable[kC2kCrystalShareEntries] = {};

// Kept with the run's target information, which a new run starts without.
class ShareRunMark : public TargetHelperStore::Helper {};

}  // namespace

C2kCrystalShareRecord* C2kCrystalShareEntry(uint32_t handleId) {
    return handleId < kC2kCrystalShareEntries ? &g_shareTable[handleId] : nullptr;
}

C2kCrystalShareRecord* C2kCrystalShareEntryOfRun(IItemHandle& owner, uint32_t handleId) {
    C2kCrystalShareRecord* entry = C2kCrystalShareEntry(handleId);
    if (entry == nullptr) {
        return nullptr;
    }
    TargetHelperStore& helpers = owner.GetTargetHelpers();
    if (helpers.Find<ShareRunMark>(kRunMark) == nullptr) {
        *entry = C2kCrystalShareRecord{};
        helpers.Keep(kRunMark, std::make_unique<ShareRunMark>());
    }
    return entry;
}

}  // namespace QUORCalibrationLibrary
