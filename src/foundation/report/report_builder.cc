#include "foundation/report/report_builder.h"

#include <strings.h>

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kNoneU32 = 0xFFFFFFFFu;
constexpr int32_t kNoChannel = 0x7FFFFFFF;
constexpr uint16_t kNoneU16 = 0xFFFF;
constexpr uint8_t kNoneU8 = 255;

// Copies a text into a fixed field: null or empty clears it, a text that would not fit with
// its terminator leaves the field empty.
template <size_t N>
void CopyTextField(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    const size_t length = std::strlen(text);
    if (length >= N) {
        return;
    }
    std::memcpy(field, text, length);
}

template <size_t N>
bool FieldEmpty(const char (&field)[N]) {
    return field[0] == '\0';
}

// The magnitude of a 32-bit value as two's complement arithmetic gives it, so that the most
// negative value maps onto itself instead of overflowing.
uint32_t Magnitude(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    return value < 0 ? 0u - bits : bits;
}

// Appends the label tokens: each after a "_" except the first, each with its terminator.
// Stops for good at the first token that has no room or is cut.
class LabelWriter {
  public:
    explicit LabelWriter(char* label) : m_label(label) { m_label[0] = '\0'; }

    bool Append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!m_ok) {
            return false;
        }
        const size_t available = ReportBuilder::kLabelSize - m_position;
        if (available < (m_first ? 2u : 3u)) {
            m_ok = false;
            return false;
        }
        if (!m_first) {
            m_label[m_position++] = '_';
        }
        const size_t rest = ReportBuilder::kLabelSize - m_position;
        va_list args;
        va_start(args, format);
        const int written = std::vsnprintf(m_label + m_position, rest, format, args);
        va_end(args);
        if (written < 0) {
            m_label[m_position] = '\0';
            m_ok = false;
            return false;
        }
        if (static_cast<size_t>(written) >= rest) {
            m_position = ReportBuilder::kLabelSize - 1;
            m_ok = false;
            return false;
        }
        m_position += static_cast<size_t>(written);
        m_first = false;
        return true;
    }

    bool ok() const { return m_ok; }

  private:
    char* m_label;
    size_t m_position = 0;
    bool m_first = true;
    bool m_ok = true;
};

template <size_t N>
bool AppendText(LabelWriter& writer, const char* prefix, const char (&field)[N]) {
    return writer.Append("%s%.*s", prefix, static_cast<int>(N), field);
}

