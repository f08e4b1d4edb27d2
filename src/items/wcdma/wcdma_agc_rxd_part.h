/*
 * Layers diversity-only steps over whichever item is given as Base, so virtual calls made by that
 * item land here. StartCalibration selects the diversity port and then hands control to Base. For
 * each LNA mode, StartLnaCalibration sets the power, tunes each channel, measures it and stores a
 * corrected offset, which WriteCalibrationData later writes out. The offsets, the temperature
 * index and the settings are state held by Base.
 */
#pragma once
// WcdmaAgcRxdPart: the diversity-only run of the RxD check flow over a WCDMA Rx path-loss
// item (the plain one or the eLNA one). It calibrates, checks, reads and writes only the
// diversity-path losses, drives the instrument through its RxD calls and switches the
// diversity port with its cable loss per band; the main path is neither measured into nor
// written. The class using it names itself in error details, logs with the RxD item's texts
// unless it names another class (RxdLines), and gives the cell power of a mode
// (RxdCellPower).

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

// The shared steps' lines of each class using the part: its populate, write and instrument
// steps (band number, UARFCN, cell power in dBm).
struct WcdmaAgcRxdLines {
    // This text and the next two are logged through "%s", so they are plain text and take no
    // arguments.
    const char* populate;
    const char* write;
    const char* preSetting;
    // From here on the texts are format strings handed to Log directly: the band and channel lines
    // need one %u and the power line one %f, or the argument would be misread.
    const char* changeBand;
    const char* changeChannel;
    const char* changePower;
};
// The texts are matched to the fields by position, so they must keep the order of the struct.
inline constexpr WcdmaAgcRxdLines kWcdmaAgcRxDLines{
    "CWcdmaAgcRxDClass::PopulateInitialValues()",
    "CWcdmaAgcRxDClass::WriteCalibrationData()",
    "CWcdmaAgcRxDClass::TesterPreSetting()",
    "CWcdmaAgcRxDClass::TesterChangeBand(): Band: %u",
    "CWcdmaAgcRxDClass::TesterChangeChannel() %u",
    "CWcdmaAgcRxDClass::TesterChangePower() %f"};
inline constexpr WcdmaAgcRxdLines kWcdmaAgcRxdV3Lines{
    "CWcdmaAgcRxdV3Class::PopulateInitialValues()",
    "CWcdmaAgcRxdV3Class::WriteCalibrationData()",
    "CWcdmaAgcRxdV3Class::TesterPreSetting()",
    "CWcdmaAgcRxdV3Class::TesterChangeBand(): Band: %u",
    "CWcdmaAgcRxdV3Class::TesterChangeChannel() %u",
    "CWcdmaAgcRxdV3Class::TesterChangePower() %f"};
inline constexpr WcdmaAgcRxdLines kWcdmaAgc2PortCalV2Lines{
    "CWcdmaAgc2PortCalV2Class::PopulateInitialValues()",
    "CWcdmaAgc2PortCalV2Class::WriteCalibrationData()",
    "CWcdmaAgc2PortCalV2Class::TesterPreSetting()",
    "CWcdmaAgc2PortCalV2Class::TesterChangeBand(): Band: %u",
    "CWcdmaAgc2PortCalV2Class::TesterChangeChannel() %u",
    "CWcdmaAgc2PortCalV2Class::TesterChangePower() %f"};
inline constexpr WcdmaAgcRxdLines kWcdmaAgcRXDElnaV2Lines{
    "CWcdmaAgcRXDElnaV2Class::PopulateInitialValues()",
    "CWcdmaAgcRXDElnaV2Class::WriteCalibrationData()",
    "CWcdmaAgcRXDElnaV2Class::TesterPreSetting()",
    "CWcdmaAgcRXDElnaV2Class::TesterChangeBand(): Band: %u",
    "CWcdmaAgcRXDElnaV2Class::TesterChangeChannel() %u",
    "CWcdmaAgcRXDElnaV2Class::TesterChangePower() %f"};

// Base is a template parameter, so its members are found only through this-> or Base::; a bare
// name would not be looked up there.
template <class Base>
class WcdmaAgcRxdPart : public Base {
  public:
    WcdmaAgcRxdPart(IItemHandle* owner, uint32_t handleId, bool mostDerived)
        : Base(owner, handleId, mostDerived) {
        // Runs after Base's constructor and so replaces the banners, status codes and report
        // section set there.
        this->m_startBanner = "-------------- WCDMA AGC RXD start --------------";
        this->m_endBanner = "--------------- WCDMA AGC RXD end ---------------";
        this->m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(192);
        this->m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(194);
        this->m_displayName = kRxdReportSection;
        this->m_reportManager.SetReportSection(kRxdReportSection);
    }

