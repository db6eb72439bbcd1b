// index.html: the issue in the order a reader meets it, as one static page that needs no
// script. Each screen is shown as the window shows it with its text beside it, the articles
// are text a reader can select and a search engine can read (an anchor per page), the
// galleries carry their files and SAUCE, the tunes have players, and the contact sheet leads
// to every screen.
#pragma once
#include <string>

#include "export/issue.h"

namespace exporter {

std::string IndexPage(const Issue& issue);

// Text for HTML: & < > " escaped.
std::string HtmlEscape(const std::string& text);

}  // namespace exporter
