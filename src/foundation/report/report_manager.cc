#include "foundation/report/report_manager.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <type_traits>

#include "foundation/common/number_parsing.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char* kRemoveProperty = "REMOVEPROPERTY";
constexpr const char* kRfCheckFailed = "DUT - RF performance check failed";

const char* const kReportTypeNames[REPORT_TYPE_COUNT] = {
    "REPORT_TYPE_QYX_LOG",
    "REPORT_TYPE_REPORT",
    "REPORT_TYPE_EXT_CB",
    "REPORT_TYPE_UT_REPORT",
};

// Decimal text of a value in the classic locale, without digit grouping.
template <typename T>
std::string DecimalText(T value) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

std::string FixedText(double value, int decimals) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(decimals);
    stream << value;
    return stream.str();
}

// Unsigned fields: decimal, kept to the 32 bits of the field (a magnitude beyond them
// saturates); the success flag plays no part, a text without digits gives 0.
uint32_t TextToU32(const char* text) {
    uint32_t value = 0;
    StrToULong(&value, text, nullptr, 10);
    return value;
}

// The low 16 bits of the text's integer, read with the 32-bit int of atoi (saturating).
uint16_t TextToU16(const char* text) {
    long long parsed = std::strtoll(text, nullptr, 10);
    if (parsed > INT_MAX) {
        parsed = INT_MAX;
    } else if (parsed < INT_MIN) {
        parsed = INT_MIN;
    }
    return static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(parsed)) & 0xFFFFu);
}

double TextToDouble(const char* text) {
    double value = 0.0;
    StrToDouble(&value, text, nullptr);
    return value;
}

bool TextToFlag(const char* text) {
    return std::strcmp(text, "1") == 0;
}

}  // namespace

ReportManager::ReportManager(IReportOwner* owner, uint32_t handleId)
    : m_owner(owner),
      m_handleId(handleId),
      m_builder(new ReportBuilder(owner)),
      m_textBuffer(new char[kTextBufferSize]()) {
    ResetProperties();
    m_outputs[REPORT_TYPE_EXT_CB] = true;
}

ReportManager::~ReportManager() = default;

void ReportManager::SetReportTypeEnable(E_REPORT_TYPE type, bool enable) {
    if (type >= REPORT_TYPE_COUNT) {
        return;
    }
    Log(m_handleId, "%s() %s is %s", "QUORCalibrationLibrary::ReportManager::SetReportTypeEnable",
        kReportTypeNames[type], enable ? "enabled" : "disabled");
    m_outputs[type] = enable;
}

bool ReportManager::IsReportTypeEnabled(E_REPORT_TYPE type) const {
    return type < REPORT_TYPE_COUNT && m_outputs[type];
}

bool ReportManager::IsAnyReportEnabled() const {
    return m_outputs[REPORT_TYPE_QYX_LOG] || m_outputs[REPORT_TYPE_REPORT] ||
           RecordFollowsProperties() ||
           (m_outputs[REPORT_TYPE_UT_REPORT] && m_utReportCallback != nullptr);
}

void ReportManager::PrintReportTypeInformation() const {
    Log(m_handleId, "%s",
        "--------------- Report Manager: Report Type Information ---------------");
    for (uint32_t type = 0; type < REPORT_TYPE_COUNT; ++type) {
        Log(m_handleId, "%s : %s", kReportTypeNames[type], m_outputs[type] ? "enable" : "disable");
    }
    Log(m_handleId, "%s", std::string(70, '-').c_str());
}

void ReportManager::SetReportSection(std::string section) {
    m_reportSection = std::move(section);
    Log(m_handleId, "%s() m_reportSection is %s",
        "QUORCalibrationLibrary::ReportManager::SetReportSection", m_reportSection.c_str());
}