    void StartCheck() override {
        this->m_owner->ReportLine(this->GetDisplayName(), "[WCDMA AGC CHECK]");
        // Every band gets its heading in the report, but only a band with a diversity path has its
        // values checked, and only with the RXD check on.
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            this->m_owner->ReportLine(this->GetDisplayName(), "[AGC Band (%u)]", band + 1);
            if (IsDiversityBand(band) && this->IsRxdCheckEnabled()) {
                this->StartValueCheck_RxD(band);
            }
        }
    }

    void StartCalibration() override {
        // The port has to be on diversity before Base starts its run. The first supported band
        // serves as the starting setup; TesterChangeBand configures the port again for each band.
        this->SwitchAndConfigRxPort(
            RF_PORT_TYPE_RXD,
            this->GetFirstSupportedBand(this->m_handleId, this->GetConfiguredBandMask()));
        Base::StartCalibration();
    }

    // A step of the item under its qualified name: an error status passes on logged; anything
    // else is logged "<name>() failed." and becomes 3000.
    void Guarded(const char* operation, const std::function<void()>& body) {
        // The temporary string from Qualified lives until this call returns, so the pointer is
        // good for the length of the step and must not be kept beyond it.
        RunLoggingFailures(this->m_handleId, Qualified(operation).c_str(), this->m_errorStatus,
                           body, OtherFailureLine::kFailed);
    }

    void PopulateInitialValues() override {
        Guarded("PopulateInitialValues", [&] {
            Log(this->m_handleId, "%s", RxdLines().populate);
            for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                if (!IsDiversityBand(band)) {
                    continue;
                }
                // The main path's initial values are loaded as well, although only the diversity
                // data of the band is written below.
                this->ParsePathLossDataInitialValues(band);
                this->ParsePathLossDataInitialValues_RxD(band);
                this->WriteRxDNvramDataSingleBand(band);
            }
        });
    }

    void WriteCalibrationData() override {
        Guarded("WriteCalibrationData", [&] {
            Log(this->m_handleId, "%s", RxdLines().write);
            for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                // Bands are chosen by their diversity path alone; the RXD check setting, which
                // gates StartCheck and StartLnaCalibration, is not consulted here.
                if (IsDiversityBand(band)) {
                    this->DumpPathLossDataCalibrationData_RxD(band);
                    this->WriteRxDNvramDataSingleBand(band);
                }
            }
        });
    }

    void TesterPreSetting() override {
        Guarded("TesterPreSetting", [&] {
            Log(this->m_handleId, "%s", RxdLines().preSetting);
            // The cell starts at the power of entry 0; StartLnaCalibration sets the proper one
            // before it measures each mode. The fields are filled by position, so their order
            // matters.
            const WcdmaAgcTesterSetting setting{this->m_calDlPower[0], this->m_cpichPdl,
                                                this->m_pichPdl, this->m_pccpchPdl,
                                                this->m_dpchPdl};
            this->Calls().VANTIX_WCDMA_AGC_RXD_PreSetting_r(static_cast<int>(this->m_handleId),
                                                            &setting);
        });
    }

    // Each band's diversity port with its own cable loss, not the first band's.
    void TesterChangeBand(uint32_t band) override {
        Guarded("TesterChangeBand", [&] {
            Log(this->m_handleId, RxdLines().changeBand, band);
            // The port and its cable loss are set before the cell changes band, so the new band is
            // not entered with the loss of the previous one.
            this->SwitchAndConfigRxPort(RF_PORT_TYPE_RXD, band);
            this->Calls().VANTIX_WCDMA_AGC_RXD_ChangeCellBand_r(static_cast<int>(this->m_handleId),
                                                                band);
        });
    }

    void TesterChangeChannel(uint16_t uarfcn) override {
        Guarded("TesterChangeChannel", [&] {
            Log(this->m_handleId, RxdLines().changeChannel, uarfcn);
            this->Calls().VANTIX_WCDMA_AGC_RXD_ChangeChannel_r(static_cast<int>(this->m_handleId),
                                                               uarfcn);
        });
    }

    void TesterChangePower(double dbm) override {
        Guarded("TesterChangePower", [&] {
            Log(this->m_handleId, RxdLines().changePower, dbm);
            this->Calls().VANTIX_WCDMA_AGC_RXD_ChangeCellPower_r(static_cast<int>(this->m_handleId),
                                                                 dbm);
        });
    }

    // Goes through all LNA modes of one band. A band without diversity, or a run with the RXD
    // check off, is still tuned and measured, but no offset is stored for it.
    void StartLnaCalibration(uint32_t band) override {
        const std::string name = Qualified("StartLnaCalibration");
        Log(this->m_handleId, "CWcdmaAgcRxDClass::StartLnaCalibration(): Band: %u", band + 1);
        this->m_owner->ReportLine(this->GetDisplayName(), "[AGC Band (%u)]", band + 1);
        const bool diversity = IsDiversityBand(band) && this->IsRxdCheckEnabled();
        Log(this->m_handleId, "CWcdmaAgcRxDClass::StartLnaCalibration(): RxD support: %s",
            diversity ? "true" : "false");
        // Selects the row of the UARFCN table for the current temperature.
        const uint32_t row = this->m_temperatureIndex;
        for (uint32_t mode = 0; mode < this->GetLnaModeCount(); ++mode) {
            this->m_owner->ReportLine(this->GetDisplayName(), "LNA mode( %u )", mode);
            const double power = RxdCellPower(band, mode);
            // The power depends only on band and mode, so it is set once here and holds for all
            // channels of the mode.
            this->TesterChangePower(power);
            // Cleared for each mode, so a skipped channel shows as 0 in the report lines below.
            int32_t original[kWcdmaRxChannels] = {};
            int32_t rssi[kWcdmaRxChannels] = {};
            for (uint32_t ch = 0; ch < kWcdmaRxChannels; ++ch) {
                this->m_owner->CheckIfUserTerminate();
                const uint16_t uarfcn = this->GetMaxUarfcn(band, row, ch);
                // A UARFCN of 0 marks a channel slot that is not in use; it is neither tuned nor
                // measured, and its stored offset stays as it was.
                if (uarfcn == 0) {
                    continue;
                }
                this->TesterChangeChannel(uarfcn);
                // The measurement call needs somewhere to put the main path's value, but this run
                // does not use it.
                int32_t main = 0;
                this->DutRssiMeasurement(band, uarfcn, mode, diversity, &main, &rssi[ch]);
                if (!diversity || !this->IsRxdCheckEnabled()) {
                    continue;
                }
                // The old offset must be read before SetPathLoss_RxD replaces it, as the new one
                // is built on it.
                this->GetPathLoss_RxD(band, mode, ch, &original[ch]);
                // Corrects the old offset by expected minus measured level, in quarter dB. At -60
                // dBm with an old offset of 8 and an RSSI of -236, the result is -240 + 8 + 236 =
                // 4: the phone read 1 dB too high, so the offset drops by 4.
                int32_t offset =
                    static_cast<int32_t>(std::trunc(4.0 * power + original[ch] - rssi[ch]));
                // The low-power mode is stored relative to the middle mode of the same channel: a
                // result of 10 with a middle offset of 4 is kept as 6. The middle value is read at
                // this moment, so one set earlier in this loop counts with its new value.
                if (mode == kWcdmaLnaLowPower) {
                    int32_t middle = 0;
                    this->GetPathLoss_RxD(band, kWcdmaLnaMiddle, ch, &middle);
                    offset -= middle;
                }
                // Accepts -127 to 126, which is -31.75 to 31.5 dB. The test comes after the middle
                // offset is taken off, so it applies to the very number that would be stored.
                if (offset <= -128 || offset >= 127) {
                    this->Fail(name.c_str(), 4000, "gain offset(RXD)");
                }
                this->SetPathLoss_RxD(band, mode, ch, offset);
                // The phone's LNA mode is checked only after the new offset is in place, and not
                // at all for the low-power mode.
                if (mode != kWcdmaLnaLowPower) {
                    this->DutCheckLnaMode_RxD(mode);
                }
            }
            // Without diversity both arrays say nothing about stored offsets, so the two lines are
            // left out.
            if (diversity) {
                std::string line = "RxD Orignal Gain Offset, ";
                for (int32_t value : original) {
                    line += std::to_string(value) + ", ";
                }
                this->m_owner->ReportLine(this->GetDisplayName(), "%s", line.c_str());
                line = "RxD RSSI Measurement, ";
                for (int32_t value : rssi) {
                    line += std::to_string(value) + ", ";
                }
                this->m_owner->ReportLine(this->GetDisplayName(), "%s", line.c_str());
            }
        }
    }

  protected:
    // The cell power (dBm) of an LNA mode on the band.
    virtual double RxdCellPower(uint32_t band, uint32_t lnaMode) = 0;
    // The lines of the shared steps, in the class's own name.
    virtual const WcdmaAgcRxdLines& RxdLines() const { return kWcdmaAgcRxDLines; }

    // Looks only at the phone and the configured bands; callers that also depend on the RXD check
    // setting must test it themselves.
    bool IsDiversityBand(uint32_t band) const {
        return this->IsBandSupported_RxD(this->m_handleId, band, this->GetConfiguredBandMask());
    }

    std::string Qualified(const char* operation) const {
        // GetClassName is virtual, so the name is that of the final class, for example
        // "QUORCalibrationLibrary::CWcdmaAgcRxDClass::TesterPreSetting".
        return std::string("QUORCalibrationLibrary::") + this->GetClassName() + "::" + operation;
    }

  private:
    static constexpr const char kRxdReportSection[] = "[WCDMA AGC RXD Calibration]";
};

}  // namespace QUORCalibrationLibrary
