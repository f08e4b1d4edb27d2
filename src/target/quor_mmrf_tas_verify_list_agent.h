#pragma once
// CQuorMMRfTasVerifyListAgent: the TAS test cases a phone can verify, per RAT, behind the
// handle's GetTasVerifyList. Phones of the newest generation with ATC version 2 build the
// asked RAT's list from the ATC information per band on every call (their command failures
// throw 4001); older phones with the V7 list query read all six lists once, for the RAT of
// the first call, and the answer serves every later call (failures are only logged).

#include <cstdint>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CQuorMMRfTasVerifyListAgent {
  public:
    explicit CQuorMMRfTasVerifyListAgent(IItemHandle& handle)
        : m_handleId(handle.GetHandleId()), m_handle(handle) {}

    // The handle's question: a copy of the whole record after the path the phone supports.
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t rat, const std::vector<uint16_t>* bands);

    void GetTasVerifyListByATC(const S_MMRF_UE_CAPABILITY& capability,
                               MMTST_TAS_VERIFY_LIST_T* list, uint32_t rat,
                               const std::vector<uint16_t>* bands);
    void GetTasVerifyListV7(const S_MMRF_UE_CAPABILITY& capability, MMTST_TAS_VERIFY_LIST_T* list,
                            uint32_t rat);
    void RunGetTasVerifyListCmd(MMTST_TAS_VERIFY_LIST_T* list, uint32_t rat);

  private:
    // One direction's ATC pass over the bands (0 Tx, 2 Rx).
    void AtcPass(uint32_t rat, uint32_t direction, const std::vector<MMTST_TRX_BAND_INFO_T>& bands,
                 const std::vector<uint16_t>* filter, bool nonCaCidOnly,
                 std::vector<MMTST_TAS_VERIFY_INFO_T>* target);

    uint8_t m_queried = 0;
    uint32_t m_handleId;
    IItemHandle& m_handle;
    MMTST_TAS_VERIFY_LIST_T m_list;
};

}  // namespace QUORCalibrationLibrary
