#include "foundation/bands/band_tables.h"

#include "foundation/bands/band_table_data.h"

namespace QUORCalibrationLibrary {
namespace {

void FillWhenEmpty(BandRangeMap& map, const S_BAND_RANGE_ROW_T* rows) {
    if (!map.empty()) {
        return;
    }
    for (const S_BAND_RANGE_ROW_T* row = rows; row->band != 0; ++row) {
        map.emplace(row->band, S_BAND_RANGE_T{row->low, row->high});
    }
}

double CenterOf(const BandRangeMap& map, int32_t band) {
    const S_BAND_RANGE_T* range = FindBandRange(map, band);
    return range == nullptr ? 0.0 : (range->low + range->high) / 2;
}

bool RangeOf(const BandRangeMap& map, int32_t band, double* low, double* high, double* center) {
    const S_BAND_RANGE_T* range = FindBandRange(map, band);
    if (range == nullptr) {
        return false;
    }
    if (low != nullptr) {
        *low = range->low;
    }
    if (high != nullptr) {
        *high = range->high;
    }
    if (center != nullptr) {
        *center = (range->low + range->high) / 2;
    }
    return true;
}

}  // namespace

const S_BAND_RANGE_T* FindBandRange(const BandRangeMap& map, int32_t band) {
    const auto it = map.find(band);
    return it == map.end() ? nullptr : &it->second;
}

INr3gppInterface::INr3gppInterface() {
    InitBandTables();
}

void INr3gppInterface::InitBandTables() {
    FillWhenEmpty(m_ulFreq, kNrUlFreqRows);
    FillWhenEmpty(m_dlFreq, kNrDlFreqRows);
    FillWhenEmpty(m_ulChannel, kNrUlChannelRows);
    FillWhenEmpty(m_dlChannel, kNrDlChannelRows);
}

double INr3gppInterface::GetUlCenterFreq(int32_t band) const {
    return CenterOf(m_ulFreq, band);
}

bool INr3gppInterface::GetUlFreqRange(int32_t band, double* low, double* high,
                                      double* center) const {
    return RangeOf(m_ulFreq, band, low, high, center);
}

double INr3gppInterface::GetDlCenterFreq(int32_t band) const {
    return CenterOf(m_dlFreq, band);
}

bool INr3gppInterface::GetDlFreqRange(int32_t band, double* low, double* high,
                                      double* center) const {
    return RangeOf(m_dlFreq, band, low, high, center);
}

ILte3gppInterface::ILte3gppInterface() {
    InitBandTables();
}

void ILte3gppInterface::InitBandTables() {
    FillWhenEmpty(m_ulFreq, kLteUlFreqRows);
    FillWhenEmpty(m_dlFreq, kLteDlFreqRows);
    FillWhenEmpty(m_ulChannel, kLteUlChannelRows);
    FillWhenEmpty(m_dlChannel, kLteDlChannelRows);
}

double ILte3gppInterface::GetUlCenterFreq(int32_t band) const {
    return CenterOf(m_ulFreq, band);
}

bool ILte3gppInterface::GetUlFreqRange(int32_t band, double* low, double* high,
                                       double* center) const {
    return RangeOf(m_ulFreq, band, low, high, center);
}

double ILte3gppInterface::GetDlCenterFreq(int32_t band) const {
    return CenterOf(m_dlFreq, band);
}

bool ILte3gppInterface::GetDlFreqRange(int32_t band, double* low, double* high,
                                       double* center) const {
    return RangeOf(m_dlFreq, band, low, high, center);
}

IWcdma3gppInterface::IWcdma3gppInterface() {
    InitBandTables();
}

void IWcdma3gppInterface::InitBandTables() {
    FillWhenEmpty(m_ulChannel, kWcdmaUlChannelRows);
    FillWhenEmpty(m_dlChannel, kWcdmaDlChannelRows);
}

}  // namespace QUORCalibrationLibrary
