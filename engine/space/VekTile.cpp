/*
 * Formats, unites and hit-tests the inclusive boxes that tiles occupy; circle tiles keep their
 * bounds in step with centre and radius and test points against both.
 */
#include "VekTile.h"
#include <cmath>
#include <cstdio>
#include <limits>

std::string VekRectangle::toString() const
{
    char text[128];
    std::snprintf (text, sizeof (text), "(%g, %g)-(%g, %g)", x1, y1, x2, y2);
    return text;
}

VekRectangle VekRectangle::empty()
{
    const double big = std::numeric_limits<double>::max();
    // Starting inverted means the first unite simply takes the other box's coordinates.
    return { big, big, -big, -big };
}

void VekRectangle::unite (const VekRectangle& other)
{
    x1 = std::fmin (x1, other.x1);
    y1 = std::fmin (y1, other.y1);
    x2 = std::fmax (x2, other.x2);
    y2 = std::fmax (y2, other.y2);
}

bool VekTile::contains (double x, double y) const
{
    const auto& b = getBounds();
    return b.x1 <= x && x <= b.x2 && b.y1 <= y && y <= b.y2;
}

void VekRectangleTile::shift (double dx, double dy)
{
    bounds.x1 += dx;
    bounds.x2 += dx;
    bounds.y1 += dy;
    bounds.y2 += dy;
}

VekCircleTile::VekCircleTile (double cx, double cy, double r) : y (cy), x (cx), radius (r)
{
    updateBounds();
}

void VekCircleTile::updateBounds()
{
    // A radius of 2 at (5, 5) gives (3, 3)-(6, 6): four pixels each way.
    bounds = { x - radius, y - radius, x + radius - 1.0, y + radius - 1.0 };
}

void VekCircleTile::shift (double dx, double dy)
{
    setX (x + dx);
    setY (y + dy);
}

bool VekCircleTile::contains (double px, double py) const
{
    if (! VekTile::contains (px, py))
        return false;
    // Pixels before the centre count one less, so with x = 5, px = 4 and px = 5 both give 0,
    // keeping the circle symmetric.
    const double dx = px >= x ? px - x : x - px - 1.0;
    const double dy = py >= y ? py - y : y - py - 1.0;
    return radius >= std::sqrt (dx * dx + dy * dy);
}
