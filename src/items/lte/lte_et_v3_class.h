#pragma once
// CLteEtV3Class: the LTE envelope-tracking (ET) factory calibration of the third phone
// interface. It walks the ET bands' routes as the second generation does, over the phone's
// third-generation route tables, with its own route entry (no PA gain adjustment): the
// entries go to the phone 93 a start request with the request's band runs, a start whose
// status is not success fails, and the results come back 40 routes a request.

#include <cstdint>
#include <string>
#include <vector>

#include "items/lte/lte_et_v2_class.h"

namespace QUORCalibrationLibrary {

class CLteEtV3Class : public CLteEtV2Class {
  public:
    static constexpr size_t kV3RouteEntryLimit = 200;

    CLteEtV3Class(IItemHandle* owner, uint32_t handleId, uint8_t ratIndex = kLteEtRatIndex);
    ~CLteEtV3Class() override;

    const char* GetClassName() const override { return "CLteEtV3Class"; }

    void StartCalibration() override;
    void WriteCalibrationData() override;
    void PreInitCaRouteInformation() override;
    void ReadDataByBandByRouteByPath(const std::string& section, uint16_t band, uint16_t path,
                                     uint16_t route) override;

    const std::vector<LteEtV3RouteEntry>& V3RouteEntries() const { return m_v3Entries; }

  protected:
    void ClearRouteEntries() override;
    const char* LogName() const override { return "CLteEtV3Class"; }

  private:
    void StartEtCalibration(const LteEtV3StartRequest& request, int iteration);
    void GetEtCalibrationResult(const LteEtV3ResultRequest& request, int iteration,
                                LteEtV3ResultConfirm* confirm);
    void WriteCalDataToFile(const LteEtV3ResultRequest& request,
                            const LteEtV3ResultConfirm& confirm);

    std::vector<LteEtRoutePath> m_routePairs;
    std::vector<LteEtV3RouteEntry> m_v3Entries;
};

}  // namespace QUORCalibrationLibrary