void ReportManager::SetReportSection(E_RAT_INDEX_T rat, E_ITEM_INDEX_T item) {
    const char* ratName = RatName(rat);
    const char* itemName = ItemName(item);
    m_reportSection = std::string("[") + (ratName != nullptr ? ratName : "") + " " +
                      (itemName != nullptr ? itemName : "") + "]";
    Log(OwnerHandleId(), "%s() m_reportSection is %s",
        "QUORCalibrationLibrary::ReportManager::SetReportSection", m_reportSection.c_str());
}

const char* ReportManager::GetReportSection() const {
    return m_reportSection.c_str();
}

void ReportManager::SetErrorInfoEnable(bool enable) {
    m_errorInfoEnable = enable;
    Log(m_handleId, "%s() m_errorInfoEnable is %s",
        "QUORCalibrationLibrary::ReportManager::SetErrorInfoEnable",
        enable ? "enabled" : "disabled");
}

void ReportManager::SetUtReportCallback(UtReportCallback callback) {
    m_utReportCallback = callback;
}

void ReportManager::SetProperty(int key, const char* text) {
    if (!IsAnyReportEnabled() || text == nullptr) {
        return;
    }
    StoreProperty(key, text);
}

void ReportManager::SetProperty(int key, char* text) {
    SetProperty(key, static_cast<const char*>(text));
}

void ReportManager::SetProperty(int key, int value) {
    if (IsAnyReportEnabled()) {
        StoreProperty(key, DecimalText(value));
    }
}

void ReportManager::SetProperty(int key, unsigned int value) {
    if (IsAnyReportEnabled()) {
        StoreProperty(key, DecimalText(value));
    }
}

void ReportManager::SetProperty(int key, short value) {
    if (IsAnyReportEnabled()) {
        StoreProperty(key, DecimalText(value));
    }
}

void ReportManager::SetProperty(int key, unsigned short value) {
    if (IsAnyReportEnabled()) {
        StoreProperty(key, DecimalText(value));
    }
}

void ReportManager::SetProperty(int key, unsigned char value) {
    if (IsAnyReportEnabled()) {
        StoreProperty(key, DecimalText(static_cast<unsigned int>(value)));
    }
}

void ReportManager::SetProperty(int key, char value) {
    if (IsAnyReportEnabled()) {
        StoreProperty(key,
                      DecimalText(static_cast<unsigned int>(static_cast<unsigned char>(value))));
    }
}

void ReportManager::SetProperty(int key, bool value) {
    if (IsAnyReportEnabled()) {
        StoreProperty(key, value ? "1" : "0");
    }
}

void ReportManager::SetProperty(int key, float value) {
    if (IsAnyReportEnabled()) {
        StoreProperty(key, FixedText(value, 3));
    }
}

void ReportManager::SetProperty(int key, double value) {
    if (IsAnyReportEnabled()) {
        StoreProperty(key, FixedText(value, 3));
    }
}

void ReportManager::SetPropertyWithPrecision(int key, float value, uint8_t precision) {
    StoreProperty(key, FixedText(value, precision));
}

void ReportManager::StoreProperty(int key, const std::string& text) {
    m_properties[key] = text;
    ApplyProperty(key, text.c_str());
}

bool ReportManager::RecordFollowsProperties() const {
    return m_outputs[REPORT_TYPE_EXT_CB] && m_owner != nullptr && m_owner->HasReportCallback();
}

