#include "items/c2k/mmc2k_agc_class.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_text.h"
#include "items/base/c2k/mmc2k_rx_config_rows.h"
#include "items/c2k/mmc2k_rx_calibration_sections.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 5000;
constexpr uint32_t kPhoneSuppliesLnaConfig = 20;
constexpr uint32_t kTableDiversityPaths = 2;
constexpr uint32_t kCheckedTemperature = 4;
constexpr uint8_t kPathMasks[kMmC2kRxPathCount] = {1, 2, 4};
constexpr const char* kCfgPathNames[kMmC2kRxPathCount] = {"MAIN", "DIVERSITY", "SECOND"};
static_assert(sizeof mmc2k_rx_rows::kLossRows / sizeof mmc2k_rx_rows::kLossRows[0] ==
                  kMmC2kRxPathCount,
              "one row of loss limits per path");
constexpr const char* kPowerModeNames[kMmC2kPowerModeCount] = {"High Power", "Low Power"};
constexpr const char kPowerModeLetters[kMmC2kPowerModeCount] = {'H', 'L'};
constexpr int kRfPerformanceFailed = 4000;
constexpr int kInvalidInfo = 4005;
constexpr int kToolFlowException = 3000;
constexpr int kMissingCfgKeyword = 1001;

uint32_t MaskOf(const void* argument) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument));
}

std::string BandName(uint32_t bandClass) {
    return "BC" + std::to_string(bandClass);
}

// The 16 limits of a list: one number sets every sub-band, otherwise missing values are 0.
void SpreadLimits(const std::vector<double>& values, double (*limits)[kMmC2kPowerModeCount],
                  uint32_t powerMode) {
    for (uint32_t k = 0; k < kMmC2kSubbandCount; ++k) {
        limits[k][powerMode] =
            values.size() == 1 ? values[0] : (k < values.size() ? values[k] : 0.0);
    }
}

}  // namespace

CMMC2kAgcClass::CMMC2kAgcClass(IItemHandle* owner, uint32_t handleId)
    : IC2kAgcInterface(owner, handleId),
      m_records(new MmC2kRxCalibrationData[kC2kBandClassCount * kMmC2kRxPathCount]()) {
    m_startBanner = "-------------- C2K AGC start --------------";
    m_endBanner = "--------------- C2K AGC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4020);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4022);
    m_displayName = "[C2K AGC Calibration]";
    SetUpC2kFhcReporting();
}

CMMC2kAgcClass::~CMMC2kAgcClass() = default;

MmC2kRxCalibrationData& CMMC2kAgcClass::RecordOf(uint32_t bandClass, uint32_t path) {
    return m_records[bandClass * kMmC2kRxPathCount + path];
}

const MmC2kRxCalibrationData& CMMC2kAgcClass::Record(uint32_t bandClass, uint32_t path) const {
    return m_records[bandClass * kMmC2kRxPathCount + path];
}

bool CMMC2kAgcClass::IsBandEnabled(uint32_t bandClass) {
    return IsBandSupportedV3(m_handleId, bandClass, GetConfiguredBandMask());
}

bool CMMC2kAgcClass::IsDiversityEnabled(uint32_t bandClass) {
    return IsBandSupportedV3_RxD(m_handleId, bandClass, GetConfiguredBandMask());
}

bool CMMC2kAgcClass::IsRxdCheckOn() const {
    return m_owner->GetStartConfig().C2K_RXD_CHECK() != 0;
}

void CMMC2kAgcClass::AddReportLine(const std::string& line) {
    m_owner->AddReportLine(m_displayName, line);
}

void CMMC2kAgcClass::RefreshCapability() {
    GetUeCapabilityV3(m_handleId);
    m_diversityPaths = GetV3DiversityPathCount();
    // The records and limits hold two diversity paths; a phone reporting more is measured on
    // those two.
    if (m_diversityPaths > kTableDiversityPaths) {
        LogWarning(m_handleId,
                   "CMMC2kAgcClass: the phone reports %u diversity paths, %u are calibrated",
                   m_diversityPaths, kTableDiversityPaths);
        m_diversityPaths = kTableDiversityPaths;
    }
}

// ---- Configuration ----

