#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CXmlDocument;

/// One selectable value of a profile option: its place in the profile file's list and its text.
struct CProfileValue {
    std::int32_t index = 0;
    std::string text;

    bool operator==(const CProfileValue&) const = default;
};

/// One option of an output profile (a codec, a size, a rate, ...): the values the user may
/// pick in file order, the value now chosen and the value the file gave.
class CProfileValueList {
public:
    /// Reads the option element the document's cursor stands on: its "value", "list_index"
    /// and "value_list_count" attributes and up to that many "value_list" children. Fails
    /// only when the announced count is negative. The cursor ends on the option element.
    bool Load(CXmlDocument& doc);

    /// Entry `i` becomes the current value; ignored outside 0..count-1.
    void SelectIndex(int i);
    /// The first entry with this text becomes the current value; when none has it, the last
    /// entry; an empty list keeps its current value.
    void SelectText(const std::string& text);

    /// The number of selectable values.
    std::int32_t count() const { return static_cast<std::int32_t>(m_values.size()); }
    const std::vector<CProfileValue>& values() const { return m_values; }
    const CProfileValue& CurrentValue() const { return m_current; }
    /// The current value as the profile file gave it.
    const CProfileValue& DefaultValue() const { return m_default; }

private:
    CProfileValue m_current;
    CProfileValue m_default;
    std::vector<CProfileValue> m_values;
};
