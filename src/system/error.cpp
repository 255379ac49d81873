/*
 * Turns errno values into the program's error numbers, and those numbers into message text.
 * throwErrno passes its argument through errorNumberFromErrno and throws the result as a
 * RuntimeError. Several errno values share one number, so the original errno cannot be recovered
 * from it. Both tables end in a default, so an unlisted value still gets an answer.
 */
#include "system/error.h"

#include <cerrno>

namespace sys {

// The two tables below keep one case a line, so each number reads beside its text.
// clang-format off
std::string standardText(int number) {
    switch (number) {
        case 5: return "Illegal function call";
        case 6: return "Overflow";
        case 7: return "Out of memory";
        case 9: return "Subscript out of range";
        case 11: return "Division by zero";
        case 13: return "Type mismatch";
        case 24: return "Device timeout";
        case 25: return "Device fault";
        case 27: return "Out of paper";
        case 51: return "Internal error";
        case 52: return "Bad file name or number";
        case 53: return "File not found";
        case 55: return "File already open";
        case 57: return "Device I/O error";
        case 58: return "File already exists";
        case 61: return "Disk full";
        case 62: return "Input past end of file";
        case 64: return "Bad file name";
        case 67: return "Too many files";
        case 68: return "Device unavailable";
        case 70: return "Permission denied";
        case 71: return "Disk not ready";
        case 75: return "Path/File access error";
        case 76: return "Path not found";
        default: return "Application-defined or object-defined error";
    }
}

int errorNumberFromErrno(int e) {
    switch (e) {
        // Missing names count as files here; listingError in dirlist.cpp answers PathNotFound for
        // ENOENT before falling back on this table.
        case ENOENT: return err::FileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
        case ETXTBSY: return err::PermissionDenied;
        case ENOTDIR: return err::PathNotFound;
        case ENOSPC:
        case EDQUOT: return err::DiskFull;
        case EIO: return err::DeviceIoError;
        case ENOMEM: return err::OutOfMemory;
        case ETIMEDOUT: return err::DeviceTimeout;
        case ENAMETOOLONG:
        case EILSEQ: return err::BadFileName;
        case EEXIST:
        case ENOTEMPTY: return err::FileAlreadyExists;
        // The process's limit and the system's, which descriptorShortage tells apart, become one
        // number.
        case EMFILE:
        case ENFILE: return err::TooManyFiles;
        case ENXIO:
        case ENODEV: return err::DeviceUnavailable;
        // Even 0 lands here, so a lost errno still yields an error.
        default: return err::PathFileAccessError;
    }
}
// clang-format on

void throwErrno(int errnoValue) {
    // Takes the value as an argument, so a caller can save errno before cleanup calls overwrite
    // it.
    throw RuntimeError(errorNumberFromErrno(errnoValue));
}

}  // namespace sys
