/*
 * Groups lines by section name: a map finds the section's position, and a vector keeps the
 * sections in first-use order for writing.
 */
#include "handle/report_section_buffer.h"

#include <utility>

namespace QUORCalibrationLibrary {

void ReportSectionBuffer::AppendReportSectionLine(const std::string& section, std::string line) {
    auto found = m_index.find(section);
    if (found == m_index.end()) {
        // The map holds positions, not pointers, because push_back may move the sections.
        found = m_index.emplace(section, m_sections.size()).first;
        m_sections.push_back(Section{ReportSectionKey{m_nextSequence++, section}, {}});
    }
    m_sections[found->second].lines.push_back(std::move(line));
}

bool ReportSectionBuffer::WriteTo(std::FILE* file) const {
    bool written = true;
    for (const Section& section : m_sections) {
        // A failed write clears the result but does not stop the loop.
        written &= std::fprintf(file, "%s\n", section.key.name.c_str()) >= 0;
        for (const std::string& line : section.lines) {
            written &= std::fprintf(file, "%s\n", line.c_str()) >= 0;
        }
    }
    return written;
}

void ReportSectionBuffer::Clear() {
    // Both containers are cleared together, since old positions would point past the emptied
    // vector. The sequence counter runs on.
    m_sections.clear();
    m_index.clear();
}

}  // namespace QUORCalibrationLibrary
