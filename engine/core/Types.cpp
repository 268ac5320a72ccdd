#include "engine/core/Types.h"

#include <cmath>

namespace engine {

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    // A node scaled to zero has no inverse; identity keeps conversions finite.
    if (std::fabs(det) < 1e-12f)
        return identity();
    const float k = 1.f / det;
    return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
}

}  // namespace engine
