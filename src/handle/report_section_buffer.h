#pragma once
// One part of a CSV report file held in memory during a run: named sections of lines, kept in
// the order in which each section was first used. Writing a part emits each section's name
// line followed by its lines.
//
// Sections are keyed by a first-use sequence number and found by name, so two sections that
// start within the same clock tick stay apart.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace QUORCalibrationLibrary {

// Where a section stands among the sections of its buffer: its first-use sequence number and
// its name, which is also its header line.
struct ReportSectionKey {
    uint64_t sequence;
    std::string name;
};

class ReportSectionBuffer {
  public:
    struct Section {
        ReportSectionKey key;
        std::vector<std::string> lines;
    };

    // Appends the line at the end of the section of that name, creating the section after the
    // existing ones when the name is new.
    void AppendReportSectionLine(const std::string& section, std::string line);

    // Writes every section in first-use order: its name and then each line, each followed by
    // a line feed. False when the stream reported an error.
    bool WriteTo(std::FILE* file) const;

    void Clear();
    bool Empty() const { return m_sections.empty(); }
    const std::vector<Section>& Sections() const { return m_sections; }

  private:
    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_index;
    uint64_t m_nextSequence = 0;
};

}  // namespace QUORCalibrationLibrary
