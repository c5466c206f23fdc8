#pragma once
// The keys of the project records, one row per field: the project manager reads and writes
// the project files through these tables, and the properties dialog binds its controls to the
// same rows, so that a field is named and typed in one place.

#include "project/project_records.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace orv {

class IniDocument;

// A member of a record, whichever of the stored types it has.
template <class R>
using FieldRef = std::variant<std::string R::*, bool R::*, int32_t R::*, int16_t R::*,
                              uint16_t R::*, uint8_t R::*, int8_t R::*, DateTime R::*>;

// How a field's stored value differs from the record's.
enum class FieldRule : uint8_t {
    Plain,
    AlwaysOne,      // written as 1 whatever the record holds (the format's version)
    ZeroIsNow,      // a zero date-time is written as the time of writing
    AppointmentSet, // read greedily into the trigger set, written as its low three bits
    DefaultNow,     // read as the time of reading when the key is missing
    // A key later builds added: written only when it differs from its default or the file
    // already has it, so that files which never set it stay as they were.
    OnlyWhenSet,
};

template <class R> struct RecordField {
    const char* key;
    FieldRef<R> ref;
    int32_t def = 0;          // numbers and flags
    const char* defText = ""; // texts
    FieldRule rule = FieldRule::Plain;
};

// The [Project] keys in the order the files have them (Active and ProjectPath are not stored).
std::span<const RecordField<TQProjectSection>> ProjectFields();
// The scalar [ExecuteOption] keys; the set times are numbered keys beside them.
std::span<const RecordField<TQExecuteSection>> ExecuteFields();
// The keys of one [ItemN] section.
std::span<const RecordField<TQItem>> ItemFields();

// The row of `key` (compared exactly); null when the table has none.
template <class R>
const RecordField<R>* FindField(std::span<const RecordField<R>> table, std::string_view key) {
    for (const auto& f : table)
        if (key == f.key) return &f;
    return nullptr;
}

// Generic access to a member: numbers and flags as integers, texts as texts.
template <class R> int64_t FieldNumber(const R& record, const FieldRef<R>& ref) {
    return std::visit(
        [&](auto member) -> int64_t {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, std::string>)
                return 0;
            else
                return static_cast<int64_t>(record.*member);
        },
        ref);
}
template <class R> void SetFieldNumber(R& record, const FieldRef<R>& ref, int64_t value) {
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, bool>)
                record.*member = value != 0;
            else if constexpr (!std::is_same_v<T, std::string>)
                record.*member = static_cast<T>(value);
        },
        ref);
}
template <class R> std::string FieldText(const R& record, const FieldRef<R>& ref) {
    if (auto p = std::get_if<std::string R::*>(&ref)) return record.**p;
    return {};
}
template <class R> void SetFieldText(R& record, const FieldRef<R>& ref, const std::string& value) {
    if (auto p = std::get_if<std::string R::*>(&ref)) record.**p = value;
}

// Reads every row of `table` from `section` of `doc` into `record` (missing keys give the
// row's default); writes every row in table order.
template <class R>
void ReadFields(const IniDocument& doc, std::string_view section,
                std::span<const RecordField<R>> table, R& record);
template <class R>
void WriteFields(IniDocument& doc, std::string_view section, std::span<const RecordField<R>> table,
                 const R& record);

} // namespace orv
