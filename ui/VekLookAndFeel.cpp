/*
 * Provides a JUCE look-and-feel whose colours are all built from a background and an accent colour
 * by setFromBaseColours. Most drawing methods read their colours back from that table, so it has
 * to be filled before anything is drawn. Buttons, combo boxes and the menu bar go through
 * drawButtonBackgroundInt and drawShinyButtonShape, which outline their shapes with
 * createRoundedPath, and each connected edge becomes a flat edge there. Sliders use
 * drawGlassSphere, scrollbars draw a capsule slot and thumb, and tooltips are measured and drawn
 * with the same layout helper. VekSharedSkin installs one VekHarmoviaLookAndFeel as the process
 * default, or borrows one already installed.
 */
#include "VekLookAndFeel.h"
#include "base/VekUtilities.h"

// Traces the outline clockwise from the top-left. A curved corner is a quarter arc of an ellipse
// with bounds 2·cs square, and addArc joins each arc to the line before it. A square corner is a
// plain point. With cs of 0 every arc has no size, which leaves a sharp rectangle.
void createRoundedPath (juce::Path& path, float x, float y, float w, float h, float cs,
                        bool curveTopLeft, bool curveTopRight, bool curveBottomLeft, bool curveBottomRight)
{
    const float x2 = x + w, y2 = y + h;
    const float halfPi = juce::MathConstants<float>::halfPi;
    // JUCE arc angles are measured clockwise from twelve o'clock. This corner runs from -halfPi
    // (the left side) to 0 (the top).
    if (curveTopLeft)
    {
        path.startNewSubPath (x, y + cs);
        path.addArc (x, y, cs * 2.0f, cs * 2.0f, -halfPi, 0.0f);
    }
    else
    {
        path.startNewSubPath (x, y);
    }
    if (curveTopRight)
    {
        path.lineTo (x2 - cs, y);
        path.addArc (x2 - cs * 2.0f, y, cs * 2.0f, cs * 2.0f, 0.0f, halfPi);
    }
    else
    {
        path.lineTo (x2, y);
    }
    if (curveBottomRight)
    {
        path.lineTo (x2, y2 - cs);
        path.addArc (x2 - cs * 2.0f, y2 - cs * 2.0f, cs * 2.0f, cs * 2.0f, halfPi, halfPi * 2.0f);
    }
    else
    {
        path.lineTo (x2, y2);
    }
    if (curveBottomLeft)
    {
        path.lineTo (x + cs, y2);
        path.addArc (x, y2 - cs * 2.0f, cs * 2.0f, cs * 2.0f, halfPi * 2.0f, halfPi * 3.0f);
    }
    else
    {
        path.lineTo (x, y2);
    }
    // Closing the path joins the bottom-left corner back to the start, so there is no separate
    // left edge to draw.
    path.closeSubPath();
}

namespace LookAndFeelHelpers
{
    /** Tooltip text: the default typeface at 12 points, bold, centred, balanced lines up to 400 wide. */
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour)
    {
        juce::AttributedString s;
        s.setJustification (juce::Justification::centred);
        s.append (text, juce::Font (12.0f, juce::Font::bold), colour);
        juce::TextLayout layout;
        // Lines are balanced within a width of 400, so a long tooltip wraps into lines of similar
        // length rather than leaving one short last line.
        layout.createLayoutWithBalancedLineLengths (s, 400.0f);
        return layout;
    }
}

VekLookAndFeel::VekLookAndFeel()
{
    // Both base colours feed setFromBaseColours; every other entry in the table is derived from
    // them.
    auto background = juce::Colour (0xff808080).darker (0.9f);
    auto accent = juce::Colour (0xff6acdfe);
    setFromBaseColours (background, accent);
    // Alert windows use the platform's own dialogs, not the colours set here.
    setUsingNativeAlertWindows (true);
}

