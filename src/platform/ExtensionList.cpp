/*
 * Goes through the list word by word and compares whole words, so a name that is only the
 * beginning of a longer entry does not match.
 */
#include "platform/ExtensionList.h"

namespace zentra::platform {

bool ExtensionListHas(const char* list, std::string_view name) {
    if (list == nullptr) {
        return false;
    }
    std::string_view rest(list);
    while (!rest.empty()) {
        // At the last word `end` is npos, and substr then takes all that is left.
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) == name) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace zentra::platform
