#include "caldata_operator/cal_data_item_table.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr CalDataItemRow kRows[kCalDataItemCount] = {
    {RAT_INDEX_GENERAL, ITEM_INDEX_IMEI, kCalDataWholeObject},                             // 0
    {RAT_INDEX_GENERAL, ITEM_INDEX_MEID, kCalDataWholeObject},                             // 1
    {RAT_INDEX_GENERAL, ITEM_INDEX_BARCODE, kCalDataWholeObject},                          // 2
    {RAT_INDEX_GENERAL, ITEM_INDEX_MMRF_AFC, kCalDataWholeObject},                         // 3
    {RAT_INDEX_GENERAL, ITEM_INDEX_GPS_CO_CLOCK, kCalDataWholeObject},                     // 4
    {RAT_INDEX_GENERAL, ITEM_INDEX_MULTIRAT_TADC, kCalDataWholeObject},                    // 5
    {RAT_INDEX_GENERAL, ITEM_INDEX_FR1_SELF_CALIBRATION, kCalDataWholeObject},             // 6
    {RAT_INDEX_GENERAL, ITEM_INDEX_FR2_SELF_CALIBRATION, kCalDataWholeObject},             // 7
    {RAT_INDEX_GSM, ITEM_INDEX_AFC, kCalDataWholeObject},                                  // 8
    {RAT_INDEX_GSM, ITEM_INDEX_DCXO_LPM, kCalDataWholeObject},                             // 9
    {RAT_INDEX_GSM, ITEM_INDEX_RX_PATH_LOSS, kCalDataWholeObject},                         // 10
    {RAT_INDEX_GSM, ITEM_INDEX_W_COEFFICIENT, kCalDataWholeObject},                        // 11
    {RAT_INDEX_GSM, ITEM_INDEX_GMSK_LEVEL_RAMP, 0x1},                                      // 12
    {RAT_INDEX_GSM, ITEM_INDEX_EPSK_LEVEL_RAMP, 0x1},                                      // 13
    {RAT_INDEX_GSM, ITEM_INDEX_GAIN_RF, kCalDataWholeObject},                              // 14
    {RAT_INDEX_GSM, ITEM_INDEX_INTERSLOT, 0x2},                                            // 15
    {RAT_INDEX_GSM, ITEM_INDEX_GMSK_OPEN_LOOP_TXPC, 0x2},                                  // 16
    {RAT_INDEX_GSM, ITEM_INDEX_EPSK_OPEN_LOOP_TXPC, 0x4},                                  // 17
    {RAT_INDEX_GSM, ITEM_INDEX_TEMPERATURE_ADC, kCalDataWholeObject},                      // 18
    {RAT_INDEX_GSM, ITEM_INDEX_SELF_CAL, kCalDataWholeObject},                             // 19
    {RAT_INDEX_GSM, ITEM_INDEX_TX_ROLLBACK, kCalDataWholeObject},                          // 20
    {RAT_INDEX_TDSCDMA, ITEM_INDEX_AFC, kCalDataWholeObject},                              // 21
    {RAT_INDEX_TDSCDMA, ITEM_INDEX_RX_PATH_LOSS, kCalDataWholeObject},                     // 22
    {RAT_INDEX_TDSCDMA, ITEM_INDEX_TPC, kCalDataWholeObject},                              // 23
    {RAT_INDEX_TDSCDMA, ITEM_INDEX_TEMPERATURE_ADC, kCalDataWholeObject},                  // 24
    {RAT_INDEX_TDSCDMA, ITEM_INDEX_SELF_CAL, kCalDataWholeObject},                         // 25
    {RAT_INDEX_WCDMA, ITEM_INDEX_AFC, kCalDataWholeObject},                                // 26
    {RAT_INDEX_WCDMA, ITEM_INDEX_RX_PATH_LOSS, 0x4},                                       // 27
    {RAT_INDEX_WCDMA, ITEM_INDEX_RX_DIVERSITY_PATH_LOSS, 0x8},                             // 28
    {RAT_INDEX_WCDMA, ITEM_INDEX_TPC, kCalDataWholeObject},                                // 29
    {RAT_INDEX_WCDMA, ITEM_INDEX_PA_DRIFT_COMPENSATION, kCalDataWholeObject},              // 30
    {RAT_INDEX_WCDMA, ITEM_INDEX_PRACH_TX_TEMPERATURE_COMPENSATION, kCalDataWholeObject},  // 31
    {RAT_INDEX_WCDMA, ITEM_INDEX_TEMPERATURE_ADC, kCalDataWholeObject},                    // 32
    {RAT_INDEX_WCDMA, ITEM_INDEX_SELF_CAL, kCalDataWholeObject},                           // 33
    {RAT_INDEX_WCDMA, ITEM_INDEX_DPD, kCalDataWholeObject},                                // 34
    {RAT_INDEX_WCDMA, ITEM_INDEX_MIPI_TPA_PROFILE, kCalDataWholeObject},                   // 35
    {RAT_INDEX_LTE, ITEM_INDEX_AFC, kCalDataWholeObject},                                  // 36
    {RAT_INDEX_LTE, ITEM_INDEX_RX_PATH_LOSS, 0x2},                                         // 37
    {RAT_INDEX_LTE, ITEM_INDEX_POC, kCalDataWholeObject},                                  // 38
    {RAT_INDEX_LTE, ITEM_INDEX_TPC, 0x1},                                                  // 39
    {RAT_INDEX_LTE, ITEM_INDEX_ET, kCalDataWholeObject},                                   // 40
    {RAT_INDEX_LTE, ITEM_INDEX_ET_TUNING, 0x400},                                          // 41
    {RAT_INDEX_LTE, ITEM_INDEX_ET_CALIBRATION, 0x800},                                     // 42
    {RAT_INDEX_LTE, ITEM_INDEX_DPD, kCalDataWholeObject},                                  // 43
    {RAT_INDEX_LTE, ITEM_INDEX_DPD_TUNING, 0x400},                                         // 44
    {RAT_INDEX_LTE, ITEM_INDEX_DPD_CALIBRATION, 0x800},                                    // 45
    {RAT_INDEX_LTE, ITEM_INDEX_DPD_PA_PROFILE, kCalDataWholeObject},                       // 46
    {RAT_INDEX_LTE, ITEM_INDEX_CIM3, kCalDataWholeObject},                                 // 47
    {RAT_INDEX_LTE, ITEM_INDEX_TEMPERATURE_ADC, kCalDataWholeObject},                      // 48
    {RAT_INDEX_LTE, ITEM_INDEX_SELF_CAL, kCalDataWholeObject},                             // 49
    {RAT_INDEX_LTE, ITEM_INDEX_MIPI_PA, kCalDataWholeObject},                              // 50
    {RAT_INDEX_LTE, ITEM_INDEX_MAX_PA_INPUT, kCalDataWholeObject},                         // 51
    {RAT_INDEX_LTE, ITEM_INDEX_TAS_TX, 0x40},                                              // 52
    {RAT_INDEX_LTE, ITEM_INDEX_TAS_RX, 0x80},                                              // 53
    {RAT_INDEX_LTE, ITEM_INDEX_MULTI_COUPLER, kCalDataWholeObject},                        // 54
    {RAT_INDEX_LTE, ITEM_INDEX_TPC_CALIBRATION, 0x1},                                      // 55
    {RAT_INDEX_LTE, ITEM_INDEX_RX_PATH_LOSS_CALIBRATION, 0x2},                             // 56
    {RAT_INDEX_LTE, ITEM_INDEX_TPC_TUNING, 0x100},                                         // 57
    {RAT_INDEX_LTE, ITEM_INDEX_RX_PATH_LOSS_TUNING, 0x200},                                // 58
    {RAT_INDEX_C2K, ITEM_INDEX_AFC, kCalDataWholeObject},                                  // 59
    {RAT_INDEX_C2K, ITEM_INDEX_RX_PATH_LOSS, 0x4},                                         // 60
    {RAT_INDEX_C2K, ITEM_INDEX_RX_DIVERSITY_PATH_LOSS, 0x8},                               // 61
    {RAT_INDEX_C2K, ITEM_INDEX_TPC, kCalDataWholeObject},                                  // 62
    {RAT_INDEX_C2K, ITEM_INDEX_DPD_PROFILE, kCalDataWholeObject},                          // 63
    {RAT_INDEX_C2K, ITEM_INDEX_TEMPERATURE_ADC, kCalDataWholeObject},                      // 64
    {RAT_INDEX_C2K, ITEM_INDEX_SELF_CAL, kCalDataWholeObject},                             // 65
    {RAT_INDEX_C2K, ITEM_INDEX_MEID, kCalDataWholeObject},                                 // 66
    {RAT_INDEX_C2K, ITEM_INDEX_MIPI, kCalDataWholeObject},                                 // 67
    {RAT_INDEX_NR, ITEM_INDEX_RX_PATH_LOSS, 0x2},                                          // 68
    {RAT_INDEX_NR, ITEM_INDEX_APT_PROFILE, 0x1},                                           // 69
    {RAT_INDEX_NR, ITEM_INDEX_DPD, kCalDataWholeObject},                                   // 70
    {RAT_INDEX_NR, ITEM_INDEX_ET_TUNING, 0x400},                                           // 71
    {RAT_INDEX_NR, ITEM_INDEX_ET_CALIBRATION, 0x800},                                      // 72
    {RAT_INDEX_NR, ITEM_INDEX_FR2_DPD, kCalDataWholeObject},                               // 73
    {RAT_INDEX_NR, ITEM_INDEX_ET, kCalDataWholeObject},                                    // 74
    {RAT_INDEX_NR, ITEM_INDEX_DPD_TUNING, 0x400},                                          // 75
    {RAT_INDEX_NR, ITEM_INDEX_DPD_CALIBRATION, 0x800},                                     // 76
    {RAT_INDEX_NR, ITEM_INDEX_TAS_TX, 0x40},                                               // 77
    {RAT_INDEX_NR, ITEM_INDEX_TAS_RX, 0x80},                                               // 78
    {RAT_INDEX_NR, ITEM_INDEX_MAX_PA_INPUT, kCalDataWholeObject},                          // 79
    {RAT_INDEX_NR, ITEM_INDEX_TPC_CALIBRATION, 0x1},                                       // 80
    {RAT_INDEX_NR, ITEM_INDEX_RX_PATH_LOSS_CALIBRATION, 0x2},                              // 81
    {RAT_INDEX_NR, ITEM_INDEX_TPC_TUNING, 0x100},                                          // 82
    {RAT_INDEX_NR, ITEM_INDEX_RX_PATH_LOSS_TUNING, 0x200},                                 // 83
};

}  // namespace

const CalDataItemRow& CalDataItemRowOf(uint32_t id) {
    return kRows[id < kCalDataItemCount ? id : 0];
}

}  // namespace QUORCalibrationLibrary
