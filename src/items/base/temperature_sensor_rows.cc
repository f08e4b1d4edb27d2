/*
 * Supplies the per-RAT data for one shared temperature-sensor calibration: the driver takes its
 * log texts, configuration keys, codes, item numbers and record names from the row it is given.
 * The rows are filled by position, so a field added in the middle of TadcSensorRow shifts every
 * later value in all five. Nulls and zeros keep the place of values that a RAT does not give. The
 * WCDMA row has one value more than the others, a closing true; the others leave that last field
 * to its default. The header's extern declarations give these const objects external linkage,
 * without which other files could not link to them.
 */
#include "items/base/temperature_sensor_rows.h"

#include "handle_view/target_information.h"
#include "items/base/c2k/c2k_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

// Used by two rows: as the GGE row's own record, and as the second record of the TDSCDMA row,
// where TD calibration data goes to 2G. Both uses pair it with TadcRecordLayout::kGsm, so a change
// of layout has to be made in both rows.
constexpr const char kGsmTemperatureLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";
// The mirror case: the TDSCDMA row's own record and the GGE row's second one, with
// TadcRecordLayout::kTdscdma both times. The WCDMA, LTE and C2K rows have null and kNone for the
// second record.
constexpr const char kTdscdmaTemperatureLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";

}  // namespace

// The codes of the GGE, TDSCDMA and WCDMA rows keep the same distances from the row's first code,
// which helps to check an edit: 1856 goes with 1865 (+9), 1864 (+8) and 1862 (+6), as 704 goes
// with 713, 712 and 710. LTE and C2K keep only the +9 and have 0 for the others. RAT_INDEX_GENERAL
// is also in the WCDMA row, so the index alone does not tell these two apart.
const TadcSensorRow kGgeTemperatureSensorRow{
    "CGgeTemperatureSensorClass",
    "QUORCalibrationLibrary::CGgeTemperatureSensorClass::RunCalibration",
    RAT_INDEX_GENERAL,
    1856,
    1865,
    "-------------- GSM/GPRS/EDGE Temperature Sensor start --------------",
    "--------------- GSM/GPRS/EDGE Temperature Sensor end ---------------",
    "[GGE Temperature Sensor calibration]",
    1,
    1864,
    1862,
    "GGE temperature ADC table",
    "GGE_TADC_CURRENT_TEMPERATURE",
    nullptr,
    1866,
    1867,
    1861,
    "GGE Temperature Sensor",
    "GGE External Temperature Sensor",
    kGgeItemMultiRatTadcBitmap,
    kGgeItemTemperatureInfo,
    kGgeItemThermalSensorType,
    kGsmTemperatureLid,
    TadcRecordLayout::kGsm,
    4004,
    "thermal_sensor_type",
    nullptr,
    kTdscdmaTemperatureLid,
    TadcRecordLayout::kTdscdma,
    "CGgeTemperatureSensorClass::WriteDataToTdd()::Writing to TD temperatureADC with 2G "
    "calibration data.",
};

// The TD-SCDMA items: multi_rat_tadc_bitmap (1), temperature_info (3), ex_temp_sensor_info (4).
const TadcSensorRow kTdscdmaTemperatureSensorRow{
    "CTdscdmaTemperatureSensorClass",
    "QUORCalibrationLibrary::CTdscdmaTemperatureSensorClass::RunCalibration",
    RAT_INDEX_TDSCDMA,
    704,
    713,
    "-------------- TDSCDMA Temperature Sensor start --------------",
    "--------------- TDSCDMA Temperature Sensor end ---------------",
    "[TDSCDMA Temperature Sensor calibration]",
    4,
    712,
    710,
    "TDSCDMA temperature ADC table",
    "TDSCDMA_TADC_CURRENT_TEMPERATURE",
    "CURRENT_TEMP",
    714,
    715,
    709,
    "TDSCDMA Temperature Sensor",
    "TDSCDMA External Temperature Sensor",
    1,
    3,
    4,
    kTdscdmaTemperatureLid,
    TadcRecordLayout::kTdscdma,
    4004,
    "ex_temp_sensor_info",
    "CTdscdmaTemperatureSensorClass::RunCalibration(): the phone did not answer its external "
    "temperature sensor (0x%X)",
    kGsmTemperatureLid,
    TadcRecordLayout::kGsm,
    "CTdscdmaTemperatureSensorClass::WriteDataToGge(): Writing to 2G temperatureADC with TD "
    "calibration data.",
};

