// What the issue holds, as the members of manifest.json: its screens in order, the gallery's
// files with their SAUCE, the tunes with their titles and lengths.
#pragma once
#include <string>

#include "export/issue.h"

namespace exporter {

std::string DescribeIssue(const Issue& issue);

}  // namespace exporter
