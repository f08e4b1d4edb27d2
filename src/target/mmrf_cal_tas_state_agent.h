#pragma once
// CMMRfCalTasStateAgent: the antenna items each TAS state uses, asked of V9-interface phones
// for the states a TAS calibration needs. Each state is asked at most once per agent (also
// when the phone did not answer it); the answers are kept as one container per state:
// key 0 the state (u16), key 1 the first byte of each antenna item (list of u8), key 2 per
// item {byte 1} for Tx states, {byte 1, byte 3} for Rx states (list of lists of u8).

#include <cstdint>
#include <memory>
#include <vector>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"
#include "target/arbitrary_data_container.h"

namespace QUORCalibrationLibrary {

class CMMRfCalTasStateAgent {
  public:
    using StateList = std::vector<std::unique_ptr<ArbitraryDataContainer>>;

    CMMRfCalTasStateAgent(IItemHandle& handle, uint32_t rat, uint32_t generationCode)
        : m_handleId(handle.GetHandleId()), m_rat(rat), m_generationCode(generationCode) {}

    // Both lists sorted ascending. Throws CQuorErrorStatus 4001 when a request fails; the
    // states of that call are then not marked as asked.
    void QueryTasStateInfo(const std::vector<uint16_t>& txStates,
                           const std::vector<uint16_t>& rxStates);

    const StateList& TxStateInfo() const { return m_txInfo; }
    const StateList& RxStateInfo() const { return m_rxInfo; }

  private:
    void SendQueryRequests(const std::vector<uint16_t>& tx, const std::vector<uint16_t>& rx);
    void ExecuteQueryCmdV9(const MMRfTestCmd_QueryAntInfoReq& request);

    uint32_t m_handleId;
    uint32_t m_rat;
    uint32_t m_generationCode;
    std::vector<uint16_t> m_queriedTx;
    std::vector<uint16_t> m_queriedRx;
    StateList m_txInfo;
    StateList m_rxInfo;
};

}  // namespace QUORCalibrationLibrary
