// The account of an archive's failure that a stopped run's log shows: in the user's language
// for every kind of failure, with the system's words where the failure was the system's.
#include "engine/archive_failure.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

bool HasNonAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

TEST(ArchiveFailureText, EveryFailureIsToldInTheUsersWords) {
    using lha::ErrorCode;
    for (ErrorCode code :
         {ErrorCode::UnknownArchiveType, ErrorCode::Io, ErrorCode::BadHeader,
          ErrorCode::BadHeaderChecksum, ErrorCode::BadHeaderCrc, ErrorCode::BadDataCrc,
          ErrorCode::CorruptData, ErrorCode::UnsupportedMethod, ErrorCode::InvalidName,
          ErrorCode::TooLarge, ErrorCode::NotFound}) {
        const lha::Status status = lha::Status::Fail(code, "english words for tools");
        const std::string text = ArchiveFailureText(status, "");
        SCOPED_TRACE(static_cast<int>(code));
        EXPECT_TRUE(HasNonAscii(text)) << text;
        EXPECT_EQ(text.find("english"), std::string::npos) << text;
    }
}

TEST(ArchiveFailureText, KeepsTheSystemsAccountAndTheUnknownTypesOwnText) {
    const lha::Status io = lha::Status::Fail(lha::ErrorCode::Io, "write failed", 112);
    EXPECT_NE(ArchiveFailureText(io, "ディスクに空きがありません").find("ディスクに空きがありません"),
              std::string::npos);
    const lha::Status unknown =
        lha::Status::Fail(lha::ErrorCode::UnknownArchiveType, "Cannnot detect archive type.");
    EXPECT_NE(ArchiveFailureText(unknown, "").find("Cannnot detect archive type."),
              std::string::npos);
}

} // namespace
} // namespace orv
