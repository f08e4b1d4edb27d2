#include "ini_text.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace quorcal_check {
namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

IniText IniText::Parse(const std::string& text) {
    IniText ini;
    Section* current = nullptr;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            const auto close = line.rfind(']');
            if (close != std::string::npos) {
                const std::string name = line.substr(1, close - 1);
                // A second section of a name is not read: the first one counts.
                const bool fresh = ini.sections_.count(name) == 0;
                if (fresh)
                    ini.names_.push_back(name);
                current = fresh ? &ini.sections_[name] : nullptr;
                continue;
            }
        }
        if (current == nullptr)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        auto valueStart = line.find_first_not_of(" \t", equals + 1);
        std::string value = valueStart == std::string::npos ? "" : line.substr(valueStart);
        current->values.emplace(key, std::move(value));
    }
    return ini;
}

IniText IniText::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}

bool IniText::HasSection(const std::string& section) const {
    return sections_.count(section) != 0;
}

bool IniText::HasSectionStartingWith(const std::string& prefix) const {
    for (const auto& name : names_) {
        if (name.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

std::string IniText::Value(const std::string& section, const std::string& key) const {
    const auto found = sections_.find(section);
    if (found == sections_.end())
        return "";
    const auto value = found->second.values.find(key);
    return value == found->second.values.end() ? "" : value->second;
}

std::optional<std::int64_t> Milli(const std::string& text) {
    const std::string value = Trimmed(text);
    if (value.empty())
        return std::nullopt;
    std::size_t at = 0;
    const bool negative = value[0] == '-';
    if (negative)
        ++at;
    std::int64_t whole = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        // Beyond what thousandths in 64 bits hold the text is no value this checker reads.
        if (whole > (INT64_MAX / 1000 - 9) / 10)
            return std::nullopt;
        whole = whole * 10 + (value[at] - '0');
    }
    std::int64_t fraction = 0;
    int digits = 0;
    if (at < value.size() && value[at] == '.') {
        for (++at; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
            if (digits < 3) {
                fraction = fraction * 10 + (value[at] - '0');
                ++digits;
            }
        }
    }
    if (at != value.size())
        return std::nullopt;
    for (; digits < 3; ++digits)
        fraction *= 10;
    const std::int64_t milli = whole * 1000 + fraction;
    return negative ? -milli : milli;
}

std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ')
            out.push_back(c);
    }
    return out;
}

std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

std::optional<std::int64_t> MilliElement(const std::string& list, std::size_t index) {
    const auto parts = SplitList(list, ',');
    if (index >= parts.size())
        return std::nullopt;
    return Milli(parts[index]);
}

}  // namespace quorcal_check
