#include "items/base/gsm/gsm_tx_pcl_table.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "items/base/gsm/gsm_apc_interface.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

// The DAC steps per dB every level starts from.
constexpr const char kGmskSteps[] = "12,12,12,12,12,12,12,12,12,12,12,12,12,12,12,12,";
constexpr const char kEpskSteps[] = "32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,32,";

}  // namespace

const GsmTxPclTable kGmskTxPclTable = {
    {gsm_rows::kCorrectionList, kGmskSteps, kGmskSteps},
    {gsm_rows::kPclList, "19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,",
     "15,14,13,12,11,10, 9, 8, 7, 6, 5,4,3,2,1,0,"},
    {gsm_rows::kWantedPowerList, "5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2,",
     "1,2.3,4.1,6,8,10,12,14,16,18,20,22,24,26,27.5,29.2,"},
    {gsm_rows::kMaxPowerList,
     "6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,26.0,28.0,30.0,31.5,33.2,",
     "2.0, 3.3, 5.1, 7.0, 9.0,11.0,13.0,15.0,17.0,19.0,21.0,23.0,25.0,27.0,28.5,30.2,"},
    {gsm_rows::kMinPowerList,
     "4.0, 6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,26.0,28.0,29.5,31.2,",
     "0.0, 1.3, 3.1, 5.0, 7.0,10.0,11.0,13.0,15.0,17.0,19.0,21.0,23.0,25.0,26.5,28.2,"},
};

// EPSK saturates lower than GMSK: the top levels of each band share one wanted power.
const GsmTxPclTable kEpskTxPclTable = {
    {gsm_rows::kEpskCorrectionList, kEpskSteps, kEpskSteps},
    {gsm_rows::kEpskPclList, "19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,",
     "15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0,"},
    {gsm_rows::kEpskWantedPowerList, "5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5,",
     "0,2,4,6,8,10,12,14,16,18,20,22,24,25.5,25.5,25.5,"},
    {gsm_rows::kEpskMaxPowerList,
     "6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,26.0,27.5,27.5,27.5,27.5,",
     "1.0, 3.0, 5.0, 7.0, 9.0,11.0,13.5,15.0,17.0,19.0,21.0,23.0,25.0,27.0,27.0,27.0,"},
    {gsm_rows::kEpskMinPowerList,
     "4.0, 6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,25.5,25.5,25.5,25.5,",
     "-1.0, 1.0, 3.0, 5.0, 7.0, 9.0,11.5,13.0,15.0,17.0,19.0,21.0,23.0,25.0,25.0,25.0,"},
};

const char* GsmTxPclList::DefaultOf(uint32_t band) const {
    if (!IsGsmBand(band)) {
        return "";
    }
    return IsGsmLowBand(band) ? lowBands : highBands;
}

const ConfigRow& GsmTxPclList::RowOf(uint32_t band) const {
    return rows.band[band < kGsmBandCount ? band : kGsmBand450];
}

std::string GsmTxPclList::KeyOf(uint32_t band) const {
    return RowOf(band).key;
}

namespace {

template <class T>
std::vector<T> ReadList(ConfigReader& reader, const GsmTxPclList& list, uint32_t band,
                        size_t capacity, GsmTxPclFill fill) {
    const char* fallback = list.DefaultOf(band);
    const ConfigRow& row = list.RowOf(band);
    if constexpr (std::is_same_v<T, int32_t>) {
        return fill == GsmTxPclFill::kOverDefault
                   ? reader.IntegerListOver(row, nullptr, capacity, fallback)
                   : reader.IntegerList(row, nullptr, capacity, fallback);
    } else {
        return fill == GsmTxPclFill::kOverDefault
                   ? reader.RealListOver(row, nullptr, capacity, fallback)
                   : reader.RealList(row, nullptr, capacity, fallback);
    }
}

}  // namespace

void ReadTxPclList(ConfigReader& reader, const GsmTxPclList& list, uint32_t band, size_t capacity,
                   GsmTxPclFill fill, int32_t* out) {
    const std::vector<int32_t> values = ReadList<int32_t>(reader, list, band, capacity, fill);
    std::copy(values.begin(), values.end(), out);
}

void ReadTxPclList(ConfigReader& reader, const GsmTxPclList& list, uint32_t band, size_t capacity,
                   GsmTxPclFill fill, double* out) {
    if (list.RowOf(band).kind == ConfigKind::kIntegerList) {
        const std::vector<int32_t> values = ReadList<int32_t>(reader, list, band, capacity, fill);
        std::copy(values.begin(), values.end(), out);
        return;
    }
    const std::vector<double> values = ReadList<double>(reader, list, band, capacity, fill);
    std::copy(values.begin(), values.end(), out);
}

void RefuseShortTxPclList(ConfigReader& reader, const GsmTxPclList& list, uint32_t band,
                          size_t count) {
    const char* fallback = list.DefaultOf(band);
    const ConfigRow& row = list.RowOf(band);
    const size_t given = row.kind == ConfigKind::kIntegerList
                             ? reader.IntegerList(row, nullptr, count, fallback).size()
                             : reader.RealList(row, nullptr, count, fallback).size();
    if (given < count) {
        reader.Refuse(row, nullptr, reader.Raw(row, nullptr, fallback),
                      "fewer entries than the band's " + std::to_string(count) + " levels");
    }
}

void ReadTxPclPowerLimits(ConfigReader& reader, const GsmTxPclTable& table, uint32_t band,
                          size_t count, GsmTxPclFill fill, double* maximum, double* minimum) {
    ReadTxPclList(reader, table.maxPower, band, count, fill, maximum);
    ReadTxPclList(reader, table.minPower, band, count, fill, minimum);
    RefuseCrossedPowerLimits(reader, table.maxPower.RowOf(band), nullptr, maximum, minimum, count);
}

}  // namespace QUORCalibrationLibrary
