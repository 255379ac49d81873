#include "term/paste_reader.h"

#include <string_view>

#include "text/utf8.h"

namespace term {

namespace {

// The two marks differ in their fifth byte only.
constexpr std::size_t kMarkDiffers = 4;
static_assert(PasteReader::kStartMark.substr(0, kMarkDiffers) ==
                  PasteReader::kEndMark.substr(0, kMarkDiffers) &&
              PasteReader::kStartMark.size() == PasteReader::kEndMark.size());

}  // namespace

void PasteReader::begin() {
    end();
    first_ = true;
}

void PasteReader::end() {
    matched_ = 0;
    utf8Length_ = 0;
}

bool PasteReader::feed(unsigned char b, std::vector<forms::Event>& out) {
    const std::string_view mark = matched_ > kMarkDiffers && !endMark_ ? kStartMark : kEndMark;
    bool fits = b == static_cast<unsigned char>(mark[matched_]);
    if (matched_ == kMarkDiffers) {
        fits = fits || b == static_cast<unsigned char>(kStartMark[matched_]);
        endMark_ = b == static_cast<unsigned char>(kEndMark[matched_]);
    }
    if (fits) {
        if (++matched_ < mark.size()) return true;
        matched_ = 0;
        if (!endMark_) return true;  // a start mark inside a paste means nothing
        utf8Length_ = 0;             // a character the paste cut short is dropped
        return false;
    }
    // What looked like a mark was text after all (its ESC is dropped as a control).
    for (std::size_t i = 0; i < matched_; ++i)
        text(static_cast<unsigned char>(mark[i]), out);
    matched_ = 0;
    if (b == static_cast<unsigned char>(mark[0])) {
        matched_ = 1;
        return true;
    }
    text(b, out);
    return true;
}

void PasteReader::text(unsigned char b, std::vector<forms::Event>& out) {
    if (utf8Length_ > 0 && (b & 0xC0) == 0x80) {
        utf8_[utf8Length_++] = b;
        if (utf8Length_ < utf8Needed_) return;
        const std::string_view s(reinterpret_cast<const char*>(utf8_.data()), utf8Length_);
        utf8Length_ = 0;
        const text::Decoded d = text::decodeAt(s, 0);
        if (d.valid && d.size == s.size() && d.ch > 0x9F) emit(d.ch, out);  // not C1 controls
        return;
    }
    utf8Length_ = 0;  // a character cut short by the next one is dropped
    if (b >= 0x20 && b < 0x7F) {
        emit(b, out);
        return;
    }
    utf8Needed_ = text::utf8SequenceLength(b);
    if (utf8Needed_ == 0) return;  // controls, DEL and bytes that start no character
    utf8_[0] = b;
    utf8Length_ = 1;
}

void PasteReader::emit(char32_t c, std::vector<forms::Event>& out) {
    out.push_back(forms::Event::pastedCharacter(c, first_));
    first_ = false;
}

}  // namespace term
