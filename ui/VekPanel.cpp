/*
 * Implements the panel base. A panel paints a rounded rectangle in its preferred colour, and draws
 * its icon and a vertical separator over its children. It lays out an optional viewport, either
 * filling the panel inset by 6 pixels or centred at its content's size. Every child is deleted
 * with the panel; setViewport deletes a replaced viewport at once.
 */
#include "VekPanel.h"
#include "VekEditor.h"

void VekViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel steps the focused parameter (the editor's job), it does not scroll.
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
}

VekPanel::VekPanel (VekEditor* e, const std::wstring& t, std::shared_ptr<juce::Drawable> i, int w, int h, bool crLf)
    : icon (std::move (i)), preferredWidth (w), preferredHeight (h), title (t), editor (e), isCrLf (crLf)
{
    // The colour is taken from the look and feel once, here; a later skin change does not alter
    // it.
    preferredBackgroundColour = getLookAndFeel().findColour (juce::ComboBox::backgroundColourId).brighter (0.5f).withAlpha (0.5f);
}

VekPanel::~VekPanel()
{
    // The children, the viewport among them, are deleted here.
    deleteAllChildren();
}

VekModuleContainer* VekPanel::getContainer() const
{
    return editor != nullptr ? editor->getContainer() : nullptr;
}

void VekPanel::setViewport (VekViewport* newViewport, bool fillsPanel)
{
    if (viewport != nullptr)
    {
        removeChildComponent (viewport);
        delete viewport;
    }
    viewport = newViewport;
    viewportFillsPanel = fillsPanel;
    if (viewport != nullptr)
        addAndMakeVisible (viewport);
}

void VekPanel::paint (juce::Graphics& g)
{
    g.setColour (getPreferredBackgroundColour());
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
}

void VekPanel::paintOverChildren (juce::Graphics& g)
{
    if (icon == nullptr)
        return;
    // The icon is scaled to 9% and set 6 pixels in; the separator at x = 33 sits to its right.
    icon->draw (g, 1.0f, juce::AffineTransform::scale (0.09f).translated (6.0f, 6.0f));
    g.setColour (getLookAndFeel().findColour (juce::AlertWindow::textColourId).darker (0.2f));
    g.drawLine (33.0f, 7.0f, 33.0f, (float) getHeight() - 7.0f, 1.0f);
}

void VekPanel::resized()
{
    if (viewport == nullptr)
        return;
    if (viewportFillsPanel)
    {
        viewport->setBounds (getLocalBounds().reduced (6));
        return;
    }
    auto* viewed = viewport->getViewedComponent();
    if (viewed == nullptr)
        return;
    // The content size is clamped to the panel less 6 and centred. A 300×100 view in a 200×150
    // panel gets 194×100 at (3, 25).
    const int w = juce::jmin (viewed->getWidth(), getWidth() - 6), h = juce::jmin (viewed->getHeight(), getHeight() - 6);
    viewport->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}
