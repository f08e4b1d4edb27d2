// The row texts of a report manager: the label columns joined from the row's properties and
// the result columns in their fixed-width, comma and CSV forms.

#include <string>

#include "foundation/report/report_manager.h"

namespace QUORCalibrationLibrary {
namespace {

// One label column: a key that prints as the word, its text and "_".
struct WordColumn {
    int key;
    const char* word;
};

// Text right-aligned (or left-aligned) in a field of at least `width` characters.
std::string Aligned(const std::string& text, size_t width, bool right) {
    if (text.size() >= width) {
        return text;
    }
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

}  // namespace

std::string ReportManager::FormatHeaderColumns() const {
    std::string out;
    auto word = [&](int key, const char* prefix) {
        if (const std::string* text = FindProperty(key)) {
            out += prefix;
            out += *text;
            out += '_';
        }
    };
    static const WordColumn kLeading[] = {
        {REPORT_PROPERTY_RAT, ""},
        {REPORT_PROPERTY_TEST_CASE, "Case"},
        {REPORT_PROPERTY_CATEGORY, ""},
        {REPORT_PROPERTY_BAND, "Band"},
        {REPORT_PROPERTY_CHANNEL, "CH"},
        {REPORT_PROPERTY_CAL_INDEX, "CalIdx"},
        {REPORT_PROPERTY_UL_CHANNEL, "ULCh"},
        {REPORT_PROPERTY_DL_CHANNEL, "DLCh"},
        {REPORT_PROPERTY_UL_FREQUENCY, "UL"},
        {REPORT_PROPERTY_DL_FREQUENCY, "DL"},
        {REPORT_PROPERTY_CAL_CID, "CAL_CID"},
        {REPORT_PROPERTY_RSE_CID, "RSE_CID"},
        {REPORT_PROPERTY_GDN_GID, "GDN_GID"},
        {REPORT_PROPERTY_ROUTE, "Route"},
        {REPORT_PROPERTY_VERIFY_INDEX, "VerIdx"},
        {REPORT_PROPERTY_PATH, "Path"},
        {REPORT_PROPERTY_FRONT_END, "FE"},
        {REPORT_PROPERTY_SX, "SX"},
        {REPORT_PROPERTY_FELG, "FELG"},
        {REPORT_PROPERTY_RF_ROUTE, "RF-Route"},
    };
    for (const WordColumn& column : kLeading) {
        word(column.key, column.word);
    }
    if (const std::string* anchor = FindProperty(REPORT_PROPERTY_ANCHOR)) {
        if (*anchor != "0") {
            out += "ANCHOR_";
        }
    }
    word(REPORT_PROPERTY_CAL_DATA_TYPE, "");
    word(REPORT_PROPERTY_MODULATION, "MCS-");
    word(REPORT_PROPERTY_BANDWIDTH, "BW");
    word(REPORT_PROPERTY_BW_INDEX, "BWIdx");
    const std::string* rbOffset = FindProperty(REPORT_PROPERTY_RB_OFFSET);
    const std::string* rbLength = FindProperty(REPORT_PROPERTY_RB_LENGTH);
    if (rbOffset != nullptr || rbLength != nullptr) {
        out += "RB";
        out += rbLength != nullptr ? *rbLength : "?";
        out += "@";
        out += rbOffset != nullptr ? *rbOffset : "?";
        out += "_";
    }
    static const WordColumn kMiddle[] = {
        {REPORT_PROPERTY_CARKIT, "Carkit"},           {REPORT_PROPERTY_TX_TAS_STATE, "TxTasState"},
        {REPORT_PROPERTY_RX_TAS_STATE, "RxTasState"}, {REPORT_PROPERTY_PATH_LOGIC, "PathLogic"},
        {REPORT_PROPERTY_RX_TYPE2_PATH, "Type2Path"}, {REPORT_PROPERTY_ANTENNA, "Antenna"},
        {REPORT_PROPERTY_POWER_MODE, "PowerMode"},
    };
    for (const WordColumn& column : kMiddle) {
        word(column.key, column.word);
    }
    if (const std::string* mode = FindProperty(REPORT_PROPERTY_RX_POWER_MODE)) {
        if (*mode == "0") {
            out += "HPM_";
        } else if (*mode == "1") {
            out += "LPM_";
        } else {
            out += "unknownRxPowMode(" + *mode + ")_";
        }
    }
    static const WordColumn kTrailing[] = {
        {REPORT_PROPERTY_POWER_STEP, "PowerStep"},
        {REPORT_PROPERTY_MPR, "MPR"},
        {REPORT_PROPERTY_WPO, "WPO"},
        {REPORT_PROPERTY_PCMAX, "PCmax"},
    };
    for (const WordColumn& column : kTrailing) {
        word(column.key, column.word);
    }
    if (const std::string* power = FindProperty(REPORT_PROPERTY_POWER)) {
        out += "[" + *power + "]_";
    }
    const std::string* item = FindProperty(REPORT_PROPERTY_ITEM);
    out += item != nullptr ? *item : "unknownItem";
    return out;
}

std::string ReportManager::FormatResultColumns(uint32_t layout) const {
    const std::string* value = FindProperty(REPORT_PROPERTY_VALUE);
    const std::string* lower = FindProperty(REPORT_PROPERTY_LOWER_LIMIT);
    const std::string* upper = FindProperty(REPORT_PROPERTY_UPPER_LIMIT);
    const std::string* unit = FindProperty(REPORT_PROPERTY_UNIT);
    const std::string* result = FindProperty(REPORT_PROPERTY_RESULT);

    const std::string v = value != nullptr ? *value : (layout == 2 ? "999" : "?");
    const std::string l = lower != nullptr ? *lower : "NAN";
    const std::string u = upper != nullptr ? *upper : "NAN";
    const std::string n = unit != nullptr && !unit->empty() ? *unit : "--";
    std::string r;
    if (result == nullptr) {
        r = "NoCheck";
    } else if (*result == "1") {
        r = "PASS";
    } else if (*result == "0") {
        r = "FAIL";
    } else {
        r = "unknownResult(" + *result + ")";
    }

    std::string out;
    if (layout == 1 || layout == 2) {
        out = Aligned(v, 10, true) + " [" + Aligned(l, 10, true) + ", " + Aligned(u, 10, true) +
              "]" + Aligned(n, 10, false) + " " + r;
    } else {
        out = "," + Aligned(l, 10, true) + "," + Aligned(u, 10, true) + "," + Aligned(v, 10, true) +
              Aligned(n, 10, false) + "," + r;
    }
    return out + FormatMarks();
}

std::string ReportManager::FormatResultColumnsCsv(uint32_t /*layout*/) const {
    const std::string* value = FindProperty(REPORT_PROPERTY_VALUE);
    const std::string* lower = FindProperty(REPORT_PROPERTY_LOWER_LIMIT);
    const std::string* upper = FindProperty(REPORT_PROPERTY_UPPER_LIMIT);
    std::string out = lower != nullptr ? *lower : "NAN";
    out += ",";
    out += value != nullptr ? *value : "?";
    out += ",";
    out += upper != nullptr ? *upper : "NAN";
    return out + FormatMarks();
}

std::string ReportManager::FormatMarks() const {
    std::string out;
    if (const std::string* retry = FindProperty(REPORT_PROPERTY_RETRY_COUNT)) {
        out += " (retry" + *retry + ") ";
    }
    if (const std::string* error = FindProperty(REPORT_PROPERTY_ERROR_INFO)) {
        out += " (" + *error + ") ";
    }
    if (HasProperty(REPORT_PROPERTY_NVRAM_WRITTEN)) {
        out += " (Write NVRAM) ";
    }
    return out;
}

}  // namespace QUORCalibrationLibrary
