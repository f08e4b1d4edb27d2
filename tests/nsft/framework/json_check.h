#pragma once
// A strict check that a text is one JSON value (objects, arrays, strings, numbers, true,
// false, null), for the tests of the command debug log.

#include <cctype>
#include <string>

namespace json_check {

class Parser {
  public:
    explicit Parser(const std::string& text) : m_text(text) {}
    bool Whole() {
        Blank();
        if (!Value()) {
            return false;
        }
        Blank();
        return m_at == m_text.size();
    }

  private:
    bool Value() {
        Blank();
        if (m_at >= m_text.size()) {
            return false;
        }
        const char c = m_text[m_at];
        if (c == '{') {
            return Composite('}', true);
        }
        if (c == '[') {
            return Composite(']', false);
        }
        if (c == '"') {
            return String();
        }
        if (Word("true") || Word("false") || Word("null")) {
            return true;
        }
        return Number();
    }
    bool Composite(char close, bool members) {
        ++m_at;
        Blank();
        if (Peek(close)) {
            ++m_at;
            return true;
        }
        while (true) {
            Blank();
            if (members) {
                if (!String()) {
                    return false;
                }
                Blank();
                if (!Peek(':')) {
                    return false;
                }
                ++m_at;
            }
            if (!Value()) {
                return false;
            }
            Blank();
            if (Peek(',')) {
                ++m_at;
                continue;
            }
            if (Peek(close)) {
                ++m_at;
                return true;
            }
            return false;
        }
    }
    bool String() {
        if (!Peek('"')) {
            return false;
        }
        for (++m_at; m_at < m_text.size(); ++m_at) {
            if (m_text[m_at] == '\\') {
                ++m_at;
            } else if (m_text[m_at] == '"') {
                ++m_at;
                return true;
            }
        }
        return false;
    }
    bool Number() {
        const size_t start = m_at;
        if (Peek('-')) {
            ++m_at;
        }
        while (m_at < m_text.size() &&
               (std::isdigit(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '.' ||
                m_text[m_at] == 'e' || m_text[m_at] == 'E' || m_text[m_at] == '+' ||
                m_text[m_at] == '-')) {
            ++m_at;
        }
        return m_at > start && std::isdigit(static_cast<unsigned char>(m_text[m_at - 1]));
    }
    bool Word(const char* word) {
        const std::string w(word);
        if (m_text.compare(m_at, w.size(), w) == 0) {
            m_at += w.size();
            return true;
        }
        return false;
    }
    bool Peek(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }
    void Blank() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
            ++m_at;
        }
    }

    const std::string& m_text;
    size_t m_at = 0;
};

inline bool IsValid(const std::string& text) {
    return Parser(text).Whole();
}

}  // namespace json_check
