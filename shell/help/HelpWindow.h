#pragma once

// The help window: the contents of the help folder on the left, the page on the right, one window
// reused by every request.

#include "shell/help/THelpManager.h"

#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// The links of a contents page ("<a href=\"page.htm\">Title</a>") as page and title, in order.
std::vector<std::pair<std::string, std::string>> ContentsLinks(std::string_view html);
/// A page's text with "^" markup (headings bold, paragraphs and list items on lines of their own,
/// entities decoded), from the element that carries the anchor on when one is given.
std::u16string HelpPageText(std::string_view html, std::string_view anchor);

THelpViewer& ProgramHelpWindow();

} // namespace shell
