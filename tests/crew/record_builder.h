// Builds crew records byte by byte for the tests, so that each case names only the fields it
// is about.
#pragma once

#include <cstddef>
#include <string>

#include "crew/record.h"

namespace crewtest {

class RecordBuilder {
public:
    explicit RecordBuilder(std::size_t length = 46) : bytes_(length, '\0') {}
    RecordBuilder& byte(std::size_t offset, int value) {
        bytes_.at(offset) = static_cast<char>(value);
        return *this;
    }
    RecordBuilder& wounded(int v) { return byte(0, v); }
    RecordBuilder& missionsLeft(int v) { return byte(1, v); }
    RecordBuilder& score(crew::Skill s, int v) { return byte(2 + static_cast<std::size_t>(s), v); }
    RecordBuilder& name(const std::string& raw) {
        for (std::size_t i = 0; i < 22; ++i)
            bytes_.at(9 + i) = i < raw.size() ? raw[i] : '\0';
        return *this;
    }
    RecordBuilder& medals(int v) { return byte(36, v); }
    RecordBuilder& rank(int v) { return byte(37, v); }
    RecordBuilder& missions(int v) { return byte(38, v); }
    crew::CrewRecord build() const { return bytes_; }
    operator crew::CrewRecord() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace crewtest
