#pragma once
// CMmrfLabPaBiasProcessorV7: the PA-bias side of a lab PA-bias tuning, shared by the DPD and
// the ET lab items. It turns the per-route sweep of the five PA-bias groups into code-word
// lists per (route, front-end bandwidth), asks the phone for its tuning frequencies and keeps
// the first record of each (route, bandwidth boundary), and sets one code-word index on the
// phone at a time until it is reset.
//
// Calling order: construct, CalculatePaBiasCodeWord, GetPaBiasTuningFrequency (DPD), then
// SetPaBias per code-word index and ResetPaBias when the sweep is over. A phone command that
// fails is logged with its text and thrown as 4001; a confirm whose pass flag is 0 (set and
// frequency query) or a record count beyond the buffer as 4005, each before anything it
// answered is kept; a sweep that cannot be enumerated as 1002. Thrown errors carry RAT
// "General", item "Tuning", mode "APT".

#include <cstdint>
#include <vector>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "lab/dpd_lab/lab_pa_bias_code_words.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kLabPaBiasRoutes = 100;
inline constexpr int kLabFeBandwidths = 3;
// The front-end bandwidth boundaries of FE bandwidth index 0, 1 and 2.
inline constexpr uint32_t kFeBwBoundaryKhz[kLabFeBandwidths] = {20000, 60000, 100000};

// The operation modes the callers name in every PA-bias entry.
inline constexpr uint16_t kPaBiasOpModeApt = 0;
inline constexpr uint16_t kPaBiasOpModeDpd = 1;
inline constexpr uint16_t kPaBiasOpModeEt = 2;

// The sweep handed to the constructor: per route, FE bandwidth and group.
struct PaBiasSetting {
    uint8_t paBiasStart[kLabPaBiasRoutes][kLabFeBandwidths][kPaBiasGroups];
    uint8_t paBiasStop[kLabPaBiasRoutes][kLabFeBandwidths][kPaBiasGroups];
    uint8_t paBiasStep[kLabPaBiasRoutes][kLabFeBandwidths][kPaBiasGroups];
};
static_assert(sizeof(PaBiasSetting) == 4500, "the PA-bias setting is 4,500 bytes");

struct PaBiasCodeWordList {
    std::vector<PaBiasCodeWord> paBiasCw;
    uint16_t paBiasCwNum = 0;
};

using PaBiasFreqInfo = MmrfPaBiasFreqInfo;

class CMmrfLabPaBiasProcessorV7 {
  public:
    // Copies the routes (the first `routeCount` are used, at most 100) and the setting;
    // nothing is sent to the phone.
    CMmrfLabPaBiasProcessorV7(IItemHandle* handle, uint32_t handleId, uint16_t opMode,
                              uint16_t routeCount, const uint16_t (&routes)[kLabPaBiasRoutes],
                              const PaBiasSetting& setting);
    virtual ~CMmrfLabPaBiasProcessorV7();

    CMmrfLabPaBiasProcessorV7(const CMmrfLabPaBiasProcessorV7&) = delete;
    CMmrfLabPaBiasProcessorV7& operator=(const CMmrfLabPaBiasProcessorV7&) = delete;

    void CalculatePaBiasCodeWord();
    // `rat` goes to the phone as it is (the DPD items: 16 LTE, 32 NR).
    void GetPaBiasTuningFrequency(uint32_t rat);
    void InitialFrequencyInfo();
    void FilterPaBiasTuningFrequency();
    void SetPaBias(uint8_t rat, uint16_t cwIdx);
    void ResetPaBias(uint32_t rat);

    uint16_t GetTotalPaBiasCodeWordNum() const { return m_totalPaBiasCodeWordNum; }
    uint16_t GetPaBiasCodeWordNum(uint32_t routeIdx, uint32_t febwIdx) const;
    const PaBiasFreqInfo* GetPaBiasFreqUse(uint32_t routeIdx, uint32_t febwIdx) const;
    const PaBiasCodeWord* GetPaBiasCodeWord(uint32_t routeIdx, uint32_t febwIdx,
                                            uint32_t cwIdx) const;
    // The phone's records of the last frequency query, in its order.
    const std::vector<PaBiasFreqInfo>& GetPaBiasFreqAll() const { return m_paBiasFreqAll; }

  private:
    [[noreturn]] void Fail(int32_t code, const char* detail);
    void CheckPair(uint32_t routeIdx, uint32_t febwIdx) const;

    CQuorErrorStatus m_errorStatus;
    CQuorInfoStatus m_infoStatus;
    IItemHandle* m_handle;
    uint32_t m_handleId;
    uint16_t m_routeNum;
    uint16_t m_totalPaBiasCodeWordNum = 0;
    PaBiasSetting m_paBiasSetting;
    PaBiasCodeWordList m_paBiasCodeWord[kLabPaBiasRoutes][kLabFeBandwidths];
    uint16_t m_route[kLabPaBiasRoutes];
    uint32_t m_paBiasFreqAllNum = 0;
    std::vector<PaBiasFreqInfo> m_paBiasFreqAll;
    std::vector<PaBiasFreqInfo> m_paBiasFreqUse;  // route count x 3
    uint16_t m_opMode;
};

}  // namespace QUORCalibrationLibrary
