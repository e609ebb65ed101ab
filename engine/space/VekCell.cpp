/*
 * A cell that owns its tiles, with bounds that are the union of the tiles' bounds and a centre
 * taken from them. Its hash key is built once in the constructor from the cell's own address.
 * shift moves the tiles but leaves bounds and centre until updateBounds runs again.
 */
#include "VekCell.h"
#include <cmath>
#include <cstdint>

namespace
{
    // The address in lower-case hexadecimal without leading zeros, as "%p" prints it after its
    // "0x"; by hand, as every space makes thousands of cells while an instance is made.
    std::string addressText (const void* address)
    {
        auto value = (std::uintptr_t) address;
        // Two hex digits per byte: room for every digit of any address.
        char text[2 * sizeof value];
        char* end = text + sizeof text;
        char* at = end;
        // Digits are written backwards from the end; the do-while gives L"0" for a null address,
        // and the loop stops at the highest nonzero digit, so there are no leading zeros.
        do
        {
            *--at = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value != 0);
        return std::string (at, end);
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
    // The cell owns its tiles and deletes them.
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
    // Reset first, so a cell without tiles ends with empty bounds.
    bounds = VekRectangle::empty();
    for (auto* t : tiles)
        bounds.unite (t->getBounds());
    centerX = bounds.getCenterX();
    centerY = bounds.getCenterY();
}

double VekCell::getDistanceTo (const VekCell* other) const
{
    // Distance between centres, not between nearest edges.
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