// The colour table, in order: a row that names another reads the colour just set for it.
void VekLookAndFeel::setFromBaseColours (const juce::Colour& background, const juce::Colour& accent)
{
    using namespace juce;
    // The table is read back while it is being written. For example, TextButton::buttonColourId
    // reads ComboBox::buttonColourId, which was copied from ComboBox::backgroundColourId, so all
    // three equal background. Moving a row above the row it reads would pick up a stale or default
    // colour instead.
    const auto same = [this] (int id) { return findColour (id); };
    const Colour clear (0x00000000);

    setColour (AlertWindow::backgroundColourId, background.brighter (0.2f));
    setColour (AlertWindow::textColourId, Colours::lightgrey);
    setColour (AlertWindow::outlineColourId, same (AlertWindow::backgroundColourId).brighter (0.2f));
    setColour (Label::backgroundColourId, clear);
    setColour (Label::textColourId, same (AlertWindow::textColourId));
    setColour (Label::outlineColourId, clear);
    setColour (ComboBox::textColourId, accent);
    setColour (ComboBox::backgroundColourId, background);
    setColour (ComboBox::outlineColourId, clear);
    setColour (ComboBox::buttonColourId, same (ComboBox::backgroundColourId));
    setColour (TextButton::buttonColourId, same (ComboBox::buttonColourId));
    // The pressed button colour is the accent at half alpha, taken from the combo-box text entry
    // set just above.
    setColour (TextButton::buttonOnColourId, same (ComboBox::textColourId).withAlpha (0.5f));
    setColour (TextButton::textColourOnId, same (Label::textColourId));
    setColour (TextButton::textColourOffId, same (Label::textColourId));
    setColour (TextEditor::backgroundColourId, same (ComboBox::backgroundColourId));
    setColour (TextEditor::textColourId, same (ComboBox::textColourId));
    setColour (TextEditor::highlightColourId, same (ComboBox::textColourId));
    setColour (TextEditor::highlightedTextColourId, same (ComboBox::backgroundColourId));
    setColour (TextEditor::outlineColourId, same (ComboBox::outlineColourId));
    setColour (TextEditor::focusedOutlineColourId, same (ComboBox::outlineColourId));
    setColour (TextEditor::shadowColourId, clear);
    setColour (Slider::backgroundColourId, clear);
    setColour (Slider::thumbColourId, same (ComboBox::buttonColourId));
    setColour (Slider::trackColourId, background.darker (0.1f));
    setColour (Slider::textBoxTextColourId, same (TextEditor::textColourId));
    setColour (Slider::textBoxBackgroundColourId, same (TextEditor::backgroundColourId));
    setColour (Slider::textBoxHighlightColourId, same (TextEditor::highlightColourId));
    setColour (Slider::textBoxOutlineColourId, same (TextEditor::outlineColourId));
    setColour (Slider::rotarySliderFillColourId, same (ComboBox::textColourId));
    setColour (Slider::rotarySliderOutlineColourId, Colours::red);
    setColour (ListBox::backgroundColourId, same (ComboBox::backgroundColourId));
    setColour (ListBox::outlineColourId, same (ComboBox::outlineColourId));
    setColour (ListBox::textColourId, same (ComboBox::textColourId));
    setColour (ScrollBar::thumbColourId, background.brighter (0.8f));
    setColour (ScrollBar::backgroundColourId, clear);
    setColour (PopupMenu::backgroundColourId, Colours::whitesmoke);
    setColour (PopupMenu::textColourId, Colours::darkgrey);
    setColour (PopupMenu::highlightedBackgroundColourId, same (PopupMenu::textColourId).withMultipliedAlpha (0.2f));
    setColour (PopupMenu::highlightedTextColourId, same (PopupMenu::textColourId));
    setColour (TooltipWindow::textColourId, Colours::darkgrey);
    setColour (DirectoryContentsDisplayComponent::highlightColourId, same (AlertWindow::textColourId));
    setColour (DirectoryContentsDisplayComponent::textColourId, same (AlertWindow::textColourId));
}

// The skin's one text font: bold, 11.7 high, and squeezed to 85% width. Button text, menu item
// sizes and the help panel's version line all use it.
juce::Font VekLookAndFeel::getPopupMenuFont()
{
    juce::Font font ("Liberation Sans", 11.7f, juce::Font::bold);
    font.setHorizontalScale (0.85f);
    return font;
}

