#include "items/base/lte/lte_calibration_interface.h"

#include <algorithm>
#include <exception>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

// One of the band parsers: its log line, qualified name, key, section, translation family and
// support test.
struct ILteCalibrationInterface::BandParse {
    const char* line;
    const char* name;
    const char* section;
    const char* key;
    BandFamily family;
    bool (*supported)(ILteCalibrationInterface& item, bool useConfiguredList);
};

namespace {

constexpr const char kLteCommon[] = "LTE Common";
constexpr const char kDefaultBands[] = "1,2,3,4,5";

IRfPortOwner* PortOwnerOf(IItemHandle* owner) {
    return dynamic_cast<IRfPortOwner*>(owner);
}

}  // namespace

ILteCalibrationInterface::ILteCalibrationInterface(IItemHandle* owner, uint32_t handleId,
                                                   bool constructVirtualBases)
    : ICalibrationInterface(owner, handleId),
      ILteInterface(owner, constructVirtualBases),
      m_ubinSetup(owner, handleId) {
    ICommonInterface::m_displayName = nullptr;
    m_rfPortHandle = std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_LTE,
                                                          PortOwnerOf(owner), &ItemStatus());
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_CALIBRATION,
                                                  MODE_INDEX_NONE);
}

ILteCalibrationInterface::~ILteCalibrationInterface() = default;

TIniFile* ILteCalibrationInterface::Cfg() const {
    return ICommonInterface::m_owner != nullptr ? ICommonInterface::m_owner->GetCfg() : nullptr;
}