void ReportManager::ApplyProperty(int key, const char* text) {
    if (!RecordFollowsProperties() || text == nullptr) {
        return;
    }
    if (std::strcmp(text, kRemoveProperty) == 0) {
        ResetRecordField(key);
        return;
    }
    ReportBuilder& b = *m_builder;
    switch (key) {
        case REPORT_PROPERTY_RAT:
            b.rat(text);
            break;
        case REPORT_PROPERTY_TEST_CASE:
            b.testCase(TextToU32(text));
            break;
        case REPORT_PROPERTY_BAND:
            b.band(TextToU32(text));
            break;
        case REPORT_PROPERTY_UL_CHANNEL:
            b.uplinkChannel(static_cast<int32_t>(TextToU32(text)));
            break;
        case REPORT_PROPERTY_DL_CHANNEL:
            b.downlinkChannel(static_cast<int32_t>(TextToU32(text)));
            break;
        case REPORT_PROPERTY_UL_FREQUENCY:
            b.uplinkFrequency(TextToDouble(text));
            break;
        case REPORT_PROPERTY_DL_FREQUENCY:
            b.downlinkFrequency(TextToDouble(text));
            break;
        case REPORT_PROPERTY_ROUTE:
            b.route(TextToU16(text));
            break;
        case REPORT_PROPERTY_PATH:
            b.path(TextToU16(text));
            break;
        case REPORT_PROPERTY_FRONT_END:
            b.frontEnd(TextToU16(text));
            break;
        case REPORT_PROPERTY_SX:
            b.sx(text);
            break;
        case REPORT_PROPERTY_MODULATION:
            b.modulation(text);
            break;
        case REPORT_PROPERTY_BANDWIDTH:
            b.bandwidth(TextToU16(text));
            break;
        case REPORT_PROPERTY_RB_OFFSET:
            b.rbOffset(TextToU16(text));
            break;
        case REPORT_PROPERTY_RB_LENGTH:
            b.rbLength(TextToU16(text));
            break;
        case REPORT_PROPERTY_POWER:
            b.power(TextToDouble(text), 255);
            break;
        case REPORT_PROPERTY_POWER_STEP:
            b.powerStep(TextToU16(text));
            break;
        case REPORT_PROPERTY_ITEM:
            b.item("%s", text);
            break;
        case REPORT_PROPERTY_UNIT:
            b.unit(text);
            break;
        case REPORT_PROPERTY_UPPER_LIMIT:
            b.upperLimit(TextToDouble(text));
            break;
        case REPORT_PROPERTY_LOWER_LIMIT:
            b.lowerLimit(TextToDouble(text));
            break;
        case REPORT_PROPERTY_VALUE:
            b.value(TextToDouble(text));
            break;
        case REPORT_PROPERTY_RESULT:
            b.result(TextToFlag(text) ? 1 : 0);
            break;
        case REPORT_PROPERTY_CARKIT:
            b.carkit(text);
            break;
        case REPORT_PROPERTY_CATEGORY:
            b.category(text);
            break;
        case REPORT_PROPERTY_CAL_INDEX:
            b.calIndex(TextToU16(text));
            break;
        case REPORT_PROPERTY_BW_INDEX:
            b.bwIndex(TextToU16(text));
            break;
        case REPORT_PROPERTY_ANCHOR:
            b.anchor(TextToFlag(text));
            break;
        case REPORT_PROPERTY_ANTENNA:
            b.antenna(TextToU16(text));
            break;
        case REPORT_PROPERTY_RX_TYPE2_PATH:
            b.rxType2Path(TextToU16(text));
            break;
        case REPORT_PROPERTY_POWER_MODE:
            b.powerMode(TextToU16(text));
            break;
        case REPORT_PROPERTY_RX_POWER_MODE:
            b.rxPowerMode(TextToU16(text));
            break;
        case REPORT_PROPERTY_RECORD_DELIVERY:
            b.setEnabled(TextToFlag(text));
            break;
        default:
            break;
    }
}

