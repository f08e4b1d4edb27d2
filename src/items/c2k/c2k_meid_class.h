#pragma once
// CC2kMeidClass: moves the phone's C2K identity record (MEID and ESN, C2K NVRAM record 12)
// between the phone and a calibration-data file, section "C2K MEID". It calibrates nothing:
// the calibration-data operator drives only its slots 11 to 16. An MEID is 14 hex digits; one
// that is not is refused on import and never written to the phone.

#include <cstdint>
#include <functional>
#include <string>

#include "items/base/c2k/c2k_calibration_interface.h"
#include "platform/quor_core_c2k_meid_records.h"

namespace QUORCalibrationLibrary {

class CC2kMeidClass : public IC2kCalibrationInterface {
  public:
    CC2kMeidClass(IItemHandle* owner, uint32_t handleId);

    const char* GetClassName() const override { return "CC2kMeidClass"; }

    void StartCheck() override {}
    void StartCalibration() override {}
    void ParseCalibrationConfig() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}

    int32_t ReadFromTarget(void*) override;
    int32_t WriteToTarget(void*) override;
    int32_t ImportFromFile(void* file, const char*) override;
    int32_t ExportToFile(void* file, const char*) override;
    bool IsSectionExist(void* file, const char*) override;
    int32_t GetCalDataItemInfo(const char** itemName, const char** ratName, const char** section,
                               uint32_t*) override;

    // The MEID and ESN the record holds, each at most its digits long.
    std::string Meid() const;
    std::string Esn() const;
    static bool IsValidMeid(const std::string& meid);

  private:
    // Runs a slot: 0, or 1 when anything failed (the error status keeps why).
    int32_t RunSlot(const char* qualifiedName, const std::function<void()>& body);
    void RefuseInvalidMeid(const std::string& meid);

    C2kIdentityRecord m_record{};
};

}  // namespace QUORCalibrationLibrary
