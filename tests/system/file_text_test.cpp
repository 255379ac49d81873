// A small file read whole: every byte of it, across the read buffer's size, and nothing for a
// file that cannot be opened or read.
#include <gtest/gtest.h>

#include <string>

#include "system/file_text.h"
#include "system/temp_tree.h"

namespace {

using systest::TempTree;

TEST(FileText, ReadsEveryByteOfAFile) {
    const TempTree tree;
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += static_cast<char>(i % 251);  // NUL and every other byte, past one buffer
    for (const std::string& content : {std::string(), std::string("1234 (z38) S 1\n"), bytes}) {
        const std::string path = tree.file("f", content);
        EXPECT_EQ(sys::readFileText(path), content);
    }
}

TEST(FileText, GivesNothingForWhatCannotBeRead) {
    const TempTree tree;
    EXPECT_EQ(sys::readFileText(tree.path("missing")), std::nullopt);
    EXPECT_EQ(sys::readFileText(tree.dir("folder")), std::nullopt);
}

}  // namespace
