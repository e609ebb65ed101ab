#pragma once
// The base of every panel and parameter control: a preferred size the editor's layout asks for,
// an optional icon with a separator line at its left, a viewport that may fill it, and a message
// sink for the modules it watches. A panel owns its child components.
//
// Threads: message thread only.

#include "base/VekMessage.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

class VekEditor;
class VekModuleContainer;

/** A viewport that paints its area dark grey and leaves the mouse wheel to its parent. */
class VekViewport : public juce::Viewport
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};

class VekPanel : public juce::Component,
                 public juce::SettableTooltipClient,
                 public VekMessageSource,
                 public VekMessageSink
{
public:
    VekPanel (VekEditor* editor, const std::wstring& title, std::shared_ptr<juce::Drawable> icon,
              int preferredWidth, int preferredHeight, bool isCrLf = false);
    ~VekPanel() override;

    virtual int getPreferredHeight() { return preferredHeight; }
    virtual int getPreferredWidth() { return preferredWidth; }
    virtual void setPreferredWidth (int w) { preferredWidth = w; }
    virtual void setPreferredHeight (int h) { preferredHeight = h; }
    virtual void setPreferredBackgroundColour (juce::Colour c) { preferredBackgroundColour = c; }
    virtual juce::Colour getPreferredBackgroundColour() const { return preferredBackgroundColour; }
    virtual VekViewport* getViewport() const { return viewport; }
    virtual void setViewport (VekViewport* newViewport, bool fillsPanel);
    virtual int getPreferredSpacing() const { return 0; }
    virtual int getPreferredLeftMargin() const { return 0; }
    virtual void setIsCrLf (bool b) { isCrLf = b; }
    virtual bool getIsCrLf() const { return isCrLf; }
    virtual void setIcon (std::shared_ptr<juce::Drawable> d) { icon = std::move (d); }
    virtual std::shared_ptr<juce::Drawable> getIcon() const { return icon; }
    virtual VekEditor* getEditor() const { return editor; }
    virtual VekModuleContainer* getContainer() const;
    void messageSinkCallback (void* source, int context, int timeStamp) override { handleMessage (source, context, timeStamp); }
    virtual void handleMessage (void*, int, int) {}
    const std::wstring& getTitle() const { return title; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    std::shared_ptr<juce::Drawable> icon;
    int preferredWidth, preferredHeight;
    std::wstring title;
    juce::Colour preferredBackgroundColour;
    VekViewport* viewport = nullptr;
    bool viewportFillsPanel = false;
    VekEditor* editor;
    bool isCrLf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekPanel)
};

/** A panel that paints nothing: room in a row layout. */
class VekSpacer : public VekPanel
{
public:
    VekSpacer (int width, int height, bool endsRow) : VekPanel (nullptr, {}, {}, width, height, endsRow) {}
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override {}
};
