#pragma once
// A handle over a simulated V8 ("Dorn") or V9 ("Elva") phone. The target information is the
// target layer's own, except that the LTE record is read from the stand-in's LTE capability
// profile and the NR generation is set by the test: the per-RAT capability agents are not
// part of this layer's tests.

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "quorsim/capability_records.h"
#include "quorsim/dynamic.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace target_testing {

inline uint32_t g_nrGenerationWord = 0;
// The NR Rx SFFT version word (calibration item 17) the target information answers.
inline uint32_t g_nrRxSfftVersionWord = 0;
// The NR dpd_support_info and et_support_info words (calibration items 5 and 6).
inline uint32_t g_nrDpdSupportWord = 0;
inline uint32_t g_nrEtSupportWord = 0;

// The NR generation the target information answers, and the NR capability record the phone
// answers its own query with: generation, and the calibration items given (the MMRF words
// stay as they are).
inline void UseNrGeneration(int id, uint32_t generation,
                            const std::map<std::size_t, uint32_t>& items = {}) {
    g_nrGenerationWord = quorsim::capability::Capable(generation);
    const auto mmrf = quorsim::capability::Profile(id).mmrf;
    quorsim::capability::NrPhone nr;
    nr.generation = generation;
    nr.calibrationItems = items;
    quorsim::capability::Describe(id, nr);
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(id);
    profile.mmrf = mmrf;
    quorsim::capability::SetProfile(id, profile);
}

class ProfileTargetInformation : public CQuorTargetInformation {
  public:
    explicit ProfileTargetInformation(IItemHandle& handle)
        : CQuorTargetInformation(handle),
          m_id(static_cast<int>(handle.GetHandleId())),
          m_record(std::make_unique<S_LTE_UE_CAPABILITY_RECORD>()) {}

    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override {
        const auto words = quorsim::capability::Profile(m_id).lte;
        std::memcpy(&m_record->capability, words.data(), sizeof m_record->capability);
        return m_record.get();
    }
    void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) override {
        *record = S_NR_UE_CAPABILITY_RECORD{};
        record->capability.calibrationItems[kNrItemGenerationVersion] = g_nrGenerationWord;
        record->capability.calibrationItems[17] = g_nrRxSfftVersionWord;
        record->capability.calibrationItems[5] = g_nrDpdSupportWord;
        record->capability.calibrationItems[6] = g_nrEtSupportWord;
    }

  private:
    int m_id;
    std::unique_ptr<S_LTE_UE_CAPABILITY_RECORD> m_record;
};

inline std::unique_ptr<ITargetInformation> BuildProfileTargetInformation(IItemHandle& handle) {
    return std::make_unique<ProfileTargetInformation>(handle);
}

class DynamicPhoneTest : public TargetLayerTest {
  protected:
    explicit DynamicPhoneTest(uint32_t id = 5) : TargetLayerTest(id) {}
    void SetUp() override {
        TargetLayerTest::SetUp();
        g_nrGenerationWord = 0;
        g_nrRxSfftVersionWord = 0;
        g_nrDpdSupportWord = 0;
        g_nrEtSupportWord = 0;
        factory_->Use(&BuildProfileTargetInformation);
        handle_->ResetTargetInfo();
    }
    IItemHandle& Handle() { return *handle_; }
    void Edit(const std::function<void(quorsim::dynamic::DynamicProfile&)>& change) {
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        change(profile);
        quorsim::dynamic::SetProfile(Id(), profile);
    }
};

}  // namespace target_testing
}  // namespace QUORCalibrationLibrary
