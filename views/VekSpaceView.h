#pragma once
// A view of one tone space: it maps space units to pixels (space y grows upward), paints the
// cells that meet the clip with the colours of the live space's input states, and turns the
// mouse and the space bar into touches, entries and leaves of cells. Only the focus space view
// reacts to input; clicking a view (or entering it, when allowed) makes it the focus view.
//
// Threads: message thread. Every read of the input states and every touch, enter and leave
// holds the live space's lock, which the audio thread takes while it processes input.

#include "VekView.h"

class VekCell;
class VekCellStates;
class VekLiveSpace;
class VekRectangleTile;
class VekSpace;
class VekSpaceModule;
class VekTile;

/** Developers' switch: paint statistics over every space view. Off in normal use. */
extern bool vekDebugPainting;

class VekSpaceView : public VekView, public juce::KeyListener
{
public:
    explicit VekSpaceView (VekEditor* editor);
    ~VekSpaceView() override;

    void paint (juce::Graphics& g) override { paintSpace (g); }
    virtual void paintSpace (juce::Graphics& g);

    virtual void setZoom (double percent);
    virtual double getZoom() const { return zoom; }
    virtual double getHorizontalPadding() const { return horizontalPadding; }
    virtual double getVerticalPadding() const { return verticalPadding; }
    virtual void setHorizontalPadding (double p) { horizontalPadding = p; }
    virtual void setVerticalPadding (double p) { verticalPadding = p; }
    virtual void viewToSpaceCoordinates (double& x, double& y);
    virtual void spaceToViewCoordinates (double& x, double& y);
    /** A box (two corners); the y values are swapped afterwards so that y1 <= y2 still holds. */
    virtual void viewToSpaceCoordinates (double& x1, double& y1, double& x2, double& y2);
    virtual void spaceToViewCoordinates (double& x1, double& y1, double& x2, double& y2);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    virtual VekLiveSpace* getLiveSpace() const { return liveSpace; }
    virtual void setLiveSpace (VekLiveSpace* live);
    virtual juce::Colour getColourForHighlightedCell() { return juce::Colours::lightgrey; }
    virtual juce::Colour getColourForPlayingCell() { return playingColour; }
    virtual juce::Colour getColourForPlayingAndHighlightedCell() { return playingAndHighlightedColour; }
    // As the view's own key listener (the component's key callbacks stay as they are).
    using juce::Component::keyPressed;
    using juce::Component::keyStateChanged;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    bool keyStateChanged (bool isKeyDown, juce::Component*) override;
    virtual bool getIsFocusSpaceView() const { return isFocusSpaceView; }
    virtual void setIsFocusSpaceView (bool focus);
    virtual bool getFocusOnEnter() const { return focusOnEnter; }
    virtual void setFocusOnEnter (bool b) { focusOnEnter = b; }
    /** Decides focusOnEnter from the current cell trigger and on-click mode. */
    void updateFocusOnEnter();
    virtual int getSpaceViewId() const { return spaceViewId; }
    virtual void setSpaceViewId (int id) { spaceViewId = id; }
    virtual void calcTransforms (VekSpace* space);
    virtual void calcTransforms();
    virtual const juce::AffineTransform& getSpaceToViewTransform() const { return spaceToViewTransform; }
    virtual const juce::AffineTransform& getViewToSpaceTransform() const { return viewToSpaceTransform; }
    virtual void onPaintCell (VekCell* cell, VekSpace* space, juce::Graphics& g);
    virtual void onPaintTile (VekTile* tile, juce::Path& path);
    virtual void onPaintTile (VekRectangleTile* tile, juce::Path& path);
    virtual void onPaintCellLabel (VekCell* cell, VekSpace* space, juce::Graphics& g, bool enabled);
    virtual juce::Colour getColourForBoilerPlate() { return juce::Colours::darkgrey; }
    virtual juce::Colour getColourForNormalCell (VekCell*) { return juce::Colours::whitesmoke; }
    virtual juce::Colour getColourForDisabledCell (VekCell*) { return juce::Colours::grey; }
    virtual juce::Colour getColourForCellLabel() { return juce::Colours::black; }
    virtual juce::Colour getColourForCellSubscript() { return juce::Colours::black; }
    virtual juce::Colour getColourForCellLabelDisabled() { return juce::Colours::grey; }
    virtual juce::Colour getColourForCellSubscriptDisabled() { return juce::Colours::grey; }
    virtual juce::Font getFontForCellLabel() { return labelFont; }
    virtual juce::Font getFontForCellSubscript() { return subscriptFont; }
    virtual void calcSize();
    virtual VekSpaceModule* getSpaceModule() const;
    virtual std::wstring getCellMainLabel (VekCell*, bool) { return {}; }
    virtual std::wstring getCellSubLabel (VekCell*, bool) { return {}; }
    virtual bool isCellEnabled (VekCell* cell);
    /** The first defined, visible cell at this point (space coordinates), or null. */
    virtual VekCell* findCellAtXY (double x, double y);
    virtual void invalidateCell (VekCell* cell);
    virtual void invalidateCells (const std::vector<VekCell*>& cells);
    virtual void handleMouseButtonChange (int x, int y, bool down, float velocity);
    virtual void handleMousePositionChange (int x, int y, bool buttonDown);
    virtual VekCellStates* getInteractiveState();
    virtual void selectButtonDown (float velocity);
    virtual void selectButtonUp();
    virtual bool getDisplayPathBoundaries() const { return displayPathBoundaries; }
    virtual void setDisplayPathBoundaries (bool b) { displayPathBoundaries = b; }

    void handleMessage (void* source, int context, int timeStamp) override;

    VekCell* getHoveredCell() const { return hoveredCell; }
    bool getSelectButtonIsDown() const { return selectButtonIsDown; }

protected:
    /** The pointer's position in the view for the space bar. */
    juce::Point<int> pointerPosition() const;
    /** The interactive state's invalidated cells, repainted (the caller holds the lock). */
    void invalidateInteractiveCells (VekCellStates* state);

private:
    juce::AffineTransform spaceToViewTransform, viewToSpaceTransform;
    double zoom = 100.0;
    double horizontalPadding = 2.0, verticalPadding = 2.0;
    juce::Font labelFont, subscriptFont;
    VekCell* hoveredCell = nullptr;
    VekLiveSpace* liveSpace = nullptr;
    bool selectButtonIsDown = false;
    int paintCount = 0, cellsPaintedTotal = 0;
    bool isFocusSpaceView = false;
    int spaceViewId = 0;
    bool focusOnEnter = true;
    juce::Colour playingAndHighlightedColour = juce::Colours::orange.brighter (0.3f);
    juce::Colour playingColour = juce::Colours::orange.darker (0.1f);
    int lastMouseX = -1, lastMouseY = -1;
    juce::PathStrokeType thinStroke { 1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
    juce::PathStrokeType thickStroke { 1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
    bool displayPathBoundaries = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekSpaceView)
};