void CMMC2kAgcClass::ReadPhoneLnaConfig() {
    std::vector<uint32_t> bands;
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (IsBandEnabled(band)) {
            bands.push_back(band);
        }
    }
    bool outOfRange = false;
    auto checkPoint = [&](uint32_t band, uint32_t path, const char* name, const char* detail,
                          uint32_t index, int16_t point, const MmC2kRxPointRange& range) {
        if (range.min <= point && point <= range.max) {
            Log(m_handleId, "band: %d, path: %d, %s[%d]: %d, range(%d, %d)", band, path, name,
                index, point, range.min, range.max);
            return;
        }
        outOfRange = true;
        m_errorStatus.SetError(kInvalidInfo, detail);
        LogError(m_handleId, "band: %d, path: %d, %s[%d]: %d, out of range(%d, %d)", band, path,
                 name, index, point, range.min, range.max);
    };
    // The request holds five band classes: more are asked in groups of five.
    for (size_t first = 0; first < bands.size(); first += kMmC2kLnaConfigBands) {
        MmC2kRxLnaConfigRequest request{};
        const size_t count = std::min<size_t>(kMmC2kLnaConfigBands, bands.size() - first);
        request.bandCount = static_cast<uint8_t>(count);
        for (size_t i = 0; i < count; ++i) {
            request.bandClass[i] = static_cast<uint8_t>(bands[first + i]);
        }
        auto confirm = std::make_unique<MmC2kRxLnaConfigConfirm>();
        Calls().QUOR_MMC2K_GetRxLnaConfig_r(static_cast<int>(m_handleId), kTimeoutMs, &request,
                                            confirm.get());
        Log(m_handleId, "Get RX path loss calibration configuration from device successfully");
        for (size_t i = 0; i < count; ++i) {
            const uint32_t band = bands[first + i];
            const MmC2kRxLnaConfigBlock& block = confirm->band[i];
            for (uint32_t path = 0; path < kMmC2kRxPathCount; ++path) {
                const MmC2kRxLnaPoints& points = block.points[path];
                const MmC2kRxLnaRanges& ranges = block.ranges[path];
                Log(m_handleId, "band: %d, path: %d, HPM LNA num: %d, LPM LNA num: %d", band, path,
                    points.hpmCount, points.lpmCount);
                LnaModes& modes = m_lnaModes[band][path];
                const uint8_t counts[kMmC2kPowerModeCount] = {points.hpmCount, points.lpmCount};
                for (uint32_t mode = 0; mode < kMmC2kPowerModeCount; ++mode) {
                    // A count beyond the eight modes a power mode has is not the phone's
                    // configuration; it would run past the points and losses.
                    if (counts[mode] > kMmC2kLnaModeCount) {
                        outOfRange = true;
                        m_errorStatus.SetError(kInvalidInfo,
                                               mode == 0 ? "HPM LNA num" : "LPM LNA num");
                        LogError(m_handleId, "band: %d, path: %d, %s LNA num: %d, above %u", band,
                                 path, mode == 0 ? "HPM" : "LPM", counts[mode], kMmC2kLnaModeCount);
                        modes.count[mode] = 0;
                    } else {
                        modes.count[mode] = counts[mode];
                    }
                }
                for (uint32_t l = 0; l < kMmC2kLnaModeCount; ++l) {
                    modes.pointDbm[0][l] = points.hpmPoint[l];
                    checkPoint(band, path, "HPM power", "HPM value", l, points.hpmPoint[l],
                               ranges.hpm[l]);
                    modes.pointDbm[1][l] = points.lpmPoint[l];
                    checkPoint(band, path, "LPM power", "LPM value", l, points.lpmPoint[l],
                               ranges.lpm[l]);
                }
            }
        }
    }
    if (outOfRange) {
        throw m_errorStatus;
    }
}

void CMMC2kAgcClass::ReadCfgLnaModes(ConfigReader& reader, uint32_t bandClass) {
    TIniFile* cfg = m_owner->GetCfg();
    for (uint32_t path = 0; path <= m_diversityPaths; ++path) {
        const std::string name = BandName(bandClass) + "_" + kCfgPathNames[path];
        LnaModes& modes = m_lnaModes[bandClass][path];
        const ConfigRow* pointRows[kMmC2kPowerModeCount] = {&mmc2k_rx_rows::kHpmPoints,
                                                            &mmc2k_rx_rows::kLpmPoints};
        const ConfigRow* countRows[kMmC2kPowerModeCount] = {&mmc2k_rx_rows::kHpmLnaCount,
                                                            &mmc2k_rx_rows::kLpmLnaCount};
        for (const ConfigRow* row : {pointRows[0], pointRows[1], countRows[0], countRows[1]}) {
            const std::string key = ConfigKeyName(*row, name.c_str());
            if (cfg == nullptr || !cfg->KeyExists(row->section, key.c_str())) {
                LogError(m_handleId, "[%s] <%s> is not exist in CFG file", row->section,
                         key.c_str());
                m_errorStatus.SetError(
                    kMissingCfgKeyword,
                    ErrorDetailSectionKeyword(row->section, key.c_str()).c_str());
                throw m_errorStatus;
            }
        }
        for (uint32_t mode = 0; mode < kMmC2kPowerModeCount; ++mode) {
            const std::vector<double> points =
                reader.RealList(*pointRows[mode], name.c_str(), kMmC2kLnaModeCount);
            for (uint32_t l = 0; l < kMmC2kLnaModeCount; ++l) {
                modes.pointDbm[mode][l] = l < points.size() ? points[l] : 0.0;
            }
            modes.count[mode] =
                static_cast<uint32_t>(reader.Integer(*countRows[mode], name.c_str()));
            Log(m_handleId, "%s=%d", ConfigKeyName(*countRows[mode], name.c_str()).c_str(),
                modes.count[mode]);
        }
    }
}

void CMMC2kAgcClass::ReadLossLimits(ConfigReader& reader, uint32_t bandClass) {
    TIniFile* cfg = m_owner->GetCfg();
    for (uint32_t path = 0; path < kMmC2kRxPathCount; ++path) {
        const std::string name = std::to_string(bandClass);
        const mmc2k_rx_rows::MmC2kPathLossRows& rows = mmc2k_rx_rows::kLossRows[path];
        LossLimits& limits = m_limits[bandClass][path];
        SpreadLimits(reader.RealList(rows.max, name.c_str(), kMmC2kSubbandCount), limits.max, 0);
        SpreadLimits(reader.RealList(rows.min, name.c_str(), kMmC2kSubbandCount), limits.min, 0);
        // A missing low power key takes the high power limits.
        const struct {
            const ConfigRow& row;
            double (*table)[kMmC2kPowerModeCount];
        } lowPower[] = {{rows.maxLowPower, limits.max}, {rows.minLowPower, limits.min}};
        for (const auto& entry : lowPower) {
            const std::string key = ConfigKeyName(entry.row, name.c_str());
            if (cfg != nullptr && cfg->KeyExists(entry.row.section, key.c_str())) {
                SpreadLimits(reader.RealList(entry.row, name.c_str(), kMmC2kSubbandCount),
                             entry.table, 1);
            } else {
                for (uint32_t k = 0; k < kMmC2kSubbandCount; ++k) {
                    entry.table[k][1] = entry.table[k][0];
                }
            }
        }
    }
}

