/*
 * Collects the values of a report row as text properties, judges measurements against their limits
 * and sends each finished row to the enabled outputs. Setting a property stores its text in the
 * property map and, while the external callback output is on and the owner has a callback, also
 * copies it into the builder's record through the field tables. The check methods set the verdict,
 * name, limits and value, write the row, then clear what belongs to that one measurement, so
 * context such as band or route carries over to the next row. Free text lines share one reusable
 * buffer with the UT output and never touch the record.
 */
#include "foundation/report/report_manager.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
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

// RemoveProperty passes this marker in place of a value, so removing a key runs through the same
// dispatch as setting it and each field can fall back to its own default.
constexpr const char* kRemoveProperty = "REMOVEPROPERTY";
constexpr const char* kRfCheckFailed = "DUT - RF performance check failed";

// Indexed directly by E_REPORT_TYPE, so the order has to follow the enum. A new type added without
// a name here would leave a null entry that reaches the log calls as a "%s" argument.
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
    // A global locale with digit grouping could write 12345 as "12,345", and the integer
    // conversions below would then stop at the comma and read 12.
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

// The text a property value is stored as: integers in decimal, characters by their unsigned
// code, flags as "1" or "0", reals with three decimals.
template <typename T>
std::string PropertyText(T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "1" : "0";
    } else if constexpr (std::is_floating_point_v<T>) {
        return FixedText(value, 3);
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, unsigned char>) {
        // Without the casts the stream would write the character itself. 'A' is stored as "65",
        // and a char holding -1 as "255", whether or not plain char is signed on the platform.
        return DecimalText(static_cast<unsigned int>(static_cast<unsigned char>(value)));
    } else {
        return DecimalText(value);
    }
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
    // Clamped to the int range first, then cut to 16 bits: "70000" gives 4464, "-1" gives 0xFFFF,
    // which the record reads as none, and "3000000000" clamps to 0x7FFFFFFF and so also ends as
    // 0xFFFF.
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
    // Matches exactly the "1" that PropertyText writes for true; other spellings such as "true" or
    // "01" count as false.
    return std::strcmp(text, "1") == 0;
}

// A record field filled from the property of the key through the builder's setter, and the
// value the field takes when the property is removed.
template <typename Setter, typename Value>
struct RecordField {
    int key;
    Setter set;
    Value none;
};

using TextSetter = ReportBuilder& (ReportBuilder::*)(const char*);
using ShortSetter = ReportBuilder& (ReportBuilder::*)(uint16_t);
using LongSetter = ReportBuilder& (ReportBuilder::*)(uint32_t);
using ChannelSetter = ReportBuilder& (ReportBuilder::*)(int32_t);
using RealSetter = ReportBuilder& (ReportBuilder::*)(double);

// Texts are taken as they are; an empty unit is stored as "-" by the builder.
constexpr RecordField<TextSetter, const char*> kTextFields[] = {
    {REPORT_PROPERTY_RAT, &ReportBuilder::rat, ""},
    {REPORT_PROPERTY_SX, &ReportBuilder::sx, ""},
    {REPORT_PROPERTY_MODULATION, &ReportBuilder::modulation, ""},
    {REPORT_PROPERTY_UNIT, &ReportBuilder::unit, ""},
    {REPORT_PROPERTY_CARKIT, &ReportBuilder::carkit, ""},
    {REPORT_PROPERTY_CATEGORY, &ReportBuilder::category, ""},
};

