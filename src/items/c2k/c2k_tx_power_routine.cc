#include "items/c2k/c2k_tx_power_routine.h"

#include <algorithm>
#include <cmath>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_text.h"
#include "items/base/c2k/mmc2k_tx_config_rows.h"
#include "items/base/reading_judgement.h"

#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = mmc2k_tx_rows;

constexpr int32_t kInvalidCfgValue = 1002;
constexpr int32_t kInvalidIniValue = 2002;
constexpr int32_t kToolFlowException = 3000;
constexpr int32_t kRfPerformanceFailed = 4000;
// A detector reading this close to 0 dB is read again, at most three times in all.
constexpr double kPdSilentDb = 0.01;
constexpr int kPdReadings = 3;

}  // namespace

C2kTxPowerRoutine::C2kTxPowerRoutine(IItemHandle* owner, uint32_t handleId,
                                     const C2kTxPowerRow& row)
    : IC2kApcInterface(owner, handleId), m_row(row) {
    m_startBanner = "-------------- C2K APC (8-level DC2DC PA control) start --------------";
    m_endBanner = "--------------- C2K APC (8-level DC2DC PA control) end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4038);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4040);
    m_displayName = "[C2K APC Calibration]";
    SetUpC2kFhcReporting();
    for (uint32_t band = 0; band < 16; ++band) {
        m_midChannel[band] = m_row.defaultMidChannels[band];
    }
}

C2kTxPowerRoutine::~C2kTxPowerRoutine() = default;

// ---- Shared steps ----

std::string C2kTxPowerRoutine::BandName(uint32_t bandClass) {
    return "BC" + std::to_string(bandClass);
}

int32_t C2kTxPowerRoutine::FirstLevelOfPaMode(uint32_t bandClass, uint32_t rfMode,
                                              uint32_t paMode) const {
    for (uint32_t k = 0; k < LevelCount(bandClass, rfMode); ++k) {
        if (LevelPaMode({bandClass, rfMode, k}) == static_cast<int32_t>(paMode)) {
            return static_cast<int32_t>(k);
        }
    }
    return -1;
}

int32_t C2kTxPowerRoutine::LastLevelOfPaMode(uint32_t bandClass, uint32_t rfMode,
                                             uint32_t paMode) const {
    for (uint32_t k = LevelCount(bandClass, rfMode); k-- > 0;) {
        if (LevelPaMode({bandClass, rfMode, k}) == static_cast<int32_t>(paMode)) {
            return static_cast<int32_t>(k);
        }
    }
    return -1;
}

bool C2kTxPowerRoutine::IsBandEnabled(uint32_t bandClass) {
    return m_row.bandsOfV3Capability
               ? IsBandSupportedV3(m_handleId, bandClass, GetConfiguredBandMask())
               : IsBandSupported(m_handleId, bandClass, GetConfiguredBandMask());
}

void C2kTxPowerRoutine::AddReportLine(const std::string& line) {
    m_owner->AddReportLine(m_displayName, line);
}

void C2kTxPowerRoutine::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

std::string C2kTxPowerRoutine::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + m_row.name + "::" + operation;
}

std::string C2kTxPowerRoutine::PassTitle(uint32_t /*rfMode*/, const char* pass) const {
    return std::string("[") + pass + "]";
}

void C2kTxPowerRoutine::EndBandCalibration(uint32_t /*bandClass*/, uint32_t /*rfMode*/,
                                           bool /*subbands*/) {}

void C2kTxPowerRoutine::RequireMidChannelSubband(uint32_t index, uint32_t count) {
    if (index >= count) {
        LogError(m_handleId,
                 "Middle channel is not found, please check the CFG file and INI file that the "
                 "BC*_TPC_UARFCN_UL is defined in the SubbandMaxUarfcn");
        Fail(kInvalidCfgValue, ErrorDetailSection("BC*_TPC_UARFCN_UL"));
    }
}

void C2kTxPowerRoutine::RequirePaCompensation(uint32_t bandClass, double delta, uint16_t channel) {
    const Limits& limits = m_limits[bandClass % 16];
    if (delta > limits.paCompensationMax || delta < limits.paCompensationMin) {
        LogError(m_handleId,
                 "Power offset dB compensation(%.2f) is invalid[%.2f, %.2f] in UARFCN:%5d", delta,
                 limits.paCompensationMin, limits.paCompensationMax, channel);
        Fail(kRfPerformanceFailed, "Power offset dB compensation");
    }
}

