#pragma once
// The one-line JSON object the framework records are written as: an opening brace, the
// record's size member, `,"key":value` per field, and the closing brace when it goes.

#include <cstdint>
#include <ostream>

#include "nsft/framework/action_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace framework_json {

// Appends `,"key":value` (without the comma for the first member of an object).
class JsonObject {
  public:
    JsonObject(std::ostream& out, int size) : m_out(out) {
        m_out << '{';
        if (size >= 0) {
            m_out << "\"_strcutSize\":" << size;
            m_first = false;
        }
    }
    ~JsonObject() { m_out << '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    std::ostream& Key(const char* key) {
        if (!m_first) {
            m_out << ',';
        }
        m_first = false;
        return m_out << '"' << key << "\":";
    }
    template <class T>
    void Number(const char* key, T value) {
        Key(key) << +value;
    }
    void Name(const char* key, Vocabulary vocabulary, uint32_t value) {
        Key(key) << '"' << NameOf(vocabulary, value) << '"';
    }

  private:
    std::ostream& m_out;
    bool m_first = true;
};

}  // namespace framework_json
}  // namespace QUORCalibrationLibrary
