#pragma once
// The 3GPP operating-band tables of NR, LTE and WCDMA: per band the uplink and downlink
// frequency ranges (MHz) and channel-number ranges. Items reach them by deriving from these
// classes or by holding one; every object reads the process's one set of tables.
//
// A band missing from a map is not a 3GPP band of that RAT. A band present with the range
// (0, 0) has no range in that direction: the uplink of a downlink-only band, the downlink of a
// supplementary-uplink band. Channel numbers are whole numbers held in doubles.

#include <cstdint>
#include <map>

namespace QUORCalibrationLibrary {

struct S_BAND_RANGE_T {
    double low;
    double high;
};

using BandRangeMap = std::map<int32_t, S_BAND_RANGE_T>;

// The range of the band in the map, or null when the band is not there.
const S_BAND_RANGE_T* FindBandRange(const BandRangeMap& map, int32_t band);

class INr3gppInterface {
  public:
    INr3gppInterface();

    // Binds every map not yet bound to the process's table of its rows, built once from the
    // static rows (a band listed twice keeps its first range). The tables never change.
    void InitBandTables();

    // (low + high) / 2 of the uplink range in MHz; 0.0 when the band is not in the map.
    double GetUlCenterFreq(int32_t band) const;
    // True with the uplink range and its centre; false, outputs untouched, for a band not in
    // the map.
    bool GetUlFreqRange(int32_t band, double* low, double* high, double* center) const;
    double GetDlCenterFreq(int32_t band) const;
    bool GetDlFreqRange(int32_t band, double* low, double* high, double* center) const;

    const BandRangeMap& NrUlFreqMap() const { return *m_ulFreq; }
    const BandRangeMap& NrDlFreqMap() const { return *m_dlFreq; }
    const BandRangeMap& NrUlChannelMap() const { return *m_ulChannel; }
    const BandRangeMap& NrDlChannelMap() const { return *m_dlChannel; }

  private:
    const BandRangeMap* m_ulFreq = nullptr;
    const BandRangeMap* m_dlFreq = nullptr;
    const BandRangeMap* m_ulChannel = nullptr;
    const BandRangeMap* m_dlChannel = nullptr;
};

class ILte3gppInterface {
  public:
    ILte3gppInterface();

    void InitBandTables();

    double GetUlCenterFreq(int32_t band) const;
    bool GetUlFreqRange(int32_t band, double* low, double* high, double* center) const;
    double GetDlCenterFreq(int32_t band) const;
    bool GetDlFreqRange(int32_t band, double* low, double* high, double* center) const;

    const BandRangeMap& LteUlFreqMap() const { return *m_ulFreq; }
    const BandRangeMap& LteDlFreqMap() const { return *m_dlFreq; }
    const BandRangeMap& LteUlChannelMap() const { return *m_ulChannel; }
    const BandRangeMap& LteDlChannelMap() const { return *m_dlChannel; }

  private:
    const BandRangeMap* m_ulFreq = nullptr;
    const BandRangeMap* m_dlFreq = nullptr;
    const BandRangeMap* m_ulChannel = nullptr;
    const BandRangeMap* m_dlChannel = nullptr;
};

// WCDMA holds channel numbers (UARFCN) only.
class IWcdma3gppInterface {
  public:
    IWcdma3gppInterface();

    void InitBandTables();

    const BandRangeMap& WcdmaUlChannelMap() const { return *m_ulChannel; }
    const BandRangeMap& WcdmaDlChannelMap() const { return *m_dlChannel; }

  private:
    const BandRangeMap* m_ulChannel = nullptr;
    const BandRangeMap* m_dlChannel = nullptr;
};

}  // namespace QUORCalibrationLibrary
