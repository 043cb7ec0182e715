#pragma once

#include <initializer_list>

class wxEvent;
class wxEvtHandler;

namespace zentra::app {

// Offers a command (or update-UI) event to each handler's own handlers in the order given - the
// frame passes its active view, the document, itself and the application - and stops at the first
// that takes it. Null handlers are passed over. True when one took it.
bool RouteCommand(wxEvent& event, std::initializer_list<wxEvtHandler*> route);

}  // namespace zentra::app
