#pragma once
// The base of the views: a component with a preferred size, a link to the editor and a message
// sink whose messages go to handleMessage. A view owns its child components.
//
// Threads: message thread only.

#include "base/VekMessage.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

class VekEditor;
class VekModuleContainer;

class VekViewBase : public juce::SettableTooltipClient, public VekMessageSource, public VekMessageSink
{
public:
    VekViewBase (VekEditor* editor, const std::wstring& name, int preferredWidth, int preferredHeight);
    ~VekViewBase() override = default;

    virtual int getPreferredHeight() const { return preferredHeight; }
    virtual int getPreferredWidth() const { return preferredWidth; }
    virtual void setPreferredWidth (int w) { preferredWidth = w; }
    virtual void setPreferredHeight (int h) { preferredHeight = h; }
    virtual VekEditor* getEditor() const { return editor; }
    virtual VekModuleContainer* getContainer() const;
    void messageSinkCallback (void* source, int context, int timeStamp) override { handleMessage (source, context, timeStamp); }
    virtual void handleMessage (void*, int, int) {}
    const std::wstring& getViewName() const { return name; }

private:
    VekEditor* editor;
    std::wstring name;
    int preferredWidth, preferredHeight;
};

class VekView : public VekViewBase, public juce::Component
{
public:
    using VekViewBase::VekViewBase;
    ~VekView() override { deleteAllChildren(); }
};
