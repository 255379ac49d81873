// Numbered run-time errors: every failure the program reports carries one of these numbers and
// its standard text, whichever layer raised it.
#pragma once

#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace sys {

namespace err {
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int InternalError = 51;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
}  // namespace err

// The standard text of an error number ("Path not found" for 76).
std::string standardText(int number);

// The error number that fits a failed system call's errno.
int errorNumberFromErrno(int errnoValue);

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int number) : std::runtime_error(standardText(number)), number_(number) {}
    int number() const noexcept { return number_; }

private:
    int number_;
};

// Throws the RuntimeError that fits errno.
[[noreturn]] void throwErrno(int errnoValue);

// An error trap: runs `body` and gives the number of the error it raised, or nothing when it
// ran to its end. Out of memory is error 7, any other failure of the program error 51.
// What is no std::exception (the toolkit's EndProgram, say) passes through.
template <class Body>
std::optional<int> trapError(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const RuntimeError& e) {
        return e.number();
    } catch (const std::bad_alloc&) {
        return err::OutOfMemory;
    } catch (const std::exception&) {
        return err::InternalError;
    }
}

}  // namespace sys
