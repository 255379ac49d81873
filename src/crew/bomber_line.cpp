/*
 * Joins label and name, and cuts at the first NUL; the label holds none, so only the name decides
 * the cut.
 */
#include "crew/bomber_line.h"

namespace crew {

std::string bomberCaption(std::string_view bomberName) {
    std::string caption;
    caption.reserve(BomberLabel.size() + bomberName.size());
    caption.append(BomberLabel);
    caption.append(bomberName);
    return caption;
}

std::string_view bomberLine(std::string_view caption) {
    // The view borrows the caller's bytes.
    return caption.substr(0, caption.find('\0'));
}

std::string_view bomberShownName(std::string_view bomberName) {
    return bomberLine(bomberName);
}

}  // namespace crew
