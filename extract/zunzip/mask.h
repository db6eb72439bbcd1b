// Member masks as unzip's users write them: '*' any run of characters (across '/' too), '?'
// exactly one, letters without regard to case as DOS compared them; "*.*" is every name.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zunzip {

bool MaskMatches(std::string_view mask, std::string_view name, bool fold_case = true);
// No masks: every name. Excludes win over includes.
bool Selected(const std::vector<std::string>& masks, const std::vector<std::string>& excludes,
              std::string_view name);

}  // namespace zunzip
