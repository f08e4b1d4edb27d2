#pragma once
// IWcdmaAgcCheckRangeInterface: the lower and upper Rx path-loss limits of the WCDMA Rx gain
// items, per band (1 to 19) and gain step (15), for both paths together and for the primary
// and the diversity path. The path limits default to the common ones.

#include <cstdint>
#include <string>

#include "foundation/ini/ini_file.h"
#include "items/base/wcdma/wcdma_band_tables.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kWcdmaRxLossSteps = 15;

class IWcdmaAgcCheckRangeInterface {
  public:
    using Table = double[kWcdmaBandCount][kWcdmaRxLossSteps];

    IWcdmaAgcCheckRangeInterface();
    virtual ~IWcdmaAgcCheckRangeInterface();

    // "BAND%d_MAX_RX_LOSS" and "BAND%d_MIN_RX_LOSS" of every band.
    void ParseRxLossRange(TIniFile* ini, const char* section);
    // The primary and diversity keys, each defaulting to the band's common row.
    void ParsePathRxLossRange(TIniFile* ini, const char* section);
    // One value fills the row; two or more replace the row's first entries; none leaves it.
    static void ParseRangeValues(TIniFile* ini, const std::string& text,
                                 double row[kWcdmaRxLossSteps]);

    const Table& MaxRxLoss() const { return m_maxRxLoss; }
    const Table& MinRxLoss() const { return m_minRxLoss; }
    const Table& MaxPrxLoss() const { return m_maxPrxLoss; }
    const Table& MinPrxLoss() const { return m_minPrxLoss; }
    const Table& MaxDrxLoss() const { return m_maxDrxLoss; }
    const Table& MinDrxLoss() const { return m_minDrxLoss; }

  private:
    static void ReadRow(TIniFile* ini, const char* section, const char* keyFormat, uint32_t band,
                        const std::string& fallback, double row[kWcdmaRxLossSteps]);

    Table m_maxRxLoss = {};
    Table m_minRxLoss = {};
    Table m_maxPrxLoss = {};
    Table m_minPrxLoss = {};
    Table m_maxDrxLoss = {};
    Table m_minDrxLoss = {};
};

}  // namespace QUORCalibrationLibrary
