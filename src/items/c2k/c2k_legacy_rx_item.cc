#include "items/c2k/c2k_legacy_rx_item.h"

#include <algorithm>
#include <iterator>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_rx_config_rows.h"
#include "items/base/c2k/c2k_text.h"
#include "items/base/reading_judgement.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 5000;
constexpr uint32_t kMostReadings = 20;
constexpr int32_t kRfPerformanceFailed = 4000;
constexpr const char* kPathReportLines[] = {"[Main Path]", "[Diversity Path]", "[SHDR Path]"};

}  // namespace

CC2kLegacyRxItem::CC2kLegacyRxItem(IItemHandle* owner, uint32_t handleId, const char* name,
                                   const C2kLegacyRxLines& lines, uint32_t rxdPaths,
                                   bool rxdPortWithMain)
    : IC2kAgcInterface(owner, handleId),
      m_name(name),
      m_lines(lines),
      m_rxdPaths(rxdPaths),
      m_rxdPortWithMain(rxdPortWithMain) {
    m_startBanner = "-------------- C2K AGC start --------------";
    m_endBanner = "--------------- C2K AGC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4020);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4022);
    m_displayName = "[C2K AGC Calibration]";
    SetUpC2kFhcReporting();
}

CC2kLegacyRxItem::~CC2kLegacyRxItem() = default;

std::string CC2kLegacyRxItem::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + m_name + "::" + operation;
}

bool CC2kLegacyRxItem::IsBandEnabled(uint32_t bandClass) {
    return IsBandSupported(m_handleId, bandClass, GetConfiguredBandMask());
}

bool CC2kLegacyRxItem::IsRxdActive(uint32_t bandClass) {
    return IsBandSupported_RxD(m_handleId, bandClass, GetConfiguredBandMask()) &&
           m_owner->GetStartConfig().Flag(START_FLAG_C2K_RXD_CHECK);
}

bool CC2kLegacyRxItem::IsTwoPortOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_C2K_RXD_TWO_PORT);
}

void CC2kLegacyRxItem::AddReportLine(const std::string& line) {
    m_owner->AddReportLine(m_displayName, line);
}

void CC2kLegacyRxItem::ReadCellSettings(ConfigReader& reader) {
    RequireC2kBandSelection(m_owner->GetCfg(), m_errorStatus);
    m_cellPowerDbm = reader.Real(mmc2k_rx_rows::kCellPower);
    m_pichDb = reader.Real(mmc2k_rx_rows::kPichLevel);
    m_syncDb = reader.Real(mmc2k_rx_rows::kSyncLevel);
    m_pchDb = reader.Real(mmc2k_rx_rows::kPchLevel);
    m_fchDb = reader.Real(mmc2k_rx_rows::kFchLevel);
    m_rssiCount = static_cast<uint32_t>(reader.Integer(c2k_rx_rows::kRssiCount));
}

void CC2kLegacyRxItem::ReadReportSwitch(ConfigReader& reader) {
    m_csvEnabled = reader.Flag(c2k_rows::kCsvLog);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvEnabled);
    m_reportManager.PrintReportTypeInformation();
}

// ---- Records: the initial values, the phone and the calibration-data file ----

void CC2kLegacyRxItem::LogPathStep(const char* const (&lines)[2], uint32_t bandClass,
                                   uint32_t path) {
    Log(m_handleId, lines[path == kMainPath ? 0 : 1], bandClass);
}

void CC2kLegacyRxItem::ParsePath(TIniFile& ini, uint32_t bandClass, uint32_t path) {
    LogPathStep(m_lines.parseRxAgcInitialValues, bandClass, path);
    ParsePathRecords(ini, bandClass, path);
}

void CC2kLegacyRxItem::WritePath(uint32_t bandClass, uint32_t path) {
    LogPathStep(m_lines.writeNvramDataByBand, bandClass, path);
    WritePathRecords(bandClass, path);
}

void CC2kLegacyRxItem::WriteRecord(uint32_t bandClass, unsigned int type, const void* data,
                                   uint32_t length) {
    Calls().QUOR_C2K_WriteNvram_r(static_cast<int>(m_handleId), kTimeoutMs, bandClass, type,
                                  static_cast<const unsigned char*>(data), length);
}

