#include "items/c2k/c2k_swept_levels.h"

#include <cmath>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/tx_level_landing.h"

namespace QUORCalibrationLibrary {

namespace {

void ReportFailedLevel(ReportManager& reports, uint32_t handleId, uint32_t bandClass,
                       uint16_t channel, const C2kSweptLevel& l, const TxLevelVerdict& v) {
    reports.ResetProperties();
    reports.SetProperty(0, "C2K");
    reports.SetProperty(2, bandClass);
    reports.SetProperty(3, static_cast<unsigned int>(channel));
    reports.SetProperty(22, static_cast<int>(l.prfDbm));
    reports.SetProperty(23, l.level);
    const std::string item = "Tx-PA" + std::to_string(l.paMode) + "-Power";
    reports.CheckAndReport(item.c_str(), "dBm", v.landingDbm, v.upperDbm, v.lowerDbm);
    LogError(handleId, "%s",
             TxLevelFailureLine("C2K", std::to_string(bandClass).c_str(), v).c_str());
    reports.ResetProperties();
}

}  // namespace

void ReportUnconvergedC2kLevel(ReportManager& reports, uint32_t handleId, uint32_t bandClass,
                               uint16_t channel, const C2kSweptLevel& level, double toleranceDb) {
    TxLevelVerdict v;
    v.level = level.level;
    v.targetDbm = level.targetDbm;
    v.landingDbm = level.measuredDbm;
    v.lowerDbm = level.targetDbm - std::fabs(toleranceDb);
    v.upperDbm = level.targetDbm + std::fabs(toleranceDb);
    ReportFailedLevel(reports, handleId, bandClass, channel, level, v);
}

}  // namespace QUORCalibrationLibrary
