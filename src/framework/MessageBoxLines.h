#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zentra::app {

// The toolkit's message boxes (the greeting, the file messages) break their Japanese texts between
// any two characters at a fixed width of about 50 characters, so a phrase such as "確認して下さい"
// ends up split across two lines. This makes every message box as wide as its longest line,
// within 80 % of the screen's width, and lets a line that still does not fit break only after a
// phrase: after "、", "。" or a space. Call once after the toolkit has started.
void KeepMessageBoxPhrasesWhole();

// The phrases of a text as byte ranges [begin, end): each ends after a phrase mark ("、", "。",
// "，", "．", "！", "？", a space) or a line feed, or at the text's end. A line may break only
// between two of them.
std::vector<std::pair<std::size_t, std::size_t>> MessagePhrases(const std::string& text);

}  // namespace zentra::app