void ReportManager::ResetRecordField(int key) {
    ReportBuilder& b = *m_builder;
    switch (key) {
        case REPORT_PROPERTY_RAT:
            b.rat("");
            break;
        case REPORT_PROPERTY_SX:
            b.sx("");
            break;
        case REPORT_PROPERTY_MODULATION:
            b.modulation("");
            break;
        case REPORT_PROPERTY_ITEM:
            b.item(nullptr);
            break;
        case REPORT_PROPERTY_CATEGORY:
            b.category("");
            break;
        case REPORT_PROPERTY_TEST_CASE:
            b.testCase(0xFFFFFFFFu);
            break;
        case REPORT_PROPERTY_BAND:
            b.band(0xFFFFFFFFu);
            break;
        case REPORT_PROPERTY_UL_CHANNEL:
        case REPORT_PROPERTY_DL_CHANNEL:
            b.downlinkChannel(0x7FFFFFFF);
            break;
        case REPORT_PROPERTY_UL_FREQUENCY:
        case REPORT_PROPERTY_DL_FREQUENCY:
            b.downlinkFrequency(DBL_MAX);
            break;
        case REPORT_PROPERTY_ROUTE:
            b.route(0xFFFF);
            break;
        case REPORT_PROPERTY_PATH:
            b.path(0xFFFF);
            break;
        case REPORT_PROPERTY_FRONT_END:
            b.frontEnd(0xFFFF);
            break;
        case REPORT_PROPERTY_BANDWIDTH:
            b.bandwidth(0xFFFF);
            break;
        case REPORT_PROPERTY_POWER_STEP:
            b.powerStep(0xFFFF);
            break;
        case REPORT_PROPERTY_CAL_INDEX:
            b.calIndex(0xFFFF);
            break;
        case REPORT_PROPERTY_BW_INDEX:
            b.bwIndex(0xFFFF);
            break;
        case REPORT_PROPERTY_ANTENNA:
            b.antenna(0xFFFF);
            break;
        case REPORT_PROPERTY_RX_TYPE2_PATH:
            b.rxType2Path(0xFFFF);
            break;
        case REPORT_PROPERTY_POWER_MODE:
            b.powerMode(0xFFFF);
            break;
        case REPORT_PROPERTY_RX_POWER_MODE:
            b.rxPowerMode(0xFFFF);
            break;
        case REPORT_PROPERTY_POWER:
            b.power(DBL_MAX, 255);
            break;
        case REPORT_PROPERTY_UNIT:
            b.unit("");
            break;
        case REPORT_PROPERTY_UPPER_LIMIT:
            b.upperLimit(9999.0);
            break;
        case REPORT_PROPERTY_LOWER_LIMIT:
            b.lowerLimit(-9999.0);
            break;
        case REPORT_PROPERTY_VALUE:
            b.value(0.0);
            break;
        case REPORT_PROPERTY_RESULT:
            b.result(1);
            break;
        case REPORT_PROPERTY_CARKIT:
            b.carkit("");
            b.carkitIndex(255);
            break;
        case REPORT_PROPERTY_ANCHOR:
            b.anchor(false);
            break;
        default:
            break;
    }
}

void ReportManager::RemoveProperty(int key) {
    m_properties.erase(key);
    ApplyProperty(key, kRemoveProperty);
}

bool ReportManager::HasProperty(int key) const {
    return m_properties.find(key) != m_properties.end();
}

const std::string* ReportManager::FindProperty(int key) const {
    const auto found = m_properties.find(key);
    return found != m_properties.end() ? &found->second : nullptr;
}

void ReportManager::ResetProperties() {
    m_properties.clear();
    if (m_outputs[REPORT_TYPE_EXT_CB]) {
        m_builder->Reset();
    }
}

void ReportManager::ClearItemProperties() {
    for (int key : {REPORT_PROPERTY_VALUE, REPORT_PROPERTY_LOWER_LIMIT, REPORT_PROPERTY_UPPER_LIMIT,
                    REPORT_PROPERTY_UNIT, REPORT_PROPERTY_RESULT, REPORT_PROPERTY_NVRAM_WRITTEN}) {
        m_properties.erase(key);
    }
    m_builder->value(0.0);
    m_builder->limits(-9999.0, 9999.0);
    m_builder->unit("");
    m_builder->result(1);
}

