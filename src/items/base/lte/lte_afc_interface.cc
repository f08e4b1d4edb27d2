#include "items/base/lte/lte_afc_interface.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/lte/lte_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kAfcSection[] = "LTE AFC table";
constexpr char kParseName[] = "QUORCalibrationLibrary::ILteAfcInterface::ParseCalibrationConfig";
// The band text is "BAND" followed by the band number.
constexpr size_t kBandPrefixLength = 4;

// Any text is read. One too short to hold the prefix has no number part and fails the step like
// any other fault (3000); a number past 16 bits names no band and is refused.
constexpr ConfigRow kAfcBand{kAfcSection, "LTE_AFC_BAND", ConfigKind::kText, "", 0,
                             0,           "BAND5",        "the AFC band"};

// The leading decimal number after the prefix; 0 when no digit follows it.
uint16_t BandNumberOf(const std::string& text, ConfigReader& reader) {
    if (text.size() < kBandPrefixLength) {
        throw std::out_of_range("LTE_AFC_BAND has no band number part");
    }
    uint32_t number = 0;
    for (size_t i = kBandPrefixLength; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + static_cast<uint32_t>(text[i] - '0');
        if (number > 0xFFFF) {
            reader.Refuse(kAfcBand, nullptr, text, "the band number is beyond 65535");
        }
    }
    return static_cast<uint16_t>(number);
}

}  // namespace

ILteAfcInterface::ILteAfcInterface(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : IMmrfCalibrationInterface(owner, 0),
      ILteCalibrationInterface(owner, handleId, constructVirtualBases),
      IMmrfAfcInterface(owner) {}

ILteAfcInterface::~ILteAfcInterface() = default;

void ILteAfcInterface::ParseCalibrationConfig() {
    try {
        TIniFile* cfg = Cfg();
        if (cfg == nullptr) {
            throw std::runtime_error("no CFG file");
        }
        ConfigReader reader(cfg, ItemStatus());
        m_afcBandIndex = GetBandIndexByNumber(BandNumberOf(reader.Text(kAfcBand), reader));
        m_afcUplinkPower = reader.Real(lte_rows::kAfcUplinkPower);
        const int32_t downlink = reader.Integer(lte_rows::kAfcDownlinkFrequency);
        m_afcFrequency =
            static_cast<uint16_t>(reader.Integer(lte_rows::kAfcUplinkFrequency, nullptr, downlink));
        m_afcFrequencyOffset = static_cast<uint16_t>(reader.Integer(lte_rows::kAfcFrequencyOffset));
    } catch (CQuorErrorStatus& status) {
        LogError(ItemHandleId(), "%s() %s", kParseName, status.GetStatusText());
        throw;
    } catch (...) {
        LogError(ItemHandleId(), "%s() failed.", kParseName);
        ItemStatus().SetError(3000, kParseName);
        throw ItemStatus();
    }
}

}  // namespace QUORCalibrationLibrary
