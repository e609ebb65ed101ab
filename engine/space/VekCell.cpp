#include "VekCell.h"
#include <cmath>
#include <cstdio>

namespace
{
    std::string addressText (const void* address)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%p", address);
        return (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? text + 2 : text;
    }
}

VekCell::VekCell() : bounds (VekRectangle::empty()), note (-1), hashKey (addressText (this))
{
    updateBounds();
}

VekCell::VekCell (std::vector<VekTile*> t, int n) : bounds (VekRectangle::empty()), note (n), tiles (std::move (t)), hashKey (addressText (this))
{
    updateBounds();
}

VekCell::VekCell (VekTile* tile, int n) : VekCell (std::vector<VekTile*> { tile }, n) {}

VekCell::~VekCell()
{
    for (auto* t : tiles)
        delete t;
}

bool VekCell::contains (double x, double y) const
{
    for (auto* t : tiles)
        if (t->contains (x, y))
            return true;
    return false;
}

void VekCell::updateBounds()
{
    bounds = VekRectangle::empty();
    for (auto* t : tiles)
        bounds.unite (t->getBounds());
    centerX = bounds.getCenterX();
    centerY = bounds.getCenterY();
}

double VekCell::getDistanceTo (const VekCell* other) const
{
    const double dx = other->centerX - centerX;
    const double dy = other->centerY - centerY;
    return std::sqrt (dx * dx + dy * dy);
}

void VekCell::shift (double dx, double dy)
{
    for (auto* t : tiles)
        t->shift (dx, dy);
}

const std::string& VekCell::getHashKey() const
{
    return hashKey;
}