void C2kTxPowerRoutine::RequireDetectorCompensation(uint32_t bandClass, double delta,
                                                    uint16_t channel) {
    const Limits& limits = m_limits[bandClass % 16];
    if (delta > limits.detectorCompensationMax || delta < limits.detectorCompensationMin) {
        LogError(m_handleId,
                 "Power detector offset dB compensation(%.2f) is invalid[%.2f, %.2f] in "
                 "UARFCN:%5d",
                 delta, limits.detectorCompensationMin, limits.detectorCompensationMax, channel);
        Fail(kRfPerformanceFailed, "Power detector offset dB compensation");
    }
}

uint16_t C2kTxPowerRoutine::PlanMicroseconds(double milliseconds) {
    return static_cast<uint16_t>(std::clamp(milliseconds * 1000.0, 0.0, 65535.0));
}

void C2kTxPowerRoutine::RequirePaLevels(uint32_t count) {
    if (count == 0) {
        LogError(m_handleId,
                 "TX power step is 0, please check if ini's [PA OCTLEVEL Sections=] is correct");
        Fail(kInvalidIniValue, ErrorDetailSection("[PA OCTLEVEL Sections=]"));
    }
}

// ---- Configuration ----

void C2kTxPowerRoutine::ParseCalibrationConfig() {
    RunLoggingAsFailed(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_row.lines->parseCalibrationConfig);
        PrepareConfig();
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
        m_toleranceDb = reader.Real(rows::kTolerance);
        m_maxIterations = static_cast<uint32_t>(reader.Integer(rows::kMaxIterations));
        ReadOwnSettings(reader);
        for (uint32_t band = 0; band < 16; ++band) {
            m_midChannel[band] = static_cast<uint16_t>(reader.Integer(
                rows::kMidChannel, BandName(band).c_str(), m_row.defaultMidChannels[band]));
        }
        for (uint32_t band = 0; band < 16; ++band) {
            if (IsBandEnabled(band)) {
                m_limits[band] = ReadC2kTxBandLimits(reader, BandName(band).c_str());
                ReadWantedOffsets(reader, band);
            }
        }
        if (!m_durations.Read(m_handleId, reader)) {
            InstrumentCallFailed("VANTIX_Common_GetInstrumentTypeName", -1);
            Fail(kToolFlowException, "VANTIX_Common_GetInstrumentTypeName");
        }
        m_csvEnabled = reader.Flag(c2k_rows::kCsvLog);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvEnabled);
        m_reportManager.PrintReportTypeInformation();
    });
}

// ---- Phone and instrument ----

void C2kTxPowerRoutine::TesterPreSetting() {
    RunLoggingAsFailed(m_handleId, Qualified("TesterPreSetting").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_row.lines->testerPreSetting);
        const C2kApcPreSetting setting{{3000.0, 616.7, 0.0}, PreSettingCalType()};
        Calls().VANTIX_C2K_APC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    });
}

void C2kTxPowerRoutine::TesterChangeBandForMidChannel(uint32_t bandClass) {
    RunLoggingAsFailed(
        m_handleId, Qualified("TesterChangeBandForMidChannel").c_str(), m_errorStatus, [&] {
            Log(m_handleId, m_row.lines->testerChangeBandForMidChannel, bandClass);
            Calls().VANTIX_C2K_APC_ChangeBand_r(static_cast<int>(m_handleId), bandClass);
            Calls().VANTIX_C2K_APC_ChangeChannel_r(static_cast<int>(m_handleId),
                                                   m_midChannel[bandClass]);
        });
}

void C2kTxPowerRoutine::TesterChangeExpectedPower(int32_t prf) {
    Calls().VANTIX_C2K_APC_ChangeExpectedPower_r(static_cast<int>(m_handleId), prf);
}

void C2kTxPowerRoutine::WithTransmitterOffAfter(const std::function<void()>& pass) {
    try {
        pass();
    } catch (...) {
        m_pdWanted = false;
        const CQuorErrorStatus first = m_errorStatus;
        SwitchOffAfterFailure();
        m_errorStatus = first;
        throw;
    }
}