template <typename T>
bool ReportManager::CheckAndReportImpl(const char* item, const char* unit, T value, const T* upper,
                                       const T* lower) {
    bool pass = !(upper != nullptr && value > *upper) && !(lower != nullptr && value < *lower);
    if constexpr (std::is_floating_point_v<T>) {
        // A measurement that produced no number has failed; a NaN limit still means no limit.
        if (std::isnan(value)) {
            pass = false;
        }
    }
    if (pass) {
        RemoveProperty(REPORT_PROPERTY_ERROR_INFO);
    } else if (!HasProperty(REPORT_PROPERTY_ERROR_INFO) && m_errorInfoEnable) {
        SetProperty(REPORT_PROPERTY_ERROR_INFO, kRfCheckFailed);
    }
    SetProperty(REPORT_PROPERTY_ITEM, item);
    if (lower != nullptr) {
        SetProperty(REPORT_PROPERTY_LOWER_LIMIT, *lower);
    }
    if (upper != nullptr) {
        SetProperty(REPORT_PROPERTY_UPPER_LIMIT, *upper);
    }
    SetProperty(REPORT_PROPERTY_UNIT, unit);
    SetProperty(REPORT_PROPERTY_VALUE, value);
    SetProperty(REPORT_PROPERTY_RESULT, pass);
    WriteReport(1);
    ClearItemProperties();
    return pass;
}

bool ReportManager::CheckAndReport(const char* item, const char* unit, int value, int upper,
                                   int lower) {
    return CheckAndReportImpl(item, unit, value, &upper, &lower);
}

bool ReportManager::CheckAndReport(const char* item, const char* unit, unsigned short value,
                                   unsigned short upper, unsigned short lower) {
    return CheckAndReportImpl(item, unit, value, &upper, &lower);
}

bool ReportManager::CheckAndReport(const char* item, const char* unit, short value, short upper,
                                   short lower) {
    return CheckAndReportImpl(item, unit, value, &upper, &lower);
}

bool ReportManager::CheckAndReport(const char* item, const char* unit, double value, double upper,
                                   double lower) {
    return CheckAndReportImpl(item, unit, value, &upper, &lower);
}

bool ReportManager::CheckUpperAndReport(const char* item, const char* unit, int value, int upper) {
    return CheckAndReportImpl<int>(item, unit, value, &upper, nullptr);
}

bool ReportManager::CheckUpperAndReport(const char* item, const char* unit, unsigned short value,
                                        unsigned short upper) {
    return CheckAndReportImpl<unsigned short>(item, unit, value, &upper, nullptr);
}

bool ReportManager::CheckUpperAndReport(const char* item, const char* unit, short value,
                                        short upper) {
    return CheckAndReportImpl<short>(item, unit, value, &upper, nullptr);
}

bool ReportManager::CheckUpperAndReport(const char* item, const char* unit, double value,
                                        double upper) {
    return CheckAndReportImpl<double>(item, unit, value, &upper, nullptr);
}

bool ReportManager::CheckLowerAndReport(const char* item, const char* unit, int value, int lower) {
    return CheckAndReportImpl<int>(item, unit, value, nullptr, &lower);
}

bool ReportManager::CheckLowerAndReport(const char* item, const char* unit, unsigned short value,
                                        unsigned short lower) {
    return CheckAndReportImpl<unsigned short>(item, unit, value, nullptr, &lower);
}

bool ReportManager::CheckLowerAndReport(const char* item, const char* unit, short value,
                                        short lower) {
    return CheckAndReportImpl<short>(item, unit, value, nullptr, &lower);
}

bool ReportManager::CheckLowerAndReport(const char* item, const char* unit, double value,
                                        double lower) {
    return CheckAndReportImpl<double>(item, unit, value, nullptr, &lower);
}

void ReportManager::ReportValue(const char* item, const char* unit, double value) {
    RemoveProperty(REPORT_PROPERTY_ERROR_INFO);
    SetProperty(REPORT_PROPERTY_ITEM, item);
    SetProperty(REPORT_PROPERTY_UNIT, unit);
    SetProperty(REPORT_PROPERTY_VALUE, value);
    WriteReport(1);
    ClearItemProperties();
}