void CMMC2kAgcClass::ParseCalibrationConfig() {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::ParseCalibrationConfig",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CMMC2kAgcClass::ParseCalibrationConfig()");
                           RequireC2kBandSelection(m_owner->GetCfg(), m_errorStatus);
                           ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
                           m_cellPowerDbm = reader.Real(mmc2k_rx_rows::kCellPower);
                           m_pichDb = reader.Real(mmc2k_rx_rows::kPichLevel);
                           m_syncDb = reader.Real(mmc2k_rx_rows::kSyncLevel);
                           m_pchDb = reader.Real(mmc2k_rx_rows::kPchLevel);
                           m_fchDb = reader.Real(mmc2k_rx_rows::kFchLevel);
                           RefreshCapability();
                           const bool fromPhone = GetV3FirstField() >= kPhoneSuppliesLnaConfig;
                           if (fromPhone) {
                               ReadPhoneLnaConfig();
                           }
                           for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                               if (!IsBandEnabled(band)) {
                                   continue;
                               }
                               if (!fromPhone) {
                                   ReadCfgLnaModes(reader, band);
                               }
                               ReadLossLimits(reader, band);
                           }
                           m_csvEnabled = reader.Flag(c2k_rows::kCsvLog);
                           m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvEnabled);
                           m_reportManager.PrintReportTypeInformation();
                       });
}

// ---- Instrument ----

void CMMC2kAgcClass::TesterPreSetting() {
    RunLoggingAsFailed(
        m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::TesterPreSetting", m_errorStatus, [&] {
            Log(m_handleId, "CMMC2kAgcClass::TesterPreSetting()");
            const C2kAgcPreSetting setting{0,        0,       m_cellPowerDbm, m_pichDb,
                                           m_syncDb, m_pchDb, m_fchDb};
            Calls().VANTIX_C2K_AGC_PreSetting_r(static_cast<int>(m_handleId), &setting);
        });
}

void CMMC2kAgcClass::TesterChangeBand(int32_t bandClass) {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::TesterChangeBand",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CMMC2kAgcClass::TesterChangeBand() %d", bandClass);
                           Calls().VANTIX_C2K_AGC_ChangeCellBand_r(
                               static_cast<int>(m_handleId), static_cast<unsigned int>(bandClass));
                       });
}

void CMMC2kAgcClass::TesterChangeChannel(uint16_t channel) {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::TesterChangeChannel",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CMMC2kAgcClass::TesterChangeChannel() %d", channel);
                           Calls().VANTIX_C2K_AGC_ChangeChannel_r(static_cast<int>(m_handleId),
                                                                  channel);
                       });
}

void CMMC2kAgcClass::TesterChangePower(double powerDbm) {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::TesterChangePower",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CMMC2kAgcClass::TesterChangePower() %f", powerDbm);
                           Calls().VANTIX_C2K_AGC_ChangeCellPower_r(static_cast<int>(m_handleId),
                                                                    powerDbm);
                       });
}

void CMMC2kAgcClass::TesterPreSetting_RxD() {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::TesterPreSetting_RxD",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CMMC2kAgcClass::TesterPreSetting_RxD()");
                           const C2kAgcPreSetting setting{
                               0, 0, m_cellPowerDbm, m_pichDb, m_syncDb, m_pchDb, m_fchDb};
                           Calls().VANTIX_C2K_AGC_RXD_PreSetting_r(static_cast<int>(m_handleId),
                                                                   &setting);
                       });
}

void CMMC2kAgcClass::TesterChangeBand_RxD(int32_t bandClass) {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::TesterChangeBand_RxD",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CMMC2kAgcClass::TesterChangeBand_RxD() %d", bandClass);
                           Calls().VANTIX_C2K_AGC_RXD_ChangeCellBand_r(
                               static_cast<int>(m_handleId), static_cast<unsigned int>(bandClass));
                       });
}

void CMMC2kAgcClass::TesterChangeChannel_RxD(uint16_t channel) {
    RunLoggingAsFailed(
        m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::TesterChangeChannel_RxD",
        m_errorStatus, [&] {
            Log(m_handleId, "CMMC2kAgcClass::TesterChangeChannel_RxD() %d", channel);
            Calls().VANTIX_C2K_AGC_RXD_ChangeChannel_r(static_cast<int>(m_handleId), channel);
        });
}

void CMMC2kAgcClass::TesterChangePower_RxD(double powerDbm) {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::TesterChangePower_RxD",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CMMC2kAgcClass::TesterChangePower_RxD() %f", powerDbm);
                           Calls().VANTIX_C2K_AGC_RXD_ChangeCellPower_r(
                               static_cast<int>(m_handleId), powerDbm);
                       });
}

// ---- Measurement ----

void CMMC2kAgcClass::SwitchReceiver(bool on, uint8_t pathMask, uint32_t bandClass,
                                    uint16_t channel) {
    if (on) {
        m_receiver =
            MmC2kRxControlRequest{1, 1, pathMask, static_cast<uint8_t>(bandClass), channel, 1};
        Calls().QUOR_MMC2K_RxControl_r(static_cast<int>(m_handleId), kTimeoutMs, &m_receiver);
        m_receiverOn = true;
        return;
    }
    m_receiverOn = false;
    MmC2kRxControlRequest off = m_receiver;
    off.on = 0;
    Calls().QUOR_MMC2K_RxControl_r(static_cast<int>(m_handleId), kTimeoutMs, &off);
}