uint32_t C2kTxPowerRoutine::PaModeOf(const C2kTxLevel& level) {
    const int32_t mode = LevelPaMode(level);
    if (mode < 0 || mode >= static_cast<int32_t>(kPaModeCount)) {
        const std::string detail =
            "Invalid return of GetPaModeByPaOctLevelControlIndex(" + LevelArguments(level) + ")";
        LogError(m_handleId, "%s", detail.c_str());
        Fail(kToolFlowException, detail);
    }
    return static_cast<uint32_t>(mode);
}

double C2kTxPowerRoutine::SampleTxPower(const C2kTxLevel& level, uint16_t channel,
                                        int32_t powerDbm) {
    double measured = -999.0;
    RunLoggingAsFailed(m_handleId, Qualified("SampleTxPower").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_row.lines->sampleTxPower, level.bandClass, channel, LevelPaMode(level),
            powerDbm);
        DutTx(level, powerDbm);
        Calls().VANTIX_C2K_APC_Initiate_r(static_cast<int>(m_handleId));
        Calls().VANTIX_C2K_APC_FetchResult_r(static_cast<int>(m_handleId), &measured);
        Log(m_handleId, m_row.lines->sampleTxPowerResult, measured);
        JudgeInstrumentReading(m_handleId, m_errorStatus, "VANTIX_C2K_APC_FetchResult_r", measured,
                               kTxPowerReadingDbm);
    });
    return measured;
}

int32_t C2kTxPowerRoutine::InitiatePdMeasurement() {
    Log(m_handleId, m_row.lines->initiatePdMeasurement);
    double reading = 0.0;
    for (int i = 0; i < kPdReadings; ++i) {
        reading = ReadDetectorDbm();
        if (std::fabs(reading) > kPdSilentDb) {
            break;
        }
    }
    Log(m_handleId, m_row.lines->initiatePdMeasurementResult, reading);
    return MmC2kPdReport(reading);
}

// ---- Procedure ----

void C2kTxPowerRoutine::StartCalibration() {
    Log(m_handleId, m_row.lines->startCalibration);
    BeginCalibration();
    TesterPreSetting();
    const bool subbands = m_owner->GetStartConfig().C2K_APC_OPTION() != 0;
    for (uint32_t band = 0; band < 16; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        AddReportLine(C2kText("[APC Band Class (%d)]", band));
        for (uint32_t rf = 0; rf < RfModeCount(); ++rf) {
            RunLoggingAsFailed(m_handleId, Qualified("StartCalibration").c_str(), m_errorStatus,
                               [&] {
                                   WithTransmitterOffAfter([&] {
                                       TransmitOnMidChannel(band, rf);
                                       StartPaControlLevelCalibration(band, rf);
                                       StartCouplerLossCalibration(band, rf);
                                       TransmitOffMidChannel(band, rf);
                                   });
                                   if (subbands) {
                                       StartSubbandCalibration(band, rf);
                                   }
                                   EndBandCalibration(band, rf, subbands);
                               });
        }
    }
    FinishCalibration();
}

void C2kTxPowerRoutine::StartPaControlLevelCalibration(uint32_t bandClass, uint32_t rfMode) {
    Log(m_handleId, m_row.lines->startPaControlLevelCalibration, bandClass, rfMode);
    AddReportLine(PassTitle(rfMode, "PA Gain calibration"));
    const uint32_t count = LevelCount(bandClass, rfMode);
    for (uint32_t k = 0; k < count; ++k) {
        m_owner->CheckIfUserTerminate();
        const uint32_t index = m_row.levelsTopDown ? count - 1 - k : k;
        StartPaControlLevelCalibrationByIndex({bandClass, rfMode, index});
    }
}

