/*
 * Defined here because loading needs the complete Form, which property.h only declares.
 */
#include "forms/property.h"

#include "forms/form.h"

namespace forms {

void PropertyList::load() const {
    form_.ensureLoaded();
}

}  // namespace forms