void CMMC2kAgcClass::DutRssiMeasurement(uint8_t pathMask, double* mainDbm, double* diversityDbm) {
    Log(m_handleId, "CMMC2kAgcClass::DutRssiMeasurement()");
    const MmC2kRssiRequest request{1, pathMask, {0, 0}};
    MmC2kRssiConfirm confirm{};
    Calls().QUOR_MMC2K_Rssi_r(static_cast<int>(m_handleId), kTimeoutMs, &request, &confirm);
    *mainDbm = confirm.mainDbm;
    *diversityDbm = confirm.diversityDbm;
    Log(m_handleId, "CMMC2kAgcClass::DutRssiMeasurement() main_ant = %f, div_ant = %f",
        confirm.mainDbm, confirm.diversityDbm);
}

void CMMC2kAgcClass::CalibratePath(uint32_t bandClass, uint32_t path) {
    const bool main = path == 0;
    const uint8_t mask = kPathMasks[path];
    MmC2kRxCalibrationData& record = RecordOf(bandClass, path);
    const LnaModes& modes = m_lnaModes[bandClass][path];
    const LossLimits& limits = m_limits[bandClass][path];
    try {
        for (uint32_t mode = 0; mode < kMmC2kPowerModeCount; ++mode) {
            for (uint32_t k = 0; k < kMmC2kSubbandCount; ++k) {
                m_owner->CheckIfUserTerminate();
                const uint16_t channel = record.channel[k];
                if (channel == kMmC2kNoChannel) {
                    // The list ends here: nothing after it is a sub-band of this power mode.
                    for (uint32_t rest = k; rest < kMmC2kSubbandCount; ++rest) {
                        record.channel[rest] = kMmC2kNoChannel;
                        for (auto& perLna : record.loss[mode]) {
                            for (auto& perTemperature : perLna) {
                                perTemperature[rest] = 0.0;
                            }
                        }
                    }
                    break;
                }
                if (main) {
                    TesterChangeChannel(channel);
                } else {
                    TesterChangeChannel_RxD(channel);
                }
                SwitchReceiver(true, mask, bandClass, channel);
                for (uint32_t lna = 0; lna < modes.count[mode]; ++lna) {
                    AddReportLine(C2kText("%s Mode, LNA mode( %d )", kPowerModeNames[mode], lna));
                    const double point = modes.pointDbm[mode][lna];
                    if (main) {
                        TesterChangePower(point);
                    } else {
                        TesterChangePower_RxD(point);
                    }
                    const MmC2kRxAgcConfigRequest agc{1, mask, 1, static_cast<uint8_t>(mode),
                                                      static_cast<uint8_t>(lna)};
                    Calls().QUOR_MMC2K_RxAgcConfig_r(static_cast<int>(m_handleId), kTimeoutMs,
                                                     &agc);
                    double mainDbm = 0.0;
                    double diversityDbm = 0.0;
                    DutRssiMeasurement(mask, &mainDbm, &diversityDbm);
                    const double measured = (main ? mainDbm : diversityDbm) - point;
                    for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t) {
                        double& value = record.loss[mode][lna][t][k];
                        value += measured;
                        AddReportLine(C2kText("[%s Channel.%u, LNA mode.%u, tempIdx.%d, Loss (%f)]",
                                              kMmC2kRxPathNames[path], channel, lna, t, value));
                        if (t != kCheckedTemperature) {
                            continue;
                        }
                        const double min = limits.min[k][mode];
                        const double max = limits.max[k][mode];
                        if (value < min || value > max) {
                            if (main) {
                                LogError(m_handleId, "Loss: %f, Min: %f, Max: %f", value, min, max);
                            } else {
                                LogError(m_handleId, "%s Loss: %f, Min: %f, Max: %f",
                                         kMmC2kRxPathNames[path], value, min, max);
                            }
                            m_errorStatus.SetError(kRfPerformanceFailed,
                                                   main ? "pathloss(main)" : "pathloss(div)");
                            throw m_errorStatus;
                        }
                    }
                }
                SwitchReceiver(false, mask, bandClass, channel);
            }
        }
    } catch (...) {
        // The receiver goes off on every way out. An off that fails then is logged; the failure
        // that ended the pass stays the item's.
        if (m_receiverOn) {
            const CQuorErrorStatus first = m_errorStatus;
            try {
                SwitchReceiver(false, mask, bandClass, m_receiver.channel);
            } catch (...) {
                LogError(m_handleId, "the receiver could not be switched off after a failure");
                m_errorStatus = first;
            }
        }
        throw;
    }
}

void CMMC2kAgcClass::StartLnaCalibration_Main(uint32_t bandClass) {
    RunLoggingAsFailed(
        m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::StartLnaCalibration_Main",
        m_errorStatus, [&] {
            Log(m_handleId, "CMMC2kAgcClass::StartLnaCalibration_Main() %d", bandClass);
            CalibratePath(bandClass, 0);
        });
}

void CMMC2kAgcClass::StartLnaCalibration_Div(uint32_t bandClass) {
    RunLoggingAsFailed(
        m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::StartLnaCalibration_Div",
        m_errorStatus, [&] {
            Log(m_handleId, "CMMC2kAgcClass::StartLnaCalibration_Div() %d", bandClass);
            for (uint32_t path = 1; path <= m_diversityPaths; ++path) {
                CalibratePath(bandClass, path);
            }
        });
}

void CMMC2kAgcClass::StartCalibration() {
    Log(m_handleId, "CMMC2kAgcClass::StartCalibration()");
    TesterPreSetting();
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigRxPort(RF_PORT_TYPE_RX, band);
        TesterChangeBand(static_cast<int32_t>(band));
        StartLnaCalibration_Main(band);
    }
    if (!IsRxdCheckOn()) {
        return;
    }
    TesterPreSetting_RxD();
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsDiversityEnabled(band)) {
            continue;
        }
        SwitchAndConfigRxPort(RF_PORT_TYPE_RXD, band);
        TesterChangeBand_RxD(static_cast<int32_t>(band));
        StartLnaCalibration_Div(band);
    }
}

