#pragma once
// CLteEtV5Class: the LTE envelope-tracking (ET) factory calibration of the fifth phone
// interface. The phone reports its ET routes per band (ET and CCA groups) and which need
// calibration; the item reads their start parameters from the routes' ET sections of the INI
// file, hands them to the phone 74 a start request under tool usage 2, prints the phone's
// calibration log when the phone keeps one, fetches the results 43 routes a request and
// writes each route's start parameters and results into its ET section of the
// calibration-data file. No instrument is used.
//
// A failed start status does not stop the item: the results are still fetched and written,
// and the item fails at the end when any start request failed.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/lte/lte_calibration_interface.h"
#include "items/base/mmrf_set_cal_mode_interface.h"
#include "platform/quor_core_lte_et_records.h"
#include "platform/quor_core_lte_et_v5_extended_records.h"

namespace QUORCalibrationLibrary {

class CLteEtV5Class : public ILteCalibrationInterface, public IMmrfSetCalModeInterface {
  public:
    static constexpr size_t kRouteTableSize = 50;
    static constexpr size_t kRouteParameterLimit = 100;
    static constexpr size_t kConfiguredBandLimit = 64;

    CLteEtV5Class(IItemHandle* owner, uint32_t handleId);
    ~CLteEtV5Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CLteEtV5Class"; }

    void StartCheck() override {}
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override;

    virtual bool IsCalTheRoute(uint16_t band, uint16_t route, uint32_t path);
    virtual uint32_t GetEtCalType();
    // Plain result entries, or the extended ones that carry the tuning values as well.
    virtual uint8_t GetEtCalResultKind() { return kLteEtV5ResultKindPlain; }
    virtual void WriteCalibrationDataToFile(const LteEtV5ResultConfirm& confirm);
    // Only an item that asks for extended results writes them.
    virtual void WriteExtendedCalibrationDataToFile(const LteEtV5ExtendedResultConfirm& confirm);

  protected:
    struct RouteTableEntry {
        uint16_t band = 0;
        uint16_t caIndex = 0;
        uint16_t pathMask = 0;  // bit 0 ET, bit 2 CCA
        bool reported = false;
    };

    void GetEtRfCapability();
    void ParseStartCmdParam();
    void ReadStartCmdParamFromFile(const std::string& section, uint16_t band, uint16_t path,
                                   uint16_t route);
    void StartEtCalibration(const LteEtV5StartRequest& request);
    // The start requests of every route record, 74 a request, the last one flagged; the
    // caller holds the tool usage.
    void StartEtCalibrationOfRoutes();
    // The result request of the route records from `first` on (at most 43 pairs).
    LteEtV5ResultRequest ResultRequestFrom(size_t first, uint8_t kind) const;
    void GetEtCalibrationLog();
    void GetEtCalibrationResults(const LteEtV5ResultRequest& request,
                                 LteEtV5ResultConfirm* confirm);
    void GetEtCalibrationResults(const LteEtV5ResultRequest& request,
                                 LteEtV5ExtendedResultConfirm* confirm);
    // The route record started for a result entry; an entry of none fails with `failCode`.
    const LteEtV5RouteParameters& RouteParametersOf(const LteEtV5Result& result, int32_t failCode,
                                                    const char* detail);
    // The test points the phone proposes for the ET lab sweeps, into `destination`.
    void GetEtLabTuningRouteTestInfo(LteEtV5RouteTestInfo* destination);
    void WriteInitialValueToFile(const std::string& section, const LteEtV5RouteParameters& entry);
    void WriteEtCalDataToFile(const std::string& section, const LteEtV5Result& result);
    // The tuning values the phone answered in an extended entry, under the INI's own keys.
    void WriteEtTuningValuesToFile(const std::string& section, const LteEtV5ExtendedResult& result);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

    uint8_t m_etRatIndex = 4;
    uint32_t m_startCalTimeoutMs = 0;
    LteEtV5RfCapability m_capability{};
    // Set by any start request that failed; nothing clears it.
    bool m_startFailed = false;
    RouteTableEntry m_routeTable[kRouteTableSize] = {};
    std::vector<LteEtV5RouteParameters> m_routeParameters;
    std::vector<uint8_t> m_configuredBands;

  private:
    void CheckResultConfirm(const LteEtV5ResultRequest& request, uint8_t status, uint16_t count);
    uint16_t RatMask() const { return static_cast<uint16_t>(1u << m_etRatIndex); }
};

}  // namespace QUORCalibrationLibrary