bool WriteLabel(const S_REPORT_ITEM_T& r, char* label) {
    LabelWriter w(label);
    using u16 = unsigned short;
    if (!FieldEmpty(r.category) && !AppendText(w, "", r.category))
        return false;
    if (r.testCase != kNoneU32 && !w.Append("T%u", r.testCase))
        return false;
    if (!FieldEmpty(r.rat) && !AppendText(w, "", r.rat))
        return false;
    if (r.band != kNoneU32 && !w.Append("B%u", r.band))
        return false;
    if (r.channel != kNoChannel) {
        const bool uplink = r.channel > 0;
        if (!w.Append(uplink ? "UlCH%u" : "DlCH%u",
                      uplink ? static_cast<uint32_t>(r.channel) : Magnitude(r.channel))) {
            return false;
        }
    } else if (r.frequency != DBL_MAX) {
        const bool uplink = r.frequency > 0;
        // Subtracting from zero keeps a frequency of 0 from printing as "-0".
        if (!w.Append(uplink ? "UlFreq%.0f" : "DlFreq%.0f",
                      uplink ? r.frequency : 0.0 - r.frequency)) {
            return false;
        }
    }
    if (r.route != kNoneU16 && !w.Append("Route%hu", u16{r.route}))
        return false;
    if (r.path != kNoneU16 && !w.Append("Path%hu", u16{r.path}))
        return false;
    if (r.carkitIndex != kNoneU8 && !w.Append("Carkit%hu", u16{r.carkitIndex}))
        return false;
    if (!FieldEmpty(r.carkit) && !AppendText(w, "Carkit", r.carkit))
        return false;
    if (!FieldEmpty(r.modulation) && !AppendText(w, "", r.modulation))
        return false;
    if (r.bandwidth != kNoneU16) {
        const char* rat = r.rat;
        const size_t ratLength = strnlen(rat, sizeof r.rat);
        if (ratLength == 3 && strncasecmp(rat, "LTE", 3) == 0) {
            if (!w.Append("BW%g", r.bandwidth / 5.0))
                return false;
        } else if (ratLength == 2 && strncasecmp(rat, "NR", 2) == 0) {
            if (!w.Append("BW%hu", u16{r.bandwidth}))
                return false;
        }
    }
    if (r.scs != kNoneU8 && !w.Append("SCS%huK", u16{r.scs}))
        return false;
    if (r.rbOffset != kNoneU16 && !w.Append("RB%hu@%hu", u16{r.rbLength}, u16{r.rbOffset})) {
        return false;
    }
    if (r.tasState != kNoneU8 && !w.Append("TasState%hu", u16{r.tasState}))
        return false;
    if (r.power != DBL_MAX) {
        const bool appended = r.powerIndex != kNoneU8
                                  ? w.Append("Power%hu[%.3f]", u16{r.powerIndex}, r.power)
                                  : w.Append("Power[%.3f]", r.power);
        if (!appended)
            return false;
    }
    if (r.calIndex != kNoneU16 && !w.Append("CalIdx%hu", u16{r.calIndex}))
        return false;
    if (r.bwIndex != kNoneU16 && !w.Append("BWIdx%hu", u16{r.bwIndex}))
        return false;
    if (r.anchor == 1 && !w.Append("Anchor"))
        return false;
    if (r.powerStep != kNoneU16 && !w.Append("PowStep%hu", u16{r.powerStep}))
        return false;
    if (r.frontEnd != kNoneU16 && !w.Append("FE%hu", u16{r.frontEnd}))
        return false;
    if (!FieldEmpty(r.sx) && !AppendText(w, "SX", r.sx))
        return false;
    if (r.antenna != kNoneU16 && !w.Append("Ant%hu", u16{r.antenna}))
        return false;
    if (r.rxType2Path != kNoneU16 && !w.Append("RxT2path%hu", u16{r.rxType2Path}))
        return false;
    if (r.powerMode != kNoneU16 && !w.Append("PowMode%hu", u16{r.powerMode}))
        return false;
    if (r.rxPowerMode == 0) {
        if (!w.Append("HPM"))
            return false;
    } else if (r.rxPowerMode == 1) {
        if (!w.Append("LPM"))
            return false;
    } else if (r.rxPowerMode != kNoneU16) {
        if (!w.Append("UnknownRxPowMode%hu", u16{r.rxPowerMode}))
            return false;
    }
    if (!FieldEmpty(r.item) && !AppendText(w, "", r.item))
        return false;
    return w.ok();
}

}  // namespace

ReportBuilder::ReportBuilder(IReportOwner* owner)
    : m_owner(owner), m_record(new S_REPORT_ITEM_T()) {
    Reset();
}

ReportBuilder::ReportBuilder(const ReportBuilder& other)
    : m_owner(other.m_owner), m_record(new S_REPORT_ITEM_T(*other.m_record)) {}

ReportBuilder& ReportBuilder::operator=(const ReportBuilder& other) {
    if (this != &other) {
        m_owner = other.m_owner;
        std::memcpy(m_record.get(), other.m_record.get(), sizeof(S_REPORT_ITEM_T));
    }
    return *this;
}

ReportBuilder::~ReportBuilder() = default;

