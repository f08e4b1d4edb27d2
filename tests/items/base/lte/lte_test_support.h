#pragma once
// A phone described by the test for the LTE bases: its LTE capability words and CA area are
// written directly; commands go to the simulated bench. A probe calibration item reads its
// bands from the test's CFG file.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/base/lte/lte_calibration_interface.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"
#include "quorsim/lte_nr_modes.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

using mmrf_testing::Capable;

class ProbeLteItem : public ILteCalibrationInterface {
  public:
    ProbeLteItem(IItemHandle* owner, uint32_t handleId)
        : ILteCalibrationInterface(owner, handleId) {}
    void StartCheck() override {}
    const char* GetClassName() const override { return "ProbeLteItem"; }
    void StartCalibration() override {}
    void ParseCalibrationConfig() override { ParseLteCalibrationBandConfig(); }
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
};

class LtePhoneTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    S_LTE_UE_CAPABILITY& Lte() { return Phone().lte.capability; }
    uint8_t* Area() { return Phone().CaArea(); }
    void SetItem(size_t item, uint32_t word) { Lte().calibrationItems[item] = word; }
    void SetGeneration(uint32_t generation) {
        SetItem(kLteItemGenerationVersion, Capable(generation));
    }
    void SetBandMap(size_t map, std::initializer_list<uint32_t> indices) {
        for (uint32_t index : indices) {
            Lte().capabilityItems[map + index / 32] |= 1u << (index % 32);
        }
    }
    void PutU16(size_t offset, uint16_t value) { std::memcpy(Area() + offset, &value, 2); }
    void PutU32(size_t offset, uint32_t value) { std::memcpy(Area() + offset, &value, 4); }
    // A V9 phone whose band list (query id 0) holds the bands.
    void UseElvaBands(const std::vector<uint16_t>& bands) {
        SetGeneration(7);
        Phone().mmrf.items[78] = Capable(1);
        quorsim::dynamic::UseElvaPhone(Id());
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][0].clear();
        for (uint16_t band : bands) {
            quorsim::dynamic::Append(&profile.lists[0][0], MmrfBandRecord{band, 0, 0});
        }
        quorsim::dynamic::SetProfile(Id(), profile);
    }
    quorsim::lte_nr_modes::ModeState Modes() { return quorsim::lte_nr_modes::Modes(Id()); }
    void EditModes(const std::function<void(quorsim::lte_nr_modes::ModeProfile&)>& change) {
        auto profile = quorsim::lte_nr_modes::Profile(Id());
        change(profile);
        quorsim::lte_nr_modes::SetProfile(Id(), profile);
    }
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