// 0xFFFF doubles as the none mark, so a real value of 65535 cannot be told apart from a removed
// field.
constexpr RecordField<ShortSetter, uint16_t> kShortFields[] = {
    {REPORT_PROPERTY_ROUTE, &ReportBuilder::route, 0xFFFF},
    {REPORT_PROPERTY_PATH, &ReportBuilder::path, 0xFFFF},
    {REPORT_PROPERTY_FRONT_END, &ReportBuilder::frontEnd, 0xFFFF},
    {REPORT_PROPERTY_BANDWIDTH, &ReportBuilder::bandwidth, 0xFFFF},
    {REPORT_PROPERTY_POWER_STEP, &ReportBuilder::powerStep, 0xFFFF},
    {REPORT_PROPERTY_CAL_INDEX, &ReportBuilder::calIndex, 0xFFFF},
    {REPORT_PROPERTY_BW_INDEX, &ReportBuilder::bwIndex, 0xFFFF},
    {REPORT_PROPERTY_ANTENNA, &ReportBuilder::antenna, 0xFFFF},
    {REPORT_PROPERTY_RX_TYPE2_PATH, &ReportBuilder::rxType2Path, 0xFFFF},
    {REPORT_PROPERTY_POWER_MODE, &ReportBuilder::powerMode, 0xFFFF},
    {REPORT_PROPERTY_RX_POWER_MODE, &ReportBuilder::rxPowerMode, 0xFFFF},
};

constexpr RecordField<LongSetter, uint32_t> kLongFields[] = {
    {REPORT_PROPERTY_TEST_CASE, &ReportBuilder::testCase, 0xFFFFFFFFu},
    {REPORT_PROPERTY_BAND, &ReportBuilder::band, 0xFFFFFFFFu},
};

// The direction setters keep "none" as it is, so either one restores it.
constexpr RecordField<ChannelSetter, int32_t> kChannelFields[] = {
    {REPORT_PROPERTY_UL_CHANNEL, &ReportBuilder::uplinkChannel, 0x7FFFFFFF},
    {REPORT_PROPERTY_DL_CHANNEL, &ReportBuilder::downlinkChannel, 0x7FFFFFFF},
};

// Uplink and downlink share one frequency field in the record, so removing either key clears it,
// even when the other direction set it last. The limit and value defaults have to agree with those
// in ClearItemProperties, or a removed limit would differ from one cleared after a row.
constexpr RecordField<RealSetter, double> kRealFields[] = {
    {REPORT_PROPERTY_UL_FREQUENCY, &ReportBuilder::uplinkFrequency, DBL_MAX},
    {REPORT_PROPERTY_DL_FREQUENCY, &ReportBuilder::downlinkFrequency, DBL_MAX},
    {REPORT_PROPERTY_UPPER_LIMIT, &ReportBuilder::upperLimit, 9999.0},
    {REPORT_PROPERTY_LOWER_LIMIT, &ReportBuilder::lowerLimit, -9999.0},
    {REPORT_PROPERTY_VALUE, &ReportBuilder::value, 0.0},
};

const char* TextAsIs(const char* text) {
    return text;
}

int32_t TextToChannel(const char* text) {
    // Read as an unsigned 32-bit number and then taken as signed, so a text above 2147483647 turns
    // into a negative channel.
    return static_cast<int32_t>(TextToU32(text));
}

// Sets the key's field of the table from the converted text, or to its "none" value when the
// property is removed; false when the table has no field for the key.
template <typename Setter, typename Value, size_t N, typename Convert>
bool ApplyField(ReportBuilder& builder, const RecordField<Setter, Value> (&fields)[N], int key,
                const char* text, bool remove, Convert convert) {
    for (const RecordField<Setter, Value>& field : fields) {
        if (field.key == key) {
            (builder.*field.set)(remove ? field.none : convert(text));
            return true;
        }
    }
    // Tells ApplyProperty to try the next table, and finally its switch, for this key.
    return false;
}

// The text followed by blanks up to the width, as "%-<width>s" writes it.
std::string PadRight(std::string text, size_t width) {
    // A longer text is kept whole and only pushes the following column to the right, as printf
    // does.
    if (text.size() < width) {
        text.resize(width, ' ');
    }
    return text;
}

}  // namespace

ReportManager::ReportManager(IReportOwner* owner, uint32_t handleId)
    : m_owner(owner), m_handleId(handleId), m_builder(new ReportBuilder(owner)) {
    ResetProperties();
    // New managers start with the external callback output on. Records still flow only once the
    // owner has a report callback, because RecordFollowsProperties asks for both.
    m_outputs[REPORT_TYPE_EXT_CB] = true;
}

ReportManager::~ReportManager() = default;

