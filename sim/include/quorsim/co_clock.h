#pragma once
// The GPS co-clock bench: the phone's temperature as GSM bursts heat it (CoClockTruth of the
// control header), what the phone reported of it, the connection between the modem and the
// application processor, and the application processor's NVRAM records.
//
// The phone's GPS co-clock record NVRAM_EF_GPS_CO_CLOCK_DATA_LID (24 bytes, when its profile
// defines it) holds floats C0 @0, C1 @4, initU @8, lastU @12; AP_CFG_CUSTOM_FILE_GPS_LID
// (24 bytes) holds the byte gps_tcxo_type @0 and floats C0 @4, C1 @8, initU @12, lastU @16;
// the special-coefficient record NVRAM_EF_L1_RFSPECIALCOEF_LID (700 bytes) holds the u16
// RFSpecialCoef.rx.fixafc.fixafc_en @696.

#include <cstdint>
#include <vector>

namespace quorsim {

inline constexpr const char kGpsCoClockModemLid[] = "NVRAM_EF_GPS_CO_CLOCK_DATA_LID";
inline constexpr const char kGpsCoClockApLid[] = "AP_CFG_CUSTOM_FILE_GPS_LID";
inline constexpr std::uint32_t kFixAfcEnableOffset = 696;
inline constexpr std::uint32_t kGpsCoClockRecordLength = 24;

namespace co_clock {
// Every temperature the phone reported to a co-clock query (degrees or AUXADC), in order,
// as the true temperature of that moment.
std::vector<double> ReportedTemperaturesC(int handle);
// The thermal clock moves on by a pause the library skipped (a test's pause handler calls it
// instead of sleeping): heating and cooling see the pause as if it had passed.
void AdvanceClock(std::uint32_t milliseconds);
// The phone's co-clock temperature, as it settled at the last burst start or RF stop.
double TemperatureC(int handle);
// The co-TMS data the phone holds (fixed point C0 x 2^28, C1 x 2^30, C2 and C3 x 2^31) and
// how many times it was set; the floats of the last write ({C0, C1, C2, C3} from the V3
// command, {C0, C1} from the multi-mode and LTE commands, which leave C2 and C3 as they are).
// The phone's reads answer the same data: the V3 read all four in fixed point, the
// multi-mode read C0 and C1 in fixed point, the LTE read C0 and C1 as the floats of the last
// write (as the fixed point converted back when the last write gave none).
void SetCoTmsData(int handle, const std::int32_t (&fixed)[4]);
std::vector<std::int32_t> CoTmsData(int handle);
std::vector<float> CoTmsDataFloats(int handle);
int CoTmsDataWrites(int handle);
// The PMIC heater's level (0 off) and whether a GSM burst or PA heater transmission is on air.
int PmicHeaterLevel(int handle);
bool HeatingTransmission(int handle);
// The Rx co-TMS query gives no temperature (999), only the AUXADC value.
void SetRxTemperatureMissing(int handle, bool missing);
// The phone is connected through the modem (not detached to the application processor).
bool OnModem(int handle);
// What the modem connection command answers when it connects (0 by default; 39 is another
// way of saying connected).
void SetConnectAnswer(int handle, int answer);
// The application processor's record; an empty one is absent.
void SetApRecord(int handle, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ApRecord(int handle);
}  // namespace co_clock

}  // namespace quorsim