ReportBuilder& ReportBuilder::Reset() {
    S_REPORT_ITEM_T& r = *m_record;
    r.testCase = kNoneU32;
    std::memset(r.rat, 0, sizeof r.rat);
    r.band = kNoneU32;
    r.channel = kNoChannel;
    r.frequency = DBL_MAX;
    std::memset(r.modulation, 0, sizeof r.modulation);
    r.power = DBL_MAX;
    r.powerIndex = kNoneU8;
    r.carkitIndex = kNoneU8;
    r.route = kNoneU16;
    r.path = kNoneU16;
    r.bandwidth = kNoneU16;
    r.rbOffset = kNoneU16;
    r.rbLength = kNoneU16;
    r.scs = kNoneU8;
    r.tasState = kNoneU8;
    std::memset(r.item, 0, sizeof r.item);
    std::memset(r.label, 0, sizeof r.label);
    r.value = 0.0;
    r.lowerLimit = -9999.0;
    r.upperLimit = 9999.0;
    std::memset(r.unit, 0, sizeof r.unit);
    r.unit[0] = '-';
    r.result = 0;
    r.recordMark = 2;
    std::memset(r.category, 0, sizeof r.category);
    r.calIndex = kNoneU16;
    r.bwIndex = kNoneU16;
    r.anchor = kNoneU8;
    r.powerStep = kNoneU16;
    r.frontEnd = kNoneU16;
    std::memset(r.sx, 0, sizeof r.sx);
    std::memset(r.carkit, 0, sizeof r.carkit);
    r.antenna = kNoneU16;
    r.rxType2Path = kNoneU16;
    r.powerMode = kNoneU16;
    r.rxPowerMode = kNoneU16;
    m_enabled = true;
    return *this;
}

bool ReportBuilder::FormatLabel() {
    return WriteLabel(*m_record, m_record->label);
}

bool ReportBuilder::build() {
    if (m_owner == nullptr || !m_enabled || m_delivery != 1) {
        return false;
    }
    if (!m_owner->HasReportCallback()) {
        return true;
    }
    const bool labelComplete = FormatLabel();
    if (!labelComplete) {
        LogError(m_owner->GetReportHandleId(), "%s(): Format report label string fail.",
                 "QUORCalibrationLibrary::ReportBuilder::build");
    }
    m_owner->AddStructuralReport(m_record.get());
    return labelComplete;
}

ReportBuilder& ReportBuilder::testCase(uint32_t value) {
    m_record->testCase = value;
    return *this;
}

ReportBuilder& ReportBuilder::band(uint32_t value) {
    m_record->band = value;
    return *this;
}

ReportBuilder& ReportBuilder::rat(const char* text) {
    CopyTextField(m_record->rat, text);
    return *this;
}

ReportBuilder& ReportBuilder::modulation(const char* text) {
    CopyTextField(m_record->modulation, text);
    return *this;
}

ReportBuilder& ReportBuilder::carkit(const char* text) {
    CopyTextField(m_record->carkit, text);
    return *this;
}

ReportBuilder& ReportBuilder::sx(const char* text) {
    CopyTextField(m_record->sx, text);
    return *this;
}

ReportBuilder& ReportBuilder::category(const char* text) {
    CopyTextField(m_record->category, text);
    return *this;
}

ReportBuilder& ReportBuilder::uplinkChannel(int32_t value) {
    m_record->channel = static_cast<int32_t>(Magnitude(value));
    return *this;
}

ReportBuilder& ReportBuilder::downlinkChannel(int32_t value) {
    m_record->channel =
        value == kNoChannel ? kNoChannel : static_cast<int32_t>(0u - Magnitude(value));
    return *this;
}

ReportBuilder& ReportBuilder::uplinkFrequency(double value) {
    m_record->frequency = std::fabs(value);
    return *this;
}

ReportBuilder& ReportBuilder::downlinkFrequency(double value) {
    m_record->frequency = value == DBL_MAX ? DBL_MAX : -std::fabs(value);
    return *this;
}

ReportBuilder& ReportBuilder::power(double value, uint8_t index) {
    m_record->power = value;
    m_record->powerIndex = index;
    return *this;
}

void ReportBuilder::carkitIndex(uint8_t value) {
    m_record->carkitIndex = value;
}

ReportBuilder& ReportBuilder::route(uint16_t value) {
    m_record->route = value;
    return *this;
}

ReportBuilder& ReportBuilder::path(uint16_t value) {
    m_record->path = value;
    return *this;
}