uint32_t ILteCalibrationInterface::RunCalibration(bool useInstrument) {
    try {
        try {
            GetAfcDac(ItemHandleId());
        } catch (const CQuorErrorStatus& status) {
            // The AFC DAC is read before the driver, which reports only its own steps'
            // failures: a failed read is reported here with its code and detail instead of
            // reaching the flow as an unexpected exception.
            Owner().ReportErrorStatus(status);
            return 1;
        }
        return ICalibrationInterface::RunCalibration(useInstrument);
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        Owner().ReportStatusCode(code);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (const std::exception& e) {
        Owner().ReportStatusCode(static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(30));
        LogFatal(ItemHandleId(), "ILteCalibrationInterface::RunCalibration() %s", e.what());
    } catch (...) {
        Owner().ReportStatusCode(static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(30));
        LogFatal(ItemHandleId(),
                 "ILteCalibrationInterface::RunCalibration() Not handled exceptions!");
    }
    return 1;
}

bool ILteCalibrationInterface::IsTranslated(BandFamily family) const {
    return family == BandFamily::kPathFlag ? IsBand2Bitmap()
                                           : IsBand2Bitmap() || IsGenerationCapable();
}

uint8_t ILteCalibrationInterface::ConfiguredIndex(uint32_t i, BandFamily family) const {
    return IsTranslated(family) ? m_bands[i] : static_cast<uint8_t>(m_bands[i] - 1);
}

bool ILteCalibrationInterface::TranslateBandNumber2Index() {
    Log(ItemHandleId(), "ILteCalibrationInterface::TranslateBandNumber2Index()");
    for (uint32_t i = 0; i < m_bandCount; ++i) {
        const uint8_t index = GetBandIndexByNumber(m_bands[i]);
        if (index == kLteBandIndexInvalid) {
            ItemStatus().SetError(3000, ErrorDetailIndexOutOfRange("ucBandIndex").c_str());
            LogError(ItemHandleId(), "%s() %s",
                     "QUORCalibrationLibrary::ILteCalibrationInterface::TranslateBandNumber2Index",
                     ItemStatus().GetStatusText());
            return false;
        }
        m_bands[i] = index;
    }
    return true;
}

void ILteCalibrationInterface::ParseBandConfig(const BandParse& parse, bool useConfiguredList) {
    Log(ItemHandleId(), "%s", parse.line);
    RunLoggingFailures(ItemHandleId(), parse.name, ItemStatus(), [&] {
        // Band numbers are bytes of the phone's band list: a wider one would wrap. A token
        // that is no number or an empty entry is refused rather than dropped, so no
        // configured band goes missing unseen; a band the phone does not list fails its
        // translation. An empty list names no band: the item then calibrates none.
        const ConfigRow row{parse.section, parse.key,     ConfigKind::kIntegerList, "",      1,
                            255,           kDefaultBands, "an LTE band number",     nullptr, 1};
        ConfigReader reader(Cfg(), ItemStatus());
        const std::string text = reader.Raw(row, nullptr);
        Log(ItemHandleId(), "User configure Band: %s", text.c_str());
        const std::vector<int32_t> bands =
            text.find_first_not_of(" \t") == std::string::npos
                ? std::vector<int32_t>{}
                : reader.IntegerList(row, nullptr, kLteBandIndexLimit);
        m_bandCount = static_cast<uint32_t>(bands.size());
        for (uint32_t i = 0; i < m_bandCount; ++i) {
            m_bands[i] = static_cast<uint8_t>(bands[i]);
        }
        if (IsTranslated(parse.family) && !TranslateBandNumber2Index()) {
            throw ItemStatus();
        }
        if (!parse.supported(*this, useConfiguredList)) {
            throw ItemStatus();
        }
    });
}

void ILteCalibrationInterface::ParseLteCalibrationBandConfig() {
    ParseBandConfig(
        {"ILteInterface::ParseLteCalibrationBandConfig()",
         "QUORCalibrationLibrary::ILteCalibrationInterface::ParseLteCalibrationBandConfig",
         kLteCommon, "LTE_BAND", BandFamily::kNormal,
         [](ILteCalibrationInterface& self, bool) { return self.GetBandSupported(); }},
        false);
}

void ILteCalibrationInterface::ParseLteHrmCalibrationBandConfig() {
    ParseBandConfig(
        {"ILteInterface::ParseLteHrmCalibrationBandConfig()",
         "QUORCalibrationLibrary::ILteCalibrationInterface::ParseLteHrmCalibrationBandConfig",
         kLteCommon, "LTE_BAND", BandFamily::kPathFlag,
         [](ILteCalibrationInterface& self, bool) { return self.GetHrmBandSupported(); }},
        false);
}

void ILteCalibrationInterface::ParseLteFilterModeCalibrationBandConfig() {
    ParseBandConfig(
        {"ILteInterface::ParseLteFilterModeCalibrationBandConfig()",
         "QUORCalibrationLibrary::ILteCalibrationInterface::"
         "ParseLteFilterModeCalibrationBandConfig",
         kLteCommon, "LTE_BAND", BandFamily::kPathFlag,
         [](ILteCalibrationInterface& self, bool) { return self.GetFilterModeBandSupported(); }},
        false);
}

void ILteCalibrationInterface::ParseLteDpdCalibrationBandConfig(bool useConfiguredList) {
    ParseBandConfig(
        {"ILteInterface::ParseLteDpdCalibrationBandConfig()",
         "QUORCalibrationLibrary::ILteCalibrationInterface::ParseLteDpdCalibrationBandConfig",
         "LTE DPD", "LTE_DPD_BAND", BandFamily::kNormal,
         [](ILteCalibrationInterface& self, bool configured) {
             return self.GetDpdBandSupported(configured);
         }},
        useConfiguredList);
}

bool ILteCalibrationInterface::IsSupportedIndex(uint8_t index) const {
    if (IsGenerationCapable() && Generation() == 4) {
        return Generation4Band(index) != 0;
    }
    if (IsGenerationCapable() && Generation() == 5) {
        // The translated index is a position in the phone's band list.
        const uint16_t band = GetBandNumberByIndex(index);
        return band != 0 && band != kLteBandNumberInvalid;
    }
    return BandMapBit(kLteBandMapSupport, index);
}

bool ILteCalibrationInterface::IsHrmIndex(uint8_t index) const {
    return BandMapBit(kLteBandMapHrm, index);
}

bool ILteCalibrationInterface::IsCoexistenceIndex(uint8_t index) const {
    return BandMapBit(kLteBandMapCoexistence, index);
}

bool ILteCalibrationInterface::FillSupported(const char* line, const char* name, BandFamily family,
                                             bool (ILteCalibrationInterface::*test)(uint8_t)
                                                 const) {
    Log(ItemHandleId(), "%s", line);
    try {
        m_calibrationBandList.clear();
        for (uint32_t i = 0; i < m_bandCount; ++i) {
            const uint8_t index = ConfiguredIndex(i, family);
            if ((this->*test)(index)) {
                m_calibrationBandList.push_back(index);
            }
        }
        std::sort(m_calibrationBandList.begin(), m_calibrationBandList.end());
        return true;
    } catch (...) {
        m_calibrationBandList.clear();
        ItemStatus().SetError(3000, name);
        return false;
    }
}

bool ILteCalibrationInterface::GetBandSupported() {
    return FillSupported("ILteInterface::GetBandSupported()",
                         "QUORCalibrationLibrary::ILteCalibrationInterface::GetBandSupported",
                         BandFamily::kNormal, &ILteCalibrationInterface::IsSupportedIndex);
}

bool ILteCalibrationInterface::GetHrmBandSupported() {
    return FillSupported("ILteInterface::GetHrmBandSupported()",
                         "QUORCalibrationLibrary::ILteCalibrationInterface::GetHrmBandSupported",
                         BandFamily::kPathFlag, &ILteCalibrationInterface::IsHrmIndex);
}

bool ILteCalibrationInterface::GetFilterModeBandSupported() {
    return FillSupported(
        "ILteInterface::GetFilterModeBandSupported()",
        "QUORCalibrationLibrary::ILteCalibrationInterface::GetFilterModeBandSupported",
        BandFamily::kPathFlag, &ILteCalibrationInterface::IsCoexistenceIndex);
}

bool ILteCalibrationInterface::GetDpdBandSupported(bool useConfiguredList) {
    Log(ItemHandleId(), "ILteInterface::GetDpdBandSupported() Enable user selected band (%d)",
        useConfiguredList ? 1 : 0);
    try {
        m_dpdBandList.clear();
        const uint32_t count = useConfiguredList ? m_bandCount : kLteBandIndexLimit;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t index = useConfiguredList ? ConfiguredIndex(i, BandFamily::kNormal)
                                                    : static_cast<uint8_t>(i);
            if (BandMapBit(kLteBandMapDpd, index) && BandMapBit(kLteBandMapSupport, index)) {
                m_dpdBandList.push_back(index);
            }
        }
        std::sort(m_dpdBandList.begin(), m_dpdBandList.end());
        return true;
    } catch (...) {
        m_dpdBandList.clear();
        ItemStatus().SetError(
            3000, "QUORCalibrationLibrary::ILteCalibrationInterface::GetDpdBandSupported");
        return false;
    }
}