void CC2kLegacyRxItem::LoadInitialValues() {
    RunLoggingAsFailed(m_handleId, Qualified("LoadInitialValues").c_str(), m_errorStatus, [&] {
        TIniFile* ini = m_owner->GetIni();
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            if (ini == nullptr) {
                m_errorStatus.SetError(2000, ErrorDetailSection("INI").c_str());
                throw m_errorStatus;
            }
            ParsePath(*ini, band, kMainPath);
            if (IsRxdActive(band)) {
                for (uint32_t path = 1; path <= m_rxdPaths; ++path) {
                    ParsePath(*ini, band, path);
                }
            }
        }
    });
}

void CC2kLegacyRxItem::PopulateInitialValues() {
    RunLoggingAsFailed(m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_lines.populateInitialValues);
        LoadInitialValues();
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            WritePath(band, kMainPath);
            if (IsRxdActive(band)) {
                for (uint32_t path = 1; path <= m_rxdPaths; ++path) {
                    WritePath(band, path);
                }
            }
        }
        CalInitNvram();
    });
}

void CC2kLegacyRxItem::WriteCalibrationData() {
    RunLoggingAsFailed(m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_lines.writeCalibrationData);
        TIniFile* file = m_owner->GetCalibrationResult();
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            const uint32_t paths = IsRxdActive(band) ? m_rxdPaths : 0;
            for (uint32_t path = kMainPath; path <= paths; ++path) {
                if (file != nullptr) {
                    LogPathStep(m_lines.dumpRxAgcCalibrationData, band, path);
                    DumpPathRecords(*file, band, path);
                }
                WritePath(band, path);
            }
        }
    });
}

// ---- Instrument ----

void CC2kLegacyRxItem::TesterPreSetting() {
    RunLoggingAsFailed(m_handleId, Qualified("TesterPreSetting").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_lines.testerPreSetting);
        const C2kAgcPreSetting setting{0, 0, m_cellPowerDbm, m_pichDb, m_syncDb, m_pchDb, m_fchDb};
        Calls().VANTIX_C2K_AGC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    });
}

void CC2kLegacyRxItem::TesterChangeBand(uint32_t bandClass) {
    RunLoggingAsFailed(m_handleId, Qualified("TesterChangeBand").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_lines.testerChangeBand, bandClass);
        Calls().VANTIX_C2K_AGC_ChangeCellBand_r(static_cast<int>(m_handleId), bandClass);
    });
}

void CC2kLegacyRxItem::TesterChangeChannel(uint16_t channel) {
    RunLoggingAsFailed(m_handleId, Qualified("TesterChangeChannel").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_lines.testerChangeChannel, channel);
        Calls().VANTIX_C2K_AGC_ChangeChannel_r(static_cast<int>(m_handleId), channel);
    });
}

void CC2kLegacyRxItem::TesterChangePower(double powerDbm) {
    RunLoggingAsFailed(m_handleId, Qualified("TesterChangePower").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_lines.testerChangePower, powerDbm);
        Calls().VANTIX_C2K_AGC_ChangeCellPower_r(static_cast<int>(m_handleId), powerDbm);
    });
}

void CC2kLegacyRxItem::TesterPreSetting_RxD() {
    RunLoggingAsFailed(m_handleId, Qualified("TesterPreSetting_RxD").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_lines.testerPreSettingRxD);
        const C2kAgcPreSetting setting{0, 0, m_cellPowerDbm, m_pichDb, m_syncDb, m_pchDb, m_fchDb};
        Calls().VANTIX_C2K_AGC_RXD_PreSetting_r(static_cast<int>(m_handleId), &setting);
    });
}

void CC2kLegacyRxItem::TesterChangeBand_RxD(uint32_t bandClass) {
    RunLoggingAsFailed(m_handleId, Qualified("TesterChangeBand_RxD").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_lines.testerChangeBandRxD, bandClass);
        Calls().VANTIX_C2K_AGC_RXD_ChangeCellBand_r(static_cast<int>(m_handleId), bandClass);
    });
}

void CC2kLegacyRxItem::TesterChangeChannel_RxD(uint16_t channel) {
    RunLoggingAsFailed(
        m_handleId, Qualified("TesterChangeChannel_RxD").c_str(), m_errorStatus, [&] {
            Log(m_handleId, m_lines.testerChangeChannelRxD, channel);
            Calls().VANTIX_C2K_AGC_RXD_ChangeChannel_r(static_cast<int>(m_handleId), channel);
        });
}

