#include "items/c2k/mmc2k_cap_id_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint16_t kDefaultInitDac = 4096;
constexpr int16_t kDefaultSlopeInv = 1024;

}  // namespace

CMMC2kCapIdClass::CMMC2kCapIdClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner),
      IMmrfAfcInterface(owner),
      CMMC2kAfcClass(owner, handleId, mostDerived) {}

CMMC2kCapIdClass::~CMMC2kCapIdClass() = default;

void CMMC2kCapIdClass::WriteCapIdByInput(uint32_t capId) {
    Log(HandleId(), "CMMC2kCapIdClass::WriteCapIdByInput(), CAP Id=%d", static_cast<int>(capId));
    SetAfcData(MmC2kAfcData{kDefaultInitDac, kDefaultSlopeInv, static_cast<uint16_t>(capId)});
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        if (IsMmrfMode()) {
            CheckCalibrationDataWritten(HandleId(), WriteCapId(*file, static_cast<int32_t>(capId)),
                                        "MMRF AFC control");
        } else {
            CheckCalibrationDataWritten(
                HandleId(),
                file->WriteInteger("C2K AFC control", "CapId", static_cast<int32_t>(capId)),
                "C2K AFC control");
        }
    }
    WriteNvram();
}

}  // namespace QUORCalibrationLibrary
