#include "nsft/legacy/gsm/gsm_path_test_class.h"

#include <cmath>

#include "foundation/log/quor_log.h"
#include "nsft/legacy/gsm/gsm_nsft_config.h"

namespace QUORCalibrationLibrary {

namespace {

using K = ConfigKind;
constexpr char kSection[] = "GSM Path Test";

// clang-format off
constexpr ConfigRow kSkip{
    kSection, "SKIP_GSM_DT_PATH_CHECK", K::kFlag, "", 0, 0, "0", "the path check's skip switch"};
constexpr ConfigRow kBackOff{
    kSection, "GSM_DT_PATH_BACK_OFF (dB)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "2.0",
    "the back-off of the second path"};
constexpr ConfigRow kDelta{
    kSection, "GSM_DT_PATH_CHECK_DELTA (dB)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "2.0",
    "the half width of the pass window"};
// The band's PCL: an index is made of it, so it is a PCL of any band (0..31); one outside the
// band's own steps leaves the band unjudgeable, which its check reports. One row per band
// (by band number, 0 unused).
constexpr ConfigRow kPcl[kGsmPathTestBands] = {
    {},
    {kSection, "GSM_DT_PATH_CHECK_GSM850_PCL", K::kInteger, "", 0, 31, "5", "the PCL sampled"},
    {kSection, "GSM_DT_PATH_CHECK_GSM900_PCL", K::kInteger, "", 0, 31, "5", "the PCL sampled"},
    {kSection, "GSM_DT_PATH_CHECK_DCS1800_PCL", K::kInteger, "", 0, 31, "0", "the PCL sampled"},
    {kSection, "GSM_DT_PATH_CHECK_PCS1900_PCL", K::kInteger, "", 0, 31, "0", "the PCL sampled"},
};
// clang-format on

}  // namespace

void IGsmPathTestClass::ParsePathTestConfig(ConfigReader& reader) {
    m_skip = reader.Flag(kSkip);
    m_backOffDb = reader.Real(kBackOff);
    m_deltaDb = reader.Real(kDelta);
    for (int band = 1; band < kGsmPathTestBands; ++band) {
        m_pcl[band] = reader.Integer(kPcl[band]);
        const int index = GsmNsftPclIndex(band, m_pcl[band]);
        m_pclIndex[band] = index >= 0 && index < GsmNsftPclSteps(band)
                               ? static_cast<uint16_t>(index)
                               : kGsmPathTestInvalidIndex;
    }
}

const char* IGsmPathTestClass::PclKey(int band) {
    return kPcl[band].key;
}

bool IGsmPathTestClass::IsCheckBypassed() {
    if ((DtCapabilityWord() & 0x01) == 0) {
        return true;
    }
    if (m_skip) {
        LogWarning(m_handleId, "%s", m_lines.userSkip);
        return true;
    }
    return false;
}

bool IGsmPathTestClass::DtCapabilityCovers(int band) const {
    return ((DtCapabilityWord() >> (band + 1)) & 0x01) != 0;
}

void IGsmPathTestClass::LogStepUnlessBypassed(const char* line) {
    if (!IsCheckBypassed()) {
        Log(m_handleId, "%s", line);
    }
}

void IGsmPathTestClass::ApplyBackOff(double (*wanted)[kGsmLevelCount],
                                     double (*upper)[kGsmLevelCount],
                                     double (*lower)[kGsmLevelCount]) const {
    const uint32_t handleId = m_handleId;
    Log(handleId, "Back off power criteria %f", m_backOffDb);
    for (int band = 1; band <= 4; ++band) {
        const uint16_t index = m_pclIndex[band];
        if (index >= kGsmPathTestInvalidIndex) {
            // Mends the bands after an invalid PCL being judged unlowered at the wrong power.
            continue;
        }
        wanted[band][index] -= m_backOffDb;
        upper[band][index] -= m_backOffDb;
        lower[band][index] -= m_backOffDb;
        const double target = wanted[band][index];
        Log(handleId, "Check Criteria [%s]: Min (%f), Wanted (%f), Max (%f)",
            kGsmNsftBandNames[band], target - m_deltaDb, target, target + m_deltaDb);
    }
}

double IGsmPathTestClass::TargetOf(const double (*wanted)[kGsmLevelCount], int band) const {
    const uint16_t index = m_pclIndex[band] >= kGsmPathTestInvalidIndex ? 0 : m_pclIndex[band];
    return wanted[band][index];
}

bool IGsmPathTestClass::JudgeBand(const double (*wanted)[kGsmLevelCount], int band) const {
    const uint32_t handleId = m_handleId;
    Log(handleId, "%s", m_lines.checkTxPath);
    if (band >= 5 || band < 1) {
        return false;
    }
    if (m_pclIndex[band] >= kGsmPathTestInvalidIndex) {
        LogError(handleId, m_lines.outOfRange, band);
        return false;
    }
    const double target = TargetOf(wanted, band);
    const double sample = m_sampleDbm[band];
    const bool passed = std::fabs(sample - target) <= m_deltaDb;
    if (passed) {
        Log(handleId, m_lines.pass, sample, target - m_deltaDb, target + m_deltaDb);
    } else {
        LogError(handleId, m_lines.fail, sample, target - m_deltaDb, target + m_deltaDb);
    }
    return passed;
}

void IGsmPathTestClass::SampleAllBands() {
    if (IsCheckBypassed()) {
        return;
    }
    InstrumentPreSet();
    for (int band = 1; band < kGsmPathTestBands; ++band) {
        m_sampleDbm[band] = kGsmPathTestUnsampledDbm;
        if (IsBandSelected(band)) {
            m_sampleDbm[band] = SampleTxPower(band);
        }
    }
}

void IGsmPathTestClass::CheckAllBands(CQuorErrorStatus& status) {
    if (IsCheckBypassed()) {
        return;
    }
    bool passed = true;
    for (int band = 1; band < kGsmPathTestBands; ++band) {
        if (IsBandSelected(band)) {
            passed = CheckTxPath(band) && passed;
        }
    }
    if (!passed) {
        status.SetError(4000, "");
        throw status;
    }
}

}  // namespace QUORCalibrationLibrary