void C2kTxPowerRoutine::StartPaControlLevelCalibrationByIndex(const C2kTxLevel& level) {
    RunLoggingAsFailed(
        m_handleId, Qualified("StartPaControlLevelCalibrationByIndex").c_str(), m_errorStatus, [&] {
            const uint32_t band = level.bandClass;
            Log(m_handleId, m_row.lines->startPaControlLevelCalibrationByIndex);
            const int32_t prf = LevelPrf(level);
            TesterChangeExpectedPower(prf);
            const double target = prf + WantedOffset(band, level.rfMode);
            const uint32_t mode = PaModeOf(level);
            const uint16_t channel = m_midChannel[band];
            const int32_t maximum = m_limits[band].paGainMax[mode];
            MmC2kPaGainSearch search(LevelGain(level), maximum, target, m_toleranceDb);
            AddReportLine(
                "Band, UARFCN, Oct Level Index, PA Mode, PA Gain, Target Power, TX Power, Delta");
            double measured = 0.0;
            const auto failLevel = [&](const char* detail) {
                ReportUnconvergedC2kLevel(m_reportManager, m_handleId, band, channel,
                                          {static_cast<int>(level.index), static_cast<int>(mode),
                                           prf, 0.0, 0.0, target, measured},
                                          m_toleranceDb);
                Fail(kRfPerformanceFailed, detail);
            };
            for (uint32_t k = 0; k < m_maxIterations; ++k) {
                Log(m_handleId, m_row.lines->sampleTxPowerPaCal);
                measured = SampleTxPower(level, channel, prf);
                AddReportLine(C2kText("%d, %d, %d, %d, %d, %f, %f, %f", band, channel, level.index,
                                      mode, search.Gain(), target, measured, m_toleranceDb));
                Log(m_handleId, m_row.lines->powerTrackingTerminated);
                const MmC2kPaGainSearch::Step step = search.Next(measured);
                switch (step.outcome) {
                    case MmC2kPaGainSearch::Outcome::kDone:
                        SetLevelGain(level, step.gain);
                        return;
                    case MmC2kPaGainSearch::Outcome::kPingPong:
                        LogError(m_handleId, "PA Gain (%d) ping/pong effect detected",
                                 step.candidate);
                        failLevel("PA Gain(ping/pong effect detected)");
                        break;
                    case MmC2kPaGainSearch::Outcome::kMoved:
                        break;
                }
                if (step.aboveMaximum) {
                    Log(m_handleId, "PA Gain (%d) exceed the max limit(%d), so set to max",
                        step.candidate, maximum);
                } else if (step.belowZero) {
                    Log(m_handleId, "PA Gain (%d) below 0, so set to 0", step.candidate);
                }
                SetLevelGain(level, step.gain);
            }
            LogError(m_handleId, "PA Gain calibraion unable to converge after (%d) attempts",
                     m_maxIterations);
            failLevel("PA Gain(EXCEEDS_MAX_ITERATION)");
        });
}

int32_t C2kTxPowerRoutine::CouplerLossEvaluation(uint32_t bandClass, int32_t prf, double offsetDb,
                                                 double measuredDbm, int32_t pdReport,
                                                 int32_t currentLoss) {
    Log(m_handleId, m_row.lines->couplerLossEvaluation);
    const int32_t loss = EvaluatedCouplerLoss(currentLoss, pdReport, measuredDbm, offsetDb);
    Log(m_handleId,
        "[Result] Evaluated Coupler Loss(%d) = INI Coupler Loss(%d) + TX Power(%f dBm)*32 - PD "
        "Report(%d, %f dBm) from [PRF: %d] when real Pout(%f) - offset(%f)",
        loss, currentLoss, measuredDbm - offsetDb, pdReport, pdReport / 32.0, prf, measuredDbm,
        offsetDb);
    const Limits& limits = m_limits[bandClass % 16];
    if (loss > limits.couplerMax || loss < limits.couplerMin) {
        LogError(m_handleId, "coupler loss (%d) exceed the range[%d, %d]", loss, limits.couplerMin,
                 limits.couplerMax);
        Fail(kRfPerformanceFailed, "Coupler loss");
    }
    return loss;
}

