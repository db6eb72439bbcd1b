// The compression methods of ZIP by number, as users know them.
#pragma once
#include <cstdint>
#include <string>

namespace extract::zip {

// "deflate", "bzip2", "PPMd", ...; "method N" for numbers no one assigned.
std::string MethodName(uint16_t method);

}  // namespace extract::zip
