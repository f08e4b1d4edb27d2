#pragma once
// CMultiRatMaxPaInput: the phone's maximum PA input power limits of LTE or NR, per Tx route
// three limits (high, normal, low temperature, 1/32 dB). A calibration-data item without a
// calibration: it moves the table between the phone's power-limit record and the
// calibration-data file; the NR transceiver power test fills it with ClearData and
// AddPathLimit before writing it. No operation throws: failures are logged with the qualified
// method name and returned as 1 (or false).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "items/multirat/cal_data_item.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CMmrfNsftRouteAgent;

class CMultiRatMaxPaInput : public ICalDataItem {
  public:
    // ratSelector: 0 LTE, 1 NR.
    CMultiRatMaxPaInput(IItemHandle* owner, uint32_t handleId, uint32_t ratSelector);
    ~CMultiRatMaxPaInput() override;

    const char* GetClassName() const override { return "CMultiRatMaxPaInput"; }

    int32_t ReadFromTarget(void* options) override;
    int32_t WriteToTarget(void* options) override;
    int32_t ImportFromFile(void* file, const char* options) override;
    int32_t ExportToFile(void* file, const char* options) override;
    bool IsSectionExist(void* file, const char* options) override;
    int32_t GetCalDataItemInfo(const char** name, const char** group, const char** section,
                               uint32_t* mask) override;

    // The {band, route} pairs of every band's Tx compensation routes, in the phone's order.
    bool GetRouteInfo(std::vector<std::pair<uint16_t, uint16_t>>* pairs);
    void ClearData();
    // Limits in 1/32 dB.
    void AddPathLimit(uint32_t route, int16_t high, int16_t normal, int16_t low);

    // Whether the phone keeps the table: its capability word support_fetch_tpc_info is valid
    // with bit 24 set.
    static bool IsMaxPaInputSupported(IItemHandle* handle);

    const std::vector<PowerLimitEntry>& Table() const { return m_table; }
    bool IsValid() const { return m_valid; }
    const char* Section() const;

  private:
    uint16_t RatCode() const { return m_ratSelector == 0 ? 5 : 6; }

    std::vector<PowerLimitEntry> m_table;
    bool m_valid = false;
    uint32_t m_ratSelector;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
};

}  // namespace QUORCalibrationLibrary