void VekLookAndFeel::drawShinyButtonShape (juce::Graphics& g, float x, float y, float w, float h, float,
                                           const juce::Colour& baseColour, float strokeWidth,
                                           bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom)
{
    // Gives up when the shape is not wider or taller than 1.1 stroke widths, leaving too little
    // room to draw anything inside the outline.
    if (w <= strokeWidth * 1.1f || h <= strokeWidth * 1.1f)
        return;

    // Square corners, whatever corner size the caller asks for: the skin's buttons are sharp.
    juce::Path outline;
    // A corner is curved only when neither of its two edges is flat, but with a corner size of 0
    // every corner comes out square anyway.
    createRoundedPath (outline, x, y, w, h, 0.0f,
                       ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                       ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));

    // A vertical gradient. A bright band fades in over the top 11% and softens just below it; the
    // two stops at 0.89 give a sharp step down to a lighter strip along the bottom.
    juce::ColourGradient gradient (baseColour, 0.0f, y, baseColour, 0.0f, y + h, false);
    gradient.addColour (0.11, baseColour.overlaidWith (juce::Colours::white.withAlpha (0.2f)));
    gradient.addColour (0.12, baseColour.overlaidWith (juce::Colours::white.withAlpha (0.07f)));
    gradient.addColour (0.89, baseColour);
    gradient.addColour (0.89, baseColour.overlaidWith (juce::Colours::white.withAlpha (0.07f)));
    g.setGradientFill (gradient);
    g.fillPath (outline);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The outline is stroked after the fill so that it sits on top of the gradient.
    g.strokePath (outline, juce::PathStrokeType (strokeWidth));
}

void VekLookAndFeel::drawButtonBackgroundInt (juce::Graphics& g, int x, int y, int width, int height, const juce::Colour& colour,
                                              bool mouseOver, bool buttonDown, bool keyboardFocus, bool enabled,
                                              bool connectedLeft, bool connectedRight, bool connectedTop, bool connectedBottom)
{
    // The outline is thinnest when disabled (0.4), thickest while pressed (1.2), and 0.7
    // otherwise.
    const float thickness = ! enabled ? 0.4f : buttonDown ? 1.2f : 0.7f;
    const float inset = thickness * 0.5f;
    // Free edges are inset by half the stroke so that the whole outline stays inside the bounds.
    // Connected edges use a fixed 0.5. Example: width 40, connected on both sides, enabled and not
    // pressed: the shape is drawn at x 0.5 with width 39.
    const float left = connectedLeft ? 0.5f : inset, right = connectedRight ? 0.5f : inset;
    const float top = connectedTop ? 0.5f : inset, bottom = connectedBottom ? 0.5f : inset;

    // Keyboard focus raises saturation to 130% (90% otherwise). Pressing shifts the colour by 0.2
    // toward contrast and hovering by 0.1, and pressing wins over hovering.
    auto base = colour.withMultipliedSaturation (keyboardFocus ? 1.3f : 0.9f);
    if (buttonDown)
        base = base.contrasting (0.2f);
    else if (mouseOver)
        base = base.contrasting (0.1f);
    base = base.withMultipliedAlpha (enabled ? 1.0f : 0.97f);

    drawShinyButtonShape (g, (float) x + left, (float) y + top, (float) width - left - right, (float) height - top - bottom,
                          0.4f * (float) height, base, thickness, connectedLeft, connectedRight, connectedTop, connectedBottom);
}

void VekLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                           bool mouseOver, bool buttonDown)
{
    // The button's connected-edge flags become the flat-edge flags of drawShinyButtonShape.
    drawButtonBackgroundInt (g, 0, 0, button.getWidth(), button.getHeight(), backgroundColour, mouseOver, buttonDown,
                             button.hasKeyboardFocus (true), button.isEnabled(),
                             button.isConnectedOnLeft(), button.isConnectedOnRight(), button.isConnectedOnTop(), button.isConnectedOnBottom());
}

void VekLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getPopupMenuFont();
    g.setFont (font);
    g.setColour (button.findColour (juce::TextButton::textColourOnId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // Example: a 40×15 help link connected on all sides. yIndent is min(4, 4) = 4, cornerSize is
    // 7, and fontHeight is round(11.7·0.6) = 7. Each side indent is min(7, 2 + 7/4) = 3, so the
    // text gets a 34×7 box, shrunk to fit on up to two lines.
    const int yIndent = juce::jmin (4, (int) (button.getHeight() * 0.3f));
    const int cornerSize = juce::jmin (button.getWidth(), button.getHeight()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // A connected side takes a quarter of cornerSize rather than half, so text can run closer to
    // an edge that joins another button.
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    g.drawFittedText (button.getButtonText(), leftIndent, yIndent, button.getWidth() - leftIndent - rightIndent,
                      button.getHeight() - yIndent * 2, juce::Justification::centred, 2);
}

void VekLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool buttonDown, int, int, int, int, juce::ComboBox& box)
{
    // The arrow area is the box's first child, so hovering over it counts as hovering over the
    // box.
    const bool mouseOver = box.isEnabled()
                        && (box.isMouseOver() || (box.getNumChildComponents() > 0 && box.getChildComponent (0)->isMouseOver()));
    drawButtonBackgroundInt (g, 0, 0, width, height, box.findColour (juce::ComboBox::buttonColourId), mouseOver, buttonDown,
                             box.hasKeyboardFocus (true), box.isEnabled(), true, true, true, true);

    // The arrow sits in the square at the right end. For width 100 and height 20, the tip is at
    // (90, 12) and the base runs from (86, 8) to (94, 8), pointing down.
    const float s = (float) (width - height), h = (float) height;
    juce::Path arrow;
    arrow.addTriangle (s + 0.5f * h, 0.6f * h, s + 0.7f * h, 0.4f * h, s + 0.3f * h, 0.4f * h);
    g.setColour (box.findColour (juce::TextButton::textColourOnId).withAlpha (box.isEnabled() ? 1.0f : 0.5f));
    g.fillPath (arrow);
}

void VekLookAndFeel::drawGlassSphere (juce::Graphics& g, float x, float y, float diameter, const juce::Colour& colour, float outlineThickness)
{
    if (diameter <= outlineThickness)
        return;
    g.setColour (findColour (juce::ComboBox::backgroundColourId).darker (0.9f));
    g.fillEllipse (x, y, diameter, diameter);

    juce::ColourGradient gradient (colour.brighter (1.0f), 0.0f, y, colour, 0.0f, y + diameter, false);
    gradient.addColour (0.1, colour.brighter (0.5f));
    gradient.addColour (0.5, colour);
    g.setGradientFill (gradient);
    g.fillEllipse (x + outlineThickness, y + outlineThickness, diameter - outlineThickness * 2.0f, diameter - outlineThickness * 2.0f);
}

void VekLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                       float startAngle, float endAngle, juce::Slider& slider)
{
    // Example: a position of 0.5 between start and end angles lands exactly halfway.
    const float angle = startAngle + position * (endAngle - startAngle);
    const float centreX = (float) x + (float) width * 0.5f, centreY = (float) y + (float) height * 0.5f;
    // The radius comes from the smaller half-side, so a 60×80 slider gets radius 30 and a knob
    // radius r of 30·0.85·0.9 = 22.95.
    const float radius = (float) juce::jmin (width / 2, height / 2);
    const float r = radius * 0.85f * 0.9f;
    // Hover or drag brightens both the knob and the value ring.
    const bool active = slider.isEnabled() && (slider.isMouseOverOrDragging());

    auto knob = findColour (juce::ComboBox::buttonColourId).withMultipliedSaturation (0.9f);
    if (active)
        knob = knob.contrasting (0.1f);
    knob = knob.withMultipliedAlpha (slider.isEnabled() ? 1.0f : 0.5f);
    drawGlassSphere (g, centreX - r, centreY - r, r * 2.0f, knob, 0.1f * r);

    juce::Path arc;
    // A ring segment from the start angle to the current angle. Its inner edge is at 85% of the
    // radius, so it surrounds the knob.
    arc.addPieSegment (centreX - radius, centreY - radius, radius * 2.0f, radius * 2.0f, startAngle, angle, 0.85f);
    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId)
                     .withAlpha (! slider.isEnabled() ? 0.3f : active ? 1.0f : 0.7f));
    g.fillPath (arc);

    const float t = 0.1f * radius;
    juce::Path pointer;
    // The pointer is drawn in its own frame with the origin at the centre and pointing up, then
    // rotated by the angle and moved onto the knob's centre.
    pointer.addRectangle (-0.6f * t, -0.85f * radius * 0.55f - t, 1.2f * t, 4.0f * t);
    g.setColour (slider.findColour (juce::AlertWindow::textColourId).withMultipliedAlpha (slider.isEnabled() ? 1.0f : 0.5f));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centreX, centreY));
}