void CC2kLegacyRxItem::TesterChangePower_RxD(double powerDbm) {
    RunLoggingAsFailed(m_handleId, Qualified("TesterChangePower_RxD").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_lines.testerChangePowerRxD, powerDbm);
        Calls().VANTIX_C2K_AGC_RXD_ChangeCellPower_r(static_cast<int>(m_handleId), powerDbm);
    });
}

// ---- Measurement ----

void CC2kLegacyRxItem::StartLnaCalibration(uint32_t bandClass) {
    Log(m_handleId, m_lines.startLnaCalibration, bandClass);
    AddReportLine(C2kText("[AGC Band Class (%d)]", bandClass));
    if (IsRxdActive(bandClass) && !IsTwoPortOn()) {
        RunLoggingAsFailed(m_handleId, Qualified("StartLnaCalibration_Main_Div").c_str(),
                           m_errorStatus, [&] { MeasureMainWithRxd(bandClass); });
        return;
    }
    RunLoggingAsFailed(m_handleId, Qualified("StartLnaCalibration_Main").c_str(), m_errorStatus,
                       [&] { MeasureMain(bandClass); });
}

void CC2kLegacyRxItem::StartCalibration() {
    Log(m_handleId, m_lines.startCalibration);
    TesterPreSetting();
    const bool rxdCheck = m_owner->GetStartConfig().Flag(START_FLAG_C2K_RXD_CHECK);
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigRxPort(RF_PORT_TYPE_RX, band);
        if (m_rxdPortWithMain && rxdCheck && !IsTwoPortOn()) {
            SwitchAndConfigRxPort(RF_PORT_TYPE_RXD, band);
        }
        TesterChangeBand(band);
        StartLnaCalibration(band);
    }
    if (!rxdCheck || !IsTwoPortOn()) {
        return;
    }
    TesterPreSetting_RxD();
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsBandEnabled(band) || !IsRxdActive(band)) {
            continue;
        }
        SwitchAndConfigRxPort(RF_PORT_TYPE_RXD, band);
        TesterChangeBand_RxD(band);
        RunLoggingAsFailed(m_handleId, Qualified("StartLnaCalibration_Div").c_str(), m_errorStatus,
                           [&] { MeasureThroughRxdPort(band); });
    }
}

void CC2kLegacyRxItem::SwitchReceiver(bool on, uint32_t pathCode, uint32_t bandClass,
                                      uint16_t channel) {
    if (on) {
        Calls().QUOR_C2K_ReceiverCtrl_r(static_cast<int>(m_handleId), kTimeoutMs, 1, 1, pathCode,
                                        bandClass, channel);
        m_receiverOn = true;
        m_receiverPath = pathCode;
        m_receiverBand = bandClass;
        m_receiverChannel = channel;
        return;
    }
    m_receiverOn = false;
    Calls().QUOR_C2K_ReceiverCtrl_r(static_cast<int>(m_handleId), kTimeoutMs, 0, 1, pathCode,
                                    bandClass, channel);
}

void CC2kLegacyRxItem::DutRssiMeasurement(uint32_t count, double* mainDbm, double* diversityDbm) {
    const int id = static_cast<int>(m_handleId);
    const uint32_t readings = std::clamp<uint32_t>(count, 1, kMostReadings);
    C2kRssiReading records[kMostReadings] = {};
    Calls().QUOR_C2K_EnableRxTxSpy_r(id, kTimeoutMs, 1);
    try {
        Calls().QUOR_C2K_Rssi_r(id, kTimeoutMs, readings, records);
        // Each level becomes a loss the limits judge and the records keep: one that is no
        // number or no level at all is the phone's failure, not a loss.
        for (uint32_t i = 0; i < readings; ++i) {
            JudgePhoneReading(m_handleId, m_errorStatus, "QUOR_C2K_Rssi_r", records[i].mainDbm,
                              kRssiReadingDbm);
            JudgePhoneReading(m_handleId, m_errorStatus, "QUOR_C2K_Rssi_r", records[i].diversityDbm,
                              kRssiReadingDbm);
        }
    } catch (...) {
        // The spy goes off with the failed reading; the reading's failure stays the item's.
        const CQuorErrorStatus first = m_errorStatus;
        try {
            Calls().QUOR_C2K_EnableRxTxSpy_r(id, kTimeoutMs, 0);
        } catch (...) {
            LogError(m_handleId, "the RSSI spy could not be switched off after a failure");
        }
        m_errorStatus = first;
        throw;
    }
    double main = 0.0;
    double diversity = 0.0;
    for (uint32_t i = 0; i < readings; ++i) {
        main += records[i].mainDbm;
        diversity += records[i].diversityDbm;
    }
    *mainDbm = main / readings;
    *diversityDbm = diversity / readings;
    Calls().QUOR_C2K_EnableRxTxSpy_r(id, kTimeoutMs, 0);
    Log(m_handleId, m_lines.dutRssiMeasurement, *mainDbm, *diversityDbm);
}

