#pragma once
// The help topic of each context number the programs open. The help compiler's own alias
// table cannot be used (it stores build-machine paths), so the programs keep this table
// themselves; it is portable so that the tests check it against the help's pages natively.
#include <string>

namespace orv::help {

// The item-mode controls of the properties dialog carry the numbers 1 to 9, which are also
// the numbers of windows' topics (1 the contents, 3 the tray icon, 5 the item properties...).
// Their context help asks for this base plus the control's number instead, so that each opens
// its own section of the item page.
inline constexpr unsigned kItemControlTopicBase = 400;

// The page (with "#anchor" for one control) that context number `context` opens; the contents
// page for a number that has none.
std::string HelpTopic(unsigned context);

} // namespace orv::help
