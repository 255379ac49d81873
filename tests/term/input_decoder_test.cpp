#include "term/input_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using forms::Event;
using term::InputDecoder;

std::string describeAll(const std::vector<Event>& events) {
    std::string s;
    for (const Event& e : events) {
        if (!s.empty()) s += " | ";
        s += forms::describe(e);
    }
    return s;
}

// Feeds the bytes in one call and then lets the escape timeout pass.
std::string decode(std::string_view bytes) {
    InputDecoder d;
    std::vector<Event> out;
    d.feed(bytes, out);
    d.flush(out);
    return describeAll(out);
}

// Feeds one byte per call, as a slow link would deliver them, without any timeout in between.
std::string decodeBytewise(std::string_view bytes) {
    InputDecoder d;
    std::vector<Event> out;
    for (const char c : bytes)
        d.feed(std::string_view(&c, 1), out);
    d.flush(out);
    return describeAll(out);
}

struct Case {
    const char* name;
    std::string_view bytes;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Every key form the supported terminals send.
const Case kKeys[] = {
    {"printable", "aZ~ ", "Key Char 'a' | Key Char 'Z' | Key Char '~' | Key Char ' '"},
    {"utf8", "\xC3\xA9\xE2\x96\x91\xF0\x9F\x98\x80",
     "Key Char '\xC3\xA9' | Key Char '\xE2\x96\x91' | Key Char '\xF0\x9F\x98\x80'"},
    {"enter cr and lf", "\r\n", "Key Enter | Key Enter"},
    {"tab", "\t", "Key Tab"},
    {"backtab", "\x1b[Z", "Key BackTab"},
    {"backspace del and bs", "\x7f\x08", "Key Backspace | Key Backspace"},
    {"arrows csi", "\x1b[A\x1b[B\x1b[C\x1b[D", "Key Up | Key Down | Key Right | Key Left"},
    {"arrows ss3", "\x1bOA\x1bOB\x1bOC\x1bOD", "Key Up | Key Down | Key Right | Key Left"},
    {"home end xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", "Key Home | Key End | Key Home | Key End"},
    {"home end vt220", "\x1b[1~\x1b[4~", "Key Home | Key End"},
    {"home end rxvt", "\x1b[7~\x1b[8~", "Key Home | Key End"},
    {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     "Key Insert | Key Delete | Key PageUp | Key PageDown"},
    {"f1-f4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", "Key F1 | Key F2 | Key F3 | Key F4"},
    {"f1-f5 vt220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     "Key F1 | Key F2 | Key F3 | Key F4 | Key F5"},
    {"f6-f12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     "Key F6 | Key F7 | Key F8 | Key F9 | Key F10 | Key F11 | Key F12"},
    {"f1-f5 linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     "Key F1 | Key F2 | Key F3 | Key F4 | Key F5"},
    {"xterm modifiers", "\x1b[1;2A\x1b[1;3B\x1b[1;5C\x1b[1;6D\x1b[1;7H",
     "Key Shift+Up | Key Alt+Down | Key Ctrl+Right | Key Ctrl+Shift+Left | Key Ctrl+Alt+Home"},
    {"modified f keys", "\x1b[1;5P\x1b[21;5~\x1b[3;2~\x1b[24;3~",
     "Key Ctrl+F1 | Key Ctrl+F10 | Key Shift+Delete | Key Alt+F12"},
    {"ctrl+f4 forms", "\x1b[14;5~\x1b[1;5S\x1bO5S\x1b[14^",
     "Key Ctrl+F4 | Key Ctrl+F4 | Key Ctrl+F4 | Key Ctrl+F4"},
    {"rxvt modifiers", "\x1b[a\x1bOd\x1b[2$\x1b[5@",
     "Key Shift+Up | Key Ctrl+Left | Key Shift+Insert | Key Ctrl+Shift+PageUp"},
    {"keypad application mode", "\x1bOM\x1bOp\x1bOy\x1bOk",
     "Key Enter | Key Char '0' | Key Char '9' | Key Char '+'"},
    {"alt and a key", "\x1bx\x1b\r", "Key Alt+Char 'x' | Key Alt+Enter"},
    // Meta mode: the letter's byte with the eighth bit set, alone where it is no UTF-8 lead.
    {"alt letters as meta bytes",
     "\xE6\xD6\xF6"
     "a\xC6",
     "Key Alt+Char 'f' | Key Alt+Char 'V' | Key Alt+Char 'v' | Key Char 'a' | Key Alt+Char 'F'"},
    {"two escapes", "\x1b\x1b", "Key Escape | Key Escape"},
    {"escape then a sequence, apart", "\x1b", "Key Escape"},
    // The letter forms without a number: a bare "ESC [ P" is st's Delete with the keypad local.
    {"bare csi p is delete", "\x1b[P\x1b[1;2P", "Key Delete | Key Shift+F1"},
};

// SGR reports: 1-based cells in, 0-based out; the button in the low bits, 32 motion, 64 wheel.
const Case kMouse[] = {
    {"press and release", "\x1b[<0;1;1M\x1b[<0;1;1m",
     "Mouse Press 0,0 button 0 | Mouse Release 0,0 button 0"},
    {"middle and right", "\x1b[<1;10;5M\x1b[<2;80;25m",
     "Mouse Press 9,4 button 1 | Mouse Release 79,24 button 2"},
    {"wheel", "\x1b[<64;3;4M\x1b[<65;3;4M",
     "Mouse WheelUp 2,3 button 0 | Mouse WheelDown 2,3 button 0"},
    {"motion", "\x1b[<32;7;8M\x1b[<35;7;9M", "Mouse Move 6,7 button 0 | Mouse Move 6,8 button 0"},
    {"modifier bits keep the button", "\x1b[<16;2;2M\x1b[<6;2;2M",
     "Mouse Press 1,1 button 0 | Mouse Press 1,1 button 2"},
    {"large coordinates", "\x1b[<0;300;200M", "Mouse Press 299,199 button 0"},
    {"zero coordinate dropped", "\x1b[<0;0;5Mx", "Key Char 'x'"},
    {"extra buttons and horizontal wheel dropped", "\x1b[<128;1;1M\x1b[<66;1;1Mx", "Key Char 'x'"},
    {"wheel release dropped", "\x1b[<64;1;1mx", "Key Char 'x'"},
    {"too few fields dropped", "\x1b[<0;5Mx", "Key Char 'x'"},
    {"legacy x10 report", "\x1b[M !!\x1b[M#!!",
     "Mouse Press 0,0 button 0 | Mouse Release 0,0 button 0"},
};

// Nothing a terminal can send, however malformed, leaves stray characters or hangs.
const Case kGarbage[] = {
    {"ctrl letters kept other control codes ignored",
     std::string_view("\x01\x03\x0c\x00\x1a\x1c\x1f", 7),
     "Key Ctrl+Char 'a' | Key Ctrl+Char 'c' | Key Ctrl+Char 'l' | Key Ctrl+Char 'z'"},
    {"c1 controls as utf8 ignored", "\xC2\x80\xC2\x9Bq", "Key Char 'q'"},
    {"invalid utf8 dropped", "\xFF\xC0\xAF\x80\xED\xA0\x80z", "Key Char 'z'"},
    {"truncated utf8 then ascii",
     "\xE2\x96"
     "a",
     "Key Char 'a'"},
    {"unknown csi dropped whole", "\x1b[99~\x1b[1;5X\x1b[?1;2c\x1b[200~k", "Key Char 'k'"},
    {"sub-parameters dropped", "\x1b[1:5Ak", "Key Char 'k'"},
    {"overlong sequence dropped whole",
     "\x1b[1111111111111111111111111111111111111111111111111111111111;5~k", "Key Char 'k'"},
    {"huge parameter does not wrap", "\x1b[<0;99999999999999999999;1M",
     "Mouse Press 999999,0 button 0"},
    {"sequence cut by a new one", "\x1b[1;\x1b[B", "Key Down"},
    {"sequence cut by a control", "\x1b[1\rk", "Key Enter | Key Char 'k'"},
};

// Every table runs twice: in one feed and split into single bytes.
class DecoderTable : public testing::TestWithParam<Case> {};

TEST_P(DecoderTable, WholeAndSplit) {
    const Case& c = GetParam();
    EXPECT_EQ(decode(c.bytes), c.expected);
    EXPECT_EQ(decodeBytewise(c.bytes), c.expected);
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Keys, DecoderTable, testing::ValuesIn(kKeys), caseName);
INSTANTIATE_TEST_SUITE_P(Mouse, DecoderTable, testing::ValuesIn(kMouse), caseName);
INSTANTIATE_TEST_SUITE_P(Garbage, DecoderTable, testing::ValuesIn(kGarbage), caseName);

TEST(InputDecoder, LoneEscapeWaitsForTheTimeout) {
    InputDecoder d;
    std::vector<Event> out;
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.flush(out);
    EXPECT_EQ(describeAll(out), "Key Escape");
    EXPECT_FALSE(d.pending());
}

TEST(InputDecoder, SequenceSplitAcrossFeedsCompletes) {
    InputDecoder d;
    std::vector<Event> out;
    d.feed("\x1b[<0;1", out);
    EXPECT_TRUE(d.pending());
    d.feed("2;3", out);
    d.feed("M\x1b[2", out);
    d.feed("1;5~", out);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(describeAll(out), "Mouse Press 11,2 button 0 | Key Ctrl+F10");
}

TEST(InputDecoder, FlushSettlesPartialSequences) {
    // ESC and one introducer alone are Alt and that key; a longer unfinished body is dropped,
    // and the decoder is ready for plain keys afterwards.
    const Case cases[] = {
        {"esc [", "\x1b[", "Key Alt+Char '['"}, {"esc O", "\x1bO", "Key Alt+Char 'O'"},
        {"partial csi", "\x1b[1;5", ""},        {"partial mouse", "\x1b[<0;1;", ""},
        {"partial utf8", "\xE2\x96", ""},
    };
    for (const Case& c : cases) {
        InputDecoder d;
        std::vector<Event> out;
        d.feed(c.bytes, out);
        EXPECT_TRUE(d.pending()) << c.name;
        d.flush(out);
        d.feed("a", out);
        const std::string tail = *c.expected ? std::string(" | ") : std::string();
        EXPECT_EQ(describeAll(out), c.expected + tail + "Key Char 'a'") << c.name;
    }
}

TEST(InputDecoder, EndlessSequenceStaysBoundedAndRecovers) {
    InputDecoder d;
    std::vector<Event> out;
    const std::string digits(100000, '1');
    d.feed("\x1b[", out);
    d.feed(digits, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.feed("~x", out);
    EXPECT_EQ(describeAll(out), "Key Char 'x'");
}

// The strings of the terminal's own terminfo entry win over the built-in reading of the same
// bytes, an ESC before them is Alt as before any key, and single bytes stay what they are.
TEST(InputDecoder, TheTerminalsOwnKeyStringsComeFirst) {
    using forms::Key;
    const term::KeyStrings sco({{"\x1b[M", Key::F1, 0},
                                {"\x1b\t", Key::BackTab, 0},
                                {"\x1b[P", Key::F4, 0},
                                {"\x7f", Key::Delete, 0}});
    for (const bool bytewise : {false, true}) {
        InputDecoder d(sco);
        std::vector<Event> out;
        const std::string_view bytes = "\x1b[M\x1b\t\x1b[P\x1b\x1b\t\x7f\x1b[A";
        if (bytewise) {
            for (const char c : bytes)
                d.feed(std::string_view(&c, 1), out);
        } else {
            d.feed(bytes, out);
        }
        EXPECT_EQ(describeAll(out),
                  std::string("Key F1 | Key BackTab | Key F4 | ") +
                      (bytewise ? "Key Escape | Key BackTab" : "Key Alt+BackTab") +
                      " | Key Backspace | Key Up");
    }
}

std::string marked(const std::vector<Event>& events) {
    std::string s;
    for (const Event& e : events) {
        if (!s.empty()) s += " | ";
        s += forms::describe(e) + (e.pasted ? (e.pasteBegins ? "*" : "+") : "");
    }
    return s;
}

// A bracketed paste is text from its start mark to the end of the burst it came in: its
// printable characters, marked as pasted, the first as the start of the paste; control bytes,
// the ESC of a sequence and marks inside it are dropped, a mark cut short is text too, and the
// bytes after an end mark in the same burst (the mark a pasted text held itself) are text still.
TEST(InputDecoder, APasteIsTextToTheEndOfItsBurstAndNeverKeys) {
    const std::string_view bytes =
        "a\x1b[200~x\x1b[21~\r\xc3\xa6\x1b[20\x1b[201~\x03\x1b[200~\x1b\x1b[B\r\x1b[201~b";
    const char* expected =
        "Key Char 'a' | Key Char 'x'* | Key Char '['+ | Key Char '2'+ | Key Char '1'+ | "
        "Key Char '~'+ | Key Char '\xc3\xa6'+ | Key Char '['+ | Key Char '2'+ | Key Char '0'+ | "
        "Key Char '['+ | Key Char 'B'+ | Key Char 'b'+";
    for (const bool bytewise : {false, true}) {
        InputDecoder d;
        std::vector<Event> out;
        if (bytewise) {
            for (const char c : bytes)
                d.feed(std::string_view(&c, 1), out);  // one read each, no pause between
        } else {
            d.feed(bytes, out);
        }
        EXPECT_TRUE(d.inPaste());
        EXPECT_EQ(d.settleAfterMs(), InputDecoder::kPasteBurstMs);
        d.flush(out);  // the burst is over
        d.feed("\r", out);
        EXPECT_EQ(marked(out), std::string(expected) + " | Key Enter")
            << (bytewise ? "byte by byte" : "whole");
        EXPECT_EQ(d.settleAfterMs(), -1);
    }
}

// A paste whose end mark never comes ends after a quiet of its own, longer than the escape
// timeout; keys are keys again after it.
TEST(InputDecoder, APasteWithoutAnEndMarkEndsAtTheQuiet) {
    InputDecoder d;
    std::vector<Event> out;
    d.feed("\x1b[200~ab\x1b[20", out);
    EXPECT_FALSE(d.pending()) << "no escape timeout ends a paste";
    EXPECT_EQ(d.settleAfterMs(), InputDecoder::kPasteQuietMs);
    static_assert(InputDecoder::kPasteQuietMs > InputDecoder::kEscapeTimeoutMs &&
                  InputDecoder::kPasteQuietMs < 1000 &&
                  InputDecoder::kPasteBurstMs < InputDecoder::kPasteQuietMs);
    d.feed("c", out);
    d.flush(out);
    EXPECT_FALSE(d.inPaste());
    d.feed("\r\x1b[201~\x1b[B", out);
    EXPECT_EQ(marked(out),
              "Key Char 'a'* | Key Char 'b'+ | Key Char '['+ | Key Char '2'+ | "
              "Key Char '0'+ | Key Char 'c'+ | Key Enter | Key Down");
}

// ESC before a whole key sequence, written together as a terminal writes one key, is Alt with
// that key (rxvt, mlterm); before anything else it is a lone Esc. An Esc that came in an earlier
// read was pressed on its own, however soon the next key follows it.
TEST(InputDecoder, EscapeBeforeASequenceIsAlt) {
    const Case together[] = {
        {"sequences", "\x1b\x1b[A\x1b\x1b[1;5B\x1b\x1bOP\x1b\x1b[[B",
         "Key Alt+Up | Key Ctrl+Alt+Down | Key Alt+F1 | Key Alt+F2"},
        {"no key after it", "\x1b\x1b[<0;1;1M\x1b\x1b[99~\x1b\x1b\x1b[B\x1b\x1b\x01",
         "Key Escape | Mouse Press 0,0 button 0 | Key Escape | Key Escape | Key Alt+Down | "
         "Key Escape | Key Escape | Key Ctrl+Char 'a'"},
    };
    for (const Case& c : together)
        EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
    EXPECT_EQ(decodeBytewise("\x1b\x1b[A"), "Key Escape | Key Up");
    InputDecoder d;
    std::vector<Event> out;
    d.feed("\x1b", out);
    d.feed("\x1b[1;5S\x1b", out);
    d.feed("\x1b\x1b[B", out);
    EXPECT_EQ(describeAll(out), "Key Escape | Key Ctrl+F4 | Key Escape | Key Alt+Down");
}

}  // namespace
