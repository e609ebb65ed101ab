/*
 * Implements the plug-in editor's sizing and its mouse-wheel control. The editor's own size is
 * always the preferred size computed by layout(true, ...); the zoom is carried by the desktop's
 * global scale factor instead. rescale picks that factor, sets it on the desktop and sets the
 * component back to the preferred size. A corner drag is bracketed by VekConstrainer's start and
 * end callbacks, which hold the aspect ratio during the drag and then turn the final width into a
 * stored zoom. The wheel steps the focused parameter through its domain's values.
 */
#include "VekEditor.h"
#include "plugin/VekFilter.h"
#include "modules/VekModuleContainer.h"
#include "modules/VekModule.h"
#include "params/VekParameter.h"
#include <cmath>

void VekConstrainer::resizeStart()
{
    juce::ComponentBoundsConstrainer::resizeStart();
    if (onResizeStart)
        onResizeStart();
}

void VekConstrainer::resizeEnd()
{
    juce::ComponentBoundsConstrainer::resizeEnd();
    if (onResizeEnd)
        onResizeEnd();
}

VekEditor::VekEditor (VekFilter& f) : juce::AudioProcessorEditor (f), filter (&f)
{
    // During a drag only the aspect ratio is held; the zoom is applied once, when the drag ends.
    constrainer.setOnResizeStart ([this]
    {
        isResizing = true;
        const auto preferred = getPreferredWindowSize();
        // The ratio comes from the preferred size: 800 by 600 gives 1.333. The jmax keeps a zero
        // height from dividing by zero.
        constrainer.setFixedAspectRatio ((double) preferred.getWidth() / juce::jmax (1, preferred.getHeight()));
    });
    constrainer.setOnResizeEnd ([this]
    {
        // 0 turns the fixed ratio off. isResizing must be cleared before rescale, which returns at
        // once while it is set.
        constrainer.setFixedAspectRatio (0.0);
        isResizing = false;
        rescale (true);
        layout();
        repaint();
    });
    setConstrainer (&constrainer);
    // The host cannot resize the editor; the second argument adds the corner resizer, which the
    // constrainer drives.
    setResizable (false, true);
}

VekEditor::~VekEditor()
{
    setConstrainer (nullptr);
}

VekModuleContainer* VekEditor::getContainer() const
{
    // filter may be null, so the container may be too.
    return filter != nullptr ? filter->getContainer() : nullptr;
}

void VekEditor::layout()
{
    int w = 0, h = 0;
    layout (false, w, h);
}

juce::Rectangle<int> VekEditor::getPreferredWindowSize()
{
    int w = 0, h = 0;
    layout (true, w, h);
    return { 0, 0, w, h };
}

juce::ResizableCornerComponent* VekEditor::getResizableCorner() const
{
    for (auto* child : getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return corner;
    return nullptr;
}

void VekEditor::resetSize()
{
    const auto preferred = getPreferredWindowSize();
    setSize (preferred.getWidth(), preferred.getHeight());
}

void VekEditor::resized()
{
    juce::AudioProcessorEditor::resized();
    rescale (false);
    layout();
    repaint();
}

// A stored factor comes from the host's state, which may be anything: not finite or not
// positive reads as 1, and every factor stays within the zoom range.
float VekEditor::sanitisedZoom (double factor)
{
    if (! std::isfinite (factor) || factor <= 0.0)
        return 1.0f;
    return juce::jlimit (minimumZoom, maximumZoom, (float) factor);
}

void VekEditor::rescale (bool afterOwnDrag)
{
    if (isResizing)
        return;
    // Guards against re-entry, since setSize below calls resized, which calls rescale again.
    const juce::ScopedValueSetter<bool> busy (isResizing, true);

    const auto preferred = getPreferredWindowSize();
    // Both sizes are at least 1, so the division below never divides by zero.
    const int wp = juce::jmax (1, preferred.getWidth()), hp = juce::jmax (1, preferred.getHeight());
    auto& desktop = juce::Desktop::getInstance();
    const float global = desktop.getGlobalScaleFactor();
    // At the preferred size with the desktop factor unchanged there is nothing to do; this also
    // ends the resized call that setSize causes.
    if (getWidth() == wp && getHeight() == hp && scaleFactor == global)
        return;

    auto* root = getContainer() != nullptr ? getContainer()->getRootModule() : nullptr;
    auto* properties = root != nullptr ? root->getGlobalProperties() : nullptr;
    // A factor of 0 means none has been chosen yet, so the first rescale reads the zoom stored in
    // the root module's global properties, or 1 when there are none.
    if (scaleFactor == 0.0f)
    {
        scaleFactor = sanitisedZoom (properties != nullptr ? properties->getDoubleValue ("editorScaleFactor", 1.0) : 1.0);
    }
    else if (afterOwnDrag)
    {
        // The dragged width in preferred-size units gives the new zoom: a 1200 wide window at
        // global 1.0 with preferred width 800 gives 1.5, clamped to the range. It is stored for
        // later openings.
        scaleFactor = sanitisedZoom ((double) getWidth() * global / wp);
        if (properties != nullptr)
            properties->setValue ("editorScaleFactor", (double) scaleFactor);
    }
    else
    {
        scaleFactor = sanitisedZoom (global); // another editor of the process zoomed: follow it
    }

    desktop.setGlobalScaleFactor (scaleFactor);
    // The component goes back to the preferred size and appears larger through the global factor.
    // Its limits allow a quarter to ten times that size.
    setSize (wp, hp);
    constrainer.setSizeLimits (wp / 4, hp / 4, wp * 10, hp * 10);
}

void VekEditor::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    auto* parameter = filter != nullptr ? filter->getMouseWheelFocus() : nullptr;
    // A deltaY of 0, as in a horizontal-only scroll, changes nothing.
    if (parameter == nullptr || wheel.deltaY == 0.0f)
        return;
    auto* domain = parameter->getDomain();
    if (domain == nullptr)
        return;

    VekValue* next = nullptr;
    {
        // The values and the current value are read under the parameter's lock; setValue runs only
        // after the lock is released.
        const juce::ScopedLock sl (parameter->getLock());
        const auto& values = domain->getValues();
        if (values.empty())
            return;
        int step = 1;
        // Rotary controls with more than 24 values move about a 25th of the list per notch, so 200
        // values step by 8.
        if (domain->getControlType() == ControlRotary && values.size() > 24)
            step = (int) values.size() / 25;
        auto* current = parameter->getValue();
        if (wheel.deltaY > 0.0f)
        {
            next = current != nullptr ? domain->getSuccessor (current, step) : nullptr;
            // Past either end, or with no current value, going up wraps to the first value and
            // going down wraps to the last.
            if (next == nullptr)
                next = values.front();
        }
        else
        {
            next = current != nullptr ? domain->getPredecessor (current, step) : nullptr;
            if (next == nullptr)
                next = values.back();
        }
    }
    parameter->setValue (next, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
}
