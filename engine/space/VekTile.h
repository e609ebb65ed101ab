#pragma once
// The geometry cells are made of: inclusive rectangles and two tile shapes. Tiles are built
// with their space and never move afterwards.

#include <string>

struct VekRectangle
{
    double x1, y1, x2, y2;

    /** Boxes that only share an edge still intersect. */
    bool intersects (double ox1, double oy1, double ox2, double oy2) const
    {
        return ! (oy1 > y2 || oy2 < y1 || ox1 > x2 || ox2 < x1);
    }
    double getCenterX() const { return x1 + (x2 - x1 + 1.0) * 0.5; }
    double getCenterY() const { return y1 + (y2 - y1 + 1.0) * 0.5; }
    std::string toString() const;

    /** The empty box that any union starts from. */
    static VekRectangle empty();
    /** Widens this box to include the other one. */
    void unite (const VekRectangle& other);
};

class VekTile
{
public:
    virtual ~VekTile() = default;
    virtual const VekRectangle& getBounds() const = 0;
    virtual void shift (double dx, double dy) = 0;
    virtual double getCenterX() const { return getBounds().getCenterX(); }
    virtual double getCenterY() const { return getBounds().getCenterY(); }
    virtual bool contains (double x, double y) const;
};

class VekRectangleTile : public VekTile
{
public:
    VekRectangleTile() : bounds { 0.0, 0.0, 1.0, 1.0 } {}
    VekRectangleTile (double x1, double y1, double x2, double y2) : bounds { x1, y1, x2, y2 } {}

    const VekRectangle& getBounds() const override { return bounds; }
    void shift (double dx, double dy) override;

private:
    VekRectangle bounds;
};

/** A circle hit-tested on the pixel grid. It answers only for points inside its bounds, so a
    circle of radius 1 at (5, 5) covers the pixels (4, 4) to (5, 5) and nothing beyond. */
class VekCircleTile : public VekTile
{
public:
    VekCircleTile() : VekCircleTile (0.0, 0.0, 1.0) {}
    VekCircleTile (double x, double y, double radius);

    const VekRectangle& getBounds() const override { return bounds; }
    void shift (double dx, double dy) override;
    bool contains (double px, double py) const override;

    virtual double getX() const { return x; }
    virtual double getY() const { return y; }
    virtual double getRadius() const { return radius; }
    virtual void setX (double v) { x = v; updateBounds(); }
    virtual void setY (double v) { y = v; updateBounds(); }
    virtual void setRadius (double v) { radius = v; updateBounds(); }
    void updateBounds();

private:
    VekRectangle bounds;
    double y, x, radius;
};