void ReportManager::SetReportTypeEnable(E_REPORT_TYPE type, bool enable) {
    if (type >= REPORT_TYPE_COUNT) {
        return;
    }
    Log(m_handleId, "%s() %s is %s", "QUORCalibrationLibrary::ReportManager::SetReportTypeEnable",
        kReportTypeNames[type], enable ? "enabled" : "disabled");
    // Switching the external callback output on does not replay the stored properties into the
    // record. A band set while it was off appears there only after it is set again, so outputs are
    // best chosen before the row context is filled in.
    m_outputs[type] = enable;
}

bool ReportManager::IsReportTypeEnabled(E_REPORT_TYPE type) const {
    return type < REPORT_TYPE_COUNT && m_outputs[type];
}

// Decides whether SetProperty does any work at all. The log and report outputs count by their
// switch alone, while the two callback outputs count only when there is also a callback to receive
// the row.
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
    // A name that is not known comes back as null and is written as nothing, since building a
    // string from a null pointer is undefined. With both missing the section is "[ ]".
    m_reportSection = std::string("[") + (ratName != nullptr ? ratName : "") + " " +
                      (itemName != nullptr ? itemName : "") + "]";
    Log(OwnerHandleId(), "%s() m_reportSection is %s",
        "QUORCalibrationLibrary::ReportManager::SetReportSection", m_reportSection.c_str());
}

const char* ReportManager::GetReportSection() const {
    // The pointer refers to the member string and may dangle after the next SetReportSection.
    return m_reportSection.c_str();
}

void ReportManager::SetErrorInfoEnable(bool enable) {
    m_errorInfoEnable = enable;
    Log(m_handleId, "%s() m_errorInfoEnable is %s",
        "QUORCalibrationLibrary::ReportManager::SetErrorInfoEnable",
        enable ? "enabled" : "disabled");
}

void ReportManager::SetUtReportCallback(UtReportCallback callback) {
    // Null switches the UT output off in effect, even while its report type stays enabled.
    m_utReportCallback = callback;
}

void ReportManager::SetProperty(int key, const char* text) {
    // A null text leaves the earlier value in place; it does not clear the property.
    // RemoveProperty is the way to clear one.
    if (!IsAnyReportEnabled() || text == nullptr) {
        return;
    }
    StoreProperty(key, text);
}

void ReportManager::SetProperty(int key, char* text) {
    SetProperty(key, static_cast<const char*>(text));
}

template <typename T>
void ReportManager::SetPropertyIfEnabled(int key, T value) {
    // The text is built only when some output would receive it.
    if (IsAnyReportEnabled()) {
        StoreProperty(key, PropertyText(value));
    }
}

// There is one overload per type because the stored text depends on it: true becomes "1", a char
// its numeric code and 2.5 becomes "2.500".
void ReportManager::SetProperty(int key, int value) {
    SetPropertyIfEnabled(key, value);
}

void ReportManager::SetProperty(int key, unsigned int value) {
    SetPropertyIfEnabled(key, value);
}

void ReportManager::SetProperty(int key, short value) {
    SetPropertyIfEnabled(key, value);
}

void ReportManager::SetProperty(int key, unsigned short value) {
    SetPropertyIfEnabled(key, value);
}

void ReportManager::SetProperty(int key, unsigned char value) {
    SetPropertyIfEnabled(key, value);
}

void ReportManager::SetProperty(int key, char value) {
    SetPropertyIfEnabled(key, value);
}

void ReportManager::SetProperty(int key, bool value) {
    SetPropertyIfEnabled(key, value);
}

void ReportManager::SetProperty(int key, float value) {
    SetPropertyIfEnabled(key, value);
}

void ReportManager::SetProperty(int key, double value) {
    SetPropertyIfEnabled(key, value);
}

void ReportManager::SetPropertyWithPrecision(int key, float value, uint8_t precision) {
    // The record's number is parsed back from this text, so it carries the same rounding: 23.456
    // with precision 1 is 23.5 in both places.
    StoreProperty(key, FixedText(value, precision));
}

