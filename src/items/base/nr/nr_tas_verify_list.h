#pragma once
// CNrTasVerifyList: the NR TAS test cases the phone can verify, copied from the handle's TAS
// verify list when built (narrowed to the bands of the filter when one is given).

#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "items/base/target_mode_commands.h"

namespace QUORCalibrationLibrary {

class CNrTasVerifyList {
  public:
    CNrTasVerifyList(IItemHandle* owner, const std::vector<uint16_t>* bandFilter)
        : m_list(CopyTasVerifyList(*owner, 1, bandFilter)) {}

    const std::vector<MMTST_TAS_VERIFY_INFO_T>& Entries() const { return m_list; }

  private:
    std::vector<MMTST_TAS_VERIFY_INFO_T> m_list;
};

}  // namespace QUORCalibrationLibrary
