// The guide's page illustrations: each shows what its page's paragraph says.
#pragma once

#include "Catalog.h"

namespace assetgen {

// Page 1..7, drawn in the band of the 760 x 560 page above its paragraph (y 70 to 360).
void drawGuideIllustration(cairo_t* cr, const Art& art, int page, bool korean);

}  // namespace assetgen