juce::Path VekLookAndFeel::getTickShape (float height)
{
    juce::Path tick;
    tick.startNewSubPath (280.0f, 288.0f);
    tick.lineTo (304.0f, 328.0f);
    tick.lineTo (352.0f, 256.0f);
    tick.lineTo (368.0f, 272.0f);
    tick.lineTo (304.0f, 368.0f);
    tick.lineTo (264.0f, 304.0f);
    tick.closeSubPath();
    // The fixed outline is scaled to fit a height×height square with its proportions kept, so
    // callers can pass 1 and scale it again.
    tick.applyTransform (tick.getTransformToScaleToFit (0.0f, 0.0f, height, height, true));
    return tick;
}

void VekLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                  bool ticked, bool enabled, bool, bool)
{
    juce::Path box;
    box.addRectangle (0.0f, 2.0f, 6.0f, 6.0f);
    g.setColour (findColour (juce::ComboBox::textColourId).withAlpha (0.6f));
    // The 6×6 box is fitted into the tick area shrunk by 5 and moved down 2. The tick is fitted
    // into an area shrunk by 2 and moved up 2, so it reaches above the box.
    g.strokePath (box, juce::PathStrokeType (1.5f), box.getTransformToScaleToFit (x, y + 2.0f, w - 5.0f, h - 5.0f, true));

    if (ticked)
    {
        const auto tick = getTickShape (1.0f);
        // A disabled box keeps its outline, but its tick is drawn fully transparent, so it does
        // not show.
        g.setColour (enabled ? findColour (juce::ComboBox::textColourId) : juce::Colours::transparentBlack);
        g.fillPath (tick, tick.getTransformToScaleToFit (x, y - 2.0f, w - 2.0f, h - 2.0f, true));
    }
}

void VekLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    auto colour = findColour (juce::PopupMenu::backgroundColourId);
    // Then a one-pixel darkgrey outline at 60% alpha is drawn around the whole menu.
    boilerFill (g, colour, width, height, false, true);
    g.setColour (juce::Colours::darkgrey.withAlpha (0.6f));
    g.drawRect (0, 0, width, height, 1);
}

void VekLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                int& idealWidth, int& idealHeight)
{
    // Separators are 50 wide and half the standard height, or 10 high when no standard height (0
    // or less) is given.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardHeight > 0 ? standardHeight / 2 : 10;
        return;
    }
    const auto font = getPopupMenuFont();
    // Example: standardHeight 0 gives max(0, round(11.7·1.3)) = 15. A label 60 wide then gets
    // width 60 + 2·15 = 90.
    idealHeight = juce::jmax (standardHeight, juce::roundToInt (font.getHeight() * 1.3f));
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

void VekLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool mouseOverBar, juce::MenuBarComponent& bar)
{
    const auto colour = findColour (mouseOverBar ? juce::PopupMenu::backgroundColourId : juce::ComboBox::backgroundColourId)
                            .withMultipliedSaturation (0.9f);
    // The shape runs 4 pixels past each side, so its left and right outline strokes fall outside
    // the bar and only the top and bottom lines show.
    if (bar.isEnabled())
        drawShinyButtonShape (g, -4.0f, 0.0f, (float) width + 8.0f, (float) height, 0.0f, colour, 0.4f, true, true, true, true);
    else
        g.fillAll (colour);
}

void VekLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int, const juce::String& text,
                                      bool mouseOverItem, bool menuOpen, bool mouseOverBar, juce::MenuBarComponent& bar)
{
    // Three cases. A disabled bar draws half-alpha text. An open or hovered item gets the
    // highlight fill and text colour. Otherwise the text uses the menu colour while the mouse is
    // over the bar and the alert text colour when it is not.
    if (! bar.isEnabled())
    {
        g.setColour (findColour (juce::AlertWindow::textColourId).withMultipliedAlpha (0.5f));
    }
    else if (menuOpen || mouseOverItem)
    {
        g.fillAll (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (findColour (mouseOverBar ? juce::PopupMenu::textColourId : juce::AlertWindow::textColourId));
    }
    g.setFont (getMenuBarFont (bar, 0, text));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1);
}

void VekLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int direction,
                                          bool, bool, bool buttonDown)
{
    static const float points[4][6] = { { 0.5f, 0.2f, 0.1f, 0.7f, 0.9f, 0.7f }, { 0.8f, 0.5f, 0.3f, 0.1f, 0.3f, 0.9f },
                                        { 0.5f, 0.8f, 0.1f, 0.3f, 0.9f, 0.3f }, { 0.2f, 0.5f, 0.7f, 0.1f, 0.7f, 0.9f } };
    // direction is clamped to 0–3 and picks one row of three (x, y) pairs, given as fractions of
    // the button's width and height.
    const auto* p = points[juce::jlimit (0, 3, direction)];
    const float w = (float) width, h = (float) height;
    juce::Path triangle;
    triangle.addTriangle (p[0] * w, p[1] * h, p[2] * w, p[3] * h, p[4] * w, p[5] * h);
    auto colour = bar.findColour (juce::ScrollBar::thumbColourId);
    g.setColour (buttonDown ? colour.contrasting (0.2f) : colour);
    g.fillPath (triangle);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (triangle, juce::PathStrokeType (0.5f));
}

void VekLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                                    int thumbStart, int thumbSize, bool, bool)
{
    g.setColour (bar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (x, y, width, height);

    // Bars thicker than 15 are inset 1 for the slot and 2 for the thumb; thinner bars use 0 and 1.
    const bool wide = juce::jmin (width, height) > 15;
    const float slotIndent = wide ? 1.0f : 0.0f, thumbIndent = wide ? 2.0f : 1.0f;
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto slotArea = area.reduced (slotIndent);
    const float breadth = vertical ? (float) width : (float) height;

    juce::Path slot, thumb;
    // A corner radius of half the slot's breadth gives rounded capsule ends.
    slot.addRoundedRectangle (slotArea, (vertical ? slotArea.getWidth() : slotArea.getHeight()) * 0.5f);
    if (thumbSize > 0)
    {
        // The thumb covers the whole breadth from thumbStart along the bar's axis, then is shrunk
        // by thumbIndent on every side.
        const auto thumbArea = (vertical ? juce::Rectangle<float> (area.getX(), (float) thumbStart, area.getWidth(), (float) thumbSize)
                                         : juce::Rectangle<float> ((float) thumbStart, area.getY(), (float) thumbSize, area.getHeight()))
                                   .reduced (thumbIndent);
        thumb.addRoundedRectangle (thumbArea, (vertical ? thumbArea.getWidth() : thumbArea.getHeight()) * 0.5f);
    }

    const auto thumbColour = bar.findColour (juce::ScrollBar::thumbColourId);
    // Builds a gradient across the bar's breadth. For a vertical bar 20 wide, from 0 to 0.7 runs
    // horizontally from area x to area x + 14.
    const auto across = [&] (float from, float to, juce::Colour c1, juce::Colour c2)
    {
        return vertical ? juce::ColourGradient (c1, area.getX() + from * breadth, 0.0f, c2, area.getX() + to * breadth, 0.0f, false)
                        : juce::ColourGradient (c1, 0.0f, area.getY() + from * breadth, c2, 0.0f, area.getY() + to * breadth, false);
    };
    g.setGradientFill (across (0.0f, 0.7f, thumbColour.overlaidWith (juce::Colours::black.withAlpha (0.27f)),
                               thumbColour.overlaidWith (juce::Colours::black.withAlpha (0.1f))));
    g.fillPath (slot);
    // A second pass darkens the far 40% of the slot's breadth, on top of the first fill.
    g.setGradientFill (across (0.6f, 1.0f, juce::Colours::transparentBlack, juce::Colours::black.withAlpha (0.1f)));
    g.fillPath (slot);

    if (thumbSize <= 0)
        return;
    g.setColour (thumbColour);
    g.fillPath (thumb);
    {
        const juce::Graphics::ScopedSaveState state (g);
        // The thumb's shading is clipped to its far half (the right half of a vertical bar, the
        // bottom half of a horizontal one). The saved state restores the clip before the outline
        // is stroked.
        g.reduceClipRegion (vertical ? juce::Rectangle<int> (x + width / 2, y, width - width / 2, height)
                                     : juce::Rectangle<int> (x, y + height / 2, width, height - height / 2));
        g.setGradientFill (across (0.6f, 1.0f, juce::Colours::black.withAlpha (0.05f), juce::Colours::transparentBlack));
        g.fillPath (thumb);
    }
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.strokePath (thumb, juce::PathStrokeType (0.4f));
}

juce::TextLayout VekLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    auto font = getPopupMenuFont();
    font.setBold (false);
    s.append (text, font, colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

juce::Rectangle<int> VekLookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> p, juce::Rectangle<int> parentArea)
{
    // Uses the same helper layout as drawTooltip, so the measured box matches the drawn text.
    const auto layout = LookAndFeelHelpers::layoutTooltipText (text, juce::Colours::black);
    const int w = (int) (layout.getWidth() + 14.0f), h = (int) (layout.getHeight() + 6.0f);
    // The tip sits on whichever side of the point faces the parent's centre. With parent centre x
    // 400 and p.x 500 it goes to the left, at x = 500 − (w + 12). The final box is then pushed
    // back inside parentArea.
    const int x = p.x > parentArea.getCentreX() ? p.x - (w + 12) : p.x + 24;
    const int y = p.y > parentArea.getCentreY() ? p.y - (h + 6) : p.y + 6;
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void VekLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    LookAndFeelHelpers::layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<int> (width, height).toFloat());
}