void ReportManager::StoreProperty(int key, const std::string& text) {
    // The map is updated whether or not the record follows, and setting a key again replaces its
    // earlier text.
    m_properties[key] = text;
    ApplyProperty(key, text.c_str());
}

// The shared condition for filling the record and for delivering it. ApplyProperty and WriteReport
// both use it; if they differed, a record could be delivered without the properties set for the
// row.
bool ReportManager::RecordFollowsProperties() const {
    return m_outputs[REPORT_TYPE_EXT_CB] && m_owner != nullptr && m_owner->HasReportCallback();
}

void ReportManager::ApplyProperty(int key, const char* text) {
    if (!RecordFollowsProperties() || text == nullptr) {
        return;
    }
    const bool remove = std::strcmp(text, kRemoveProperty) == 0;
    ReportBuilder& b = *m_builder;
    // The chain stops at the first table that holds the key; a key found in none of them falls
    // through to the switch below.
    if (ApplyField(b, kTextFields, key, text, remove, TextAsIs) ||
        ApplyField(b, kShortFields, key, text, remove, TextToU16) ||
        ApplyField(b, kLongFields, key, text, remove, TextToU32) ||
        ApplyField(b, kChannelFields, key, text, remove, TextToChannel) ||
        ApplyField(b, kRealFields, key, text, remove, TextToDouble)) {
        // The carkit index has no property key of its own here, so it is set back to none together
        // with the carkit text.
        if (remove && key == REPORT_PROPERTY_CARKIT) {
            b.carkitIndex(255);
        }
        return;
    }
    // The RB fields and the delivery switch keep their values when removed.
    switch (key) {
        case REPORT_PROPERTY_RB_OFFSET:
            if (!remove) {
                b.rbOffset(TextToU16(text));
            }
            break;
        case REPORT_PROPERTY_RB_LENGTH:
            if (!remove) {
                b.rbLength(TextToU16(text));
            }
            break;
        case REPORT_PROPERTY_RECORD_DELIVERY:
            if (!remove) {
                b.setEnabled(TextToFlag(text));
            }
            break;
        case REPORT_PROPERTY_POWER:
            // The property text carries no power index, so 255 (none) is passed with every power
            // value, removed or not.
            b.power(remove ? DBL_MAX : TextToDouble(text), 255);
            break;
        case REPORT_PROPERTY_ITEM:
            if (remove) {
                b.item(nullptr);
            } else {
                // The name goes in as an argument, never as the format, so a percent sign in an
                // item name is printed and not taken as a conversion.
                b.item("%s", text);
            }
            break;
        case REPORT_PROPERTY_RESULT:
            // The condition groups as (remove || flag), so a removed result counts as a pass, the
            // same default that ClearItemProperties sets.
            b.result(remove || TextToFlag(text) ? 1 : 0);
            break;
        case REPORT_PROPERTY_ANCHOR:
            // The setter takes only a bool, so a removed anchor is passed on as false.
            b.anchor(!remove && TextToFlag(text));
            break;
        default:
            // Keys without a record field, such as the error text, live only in the property map.
            break;
    }
}

void ReportManager::RemoveProperty(int key) {
    // Erasing a key that is not stored is harmless, and the record field is still put back to its
    // default.
    m_properties.erase(key);
    ApplyProperty(key, kRemoveProperty);
}

bool ReportManager::HasProperty(int key) const {
    return m_properties.find(key) != m_properties.end();
}

const std::string* ReportManager::FindProperty(int key) const {
    const auto found = m_properties.find(key);
    // The pointer is good only until the property is removed or the properties are reset.
    return found != m_properties.end() ? &found->second : nullptr;
}

void ReportManager::ResetProperties() {
    m_properties.clear();
    // Reset also enables delivery again, so a REPORT_PROPERTY_RECORD_DELIVERY of "0" lasts at most
    // until here.
    if (m_outputs[REPORT_TYPE_EXT_CB]) {
        m_builder->Reset();
    }
}

// Drops what belongs to a single measurement and keeps the item name, error text and all context
// such as band, channel and route. The builder is called directly, so its fields are cleared even
// while the record does not follow the properties.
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

