#pragma once
// The base of the four parameter controls: it holds the parameter it shows (and the parameter's
// modulation source), follows their messages, and sends every user edit back to the parameter
// stamped as coming from the editor, so the host hears of it like any other change.
//
// Threads: message thread only. Every read of the parameter, its domain or its modulation
// parameter holds that parameter's lock (the audio thread takes it too), and only for as long
// as it takes to copy what is read: nothing is drawn or laid out under it.

#include "VekPanel.h"
#include "VekWidgets.h"
#include "params/VekParameter.h"

/** Where a control's caption goes: 2 = left of it; 1 or 4 = below it. */
using VekLabelPlacement = int;

class VekParamControl : public VekPanel
{
public:
    explicit VekParamControl (VekEditor* editor);
    ~VekParamControl() override;

    virtual VekParameter* getParameter() const { return parameter; }
    /** Rebuilds the control from the parameter's domain; keepSelection reselects the shown item. */
    virtual void parameterDomainChange (bool keepSelection) = 0;
    /** Shows the parameter's current value (and whether it is enabled). */
    virtual void parameterValueChange() = 0;
    virtual void mouseWheelFocusChange() {}
    virtual void setLabelPlacement (VekLabelPlacement p) { labelPlacement = p; }
    virtual VekLabelPlacement getLabelPlacement() const { return labelPlacement; }
    virtual void parameterChange() {}
    /** Shows another parameter (or none); the domain is rebuilt only when it is another object. */
    virtual void setParameter (VekParameter* newParameter);

    void messageSinkCallback (void* source, int context, int timeStamp) override;

    /** The control's size from its own layout, which it applies unless only computing. */
    virtual void calcSize (int& width, int& height, bool computeOnly) = 0;
    int getPreferredWidth() override;
    int getPreferredHeight() override;
    void resized() override;

    /** Whether the parameter's modulation source is set (then the control cannot be edited). */
    bool isModulated() const;

protected:
    VekParameter* getModulationParameter() const { return modulationParameter; }
    /** A user edit: sets the value as the editor and shows the result at once. */
    void edit (VekValue* value);
    /** The value at this position of the domain, or null (with the control's debug line) when the
        position no longer exists: a stale item after the domain changed. */
    VekValue* valueAtIndex (int index, const char* controlName) const;
    /** The mouse-wheel button: makes the parameter the one the wheel steps. */
    void applyWheelButton (juce::Button& wheelButton);
    void showWheelFocus (juce::Button& wheelButton);
    /** Offers the modulation sources in a menu at the button (asynchronously) and sets the one
        chosen; then calls updateModulationButton on the control. */
    void chooseModulationSource (juce::Component& button, std::function<void()> afterChoice);

    /** One of the image buttons at the side of a control, read from the base archive. */
    static VekDrawableButton* makeSideButton (const char* name, const char* imageFile, const juce::String& toolTip, bool toggles);

private:
    VekParameter* parameter = nullptr;
    VekParameter* modulationParameter = nullptr;
    VekLabelPlacement labelPlacement = 4;
    juce::WeakReference<VekParamControl>::Master masterReference;
    friend class juce::WeakReference<VekParamControl>;
};