void CC2kLegacyRxItem::WithReceiverOffAfter(const std::function<void()>& pass) {
    try {
        pass();
    } catch (...) {
        if (m_receiverOn) {
            const CQuorErrorStatus first = m_errorStatus;
            try {
                SwitchReceiver(false, m_receiverPath, m_receiverBand, m_receiverChannel);
            } catch (...) {
                LogError(m_handleId, "the receiver could not be switched off after a failure");
            }
            m_errorStatus = first;
        }
        throw;
    }
}

// ---- Fast-hopping plan ----

void CC2kLegacyRxItem::ArrangeRxSteps(
    C2kFhcBandPlan& plan, uint32_t channels, uint32_t modes,
    const std::function<uint16_t(uint32_t subband)>& channelOf,
    const std::function<void(C2kFhcRxStep& step, uint32_t power)>& fill,
    const std::function<void(const C2kFhcRxStep& step, uint32_t power)>& logStep) {
    const uint32_t band = plan.bandClass;
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers = plan.powerSteps;
    C2kFhcRequest& request = plan.request;
    request.rxStepCount = static_cast<uint16_t>(frequencies * powers);
    for (uint32_t f = 0; f < frequencies; ++f) {
        for (uint32_t p = 0; p < powers; ++p) {
            C2kFhcRxStep& step = request.rx[f * powers + p];
            step.retune = p + 1 == powers && f + 1 < frequencies ? 1 : 0;
            if (f < channels) {
                step.bandClass = static_cast<uint8_t>(band);
                step.channel = channelOf(f);
            } else {
                step.bandClass = request.rx[0].bandClass;
                step.channel = request.rx[0].channel;
            }
            if (p < modes) {
                fill(step, p);
            } else {
                const C2kFhcRxStep& last = request.rx[f * powers + modes - 1];
                step.lnaMode = last.lnaMode;
                step.cellDbm = last.cellDbm;
            }
            if (f == 0) {
                logStep(step, p);
            }
        }
        Log(m_handleId, "DUT RX Freq Step(%3d): %6d", f + 1, request.rx[f * powers].channel);
    }
}

// ---- Check ----

bool CC2kLegacyRxItem::ReportLossCheck(uint32_t bandClass, uint32_t path, uint16_t channel,
                                       uint32_t lnaMode, double value, double min, double max) {
    const bool main = path == kMainPath;
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "C2K");
    m_reportManager.SetProperty(2, bandClass);
    m_reportManager.SetProperty(3, channel);
    const std::string item = C2kText("%s-LNA%u-PathLoss", main ? "RxM" : "RxD", lnaMode);
    const bool pass = m_reportManager.CheckAndReport(item.c_str(), "dB", value, max, min);
    if (!pass) {
        m_errorStatus.SetError(kRfPerformanceFailed, main ? "path loss(RXM)" : "path loss(RXD)");
    }
    return pass;
}

void CC2kLegacyRxItem::StartValueCheck(uint32_t bandClass) {
    Log(m_handleId, m_lines.startValueCheck, bandClass);
    AddReportLine(kPathReportLines[kMainPath]);
    CheckPathValues(bandClass, kMainPath);
}

void CC2kLegacyRxItem::StartValueCheck_RxD(uint32_t bandClass) {
    Log(m_handleId, m_lines.startValueCheckRxD, bandClass);
    for (uint32_t path = 1; path <= m_rxdPaths && path < std::size(kPathReportLines); ++path) {
        AddReportLine(kPathReportLines[path]);
        CheckPathValues(bandClass, path);
    }
}

void CC2kLegacyRxItem::StartCheck() {
    Log(m_handleId, m_lines.startCheck);
    AddReportLine("[C2K AGC CHECK]");
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        AddReportLine(C2kText("[AGC Band Class (%d)]", band));
        StartValueCheck(band);
        if (IsRxdActive(band)) {
            StartValueCheck_RxD(band);
        }
    }
}

}  // namespace QUORCalibrationLibrary
