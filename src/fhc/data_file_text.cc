/*
 * Reads lists of numbers from a calibration-data INI file and writes them back as text. Numbers
 * uses Zeros as the default for an absent key, and WriteScaled formats values and passes them
 * through WriteKey, so a refused write throws there too.
 */
#include "fhc/data_file_text.h"

#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace data_file {

std::string Zeros(size_t count) {
    // The first number is always present: a count of 3 gives "0,0,0", while 0 and 1 both give "0".
    std::string text = "0";
    for (size_t i = 1; i < count; ++i) {
        text += ",0";
    }
    return text;
}

std::vector<double> Numbers(TIniFile* ini, const std::string& section, const std::string& key,
                            size_t count) {
    const std::string text = ini->ReadString(section.c_str(), key.c_str(), Zeros(count).c_str());
    // Entries the conversion leaves untouched stay 0.0.
    std::vector<double> values(count, 0.0);
    ini->StringToDoubleArray(text.c_str(), values.data(), static_cast<int>(count));
    return values;
}

void WriteKey(TIniFile* ini, const std::string& section, const std::string& key,
              const std::string& text, const std::string& method) {
    // A key the file refuses fails the dump rather than leave it reported as written.
    if (ini->WriteString(section.c_str(), key.c_str(), text.c_str()) != E_INI_FILE_OK) {
        throw CQuorErrorStatus(3000, method.c_str());
    }
}

void WriteScaled(TIniFile* ini, const std::string& section, const std::string& key,
                 const std::vector<double>& values, const std::string& method) {
    char* text = nullptr;
    ini->DoubleArrayToString(&text, values.data(), static_cast<int>(values.size()), ',', 5);
    WriteKey(ini, section, key, text != nullptr ? text : "", method);
}

}  // namespace data_file
}  // namespace QUORCalibrationLibrary