bool ReportManager::ReportFailFlag(const char* item, signed char flag) {
    const bool pass = flag != 1;
    if (pass) {
        RemoveProperty(REPORT_PROPERTY_ERROR_INFO);
    } else if (!HasProperty(REPORT_PROPERTY_ERROR_INFO) && m_errorInfoEnable) {
        SetProperty(REPORT_PROPERTY_ERROR_INFO, kRfCheckFailed);
    }
    SetProperty(REPORT_PROPERTY_ITEM, item);
    SetProperty(REPORT_PROPERTY_VALUE, static_cast<int>(flag));
    if (flag != -1) {
        SetProperty(REPORT_PROPERTY_LOWER_LIMIT, 0);
        SetProperty(REPORT_PROPERTY_UPPER_LIMIT, 0);
        SetProperty(REPORT_PROPERTY_RESULT, pass);
    }
    WriteReport(1);
    ClearItemProperties();
    return pass;
}

void ReportManager::WriteReport(uint32_t layout) {
    const std::string header = FormatHeaderColumns();
    const std::string results = FormatResultColumns(layout);
    if (m_outputs[REPORT_TYPE_QYX_LOG]) {
        Log(m_handleId, "%-165s %s", header.c_str(), results.c_str());
    }
    if (m_outputs[REPORT_TYPE_REPORT] && m_owner != nullptr) {
        std::string line = header;
        if (line.size() < 165) {
            line.resize(165, ' ');
        }
        m_owner->AddReportLine(m_reportSection, line + " " + results);
        m_owner->AddVelmarionReportLine(m_reportSection,
                                        header + ", " + FormatResultColumnsCsv(layout));
    }
    if (RecordFollowsProperties()) {
        m_builder->build();
    }
    if (m_outputs[REPORT_TYPE_UT_REPORT] && m_utReportCallback != nullptr) {
        char* buffer = m_textBuffer.get();
        const int written =
            std::snprintf(buffer, kTextBufferSize, "%-165s %s", header.c_str(), results.c_str());
        if (written < 0 || static_cast<uint32_t>(written) >= kTextBufferSize) {
            buffer[0] = '\0';
        }
        m_utReportCallback(buffer);
    }
}

void ReportManager::WriteReportFileOnly(uint32_t layout) {
    if (m_owner == nullptr) {
        return;
    }
    std::string line = FormatHeaderColumns();
    if (line.size() < 135) {
        line.resize(135, ' ');
    }
    m_owner->AddVelmarionReportLine(m_reportSection, line + " " + FormatResultColumns(layout));
}

void ReportManager::WriteText(const char* format, ...) {
    char* buffer = m_textBuffer.get();
    std::memset(buffer, 0, kTextBufferSize);
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, kTextBufferSize, format, args);
    va_end(args);
    if (written < 0 || static_cast<uint32_t>(written) >= kTextBufferSize) {
        buffer[0] = '\0';
        return;
    }
    if (m_outputs[REPORT_TYPE_QYX_LOG]) {
        Log(m_handleId, "%s", buffer);
    }
    if (m_outputs[REPORT_TYPE_REPORT] && m_owner != nullptr) {
        m_owner->AddReportLine(m_reportSection, buffer);
    }
    if (m_outputs[REPORT_TYPE_UT_REPORT] && m_utReportCallback != nullptr) {
        m_utReportCallback(buffer);
    }
}

void ReportManager::WriteVelmarionText(const char* format, ...) {
    char* buffer = m_textBuffer.get();
    std::memset(buffer, 0, kTextBufferSize);
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, kTextBufferSize, format, args);
    va_end(args);
    if (written < 0 || static_cast<uint32_t>(written) >= kTextBufferSize) {
        buffer[0] = '\0';
        return;
    }
    if (m_outputs[REPORT_TYPE_QYX_LOG]) {
        Log(OwnerHandleId(), "%s", buffer);
    }
    if (m_outputs[REPORT_TYPE_REPORT] && m_owner != nullptr) {
        m_owner->AddVelmarionReportLine(m_reportSection, buffer);
    }
}

uint32_t ReportManager::OwnerHandleId() const {
    return m_owner != nullptr ? m_owner->GetReportHandleId() : m_handleId;
}

}  // namespace QUORCalibrationLibrary
