#pragma once

// One section of the calibration-data file as an item writes it: each key written and checked,
// a value the file does not take logged as an error with the section it belongs to.

#include <cstdint>
#include <string>

#include "foundation/ini/ini_file.h"
#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

class CalibrationSectionWriter {
  public:
    CalibrationSectionWriter(uint32_t handleId, TIniFile& file, const std::string& section)
        : m_handleId(handleId), m_file(file), m_section(section) {}

    bool operator()(const std::string& key, const std::string& value) const {
        return CheckCalibrationDataWritten(
            m_handleId,
            m_file.WriteString(m_section.c_str(), key.c_str(), value.c_str()) == E_INI_FILE_OK,
            m_section.c_str());
    }

  private:
    uint32_t m_handleId;
    TIniFile& m_file;
    std::string m_section;
};

}  // namespace QUORCalibrationLibrary