// ---- Check ----

bool CMMC2kAgcClass::CheckSubbandCompensation(uint32_t bandClass, uint32_t path,
                                              uint32_t temperature, uint32_t subband, uint32_t lna,
                                              uint32_t powerMode, double value) {
    const bool main = path == 0;
    if (bandClass >= kC2kBandClassCount || subband >= kMmC2kSubbandCount ||
        powerMode >= kMmC2kPowerModeCount || path >= kMmC2kRxPathCount) {
        if (main) {
            LogError(m_handleId,
                     "Invalid parameter: band(%d)[0 ~ 15], freqIdx(%d)[0 ~ 15], powerMode(%d)[0 ~ "
                     "1]",
                     bandClass, subband, powerMode);
        } else {
            LogError(m_handleId,
                     "Invalid parameter: band(%d)[0 ~ 15], path(%d)[0 ~ 2], freqIdx(%d)[0 ~ 15], "
                     "powerMode(%d)[0 ~ 1]",
                     bandClass, path, subband, powerMode);
        }
        m_errorStatus.SetError(kToolFlowException, "Invalid parameter");
        return false;
    }
    const double min = m_limits[bandClass][path].min[subband][powerMode];
    const double max = m_limits[bandClass][path].max[subband][powerMode];
    const uint16_t channel = RecordOf(bandClass, path).channel[subband];
    const std::string values = C2kText(
        "band: %d, tempIdx: %d, LNA Mode: %d, freqIdx: %d, UARFCN: %d, compensation: %f, "
        "(Min: %f, Max: %f)",
        bandClass, temperature, lna, subband, channel, value, min, max);
    const std::string item =
        main ? C2kText("RxM-%cPM-LNA%u-PathLoss", kPowerModeLetters[powerMode], lna)
             : C2kText("RxD-Path%u-%cPM-LNA%u-PathLoss", path, kPowerModeLetters[powerMode], lna);
    if (main) {
        Log(m_handleId,
            "CMMC2kAgcClass::CheckSubbandCompensation(): band: %d, tempIdx: %d, LNA Mode: %d, "
            "freqIdx: %d, UARFCN: %d, compensation: %f, (Min: %f, Max: %f)",
            bandClass, temperature, lna, subband, channel, value, min, max);
    } else {
        Log(m_handleId,
            "CMMC2kAgcClass::CheckSubbandCompensation_RxD(): path: %u, band: %d, tempIdx: %d, LNA "
            "Mode: %d, freqIdx: %d, UARFCN: %d, compensation: %f, (Min: %f, Max: %f)",
            path, bandClass, temperature, lna, subband, channel, value, min, max);
    }
    const bool pass = m_reportManager.CheckAndReport(item.c_str(), "dB", value, max, min);
    AddReportLine(values + ", " + (pass ? "PASS" : "FAIL"));
    if (!pass) {
        m_errorStatus.SetError(kRfPerformanceFailed, main ? "path loss(RXM)" : "path loss(RXD)");
    }
    return pass;
}

void CMMC2kAgcClass::CheckPathValues(uint32_t bandClass, uint32_t path) {
    const MmC2kRxCalibrationData& record = RecordOf(bandClass, path);
    const LnaModes& modes = m_lnaModes[bandClass][path];
    for (uint32_t mode = 0; mode < kMmC2kPowerModeCount; ++mode) {
        for (uint32_t lna = 0; lna < modes.count[mode]; ++lna) {
            AddReportLine(C2kText("[%s Mode, Temperature %d, LNA mode %d]", kPowerModeNames[mode],
                                  kCheckedTemperature, lna));
            for (uint32_t k = 0; k < kMmC2kSubbandCount && record.channel[k] != kMmC2kNoChannel;
                 ++k) {
                m_reportManager.SetProperty(3, record.channel[k]);
                if (!CheckSubbandCompensation(bandClass, path, kCheckedTemperature, k, lna, mode,
                                              record.loss[mode][lna][kCheckedTemperature][k])) {
                    throw m_errorStatus;
                }
            }
        }
    }
}

void CMMC2kAgcClass::StartValueCheck(uint32_t bandClass) {
    Log(m_handleId, "CMMC2kAgcClass::StartValueCheck() %d", bandClass);
    if (IsCarkitBypassed(bandClass, RF_PORT_TYPE_RX)) {
        Log(m_handleId, "Bypass RXM of band: %d", bandClass);
        return;
    }
    AddReportLine("[Main Path]");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "C2K");
    m_reportManager.SetProperty(2, bandClass);
    CheckPathValues(bandClass, 0);
}

void CMMC2kAgcClass::StartValueCheck_RxD(uint32_t bandClass) {
    Log(m_handleId, "CMMC2kAgcClass::StartValueCheck_RxD() %d", bandClass);
    if (IsCarkitBypassed(bandClass, RF_PORT_TYPE_RXD)) {
        Log(m_handleId, "Bypass RXD of band: %d", bandClass);
        return;
    }
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "C2K");
    m_reportManager.SetProperty(2, bandClass);
    for (uint32_t path = 1; path <= std::min(m_diversityPaths, kTableDiversityPaths); ++path) {
        AddReportLine(C2kText("[%s Path]", kMmC2kRxPathNames[path]));
        CheckPathValues(bandClass, path);
    }
}

void CMMC2kAgcClass::StartCheck() {
    Log(m_handleId, "CMMC2kAgcClass::StartCheck()");
    AddReportLine("[C2K AGC CHECK]");
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        AddReportLine(C2kText("[AGC Band Class (%d)]", band));
        StartValueCheck(band);
        if (IsDiversityEnabled(band) && IsRxdCheckOn()) {
            StartValueCheck_RxD(band);
        }
    }
}

