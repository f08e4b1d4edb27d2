#pragma once
// CMMRfCalTxInfoAgent: the Prf values of the extra power-detector points of the Tx PD gear
// extension (V9 interface), read once from the MRX calibration information and handed out
// only when their counts agree with what the MMRF capability announces.

#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

class CMMRfCalTxInfoAgent {
  public:
    CMMRfCalTxInfoAgent(IItemHandle& handle, uint32_t rat, uint32_t generationCode = 7)
        : m_handleId(handle.GetHandleId()),
          m_handle(handle),
          m_rat(rat),
          m_generationCode(generationCode) {}

    void QueryOnce();
    // False without the capability (nothing asked) or when the counts disagree.
    bool GetTxPdExtensionPrf(std::vector<uint16_t>* first, std::vector<uint16_t>* second);

  private:
    void GetMdTxCalInfoV9();

    uint32_t m_handleId;
    IItemHandle& m_handle;
    uint32_t m_rat;
    uint32_t m_generationCode;
    uint8_t m_queried = 0;
    std::vector<uint16_t> m_first;
    std::vector<uint16_t> m_second;
};

}  // namespace QUORCalibrationLibrary
