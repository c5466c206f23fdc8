/*
 * Maps the code of an archive status to one user-visible text, adding the system's explanation
 * only for input and output errors.
 */
#include "engine/archive_failure.h"

#include "strings/orvane_string.h"

namespace orv {

std::string ArchiveFailureText(const lha::Status& status, const std::string& systemText) {
    using lha::ErrorCode;
    switch (status.code) {
    case ErrorCode::UnknownArchiveType:
        return str::Format1(str::kArchiveUnknownType, str::kUnknownArchiveType);
    case ErrorCode::Io:
        // Without a system text the plain sentence is used, so the message never ends in an empty
        // reason.
        return systemText.empty() ? std::string(str::kArchiveIo)
                                  : str::Format1(str::kArchiveIoWith, systemText);
    case ErrorCode::BadHeader:
        return std::string(str::kArchiveBadHeader);
    // A failed header checksum and a failed header CRC read the same to the user.
    case ErrorCode::BadHeaderChecksum:
    case ErrorCode::BadHeaderCrc:
        return std::string(str::kArchiveBadChecksum);
    case ErrorCode::BadDataCrc:
        return std::string(str::kArchiveBadDataCrc);
    case ErrorCode::CorruptData:
        return std::string(str::kArchiveCorrupt);
    case ErrorCode::UnsupportedMethod:
        return std::string(str::kArchiveUnsupportedMethod);
    case ErrorCode::InvalidName:
        return std::string(str::kArchiveInvalidName);
    case ErrorCode::TooLarge:
        return std::string(str::kArchiveTooLarge);
    case ErrorCode::NotFound:
        return std::string(str::kArchiveNotFound);
    // None has no text of its own and falls to the general one below.
    case ErrorCode::None:
        break;
    }
    return std::string(str::kArchiveOtherFailure);
}

} // namespace orv