// ---- Records: files and the phone ----

void CMMC2kAgcClass::ReadPathSections(TIniFile& file, uint32_t bandClass, uint32_t firstPath,
                                      uint32_t lastPath) {
    for (uint32_t path = firstPath; path <= lastPath; ++path) {
        ReadMmC2kRxSections(m_handleId, file, bandClass, path, m_errorStatus,
                            &RecordOf(bandClass, path));
    }
}

void CMMC2kAgcClass::ParseRxAgcInitialValues(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CMMC2kAgcClass::ParseRxAgcInitialValues() %d", bandClass);
    ReadPathSections(file, bandClass, 0, 0);
}

void CMMC2kAgcClass::ParseRxAgcInitialValues_RxD(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CMMC2kAgcClass::ParseRxAgcInitialValues_RxD() %d", bandClass);
    if (m_diversityPaths > 0) {
        ReadPathSections(file, bandClass, 1, m_diversityPaths);
    }
}

void CMMC2kAgcClass::DumpRxAgcCalibrationData(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CMMC2kAgcClass::DumpRxAgcCalibrationData() %d", bandClass);
    if (IsCarkitBypassed(bandClass, RF_PORT_TYPE_RX)) {
        Log(m_handleId, "Bypass RX of band: %d", bandClass);
        return;
    }
    WriteMmC2kRxSections(m_handleId, file, bandClass, 0, RecordOf(bandClass, 0));
}

void CMMC2kAgcClass::DumpRxAgcCalibrationData_RxD(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CMMC2kAgcClass::DumpRxAgcCalibrationData_RxD() %d", bandClass);
    if (IsCarkitBypassed(bandClass, RF_PORT_TYPE_RXD)) {
        Log(m_handleId, "Bypass RXD of band: %d", bandClass);
        return;
    }
    for (uint32_t path = 1; path <= m_diversityPaths; ++path) {
        WriteMmC2kRxSections(m_handleId, file, bandClass, path, RecordOf(bandClass, path));
    }
}

void CMMC2kAgcClass::WriteNvramDataByBand(uint32_t bandClass) {
    Log(m_handleId, "CMMC2kAgcClass::WriteNvramDataByBand() %d", bandClass);
    Calls().QUOR_MMC2K_SetRxData_r(static_cast<int>(m_handleId), kTimeoutMs, 1, bandClass, 0,
                                   &RecordOf(bandClass, 0));
}

void CMMC2kAgcClass::WriteNvramDataByBand_RxD(uint32_t bandClass) {
    Log(m_handleId, "CMMC2kAgcClass::WriteNvramDataByBand_RxD() %d", bandClass);
    for (uint32_t path = 1; path <= m_diversityPaths; ++path) {
        Calls().QUOR_MMC2K_SetRxData_r(static_cast<int>(m_handleId), kTimeoutMs, 1, bandClass, path,
                                       &RecordOf(bandClass, path));
    }
}

void CMMC2kAgcClass::PopulateInitialValues() {
    RunLoggingAsFailed(
        m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::PopulateInitialValues", m_errorStatus,
        [&] {
            Log(m_handleId, "CMMC2kAgcClass::PopulateInitialValues()");
            TIniFile* ini = m_owner->GetIni();
            for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                if (!IsBandEnabled(band)) {
                    continue;
                }
                if (ini == nullptr) {
                    m_errorStatus.SetError(2000, ErrorDetailSection("INI").c_str());
                    throw m_errorStatus;
                }
                ParseRxAgcInitialValues(*ini, band);
                WriteNvramDataByBand(band);
                if (IsDiversityEnabled(band)) {
                    ParseRxAgcInitialValues_RxD(*ini, band);
                    WriteNvramDataByBand_RxD(band);
                }
            }
            Calls().QUOR_MMC2K_InitRfDriver_r(static_cast<int>(m_handleId), kTimeoutMs);
        });
}

void CMMC2kAgcClass::WriteCalibrationData() {
    RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CMMC2kAgcClass::WriteCalibrationData",
                       m_errorStatus, [&] {
                           Log(m_handleId, "CMMC2kAgcClass::WriteCalibrationData()");
                           TIniFile* file = m_owner->GetCalibrationResult();
                           for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                               if (!IsBandEnabled(band)) {
                                   continue;
                               }
                               if (file != nullptr) {
                                   DumpRxAgcCalibrationData(*file, band);
                               }
                               WriteNvramDataByBand(band);
                               if (IsDiversityEnabled(band)) {
                                   if (file != nullptr) {
                                       DumpRxAgcCalibrationData_RxD(*file, band);
                                   }
                                   WriteNvramDataByBand_RxD(band);
                               }
                           }
                       });
}

int32_t CMMC2kAgcClass::RunCalDataSlot(
    const char* qualifiedName, uint32_t mask,
    const std::function<void(uint32_t bandClass, bool main, bool diversity)>& perBand,
    const std::function<void()>& after) {
    try {
        RunLoggingAsFailed(m_handleId, qualifiedName, m_errorStatus, [&] {
            RefreshCapability();
            for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
                // Every band class the phone supports, whatever the CFG's mask.
                const bool main =
                    (mask & kMainPathMask) != 0 && IsBandSupportedV3(m_handleId, band, 0xFFFFFFFFu);
                const bool diversity = (mask & kDiversityPathMask) != 0 &&
                                       IsBandSupportedV3_RxD(m_handleId, band, 0xFFFFFFFFu);
                if (main || diversity) {
                    perBand(band, main, diversity);
                }
            }
            if (after) {
                after();
            }
        });
    } catch (...) {
        return 1;
    }
    return 0;
}

