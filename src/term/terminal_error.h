#pragma once

#include <stdexcept>
#include <string>

namespace term {

// The terminal could not be opened or set up; what() is one line for stderr.
class TerminalError : public std::runtime_error {
public:
    explicit TerminalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace term
