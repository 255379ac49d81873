// Any byte stream, cut into arbitrary reads with timeouts between some of them, decodes without
// a crash, without a control character typed as text, and without the decoder growing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "forms/event.h"
#include "term/input_decoder.h"

namespace {

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void check(const std::vector<forms::Event>& events) {
    for (const forms::Event& e : events) {
        if (e.type == forms::Event::Type::Key && e.key == forms::Key::Char) {
            if (isControl(e.ch) || e.ch > 0x10FFFF || (e.ch >= 0xD800 && e.ch <= 0xDFFF))
                std::abort();
        }
        if (e.type == forms::Event::Type::Key && e.key > forms::Key::F12) std::abort();
        if (e.type == forms::Event::Type::Mouse &&
            (e.x < 0 || e.y < 0 || e.button < 0 || e.button > 2))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    term::InputDecoder decoder;
    std::vector<forms::Event> events;
    std::size_t fed = 0;
    std::size_t flushes = 0;
    std::size_t pos = 0;
    // Each chunk starts with a control byte: its low 4 bits are the chunk's length, its top bit
    // asks for a timeout (flush) after the chunk.
    while (pos < size) {
        const std::uint8_t control = data[pos++];
        const std::size_t length = std::min<std::size_t>(control & 0x0F, size - pos);
        decoder.feed(std::string_view(reinterpret_cast<const char*>(data + pos), length), events);
        pos += length;
        fed += length;
        if (control & 0x80) {
            decoder.flush(events);
            ++flushes;
        }
    }
    decoder.flush(events);
    ++flushes;
    if (decoder.pending()) std::abort();
    // Every event consumes at least one byte, or is what a flush settles.
    if (events.size() > fed + flushes) std::abort();
    check(events);
    return 0;
}
