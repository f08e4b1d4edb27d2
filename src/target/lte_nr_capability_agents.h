#pragma once
// The LTE and NR capability agents. Each asks the phone once for its RF capability and the
// carrier-aggregation configuration its interface generation has: the CA area for LTE
// generations 1 to 4 (generation 3 without the extended route table converted from its older
// layout), the V7 tables for LTE generation 5 and NR generation 1.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "handle_view/item_handle_view.h"
#include "handle_view/target_information.h"
#include "target/capability_agent.h"
#include "target/mmrf_rf_capability_tables.h"

namespace QUORCalibrationLibrary {

// LTE calibration item positions read by the target layer.
inline constexpr size_t kLteItemCaSupport = 12;
inline constexpr size_t kLteItemCaConfigTableExtendRoute = 50;

// The LTE interface generation of a capability record: the generation item's value when it is
// valid, else 1 when CA is supported, else 0.
uint32_t GetLteGeneration(const S_LTE_UE_CAPABILITY& capability);
// The NR interface generation: the generation item's value when valid, else 0.
uint32_t GetNrGeneration(const S_NR_UE_CAPABILITY& capability);

// Converts the older generation-3 CA layout (13,312 bytes) into the CA area (60,984 bytes).
void ConvertOlderCaLayout(const uint8_t* older, uint8_t* area);

// Loads the V7 CA configuration of a RAT (0 LTE, 1 NR) into the tables, in the form the MMRF
// block names (dynamic, fixed or extended fixed). Counts the phone reports beyond the room of
// a fixed record are clamped to it, with a warning. True when the last data command succeeded.
bool GetRfCaV7Config(uint32_t handleId, const S_MMRF_UE_CAPABILITY& mmrf, uint32_t rat,
                     MmrfRfCapabilityTables* tables);

class CQuorCalLibLteCapabilityAgent {
  public:
    CQuorCalLibLteCapabilityAgent(uint32_t handleId, IItemHandle& handle);
    // Queries once; throws 4001 (RAT LTE) once when the query fails.
    const S_LTE_UE_CAPABILITY_RECORD& GetLteUeCapability();
    // The record as it stands, without a query.
    const S_LTE_UE_CAPABILITY_RECORD& Record() const { return *m_record; }

  private:
    MmrfRfCapabilityTables m_tables;
    std::unique_ptr<S_LTE_UE_CAPABILITY_RECORD> m_record;
    CapabilityAgent<bool> m_agent;
};

class CQuorCalLibNrCapabilityAgent {
  public:
    CQuorCalLibNrCapabilityAgent(uint32_t handleId, IItemHandle& handle);
    const S_NR_UE_CAPABILITY_RECORD& GetNrUeCapability();
    const S_NR_UE_CAPABILITY_RECORD& Record() const { return m_record; }

  private:
    MmrfRfCapabilityTables m_tables;
    S_NR_UE_CAPABILITY_RECORD m_record{};
    CapabilityAgent<bool> m_agent;
};

}  // namespace QUORCalibrationLibrary