bool ILteCalibrationInterface::IsCalibrationBand(uint8_t index) const {
    return std::find(m_calibrationBandList.begin(), m_calibrationBandList.end(), index) !=
           m_calibrationBandList.end();
}

uint8_t ILteCalibrationInterface::GetConfiguredBand(uint32_t position) const {
    return m_bands[position < kLteBandIndexLimit ? position : 0];
}

int32_t ILteCalibrationInterface::GetFirstTxBandIndex() const {
    if (IsGenerationCapable() && (Generation() == 4 || Generation() == 5)) {
        for (uint8_t index = 0; index < 25; ++index) {
            if (GetBandNumberByIndex(index) != 0 && !IsRxOnlyBand(index)) {
                return index;
            }
        }
        return -1;
    }
    for (uint8_t index = 0; index < kLteBandIndexLimit; ++index) {
        if (BandMapBit(kLteBandMapSupport, index) && !IsRxOnlyBand(index)) {
            return index;
        }
    }
    return -1;
}

bool ILteCalibrationInterface::IsNccaOneElnaBand(uint32_t bandNumber) const {
    return bandNumber >= 1 && BandMapBit(kLteBandMapNccaOneElna, bandNumber - 1);
}

void ILteCalibrationInterface::SendPathFlag(const char* line, const char* failure,
                                            const char* command,
                                            QUOR_RESULT (*send)(int, unsigned int)) {
    Log(ItemHandleId(), "%s", line);
    const QUOR_RESULT result = send(static_cast<int>(ItemHandleId()), 10000);
    if (result != 0) {
        LogError(ItemHandleId(), "%s", failure);
        ItemStatus().SetError(4001, ErrorDetailCommand(command, result).c_str());
        throw ItemStatus();
    }
}

// Raw (both flags): the flag commands are handed to SendPathFlag, which judges them.
void ILteCalibrationInterface::SetHrmFlag() {
    SendPathFlag("ILteCalibrationInterface::SetHrmFlag()", "QUOR_ERf_SetHrmFlag failed",
                 "QUOR_ERf_SetHrmFlag_r", &platform::QUOR_ERf_SetHrmFlag_r);
}

void ILteCalibrationInterface::SetFilterModeFlag() {
    SendPathFlag("ILteCalibrationInterface::SetFilterModeFlag()", "QUOR_ERf_SetPathFlag_r failed",
                 "QUOR_ERf_SetPathFlag_r", &platform::QUOR_ERf_SetPathFlag_r);
}

void ILteCalibrationInterface::OutputRfChipId(const char* section) {
    Log(ItemHandleId(), "ILteCalibrationInterface::OutputRfChipId(): section [%s]", section);
}

}  // namespace QUORCalibrationLibrary
