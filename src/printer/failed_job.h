// A job that cannot print at all: no printer, none that can be reached, a destination the
// spooler does not have, a scheduler that stopped answering. Every call fails at once with the
// same error number, where the report layer's traps expect printer errors.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "printer/printer.h"
#include "system/error.h"

namespace printer {

class FailedJob : public PrintJob {
public:
    explicit FailedJob(int number, Destination where = {}, std::string cause = {})
        : number_(number), where_(std::move(where)), cause_(std::move(cause)) {}
    void checkReady() override { throw sys::RuntimeError(number_); }
    void writeLine(std::string_view /*text*/) override { throw sys::RuntimeError(number_); }
    void formFeed() override { throw sys::RuntimeError(number_); }
    void close() override {}
    // A device timeout is a printer that stopped taking data: the command asks it no more.
    bool stalled() const override { return number_ == sys::err::DeviceTimeout; }
    Destination destination() const override { return where_; }
    std::string cause() const override { return cause_; }

private:
    int number_;
    Destination where_;
    std::string cause_;
};

}  // namespace printer