void ReportManager::MarkVerdict(bool pass) {
    // A pass drops the error text; a failure adds one only when enabled and none is there yet.
    if (pass) {
        // An error text set by the caller before a failing check is kept in preference to the
        // general one below, and it stays until a later pass or a plain value removes it.
        RemoveProperty(REPORT_PROPERTY_ERROR_INFO);
    } else if (!HasProperty(REPORT_PROPERTY_ERROR_INFO) && m_errorInfoEnable) {
        SetProperty(REPORT_PROPERTY_ERROR_INFO, kRfCheckFailed);
    }
}

void ReportManager::WriteRowAndClear() {
    // Writing has to come first, since clearing resets the value, limits and result in both the
    // map and the record.
    WriteReport(1);
    ClearItemProperties();
}

template <typename T>
bool ReportManager::CheckAndReportImpl(const char* item, const char* unit, T value, const T* upper,
                                       const T* lower) {
    // Both limits are inclusive and a null pointer means no limit on that side: 5 against an upper
    // limit of 5 passes, 6 fails. The exact value is judged, before the text is rounded, so 1.0004
    // against 1.0 fails although both are stored as "1.000".
    bool pass = !(upper != nullptr && value > *upper) && !(lower != nullptr && value < *lower);
    if constexpr (std::is_floating_point_v<T>) {
        // A measurement that produced no number has failed; a NaN limit still means no limit.
        if (std::isnan(value)) {
            pass = false;
        }
    }
    MarkVerdict(pass);
    SetProperty(REPORT_PROPERTY_ITEM, item);
    // An absent limit is not written, so the row shows whatever stands there, normally the default
    // left after the previous row.
    if (lower != nullptr) {
        SetProperty(REPORT_PROPERTY_LOWER_LIMIT, *lower);
    }
    if (upper != nullptr) {
        SetProperty(REPORT_PROPERTY_UPPER_LIMIT, *upper);
    }
    SetProperty(REPORT_PROPERTY_UNIT, unit);
    SetProperty(REPORT_PROPERTY_VALUE, value);
    SetProperty(REPORT_PROPERTY_RESULT, pass);
    WriteRowAndClear();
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
    // The type is named because it cannot be deduced from a nullptr argument; the same holds for
    // the other one-sided checks.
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
    // No verdict is made here, so an error text left by an earlier failure would otherwise appear
    // beside a plain value. The result is not set either and stays at its default, a pass in the
    // record.
    RemoveProperty(REPORT_PROPERTY_ERROR_INFO);
    SetProperty(REPORT_PROPERTY_ITEM, item);
    SetProperty(REPORT_PROPERTY_UNIT, unit);
    SetProperty(REPORT_PROPERTY_VALUE, value);
    WriteRowAndClear();
}

bool ReportManager::ReportFailFlag(const char* item, signed char flag) {
    // Only 1 is a failure. A flag of 0 passes against limits 0 to 0, and -1 also returns true but
    // is written without limits or a result of its own.
    const bool pass = flag != 1;
    MarkVerdict(pass);
    SetProperty(REPORT_PROPERTY_ITEM, item);
    SetProperty(REPORT_PROPERTY_VALUE, static_cast<int>(flag));
    if (flag != -1) {
        SetProperty(REPORT_PROPERTY_LOWER_LIMIT, 0);
        SetProperty(REPORT_PROPERTY_UPPER_LIMIT, 0);
        SetProperty(REPORT_PROPERTY_RESULT, pass);
    }
    WriteRowAndClear();
    return pass;
}

