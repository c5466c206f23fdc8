#include "project/record_fields.h"

#include "common/ini.h"

#include <array>

namespace orv {

namespace {
using P = TQProjectSection;
using E = TQExecuteSection;
using I = TQItem;

const std::array<RecordField<P>, 21> kProject{{
    {"Name", &P::Name},
    {"Version", &P::Version, 1, "", FieldRule::AlwaysOne},
    {"FirstCreatedDate", &P::FirstCreatedDate, 0, "", FieldRule::DefaultNow},
    {"UpdateDate", &P::UpdateDate, 0, "", FieldRule::DefaultNow},
    {"PreviousExecuted", &P::PreviousExecuted, 0, "", FieldRule::ZeroIsNow},
    {"LastExecutedDate", &P::LastExecutedDate, 0, "", FieldRule::DefaultNow},
    {"Destination", &P::Destination},
    {"HistoryDestination", &P::HistoryDestination},
    {"SourceItems", &P::SourceItems},
    {"Compression", &P::Compression},
    {"ConfirmFileCheck", &P::ConfirmFileCheck},
    {"ConfirmDeleteFile", &P::ConfirmDeleteFile},
    {"CheckDestinationSerial", &P::CheckDestinationSerial},
    {"DestinationSerial", &P::DestinationSerial},
    {"HistoryDestinationSerial", &P::HistoryDestinationSerial},
    {"ErrorRange", &P::ErrorRange, 3},
    {"RemovalGuard", &P::RemovalGuard, kDefaultRemovalGuardPercent, "", FieldRule::OnlyWhenSet},
    {"VerifyCopies", &P::VerifyCopies, 0, "", FieldRule::OnlyWhenSet},
    {"LastRetries", &P::LastRetries, 0, "", FieldRule::OnlyWhenSet},
    {"LastGoodRunDate", &P::LastGoodRunDate, 0, "", FieldRule::OnlyWhenSet},
    {"WarnAfterDays", &P::WarnAfterDays, kWarnAfterDaysDefault, "", FieldRule::OnlyWhenSet},
}};

const std::array<RecordField<E>, 8> kExecute{{
    {"Appointment", &E::Appointment, 0, "", FieldRule::AppointmentSet},
    {"Interval", &E::Interval, 90},
    {"IdleTime", &E::IdleTime, 5},
    {"PerfectInterval", &E::PerfectInterval, 5},
    {"NormalDone", &E::NormalDone},
    {"MaxHistory", &E::MaxHistory},
    {"ExecuteOnStarting", &E::ExecuteOnStarting},
    {"CatchUp", &E::CatchUp, 1, "", FieldRule::OnlyWhenSet},
}};

// The defaults for FileMask and Synchronize must agree with DefaultItem, which LoadItems uses for
// sections that do not exist. Change both together.
const std::array<RecordField<I>, 10> kItem{{
    {"Category", &I::Category},
    {"Timing", &I::Timing},
    {"Address", &I::Address},
    {"SubFolder", &I::SubFolder},
    {"FileMask", &I::FileMask, 0, "*.*"},
    {"ExcludeMask", &I::ExcludeMask},
    {"Synchronize", &I::Synchronize, 1},
    {"UseTable", &I::UseTable},
    {"Compression", &I::Compression},
    {"DestinationSubFolder", &I::DestinationSubFolder},
}};
} // namespace

std::span<const RecordField<P>> ProjectFields() {
    return kProject;
}
std::span<const RecordField<E>> ExecuteFields() {
    return kExecute;
}
std::span<const RecordField<I>> ItemFields() {
    return kItem;
}

// Members without a table entry keep the values they had, which callers rely on for fields filled
// from elsewhere.
template <class R>
void ReadFields(const IniDocument& d, std::string_view s, std::span<const RecordField<R>> table,
                R& record) {
    const DateTime now = NowLocal(); // one time for every missing date of the record
    for (const auto& f : table) {
        // The visit supplies the member pointer with its real type, and if constexpr then compiles
        // just the branch that fits it.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    record.*member = d.GetString(s, f.key, f.defText);
                } else if constexpr (std::is_same_v<T, bool>) {
                    record.*member = IniBool(d, s, f.key, f.def != 0);
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    // A missing PreviousExecuted reads as 0, since its rule is not DefaultNow; the
                    // creation, update and last execution dates read as the current time.
                    record.*member =
                        IniDateTime(d, s, f.key, f.rule == FieldRule::DefaultNow ? now : f.def);
                } else {
                    const int32_t v = IniInteger(d, s, f.key, f.def);
                    // Appointment is decoded into flags: a stored 5 becomes idle plus interval.
                    record.*member = f.rule == FieldRule::AppointmentSet
                                         ? static_cast<T>(DecodeAppointment(v))
                                         : static_cast<T>(v);
                }
            },
            f.ref);
    }
}

template <class R>
void WriteFields(IniDocument& d, std::string_view s, std::span<const RecordField<R>> table,
                 const R& record) {
    for (const auto& f : table) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(record.*member)>;
                const T& v = record.*member;
                if constexpr (std::is_same_v<T, std::string>) {
                    d.Set(s, f.key, v);
                } else if constexpr (std::is_same_v<T, bool>) {
                    if (f.rule == FieldRule::OnlyWhenSet && v == (f.def != 0) &&
                        !d.KeyExists(s, f.key))
                        return;
                    d.Set(s, f.key, IniBoolText(v));
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    if (f.rule == FieldRule::OnlyWhenSet && v == f.def && !d.KeyExists(s, f.key))
                        return;
                    d.Set(
                        s, f.key,
                        FormatDateTime(f.rule == FieldRule::ZeroIsNow && v == 0 ? NowLocal() : v));
                } else {
                    // int8_t fields (Day) are numbers whose sign counts, not characters.
                    int64_t n = static_cast<int64_t>(v); // NOLINT(bugprone-signed-char-misuse)
                    if (f.rule == FieldRule::OnlyWhenSet && n == f.def && !d.KeyExists(s, f.key))
                        return;
                    if (f.rule == FieldRule::AlwaysOne) n = 1;
                    if (f.rule == FieldRule::AppointmentSet) n &= 7;
                    d.Set(s, f.key, std::to_string(n));
                }
            },
            f.ref);
    }
}

// The template bodies are in this source file, so other sources can link only to the types
// instantiated here. A further record type needs its own pair of lines.
template void ReadFields(const IniDocument&, std::string_view, std::span<const RecordField<P>>, P&);
template void ReadFields(const IniDocument&, std::string_view, std::span<const RecordField<E>>, E&);
template void ReadFields(const IniDocument&, std::string_view, std::span<const RecordField<I>>, I&);
template void WriteFields(IniDocument&, std::string_view, std::span<const RecordField<P>>,
                          const P&);
template void WriteFields(IniDocument&, std::string_view, std::span<const RecordField<E>>,
                          const E&);
template void WriteFields(IniDocument&, std::string_view, std::span<const RecordField<I>>,
                          const I&);

} // namespace orv
