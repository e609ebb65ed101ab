#pragma once
// The editor base: a fixed logical layout that a corner drag zooms through JUCE's global scale
// factor (process-wide, as JUCE's desktop scale is), the zoom kept in the root module's
// "editorScaleFactor" property, and the mouse wheel stepping the parameter that holds the wheel
// focus anywhere in the editor.
//
// Threads: message thread only.

#include "base/VekMessage.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>

class VekFilter;
class VekModuleContainer;

class VekConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void resizeStart() override;
    void resizeEnd() override;
    void setOnResizeStart (std::function<void()> f) { onResizeStart = std::move (f); }
    void setOnResizeEnd (std::function<void()> f) { onResizeEnd = std::move (f); }

private:
    std::function<void()> onResizeStart, onResizeEnd;
};

class VekEditor : public juce::AudioProcessorEditor,
                  public VekMessageSink
{
public:
    explicit VekEditor (VekFilter& filter);
    ~VekEditor() override;

    /** The zoom range a stored or dragged factor is held to. */
    static constexpr float minimumZoom = 0.25f, maximumZoom = 4.0f;

    VekFilter* getFilter() const { return filter; }
    VekModuleContainer* getContainer() const;
    void messageSinkCallback (void*, int, int) override {}

    void layout();
    /** Computes the logical size (and, unless only computing, places the panels). */
    virtual void layout (bool computeOnly, int& width, int& height) = 0;
    juce::Rectangle<int> getPreferredWindowSize();
    juce::ResizableCornerComponent* getResizableCorner() const;
    void resetSize();
    /** The global scale factor this editor last applied. */
    float getZoom() const { return scaleFactor; }

    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

protected:
    /** Applies the zoom: from the stored factor at first, from the editor's size after a drag
        (and stores it then), from the process's factor when another editor changed it. */
    void rescale (bool afterOwnDrag);

private:
    static float sanitisedZoom (double factor);

    VekFilter* filter;
    float scaleFactor = 0.0f;
    bool isResizing = false;
    VekConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekEditor)
};
