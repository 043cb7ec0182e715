/*
 * Walks a caller-ordered list of handlers and hands each the same event until one of them
 * processes it.
 */
#include "framework/CommandRoute.h"

#include <wx/event.h>

namespace zentra::app {

bool RouteCommand(wxEvent& event, std::initializer_list<wxEvtHandler*> route) {
    for (wxEvtHandler* handler : route) {
        if (handler != nullptr && handler->ProcessEventLocally(event)) {
            return true;
        }
    }
    return false;
}

}  // namespace zentra::app