int32_t CMMC2kAgcClass::ReadFromTarget(void* maskArgument) {
    return RunCalDataSlot("QUORCalibrationLibrary::CMMC2kAgcClass::ReadFromTarget",
                          MaskOf(maskArgument), [&](uint32_t band, bool main, bool diversity) {
                              const uint32_t first = main ? 0 : 1;
                              const uint32_t last = diversity ? m_diversityPaths : 0;
                              for (uint32_t path = first; path <= last; ++path) {
                                  Calls().QUOR_MMC2K_GetRxData_r(static_cast<int>(m_handleId),
                                                                 kTimeoutMs, band, path,
                                                                 &RecordOf(band, path));
                              }
                          });
}

int32_t CMMC2kAgcClass::WriteToTarget(void* maskArgument) {
    return RunCalDataSlot(
        "QUORCalibrationLibrary::CMMC2kAgcClass::WriteToTarget", MaskOf(maskArgument),
        [&](uint32_t band, bool main, bool diversity) {
            if (main) {
                WriteNvramDataByBand(band);
            }
            if (diversity) {
                WriteNvramDataByBand_RxD(band);
            }
        },
        [&] { Calls().QUOR_MMC2K_InitRfDriver_r(static_cast<int>(m_handleId), kTimeoutMs); });
}

int32_t CMMC2kAgcClass::ImportFromFile(void* file, const char* maskArgument) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    return RunCalDataSlot("QUORCalibrationLibrary::CMMC2kAgcClass::ImportFromFile",
                          MaskOf(maskArgument), [&](uint32_t band, bool main, bool diversity) {
                              if (main) {
                                  ParseRxAgcInitialValues(*ini, band);
                              }
                              if (diversity) {
                                  ParseRxAgcInitialValues_RxD(*ini, band);
                              }
                          });
}

int32_t CMMC2kAgcClass::ExportToFile(void* file, const char* maskArgument) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    return RunCalDataSlot("QUORCalibrationLibrary::CMMC2kAgcClass::ExportToFile",
                          MaskOf(maskArgument), [&](uint32_t band, bool main, bool diversity) {
                              if (main) {
                                  DumpRxAgcCalibrationData(*ini, band);
                              }
                              if (diversity) {
                                  DumpRxAgcCalibrationData_RxD(*ini, band);
                              }
                          });
}

bool CMMC2kAgcClass::IsSectionExist(void* file, const char* maskArgument) {
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return false;
    }
    const uint32_t mask = MaskOf(maskArgument);
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if ((mask & kMainPathMask) != 0 && IsBandSupportedV3(m_handleId, band, 0xFFFFFFFFu) &&
            ini->SectionExists(MmC2kRxSectionName(band, 0, 0).c_str())) {
            return true;
        }
        if ((mask & kDiversityPathMask) != 0 &&
            IsBandSupportedV3_RxD(m_handleId, band, 0xFFFFFFFFu) &&
            ini->SectionExists(MmC2kRxSectionName(band, 1, 0).c_str())) {
            return true;
        }
    }
    return false;
}

