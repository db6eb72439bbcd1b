// Writes the checked sources as the C++ definitions that articles/catalogue.h declares.
#pragma once
#include <ostream>
#include <vector>

#include "tools/mkcatalogue/catalogue_source.h"

namespace mkcatalogue {

// articles are in menu order; greets and signOff hold all their lines.
void EmitCatalogue(const std::vector<const ArticleSource*>& articles, const ScreenSource& greets,
                   const ScreenSource& signOff, std::ostream& out);

}  // namespace mkcatalogue
