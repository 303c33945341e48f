#pragma once
// Coverage masks of curved shapes, for back ends that place triangle corners on whole pixels (SDL's
// software renderer) and would draw lumpy edges: each pixel's alpha is the analytic coverage of the
// shape (from its signed distance), the colour is white, so a tinted copy of the mask is a smooth,
// anti-aliased shape.
#include "platform/engine/render/Image.h"

namespace engine {

class ShapeMask {
public:
    // An ellipse of radii rx, ry (pixels) whose centre lies at (centerX, centerY) inside the mask. The
    // mask is just large enough: width ceil(centerX + rx), height ceil(centerY + ry); pass
    // centerX >= rx and centerY >= ry.
    static Image Ellipse(float rx, float ry, float centerX, float centerY);
    // The top-left corner of a rectangle with elliptic corners of radii rx, ry: a mask of
    // ceil(rx) x ceil(ry) pixels whose top and left sides lie on the rectangle's edges. The other
    // corners are this one mirrored.
    static Image RoundedCorner(float rx, float ry);

    // Coverage (0..1) of a pixel whose centre is at signed distance d from the edge (negative inside).
    static float Coverage(float signedDistance);
    // Approximate signed distance in pixels from (x, y), relative to the centre, to an ellipse's edge.
    static float EllipseDistance(float x, float y, float rx, float ry);
};

}  // namespace engine
