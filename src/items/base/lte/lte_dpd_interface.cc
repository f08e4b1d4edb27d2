#include "items/base/lte/lte_dpd_interface.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

ILteDpdInterface::ILteDpdInterface(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : IMmrfDpdInterface(owner), ILteCalibrationInterface(owner, handleId, constructVirtualBases) {
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_DPD, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_DPD, MODE_INDEX_NONE);
}

bool ILteDpdInterface::TranslateBandNumber2Index() {
    Log(ItemHandleId(), "ILteDpdInterface::TranslateBandNumber2Index()");
    for (uint32_t i = 0; i < m_dpdBandCount; ++i) {
        const uint8_t index = GetBandIndexByNumber(m_dpdBands[i]);
        if (index == kLteBandIndexInvalid) {
            ItemStatus().SetError(3000, ErrorDetailIndexOutOfRange("ucBandIndex").c_str());
            return false;
        }
        m_dpdBands[i] = index;
    }
    return true;
}

void ILteDpdInterface::ParseDpd(const char* line, const char* name, const char* section,
                                const char* key, const char* fallback, const char* valueLine,
                                uint32_t mode) {
    Log(ItemHandleId(), "%s", line);
    RunLoggingFailures(ItemHandleId(), name, ItemStatus(), [&] {
        TIniFile* cfg = Cfg();
        const std::string text =
            cfg != nullptr ? cfg->ReadString(section, key, fallback) : std::string(fallback);
        Log(ItemHandleId(), valueLine, text.c_str());
        TIniFile parser;
        const int count = parser.StringToByteArray(text.c_str(), m_dpdBands, kLteBandIndexLimit);
        m_dpdBandCount = static_cast<uint32_t>(std::clamp(count, 0, int{kLteBandIndexLimit}));
        if ((IsBand2Bitmap() || IsGenerationCapable()) && !TranslateBandNumber2Index()) {
            throw ItemStatus();
        }
        if (!GetLteDpdBandSupported(mode)) {
            throw ItemStatus();
        }
    });
}

void ILteDpdInterface::ParseLteDpdCalibrationBandConfig(const char* section) {
    ParseDpd("ILteDpdInterface::ParseLteDpdCalibrationBandConfig()",
             "QUORCalibrationLibrary::ILteDpdInterface::ParseLteDpdCalibrationBandConfig", section,
             "LTE_DPD_BAND", "1,2,3,4,5", "User configure DPD Band: %s", LTE_DPD_MODE_NORMAL);
}

void ILteDpdInterface::ParseLteDpdHrmCalibrationBandConfig() {
    ParseDpd("ILteDpdInterface::ParseLteDpdHrmCalibrationBandConfig()",
             "QUORCalibrationLibrary::ILteDpdInterface::ParseLteDpdHrmCalibrationBandConfig",
             "LTE DPD", "LTE_DPD_HRM_BAND", "12,17", "User configure DPD HRM Band: %s",
             LTE_DPD_MODE_HRM);
}

void ILteDpdInterface::ParseLteDpdFilterModeCalibrationBandConfig() {
    ParseDpd("ILteDpdInterface::ParseLteDpdFilterModeCalibrationBandConfig()",
             "QUORCalibrationLibrary::ILteDpdInterface::ParseLteDpdFilterModeCalibrationBandConfig",
             "LTE DPD", "LTE_DPD_FILTER_MODE_BAND", "38,40,41",
             "User configure DPD Filter Mode Band: %s", LTE_DPD_MODE_FILTER);
}

bool ILteDpdInterface::GetLteDpdBandSupported(uint32_t mode) {
    static const char* const kModeNames[] = {"NORMAL", "HRM", "FILTER"};
    Log(ItemHandleId(), "ILteDpdInterface::GetDpdBandSupported() Mode:%s",
        mode < 3 ? kModeNames[mode] : "");
    try {
        m_lteDpdBandList.clear();
        const bool translated = IsBand2Bitmap() || IsGenerationCapable();
        for (uint32_t i = 0; i < m_dpdBandCount; ++i) {
            const uint8_t index =
                translated ? m_dpdBands[i] : static_cast<uint8_t>(m_dpdBands[i] - 1);
            bool listed = BandMapBit(kLteBandMapDpd, index);
            if (mode == LTE_DPD_MODE_HRM) {
                listed = listed && BandMapBit(kLteBandMapHrm, index);
            } else if (mode == LTE_DPD_MODE_FILTER) {
                listed = listed && BandMapBit(kLteBandMapCoexistence, index);
            }
            if (listed) {
                m_lteDpdBandList.push_back(index);
            }
        }
        std::sort(m_lteDpdBandList.begin(), m_lteDpdBandList.end());
        return true;
    } catch (...) {
        m_lteDpdBandList.clear();
        ItemStatus().SetError(3000,
                              "QUORCalibrationLibrary::ILteDpdInterface::GetLteDpdBandSupported");
        return false;
    }
}

}  // namespace QUORCalibrationLibrary
