#pragma once
// One cell of a space: one MIDI note drawn as one or more tiles. Cells live as long as their
// layout, which makes them once and never changes them: any thread may read a cell.

#include "VekTile.h"
#include <memory>
#include <string>
#include <vector>

class VekSpaceLayout;

class VekCell
{
public:
    VekCell();
    VekCell (std::vector<VekTile*> tiles, int note);
    VekCell (VekTile* tile, int note);
    virtual ~VekCell();

    virtual bool contains (double x, double y) const;
    virtual void updateBounds();
    virtual double getDistanceTo (const VekCell* other) const;
    virtual const std::vector<VekTile*>& getTiles() const { return tiles; }
    virtual const VekRectangle& getBounds() const { return bounds; }
    virtual double getCenterX() const { return centerX; }
    virtual double getCenterY() const { return centerY; }
    virtual int getNote() const { return note; }
    virtual void setNote (int n) { note = n; }
    virtual bool getIsEnabled() const { return getIsDefined() && ! hidden; }
    virtual bool getIsDefined() const { return note != -1; }
    virtual bool getIsHidden() const { return hidden; }
    virtual void setIsHidden (bool b) { hidden = b; }
    /** The layout that made the cell. */
    const VekSpaceLayout* getLayout() const { return layout; }
    void setLayout (const VekSpaceLayout* l) { layout = l; }
    /** Moves every tile; bounds and centre are left as they were. */
    virtual void shift (double dx, double dy);
    /** A text unique among live cells, stable for the cell's life. */
    virtual const std::string& getHashKey() const;

private:
    VekRectangle bounds;
    int note;
    double centerX = 0.0, centerY = 0.0;
    const VekSpaceLayout* layout = nullptr;
    std::vector<VekTile*> tiles;
    bool hidden = false;
    std::string hashKey; // made with the cell: cells are shared between threads
};
