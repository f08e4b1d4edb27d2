#include "items/lte/lte_agc_2port_cal_class.h"

#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_path_loss_tables.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteAgc2PortCalClass::";
constexpr unsigned int kTimeoutMs = 5000;

std::string Qualified(const char* operation) {
    return std::string(kClass) + operation;
}

}  // namespace

CLteAgc2PortCalClass::CLteAgc2PortCalClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteAgcClass(owner, handleId, mostDerived) {
    ICommonInterface::m_startBanner =
        "-------------- LTE AGC 2-port calibration start --------------";
    ICommonInterface::m_endBanner =
        "--------------- LTE AGC 2-port calibration end ---------------";
    m_reportHeader = "[LTE AGC 2-port Calibration]";
    ICommonInterface::m_displayName = m_reportHeader;
}

void CLteAgc2PortCalClass::StartCalibration() {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::StartCalibration ()");
    // Every band's port switch selects the RXD port.
    m_diversityPort = true;
    CLteAgcClass::StartCalibration();
}

void CLteAgc2PortCalClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::PopulateInitialValues()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("PopulateInitialValues").c_str(), ItemStatus(),
        [&] {
            for (uint8_t band : m_calibrationBandList) {
                ParsePathLossDataInitialValues(band);
                GetMainPathNvramDataByBand(band);
                WriteNvramDataByBand(band);
            }
        },
        OtherFailureLine::kFailed);
}

void CLteAgc2PortCalClass::GetMainPathNvramDataByBand(uint8_t bandIndex) {
    const uint16_t number = BandNumber(bandIndex);
    Log(ItemHandleId(), "CLteAgc2PortCalClass::GetMainPathNvramDataByBand() %d", number);
    auto confirm = std::make_unique<LtePathLossBlock>();
    *confirm = LtePathLossBlock{};
    Calls().QUOR_ERf_GetPathLossSetting_r(static_cast<int>(ItemHandleId()),
                                          static_cast<unsigned char>(number), kTimeoutMs,
                                          confirm.get());
    std::memcpy(m_blocks[bandIndex].mainLoss, confirm->mainLoss, sizeof confirm->mainLoss);
}

void CLteAgc2PortCalClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::WriteCalibrationData()");
    WriteBands(Qualified("WriteCalibrationData").c_str());
}

void CLteAgc2PortCalClass::StartCheck() {
    for (uint8_t band : m_calibrationBandList) {
        StartDiversityValueCheck(band);
    }
}

void CLteAgc2PortCalClass::StartDiversityValueCheck(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::StartValueCheck() Diversity");
    const LtePathLossBlock& block = m_blocks[bandIndex];
    for (uint32_t f = 0; f < LeadingFrequencyCount(block.diversityFrequency); ++f) {
        for (size_t m = 0; m < kModes; ++m) {
            if (m_modeEnabled[m] &&
                !CheckRxLoss(bandIndex, f, block.diversityLoss[m_temperatureIndex][f][m] / 32.0,
                             true)) {
                ItemStatus().SetError(4000, ("path loss (Diversity) mode = " + std::to_string(m) +
                                             ", freqIdx = " + std::to_string(f))
                                                .c_str());
                LogError(ItemHandleId(), "%s() %s", Qualified("StartValueCheck").c_str(),
                         ItemStatus().GetStatusText());
                throw ItemStatus();
            }
        }
    }
}

void CLteAgc2PortCalClass::TesterPreSetting() {
    TesterPreSettingAs("CLteAgc2PortCalClass::TesterPreSetting()", Qualified("TesterPreSetting"));
}

void CLteAgc2PortCalClass::TesterChangeBand(uint8_t bandIndex) {
    TesterChangeBandAs("CLteAgc2PortCalClass::TesterChangeBand(): Band: %d",
                       Qualified("TesterChangeBand"), bandIndex);
}

void CLteAgc2PortCalClass::TesterChangePower(double powerDbm) {
    TesterChangePowerAs("CLteAgc2PortCalClass::TesterChangePower() %f",
                        Qualified("TesterChangePower"), powerDbm);
}

void CLteAgc2PortCalClass::TesterChangeDlFrequency(uint16_t dlFrequency) {
    TesterChangeDlFrequencyAs(Qualified("TesterChangeDlFrequency"), dlFrequency);
}

void CLteAgc2PortCalClass::StartLnaCalibration(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::StartLnaCalibration(): Band: %d",
        BandNumber(bandIndex));
    // The main path is the phone's own: only the diversity path is measured into the tables.
    MeasureBand(bandIndex, {false, true, true, true});
}

bool CLteAgc2PortCalClass::WritePathLossDataToFile(TIniFile& file, uint16_t bandNumber,
                                                   const LtePathLossBlock& block) {
    const std::string section = "LTE BAND" + std::to_string(bandNumber) + " RXD loss";
    WriteDlFrequencyToFile(file, section.c_str(), block.diversityFrequency);
    WritePathLossTableToFile(file, section.c_str(), block.diversityLoss);
    return true;
}

void CLteAgc2PortCalClass::WriteNvramDataByBand(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::WriteNvramDataByBand() %d", BandNumber(bandIndex));
    CLteAgcClass::WriteNvramDataByBand(bandIndex);
}

void CLteAgc2PortCalClass::EvaluateCalibrationResult(const LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::EvaluateCalibrationResult()");
    EvaluateBand(plan, {false, !m_skipRxdPathCheck, true, true});
}

}  // namespace QUORCalibrationLibrary