void ReportManager::WriteReport(uint32_t layout) {
    // Both column texts are made once, before the outputs, so every destination shows the same
    // row.
    const std::string header = FormatHeaderColumns();
    const std::string results = FormatResultColumns(layout);
    if (m_outputs[REPORT_TYPE_QYX_LOG]) {
        Log(m_handleId, "%-165s %s", header.c_str(), results.c_str());
    }
    if (m_outputs[REPORT_TYPE_REPORT] && m_owner != nullptr) {
        // Padding to 165 plus one blank gives the same line as the "%-165s %s" used for the log
        // and the UT callback. The second report line takes the unpadded header and
        // comma-separated results instead.
        m_owner->AddReportLine(m_reportSection, PadRight(header, 165) + " " + results);
        m_owner->AddVelmarionReportLine(m_reportSection,
                                        header + ", " + FormatResultColumnsCsv(layout));
    }
    if (RecordFollowsProperties()) {
        m_builder->build();
    }
    if (m_outputs[REPORT_TYPE_UT_REPORT] && m_utReportCallback != nullptr) {
        // A row that does not fit reaches the UT callback as an empty text.
        FormatTextBuffer("%-165s %s", header.c_str(), results.c_str());
        // The text lies in the shared buffer and is overwritten by the next formatted line, so a
        // callback that needs it later has to copy it.
        m_utReportCallback(m_textBuffer.data());
    }
}

void ReportManager::WriteReportFileOnly(uint32_t layout) {
    if (m_owner == nullptr) {
        return;
    }
    // Writes whatever the output switches say and reaches only this one file, with a narrower
    // header column of 135.
    m_owner->AddVelmarionReportLine(
        m_reportSection, PadRight(FormatHeaderColumns(), 135) + " " + FormatResultColumns(layout));
}

bool ReportManager::FormatTextBufferV(const char* format, va_list args) {
    if (format == nullptr) {
        m_textBuffer.clear();
        return false;
    }
    // Formatted once into the room the buffer already holds (the longest line so far); only a
    // longer line is formatted again, after the buffer grows to it.
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    m_textBuffer.resize(m_textBuffer.capacity());
    // The extra byte is the string's own terminator slot, which vsnprintf only ever fills with a
    // zero. With room for 15 characters, a line of 40 returns 40, grows the buffer and is
    // formatted again; a line of 5 is done in one pass and trimmed below.
    const int length = std::vsnprintf(m_textBuffer.data(), m_textBuffer.size() + 1, format, args);
    // A negative length is a formatting error. That and a line of kTextBufferSize characters or
    // more leave the buffer empty, so a cut line is never passed on.
    const bool fits = length >= 0 && static_cast<uint32_t>(length) < kTextBufferSize;
    if (fits && static_cast<size_t>(length) > m_textBuffer.size()) {
        m_textBuffer.resize(static_cast<size_t>(length));
        std::vsnprintf(m_textBuffer.data(), m_textBuffer.size() + 1, format, again);
    }
    va_end(again);
    m_textBuffer.resize(fits ? static_cast<size_t>(length) : 0);
    return fits;
}

bool ReportManager::FormatTextBuffer(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool formatted = FormatTextBufferV(format, args);
    va_end(args);
    return formatted;
}

void ReportManager::WriteText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteTextLine(false, format, args);
    va_end(args);
}

void ReportManager::WriteVelmarionText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteTextLine(true, format, args);
    va_end(args);
}

void ReportManager::WriteTextLine(bool secondFile, const char* format, va_list args) {
    // A line that cannot be formatted is dropped for every output, whereas WriteReport still calls
    // the UT callback with an empty text.
    if (!FormatTextBufferV(format, args)) {
        return;
    }
    char* text = m_textBuffer.data();
    if (m_outputs[REPORT_TYPE_QYX_LOG]) {
        Log(secondFile ? OwnerHandleId() : m_handleId, "%s", text);
    }
    if (m_outputs[REPORT_TYPE_REPORT] && m_owner != nullptr) {
        if (secondFile) {
            m_owner->AddVelmarionReportLine(m_reportSection, text);
        } else {
            m_owner->AddReportLine(m_reportSection, text);
        }
    }
    // Lines for the second file are kept from the UT callback; ordinary text lines reach it in the
    // same way as rows do.
    if (!secondFile && m_outputs[REPORT_TYPE_UT_REPORT] && m_utReportCallback != nullptr) {
        m_utReportCallback(text);
    }
}

uint32_t ReportManager::OwnerHandleId() const {
    // Without an owner the manager logs under its own handle.
    return m_owner != nullptr ? m_owner->GetReportHandleId() : m_handleId;
}

}  // namespace QUORCalibrationLibrary