void VekLookAndFeel::drawGlassLozenge (juce::Graphics& g, float x, float y, float width, float height, const juce::Colour& colour,
                                       float outlineThickness, float cornerSize,
                                       bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom)
{
    if (width <= outlineThickness || height <= outlineThickness)
        return;
    // A negative corner size means fully rounded ends: half the smaller side.
    const float cs = cornerSize < 0.0f ? juce::jmin (width * 0.5f, height * 0.5f) : cornerSize;
    // Example: height 20 with cs 10 gives edgeBlur = 15 + 0 = 15. The shade stops then fall at 1 −
    // 5/15 ≈ 0.67 (transparent) and 1 − 2.5/15 ≈ 0.83 (a darker tint at 30%).
    const float edgeBlur = height * 0.75f + (height - cs * 2.0f);
    const bool curveTopLeft = ! (flatOnLeft || flatOnTop), curveTopRight = ! (flatOnRight || flatOnTop);
    const bool curveBottomLeft = ! (flatOnLeft || flatOnBottom), curveBottomRight = ! (flatOnRight || flatOnBottom);

    juce::Path outline;
    createRoundedPath (outline, x, y, width, height, cs, curveTopLeft, curveTopRight, curveBottomLeft, curveBottomRight);

    {
        juce::ColourGradient gradient (colour.darker (0.2f), 0.0f, y, colour.darker (0.2f), 0.0f, y + height, false);
        gradient.addColour (0.03, colour.withMultipliedAlpha (0.3f));
        gradient.addColour (0.4, colour);
        gradient.addColour (0.97, colour.withMultipliedAlpha (0.3f));
        g.setGradientFill (gradient);
        g.fillPath (outline);
    }

    // A radial gradient centred edgeBlur in from the left edge, at mid-height, that reaches to the
    // left edge. It darkens only the rim of the rounded end.
    juce::ColourGradient shade (juce::Colours::transparentBlack, x + edgeBlur, y + height * 0.5f, colour.darker (0.2f), x, y + height * 0.5f, true);
    shade.addColour (juce::jlimit (0.0, 1.0, 1.0 - (cs * 0.5f) / edgeBlur), juce::Colours::transparentBlack);
    shade.addColour (juce::jlimit (0.0, 1.0, 1.0 - (cs * 0.25f) / edgeBlur), colour.darker (0.2f).withMultipliedAlpha (0.3f));
    // The left shade is drawn only when the left end is fully rounded (no flat left, top or bottom
    // edge), and it is clipped to the leftmost edgeBlur pixels.
    if (! (flatOnLeft || flatOnTop || flatOnBottom))
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setGradientFill (shade);
        g.reduceClipRegion ((int) x, (int) y, (int) edgeBlur, (int) height);
        g.fillPath (outline);
    }
    if (! (flatOnRight || flatOnTop || flatOnBottom))
    {
        // The same gradient is moved to the right end. Its clip is 2 pixels wider, which the
        // integer truncation of the clip's x can otherwise cut short.
        shade.point1.setX (x + width - edgeBlur);
        shade.point2.setX (x + width);
        const juce::Graphics::ScopedSaveState state (g);
        g.setGradientFill (shade);
        g.reduceClipRegion ((int) (x + width - edgeBlur), (int) y, (int) edgeBlur + 2, (int) height);
        g.fillPath (outline);
    }

    {
        // The highlight covers the top 40% of the height. It is pulled in by 0.4·cs on rounded
        // sides and uses a proportionally smaller corner size, so it stays inside the outline.
        const float leftIndent = flatOnLeft ? 0.0f : cs * 0.4f, rightIndent = flatOnRight ? 0.0f : cs * 0.4f;
        juce::Path highlight;
        createRoundedPath (highlight, x + leftIndent, y + cs * 0.1f, width - (leftIndent + rightIndent), height * 0.4f, cs * 0.4f,
                           curveTopLeft, curveTopRight, curveBottomLeft, curveBottomRight);
        g.setGradientFill (juce::ColourGradient (colour.brighter (1.0f), 0.0f, y, juce::Colours::transparentWhite, 0.0f, y + height * 0.1f, false));
        g.fillPath (highlight);
    }

    g.setColour (colour.darker (0.4f).withMultipliedAlpha (1.5f));
    g.strokePath (outline, juce::PathStrokeType (outlineThickness));
}

