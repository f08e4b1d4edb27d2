#pragma once
// IGsmPathTestClass: the GSM/EDGE part of the Tx path tests. It reads the path-check settings
// (skip switch, back-off, pass window, the PCL sampled on each band), keeps each band's PCL
// index and sampled power, and drives the sampling of every selected band and the check of
// each, through the operations the GSM and EDGE path tests supply.

#include <cstdint>

#include "foundation/config/config_rows.h"
#include "foundation/status/quor_status.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/path_test_class.h"

namespace QUORCalibrationLibrary {

inline constexpr int kGsmPathTestBands = 5;  // indexed by band number, 0 unused
// The index a band's PCL outside its steps keeps: no power table entry.
inline constexpr uint16_t kGsmPathTestInvalidIndex = 16;
inline constexpr double kGsmPathTestUnsampledDbm = -50.0;

// The log lines of a path test, whole, each naming its class.
struct GsmPathTestLines {
    const char* checkTxPath;
    const char* outOfRange;  // %d: the band
    const char* pass;        // %.3f: the sample, the window's minimum and maximum
    const char* fail;
    const char* userSkip;
    const char* populateInitialValues;
    const char* writeCalibrationData;
    const char* startCheck;
};

class IGsmPathTestClass : public IPathTestClass {
  public:
    // `lines` are the test's log lines; `handleId` is the phone's.
    IGsmPathTestClass(const GsmPathTestLines& lines, uint32_t handleId)
        : m_lines(lines), m_handleId(handleId) {}

    // Bypassed on a phone whose DT capability word has bit 0 clear (silently) and by the
    // user's skip switch (with a warning).
    bool IsCheckBypassed() override;
    virtual bool IsBandSelected(int band) = 0;
    virtual double SampleTxPower(int band) = 0;
    // True when the band's sample lies within the window.
    virtual bool CheckTxPath(int band) = 0;

    // The settings of "GSM Path Test" and each band's PCL index; a PCL outside its band's
    // steps leaves that band's index invalid and the others are read on.
    void ParsePathTestConfig(ConfigReader& reader);
    // The key of the PCL sampled on a band (1 to 4).
    static const char* PclKey(int band);
    // Every selected band sampled (the others keep -50 dBm); nothing when bypassed.
    void SampleAllBands();
    // Every selected band judged, also after a failure; 4000 on `status` when one failed.
    void CheckAllBands(CQuorErrorStatus& status);

    // Lowers each band's wanted power and limits at its sampled level by the back-off and logs
    // the window the band is judged in; a band without a level is left as it is.
    void ApplyBackOff(double (*wanted)[kGsmLevelCount], double (*upper)[kGsmLevelCount],
                      double (*lower)[kGsmLevelCount]) const;
    // The band's lowered wanted power: at its level, at level 0 when it has none.
    double TargetOf(const double (*wanted)[kGsmLevelCount], int band) const;
    // Judges the band's sample within +-delta of its lowered wanted power in `wanted`; a band
    // without a level fails.
    bool JudgeBand(const double (*wanted)[kGsmLevelCount], int band) const;
    // The DT capability word has the band's bit (band + 1) set.
    bool DtCapabilityCovers(int band) const;
    // The steps with nothing to do log their line unless the check is bypassed.
    void LogStepUnlessBypassed(const char* line);

    bool SkipRequested() const { return m_skip; }
    double BackOffDb() const { return m_backOffDb; }
    double DeltaDb() const { return m_deltaDb; }
    uint16_t PclIndex(int band) const { return m_pclIndex[band]; }
    int32_t Pcl(int band) const { return m_pcl[band]; }
    double Sample(int band) const { return m_sampleDbm[band]; }

  protected:
    ~IGsmPathTestClass() = default;

    // The phone's `dt_coexistence_info` entry of its GSM/EDGE capability.
    virtual uint16_t DtCapabilityWord() const = 0;

    const GsmPathTestLines& m_lines;
    uint32_t m_handleId;

    bool m_skip = false;
    double m_backOffDb = 2.0;
    double m_deltaDb = 2.0;
    uint16_t m_pclIndex[kGsmPathTestBands + 1] = {};
    int32_t m_pcl[kGsmPathTestBands] = {};
    double m_sampleDbm[kGsmPathTestBands] = {};
};

}  // namespace QUORCalibrationLibrary
