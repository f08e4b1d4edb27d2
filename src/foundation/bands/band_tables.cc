#include "foundation/bands/band_tables.h"

#include "foundation/bands/band_table_data.h"

namespace QUORCalibrationLibrary {
namespace {

BandRangeMap BuildMap(const S_BAND_RANGE_ROW_T* rows) {
    BandRangeMap map;
    for (const S_BAND_RANGE_ROW_T* row = rows; row->band != 0; ++row) {
        map.emplace(row->band, S_BAND_RANGE_T{row->low, row->high});
    }
    return map;
}

// Each table is built from its constant rows once per process, on first use, and never
// changes after, so every object reads the one set instead of building its own (about 30 KB
// for LTE and NR together, once, instead of once for every item object).
template <const S_BAND_RANGE_ROW_T* Rows>
const BandRangeMap* SharedMap() {
    static const BandRangeMap map = BuildMap(Rows);
    return &map;
}

template <const S_BAND_RANGE_ROW_T* Rows>
void BindWhenUnbound(const BandRangeMap*& map) {
    if (map == nullptr) {
        map = SharedMap<Rows>();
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
    BindWhenUnbound<kNrUlFreqRows>(m_ulFreq);
    BindWhenUnbound<kNrDlFreqRows>(m_dlFreq);
    BindWhenUnbound<kNrUlChannelRows>(m_ulChannel);
    BindWhenUnbound<kNrDlChannelRows>(m_dlChannel);
}

double INr3gppInterface::GetUlCenterFreq(int32_t band) const {
    return CenterOf(*m_ulFreq, band);
}

bool INr3gppInterface::GetUlFreqRange(int32_t band, double* low, double* high,
                                      double* center) const {
    return RangeOf(*m_ulFreq, band, low, high, center);
}

double INr3gppInterface::GetDlCenterFreq(int32_t band) const {
    return CenterOf(*m_dlFreq, band);
}

bool INr3gppInterface::GetDlFreqRange(int32_t band, double* low, double* high,
                                      double* center) const {
    return RangeOf(*m_dlFreq, band, low, high, center);
}

ILte3gppInterface::ILte3gppInterface() {
    InitBandTables();
}

void ILte3gppInterface::InitBandTables() {
    BindWhenUnbound<kLteUlFreqRows>(m_ulFreq);
    BindWhenUnbound<kLteDlFreqRows>(m_dlFreq);
    BindWhenUnbound<kLteUlChannelRows>(m_ulChannel);
    BindWhenUnbound<kLteDlChannelRows>(m_dlChannel);
}

double ILte3gppInterface::GetUlCenterFreq(int32_t band) const {
    return CenterOf(*m_ulFreq, band);
}

bool ILte3gppInterface::GetUlFreqRange(int32_t band, double* low, double* high,
                                       double* center) const {
    return RangeOf(*m_ulFreq, band, low, high, center);
}

double ILte3gppInterface::GetDlCenterFreq(int32_t band) const {
    return CenterOf(*m_dlFreq, band);
}

bool ILte3gppInterface::GetDlFreqRange(int32_t band, double* low, double* high,
                                       double* center) const {
    return RangeOf(*m_dlFreq, band, low, high, center);
}

IWcdma3gppInterface::IWcdma3gppInterface() {
    InitBandTables();
}

void IWcdma3gppInterface::InitBandTables() {
    BindWhenUnbound<kWcdmaUlChannelRows>(m_ulChannel);
    BindWhenUnbound<kWcdmaDlChannelRows>(m_dlChannel);
}

}  // namespace QUORCalibrationLibrary