void C2kTxPowerRoutine::StartCouplerLossCalibration(uint32_t bandClass, uint32_t rfMode) {
    RunLoggingAsFailed(
        m_handleId, Qualified("StartCouplerLossCalibration").c_str(), m_errorStatus, [&] {
            Log(m_handleId, m_row.lines->startCouplerLossCalibration, bandClass, rfMode);
            m_owner->CheckIfUserTerminate();
            AddReportLine(PassTitle(rfMode, "Coupler Loss calibration"));
            AddReportLine(
                "Band, UARFCN, PA Mode, PRF, Coupler Loss, TX Power, PD Report, "
                "Evaluated Coupler Loss");
            const uint16_t channel = m_midChannel[bandClass];
            const double offset = WantedOffset(bandClass, rfMode);
            for (uint32_t m = 0; m < kPaModeCount; ++m) {
                C2kTxLevel level{bandClass, rfMode, 0};
                int32_t prf = 0;
                if (!CouplerReference(bandClass, rfMode, m, &level, &prf)) {
                    continue;
                }
                TesterChangeExpectedPower(prf);
                Log(m_handleId, m_row.lines->sampleTxPowerCouplerLossCal);
                m_pdWanted = true;
                const double measured = SampleTxPower(level, channel, prf);
                m_pdWanted = false;
                Log(m_handleId, m_row.lines->initiatePdMeasurementCouplerLossCal);
                const int32_t pd = InitiatePdMeasurement();
                const int32_t current = CouplerLoss(bandClass, rfMode, m);
                const int32_t loss =
                    CouplerLossEvaluation(bandClass, prf, offset, measured, pd, current);
                AddReportLine(C2kText("%d, %d, %d, %d, %d, %f, %d, %d", bandClass, channel, m, prf,
                                      current, measured, pd, loss));
                SetCouplerLoss(bandClass, rfMode, m, loss);
            }
        });
}

// ---- Results and check ----

void C2kTxPowerRoutine::WriteCalibrationData() {
    RunLoggingAsFailed(m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_row.lines->writeCalibrationData);
        TIniFile* file = m_owner->GetCalibrationResult();
        for (uint32_t band = 0; band < 16; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            if (file != nullptr) {
                DumpPaControlCalibrationData(*file, band);
                DumpCompensationCalibrationData(*file, band);
            }
            WriteNvramDataByBand(band);
        }
    });
}

void C2kTxPowerRoutine::StartCheck() {
    Log(m_handleId, m_row.lines->startCheck);
    AddReportLine("[C2K APC CHECK]");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "C2K");
    for (uint32_t band = 0; band < 16; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        AddReportLine(C2kText("Band Class: %d", band));
        StartValueCheck(band);
    }
}

void C2kTxPowerRoutine::CheckLevelsAndCouplerLosses(uint32_t bandClass, uint32_t rfMode) {
    for (uint32_t k = 0; k < LevelCount(bandClass, rfMode); ++k) {
        AddReportLine(C2kText("PA Section: %d", k));
        const C2kTxLevel level{bandClass, rfMode, k};
        const int32_t mode = LevelPaMode(level);
        if (mode < 0 || mode >= static_cast<int32_t>(kPaModeCount)) {
            LogError(m_handleId, "Invalid return of GetPaModeByPaOctLevelControlIndex(%s)",
                     LevelArguments(level).c_str());
            Fail(kToolFlowException, "paMode < 0");
        }
        CheckPaGainDac(level, static_cast<uint32_t>(mode), LevelGain(level));
    }
    for (uint32_t m = 0; m < kPaModeCount; ++m) {
        CheckCouplerLossDac(bandClass, rfMode, m, CouplerLoss(bandClass, rfMode, m));
    }
}

void C2kTxPowerRoutine::ReportVerdict(bool pass, const std::string& line,
                                      const std::string& failure, const char* detail) {
    AddReportLine(line + (pass ? ", PASS" : ", FAIL"));
    if (!pass) {
        LogError(m_handleId, "%s", failure.c_str());
        Fail(kRfPerformanceFailed, detail);
    }
}

void C2kTxPowerRoutine::CheckWithinLimits(const char* check, const std::string& item, int32_t value,
                                          int32_t min, int32_t max, const std::string& line,
                                          const char* detail) {
    const bool pass = m_reportManager.CheckAndReport(item.c_str(), "", value, max, min);
    ReportVerdict(pass, line,
                  C2kText("%s failed: check %d min: %d max: %d", check, value, min, max), detail);
}

void C2kTxPowerRoutine::CheckCompensation(const char* check, const std::string& item,
                                          uint32_t bandClass, double compensation, double min,
                                          double max, const char* detail) {
    const bool pass = m_reportManager.CheckAndReport(item.c_str(), "dB", compensation, max, min);
    ReportVerdict(
        pass,
        C2kText("Band: %d, compensation: %f, MIN: %f, MAX: %f", bandClass, compensation, min, max),
        C2kText("%s failed: check %f min: %f max: %f", check, compensation, min, max), detail);
}

}  // namespace QUORCalibrationLibrary