ReportBuilder& ReportBuilder::bandwidth(uint16_t value) {
    m_record->bandwidth = value;
    return *this;
}

ReportBuilder& ReportBuilder::calIndex(uint16_t value) {
    m_record->calIndex = value;
    return *this;
}

ReportBuilder& ReportBuilder::bwIndex(uint16_t value) {
    m_record->bwIndex = value;
    return *this;
}

ReportBuilder& ReportBuilder::powerStep(uint16_t value) {
    m_record->powerStep = value;
    return *this;
}

ReportBuilder& ReportBuilder::frontEnd(uint16_t value) {
    m_record->frontEnd = value;
    return *this;
}

ReportBuilder& ReportBuilder::antenna(uint16_t value) {
    m_record->antenna = value;
    return *this;
}

ReportBuilder& ReportBuilder::rxType2Path(uint16_t value) {
    m_record->rxType2Path = value;
    return *this;
}

ReportBuilder& ReportBuilder::powerMode(uint16_t value) {
    m_record->powerMode = value;
    return *this;
}

ReportBuilder& ReportBuilder::rxPowerMode(uint16_t value) {
    m_record->rxPowerMode = value;
    return *this;
}

void ReportBuilder::rbOffset(uint16_t value) {
    m_record->rbOffset = value;
}

void ReportBuilder::rbLength(uint16_t value) {
    m_record->rbLength = value;
}

ReportBuilder& ReportBuilder::resourceBlocks(uint16_t offset, uint16_t length) {
    const bool bothSet = offset < kNoneU16 && length < kNoneU16;
    m_record->rbOffset = bothSet ? offset : kNoneU16;
    m_record->rbLength = bothSet ? length : kNoneU16;
    return *this;
}

ReportBuilder& ReportBuilder::scs(uint8_t value) {
    m_record->scs = value;
    return *this;
}

ReportBuilder& ReportBuilder::tasState(uint8_t value) {
    m_record->tasState = value;
    return *this;
}

ReportBuilder& ReportBuilder::item(const char* format, ...) {
    char* field = m_record->item;
    std::memset(field, 0, sizeof m_record->item);
    if (format == nullptr || format[0] == '\0') {
        return *this;
    }
    va_list args;
    va_start(args, format);
    // A result at or above the field size is a cut name, which is what the field keeps.
    const int written = std::vsnprintf(field, sizeof m_record->item, format, args);
    va_end(args);
    if (written < 0) {
        std::memset(field, 0, sizeof m_record->item);
        if (m_owner != nullptr) {
            LogError(m_owner->GetReportHandleId(), "%s(): Format report item string exception.",
                     "QUORCalibrationLibrary::ReportBuilder::item");
        }
    }
    return *this;
}

ReportBuilder& ReportBuilder::value(double value) {
    m_record->value = value;
    return *this;
}

ReportBuilder& ReportBuilder::lowerLimit(double value) {
    m_record->lowerLimit = value;
    return *this;
}

ReportBuilder& ReportBuilder::upperLimit(double value) {
    m_record->upperLimit = value;
    return *this;
}

void ReportBuilder::limits(double lower, double upper) {
    m_record->lowerLimit = lower;
    m_record->upperLimit = upper;
}

ReportBuilder& ReportBuilder::unit(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        std::memset(m_record->unit, 0, sizeof m_record->unit);
        m_record->unit[0] = '-';
    } else if (text[0] == '%') {
        CopyTextField(m_record->unit, "PERCENT");
    } else {
        CopyTextField(m_record->unit, text);
    }
    return *this;
}

ReportBuilder& ReportBuilder::result(uint8_t value) {
    m_record->result = value;
    return *this;
}

ReportBuilder& ReportBuilder::anchor(bool value) {
    m_record->anchor = value ? 1 : 0;
    return *this;
}

void ReportBuilder::setEnabled(bool enabled) {
    m_enabled = enabled;
}

ReportBuilder& ReportBuilder::setDelivery(uint32_t mode) {
    m_delivery = mode;
    return *this;
}

}  // namespace QUORCalibrationLibrary
