#pragma once
// The skin: a dark grey ground, a saturated yellow accent for values and selected things, light
// grey captions, light popup menus with faint scan lines, square shiny buttons and one condensed
// bold font ("Liberation Sans"). Everything is drawn from the framework's colour table, which
// setFromBaseColours fills from two base colours once, at construction.
//
// Threads: message thread only, like every framework drawing call.

#include <juce_gui_basics/juce_gui_basics.h>

/** Appends a closed rectangle whose flagged corners are quarter arcs of the corner size; it starts
    at the top-left corner and runs clockwise. */
void createRoundedPath (juce::Path& path, float x, float y, float w, float h, float cornerSize,
                        bool curveTopLeft, bool curveTopRight, bool curveBottomLeft, bool curveBottomRight);

class VekLookAndFeel : public juce::LookAndFeel_V3
{
public:
    VekLookAndFeel();
    ~VekLookAndFeel() override = default;

    virtual void setFromBaseColours (const juce::Colour& background, const juce::Colour& accent);
    virtual void drawGlassLozenge (juce::Graphics& g, float x, float y, float width, float height, const juce::Colour& colour,
                                   float outlineThickness, float cornerSize,
                                   bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom);
    virtual void drawShinyButtonShape (juce::Graphics& g, float x, float y, float w, float h, float maxCornerSize,
                                       const juce::Colour& baseColour, float strokeWidth,
                                       bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom);
    virtual juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);
    virtual void drawGlassSphere (juce::Graphics& g, float x, float y, float diameter, const juce::Colour& colour, float outlineThickness);
    virtual void drawButtonBackgroundInt (juce::Graphics& g, int x, int y, int width, int height, const juce::Colour& colour,
                                          bool mouseOver, bool buttonDown, bool keyboardFocus, bool enabled,
                                          bool connectedLeft, bool connectedRight, bool connectedTop, bool connectedBottom);

    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int direction,
                              bool vertical, bool mouseOver, bool buttonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                        int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    int getDefaultScrollbarWidth() override { return 18; }
    juce::Path getTickShape (float height) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool mouseOver, bool buttonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool mouseOver, bool buttonDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool enabled, bool highlighted, bool down) override;
    juce::Font getAlertWindowMessageFont() override { return getPopupMenuFont(); }
    juce::Font getAlertWindowFont() override { return getPopupMenuFont(); }
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool mouseOverBar, juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) override { return getPopupMenuFont(); }
    int getDefaultMenuBarHeight() override { return 20; }
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& text,
                          bool mouseOverItem, bool menuOpen, bool mouseOverBar, juce::MenuBarComponent&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool buttonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override { return getPopupMenuFont(); }
    juce::Font getLabelFont (juce::Label&) override { return getPopupMenuFont(); }
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPos, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekLookAndFeel)
};

/** The skin the editor installs: the same drawing with the yellow accent. */
class VekHarmoviaLookAndFeel : public VekLookAndFeel
{
public:
    VekHarmoviaLookAndFeel();
    ~VekHarmoviaLookAndFeel() override = default;
};

/** Every open editor of the process holds one: the first installs the skin as the default look
    and feel (unless a harmovia skin already is the default), the last one to go removes it, so
    closing one editor never strips the skin from another. Message thread. */
class VekSharedSkin
{
public:
    VekSharedSkin();
    ~VekSharedSkin();

    /** The skin the editors share, or the one that was already the default. */
    VekLookAndFeel& getLookAndFeel() const;

private:
    struct Installed;
    juce::SharedResourcePointer<Installed> installed;
};