VekHarmoviaLookAndFeel::VekHarmoviaLookAndFeel()
{
    auto background = juce::Colour (0xff808080).darker (0.9f);
    // The same background as the base skin, with the accent's hue and saturation replaced.
    auto accent = juce::Colour (0xff6acdfe).withHue (0.14f).withSaturation (0.8f);
    setFromBaseColours (background, accent);
}

// The skin shared by the open editors of the process (reference-counted through JUCE's
// SharedResourcePointer): made by the first, removed by the last.
struct VekSharedSkin::Installed
{
    Installed()
    {
        // When the default is already this skin, it is borrowed and owned stays null.
        auto& current = juce::LookAndFeel::getDefaultLookAndFeel();
        if (auto* existing = dynamic_cast<VekHarmoviaLookAndFeel*> (&current))
        {
            skin = existing;
            return;
        }
        // Otherwise this object makes and owns the skin and installs it as the process default.
        owned = std::make_unique<VekHarmoviaLookAndFeel>();
        skin = owned.get();
        juce::LookAndFeel::setDefaultLookAndFeel (owned.get());
    }

    ~Installed()
    {
        // The default is reset only when this object made the skin and it is still installed, so a
        // borrowed skin, or a default someone set later, is left as it is.
        if (owned != nullptr && &juce::LookAndFeel::getDefaultLookAndFeel() == owned.get())
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    std::unique_ptr<VekHarmoviaLookAndFeel> owned;
    VekLookAndFeel* skin = nullptr;
};

VekSharedSkin::VekSharedSkin() = default;
VekSharedSkin::~VekSharedSkin() = default;

VekLookAndFeel& VekSharedSkin::getLookAndFeel() const
{
    // Returns the skin whether it was borrowed or made.
    return *installed->skin;
}
