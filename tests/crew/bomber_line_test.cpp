// The bomber's line as the main window shows it and as every report prints it, the same bytes
// whether a report reads it back from the window's caption or the command line makes it from
// the save.
#include <gtest/gtest.h>

#include <string>

#include "crew/bomber_line.h"
#include "text/cp437.h"

namespace {

TEST(BomberLine, TheCaptionReadBackGivesTheLineTheBytesGive) {
    // Every byte value in some name, fill bytes after a NUL, and names with no NUL at all.
    for (int first = 0; first < 256; first += 15) {
        std::string name;
        for (int i = 0; i < 16; ++i)
            name.push_back(static_cast<char>((first + i) % 256 == 0 ? 'A' : (first + i) % 256));
        for (const std::size_t nul : {std::string::npos, std::size_t{0}, std::size_t{7}}) {
            std::string bytes = name;
            if (nul != std::string::npos) bytes[nul] = '\0';
            SCOPED_TRACE(::testing::PrintToString(bytes));
            const std::string caption = crew::bomberCaption(bytes);
            EXPECT_EQ(caption, "BOMBER: " + bytes) << "the 16 bytes as they stand";
            const std::string shown = text::fromCp437(caption);  // what the window holds
            EXPECT_EQ(crew::bomberLine(text::toCp437(shown)), crew::bomberLine(caption));
            EXPECT_EQ(crew::bomberLine(caption), "BOMBER: " + bytes.substr(0, bytes.find('\0')));
            EXPECT_EQ(crew::bomberShownName(bytes), bytes.substr(0, bytes.find('\0')));
        }
    }
}

}  // namespace