int32_t CMMC2kAgcClass::GetCalDataItemInfo(const char** itemName, const char** ratName,
                                           const char** description, uint32_t* mask) {
    const bool diversity = mask != nullptr && *mask == kDiversityPathMask;
    if (itemName != nullptr) {
        *itemName = diversity ? "RX Diversity Path Loss" : "RX Path Loss";
    }
    if (ratName != nullptr) {
        *ratName = "C2K";
    }
    if (description != nullptr) {
        *description = diversity ? "C2K RX diversity path loss calibration data"
                                 : "C2K RX path loss calibration data";
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary

// ---- The fast-hopping plan ----

namespace QUORCalibrationLibrary {

uint32_t CMMC2kAgcClass::GetRxChannelCount(uint32_t bandClass, uint32_t path) const {
    const MmC2kRxCalibrationData& record = Record(bandClass, path);
    uint32_t count = 0;
    while (count < kMmC2kSubbandCount && record.channel[count] != kMmC2kNoChannel) {
        ++count;
    }
    return count;
}

uint32_t CMMC2kAgcClass::GetLnaModeCount(uint32_t bandClass, uint32_t path) const {
    const LnaModes& modes = m_lnaModes[bandClass % kC2kBandClassCount][path % kMmC2kRxPathCount];
    return modes.count[0] + modes.count[1];
}

void CMMC2kAgcClass::ArrangeDutCalibrationPlan(MmC2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % kC2kBandClassCount;
    const uint32_t path = plan.path % kMmC2kRxPathCount;
    Log(m_handleId, "CMMC2kAgcClass::ArrangeDutCalibrationPlan() band(%d) (%s)", band,
        kMmC2kRxPathNames[path]);
    const uint32_t n = GetLnaModeCount(band, path);
    if (n == 0) {
        const std::string name = std::to_string(band) + "_" + kCfgPathNames[path];
        const std::string text =
            "[BC" + name + "_HPM_LNA_NUM=] or [BC" + name + "_LPM_LNA_NUM=] is correct";
        m_errorStatus.SetError(1002, text.c_str());
        LogError(m_handleId, "%s", text.c_str());
        throw m_errorStatus;
    }
    const uint32_t high = m_lnaModes[band][path].count[0];
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers = plan.powerSteps;
    const uint32_t channels = GetRxChannelCount(band, path);
    const MmC2kRxCalibrationData& record = Record(band, path);
    plan.request.rxStepCount = static_cast<uint16_t>(frequencies * powers);
    for (uint32_t f = 0; f < frequencies; ++f) {
        for (uint32_t p = 0; p < powers; ++p) {
            const uint32_t s = f * powers + p;
            MmC2kFhcRxStep& step = plan.request.rx[s];
            step.marker = p + 1 != powers        ? kMmC2kFhcInside
                          : f + 1 == frequencies ? kMmC2kFhcSweepEnd
                                                 : kMmC2kFhcFrequencyEnd;
            step.bandClass = static_cast<uint8_t>(band);
            step.channel = f < channels ? record.channel[f] : plan.request.rx[0].channel;
            if (p < n) {
                step.pathMask = kPathMasks[path];
                step.powerMode = p < high ? 0 : 1;
                step.lnaMode = static_cast<uint8_t>(p < high ? p : p - high);
            } else {
                const MmC2kFhcRxStep& last = plan.request.rx[n - 1];
                step.pathMask = last.pathMask;
                step.powerMode = last.powerMode;
                step.lnaMode = last.lnaMode;
            }
            Log(m_handleId, "DUT RX Power Step(%3d): %s Mode, LNA Mode(%d)", p + 1,
                kPowerModeNames[plan.request.rx[p].powerMode % kMmC2kPowerModeCount],
                plan.request.rx[p].lnaMode);
        }
        Log(m_handleId, "DUT RX Freq Step(%3d): %6d", f + 1, plan.request.rx[f * powers].channel);
    }
}

int32_t CMMC2kAgcClass::GetRxChannelOfStep(const MmC2kFhcBandPlan& plan, uint32_t f) const {
    return f < plan.frequencySteps ? plan.request.rx[f * plan.powerSteps].channel : -1;
}

double CMMC2kAgcClass::GetRxPowerOfStep(const MmC2kFhcBandPlan& plan, uint32_t p) const {
    const LnaModes& modes =
        m_lnaModes[plan.bandClass % kC2kBandClassCount][plan.path % kMmC2kRxPathCount];
    const uint32_t high = modes.count[0];
    const uint32_t low = modes.count[1];
    if (p >= plan.powerSteps) {
        return -1.0;
    }
    // Past the LNA modes the last step repeats: the last Low Power point, or the last High
    // Power one when the path has no Low Power mode.
    if (p >= high + low) {
        return low > 0 ? modes.pointDbm[1][low - 1] : modes.pointDbm[0][high > 0 ? high - 1 : 0];
    }
    if (p >= high) {
        return modes.pointDbm[1][p - high];
    }
    return modes.pointDbm[0][p];
}

void CMMC2kAgcClass::EvaluateCalibrationResult(const MmC2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % kC2kBandClassCount;
    const uint32_t path = plan.path % kMmC2kRxPathCount;
    Log(m_handleId, "CMMC2kAgcClass::EvaluateCalibrationResult() band(%d)", band);
    if (path != 0 && IsCarkitBypassed(band, RF_PORT_TYPE_RXD)) {
        Log(m_handleId, "Bypass RXD of band: %d", band);
        return;
    }
    if (path == 0 && IsCarkitBypassed(band, RF_PORT_TYPE_RX)) {
        Log(m_handleId, "Bypass RXM of band: %d", band);
        return;
    }
    const bool rxd = IsDiversityEnabled(band) && IsRxdCheckOn();
    Log(m_handleId, " ------ Evaluate RX path loss calibration result (%s) ------ ",
        kMmC2kRxPathNames[path]);
    LogNoHeader(m_handleId, " ID, RxD, %6s, %10s, %7s, %8s, %6s, %10s, %10s, %10s", "UARFCN",
                "Power Mode", "tempIdx", "LNA mode", "DL Pwr", "RSSI", "INI Loss", "result");
    const uint32_t powers = plan.powerSteps;
    const uint32_t channels = GetRxChannelCount(band, path);
    const uint32_t modes = GetLnaModeCount(band, path);
    const uint32_t downlinks = plan.instrumentPlan.powerStepCount;
    MmC2kRxCalibrationData& record = RecordOf(band, path);
    uint32_t row = 0;
    for (uint32_t f = 0; f < plan.frequencySteps && f < channels; ++f) {
        for (uint32_t p = 0; p < downlinks && p < modes && p < kC2kFhcPowerSteps; ++p) {
            const uint32_t s = f * powers + p;
            const MmC2kFhcRxStep& step = plan.request.rx[s];
            const uint16_t channel = plan.request.rx[f * powers].channel;
            const double downlink = plan.instrumentPlan.downlinkDbm[p];
            if (step.powerMode > 1) {
                LogError(m_handleId, "powerMode(%d) is out of range[0, 1]", step.powerMode);
                break;
            }
            if (step.lnaMode > 7) {
                LogError(m_handleId, "lnaMode(%d) is out of range[0, 7]", step.lnaMode);
                break;
            }
            const double mainRssi = plan.confirm.mainRssiDbm[s];
            const double diversityRssi = plan.confirm.diversityRssiDbm[s];
            for (uint32_t t = 0; t < kMmC2kTemperatureCount; ++t, ++row) {
                double& value = record.loss[step.powerMode][step.lnaMode][t][f];
                const double old = value;
                if (path == 0) {
                    value = old + (mainRssi - downlink);
                    LogNoHeader(m_handleId,
                                "%3d,    , %6d, %10s, %7d, %8d, %6.2f, %10.5f, %10.5f, %10.5f", row,
                                channel, kPowerModeNames[step.powerMode], t, step.lnaMode, downlink,
                                mainRssi, old, value);
                } else if (rxd) {
                    value = old + (diversityRssi - downlink);
                    LogNoHeader(m_handleId,
                                "%3d,  * , %6d, %10s, %7d, %8d, %6.2f, %10.5f, %10.5f, %10.5f", row,
                                channel, kPowerModeNames[step.powerMode], t, step.lnaMode, downlink,
                                diversityRssi, old, value);
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
