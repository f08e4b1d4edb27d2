#pragma once
// The file form of a V7 Tx route/bandwidth's settings (TxTpcSetting): its section in the INI
// file of initial values and in the calibration-data file, read into the setting and written
// from it. dB texts become stored values as value x 32 truncated toward zero and are written
// back as value x 1/32 with five decimals (Prf as a truncated integer); DC-DC levels are the
// texts of the level table between "0.1V" and "5.2V".
//
// The readers answer false with the status set (2000 missing section, 2002 a value that does
// not fit); a row refusal throws the status as the configuration rows do. The uplink
// frequencies lie within the route's uplink range, the middle channel is the first of them
// (in list order) at or above the range's centre, and every PA mode's Prf index names one of
// the PA control steps the section uses.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "items/base/mmrf_apc_interface.h"
#include "items/mmrf/mmrf_tx_tpc_setting.h"

namespace QUORCalibrationLibrary {

// "LTE BAND<b> BW<w> TPC" for a band's first route, "LTE BAND<b> CA<i - 1> BW<w> TPC" for its
// route i; "NR n<b> ..." for NR.
std::string TxTpcSectionName(uint32_t rat, uint16_t band, size_t routeIndex, uint8_t bandwidth);

struct TxTpcFileContext {
    uint32_t handleId = 0;
    CQuorErrorStatus* status = nullptr;
    MmrfRouteFrequency uplink;  // of the route
    // The sub-band keys a reader takes: the PA gains when the initial-gain switch is on or the
    // run does not calibrate the route, the coupler losses when it does not calibrate it.
    bool readSubbandPaGain = false;
    bool readSubbandCouplerLoss = false;
};

bool ReadUlFrequencyFromFile(TIniFile& file, const std::string& section,
                             const TxTpcFileContext& context, TxTpcSetting* setting);
bool ReadPaControlTableFromFile(TIniFile& file, const std::string& section,
                                const TxTpcFileContext& context, TxTpcSetting* setting);
bool ReadTxCouplerLossFromFile(TIniFile& file, const std::string& section,
                               const TxTpcFileContext& context, TxTpcSetting* setting);
bool ReadTxCompTableFromFile(TIniFile& file, const std::string& section,
                             const TxTpcFileContext& context, TxTpcSetting* setting);

// "Comp Route", "Temperature Index", "Pa section number" and "Pa mode number".
bool WriteTxTpcHeaderToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                            const TxTpcSetting& setting);
bool WriteUlFrequencyToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                            const TxTpcSetting& setting);
bool WritePaControlTableToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                               const TxTpcSetting& setting);
bool WriteTxCouplerLossToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                              const TxTpcSetting& setting);
bool WriteTxCompTableToFile(TIniFile& file, const std::string& section, uint32_t handleId,
                            const TxTpcSetting& setting);

}  // namespace QUORCalibrationLibrary