// The WCDMA items: multi_rat_tadc_bitmap (1), temperature_info (4), thermal sensor type (6).
const TadcSensorRow kWcdmaTemperatureSensorRow{
    "CWcdmaTemperatureSensorClass",
    "QUORCalibrationLibrary::CWcdmaTemperatureSensorClass::RunCalibration",
    RAT_INDEX_GENERAL,
    64,
    73,
    "-------------- WCDMA Temperature Sensor start --------------",
    "--------------- WCDMA Temperature Sensor end ---------------",
    "[WCDMA Temperature Sensor calibration]",
    2,
    72,
    70,
    "WCDMA temperature ADC table",
    "WCDMA_TADC_CURRENT_TEMPERATURE",
    nullptr,
    74,
    75,
    69,
    "WCDMA Temperature Sensor",
    "WCDMA External Temperature Sensor",
    1,
    4,
    6,
    "NVRAM_EF_UL1_TEMP_DAC_LID",
    TadcRecordLayout::kWcdma,
    3000,
    nullptr,
    "Not handled exceptions!",
    nullptr,
    TadcRecordLayout::kNone,
    nullptr,
    true,
};

// The LTE items: multi_rat_tadc_bitmap (1), temperature_info (5), the sensor type word (8).
// The table goes to the phone by the TADC command, not as a record image.
const TadcSensorRow kLteTemperatureSensorRow{
    "CLteTemperatureSensorClass",
    "QUORCalibrationLibrary::CLteTemperatureSensorClass::RunCalibration",
    RAT_INDEX_LTE,
    2752,
    2761,
    "-------------- LTE Temperature Sensor start --------------",
    "--------------- LTE Temperature Sensor end ---------------",
    "[LTE Temperature Sensor calibration]",
    8,
    0,
    0,
    "LTE Temperature ADC table",
    "LTE_TADC_CURRENT_TEMPERATURE",
    nullptr,
    0,
    0,
    0,
    "LTE Temperature Sensor",
    "LTE External Temperature Sensor",
    1,
    5,
    8,
    "NVRAM_EF_EL1_TEMPERATUREDAC_LID",
    TadcRecordLayout::kNone,
    4004,
    "thermal_sensor_type",
    "CLteTemperatureSensorClass::RunCalibration(): the thermal sensor type (0x%X) is not "
    "supported",
    nullptr,
    TadcRecordLayout::kNone,
    nullptr,
};

// C2K joins no sensor group and keeps its tables in its own records.
const TadcSensorRow kC2kTemperatureSensorRow{
    "CC2kTemperatureSensorClass",
    "QUORCalibrationLibrary::CC2kTemperatureSensorClass::RunCalibration",
    RAT_INDEX_C2K,
    4004,
    4013,
    "-------------- C2K Temperature Sensor start --------------",
    "--------------- C2K Temperature Sensor end ---------------",
    "[C2K Temperature Sensor calibration]",
    0,
    0,
    0,
    "C2K temperature ADC table",
    "C2K_TADC_CURRENT_TEMPERATURE",
    nullptr,
    0,
    0,
    0,
    c2k_rows::kTemperatureSensorSection,
    nullptr,
    0,
    0,
    0,
    nullptr,
    TadcRecordLayout::kNone,
    0,
    nullptr,
    nullptr,
    nullptr,
    TadcRecordLayout::kNone,
    nullptr,
};

}  // namespace QUORCalibrationLibrary
