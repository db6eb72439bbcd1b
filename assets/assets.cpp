// The generated asset sources are compiled into the same library as this file.
#include "assets/assets.h"
