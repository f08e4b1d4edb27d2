#include "items/gsm/gsm_agc_v3_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kElnaMaxDefault[] =
    "6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.0000,6.0000";
constexpr const char kElnaMinDefault[] =
    "-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.0000,-5.0000";

}  // namespace

CGsmAgcV3Class::CGsmAgcV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : GsmAgcRecordFamily(owner, handleId, mostDerived) {}

CGsmAgcV3Class::~CGsmAgcV3Class() = default;

uint32_t CGsmAgcV3Class::GetMaxLnaModeNum() {
    Log(Id(), "CGsmAgcV3Class::GetMaxLnaModeNum() %d", 7);
    return 7;
}

void CGsmAgcV3Class::ParseCalibrationConfig() {
    RunLoggingFailures(Id(), "CGsmAgcV3Class::ParseCalibrationConfig", m_errorStatus, [this] {
        CGsmAgcClass::ParseCalibrationConfig();
        Log(Id(), "CGsmAgcV3Class::ParseCalibrationConfig()");
        TIniFile empty;
        TIniFile& cfg = Owner().GetCfg() != nullptr ? *Owner().GetCfg() : empty;
        ReadLimitLists(cfg, kGsmLnaElnaHighSensitivity, "_MAX_RX_LOSS_ELNA_UTRA_HIGH",
                       "_MIN_RX_LOSS_ELNA_UTRA_HIGH", kElnaMaxDefault, kElnaMinDefault);
        ReadLimitLists(cfg, kGsmLnaElnaBypassLowMaxpin, "_MAX_RX_LOSS_ELNA_BYPASS_LOW",
                       "_MIN_RX_LOSS_ELNA_BYPASS_LOW", kElnaMaxDefault, kElnaMinDefault);
        ConfigReader reader(&cfg, m_errorStatus);
        m_elnaCellPower[4] =
            reader.Real(gsm_rows::kCellPower, "CELL_POWER_2G_LNA_UtraHIGH_eLNA", -80.0);
        m_elnaCellPower[5] =
            reader.Real(gsm_rows::kCellPower, "CELL_POWER_2G_LNA_LOW_eLNABypass", -30.0);
    });
}

void CGsmAgcV3Class::PopulateInitialValues() {
    RunLoggingFailures(Id(), "CGsmAgcV3Class::PopulateInitialValues", m_errorStatus, [this] {
        static const ModeKey kKeys[] = {{kGsmLnaHigh, "RX loss"},
                                        {kGsmLnaMiddle, "RX loss middle"},
                                        {kGsmLnaLow, "RX loss low"},
                                        {kGsmLnaMiddleSawless, "RX loss middle TLF"},
                                        {kGsmLnaElnaHighSensitivity, "RX loss elna utra high"},
                                        {kGsmLnaElnaBypassLowMaxpin, "RX loss elna bypass low"}};
        ReadInitialPathLoss(kKeys, sizeof kKeys / sizeof kKeys[0],
                            "CGsmAgcV3Class::PopulateInitialValues");
        bool anyOutside = false;
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            anyOutside = anyOutside || !IsBandEnabled(band);
        }
        if (anyOutside) {
            ReadNvramForPartialUpdate();
        }
        WriteNvram(0);
    });
}

void CGsmAgcV3Class::WriteCalibrationData() {
    RunLoggingFailures(Id(), "CGsmAgcV3Class::WriteCalibrationData", m_errorStatus, [this] {
        static const ModeKey kKeys[] = {{kGsmLnaHigh, "RX loss"},
                                        {kGsmLnaMiddle, "RX loss middle"},
                                        {kGsmLnaMiddleSawless, "RX loss middle TLF"},
                                        {kGsmLnaLow, "RX loss low"},
                                        {kGsmLnaElnaHighSensitivity, "RX loss elna utra high"},
                                        {kGsmLnaElnaBypassLowMaxpin, "RX loss elna bypass low"}};
        Log(Id(), "CGsmAgcV3Class::WriteCalibrationData()");
        WriteResultSections(kKeys, sizeof kKeys / sizeof kKeys[0], 5);
        WriteNvram(1);
        Log(Id(), "GSM AGC V3 is done.");
    });
}

void CGsmAgcV3Class::StartCheck() {
    CheckModes(kGsmLnaElnaBypassLowMaxpin, true,
               {"CGsmAgcV3Class::StartCheck: RSSI", "CGsmAgcV3Class::StartCheck(): By pass %s mode",
                "CGsmAgcV3Class::StartCheck"});
}

}  // namespace QUORCalibrationLibrary
