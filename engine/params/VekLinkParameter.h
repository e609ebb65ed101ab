/*
 * Forwards nearly every VekParameter call to a target parameter read from an atomic pointer, so
 * one link object can serve whichever program is current. Only the mouse-wheel focus flag and the
 * owning set stay on the link itself. Names, values, lock and signals all belong to the target.
 * setInner swaps the target and getInner reports it.
 */
#pragma once
// Stands for a parameter of the current program. The host and the editor hold link parameters,
// and a program change only re-targets them (setInner); nothing else needs re-binding.
// Hosts switch programs from any thread while the message thread reads through the link, so the
// target is an atomic pointer; every program's parameters live as long as the link does.

#include "VekParameter.h"
#include <atomic>

class VekLinkParameterSet;

class VekLinkParameter : public VekParameter
{
public:
    VekLinkParameter (VekLinkParameterSet* set, VekParameter* inner);
    ~VekLinkParameter() override;

    // Each forwarding call loads the target anew, so two calls in a row reach different programs'
    // parameters if the link is re-targeted between them.
    int getId() const override { return target()->getId(); }
    void setValue (VekValue* v, int c, bool f, bool n) override { target()->setValue (v, c, f, n); }
    void setValue (float v, int c, bool f, bool n) override { target()->setValue (v, c, f, n); }
    VekValue* getValue() const override { return target()->getValue(); }
    int getValueIndex() const override { return target()->getValueIndex(); }
    float getFloatValue() const override { return target()->getFloatValue(); }
    VekDomain* getDomain() const override { return target()->getDomain(); }
    std::wstring getName() const override { return target()->getName(); }
    void setName (const std::wstring& t) override { target()->setName (t); }
    std::wstring getLongName() const override { return target()->getLongName(); }
    std::wstring getHostName() const override { return target()->getHostName(); }
    std::wstring getToolTip() const override { return target()->getToolTip(); }
    bool getIsEnabled() const override { return target()->getIsEnabled(); }
    void setEnabled (bool e, bool n) override { target()->setEnabled (e, n); }
    juce::XmlElement* getXml() const override { return target()->getXml(); }
    void setFromXml (const juce::XmlElement* e, bool f, bool n) override { target()->setFromXml (e, f, n); }
    VekParameterSet* getParameterSet() const override;
    // Returns the lock of whichever parameter is the target at the moment of the call; the link
    // has no lock of its own.
    juce::CriticalSection& getLock() const override { return target()->getLock(); }
    int getHostId() const override { return target()->getHostId(); }
    // The focus flag is kept on the link rather than forwarded, so it is not carried to or from
    // another program when the target changes.
    bool getHasMouseWheelFocus() const override { return hasMouseWheelFocus; }
    void setHasMouseWheelFocus (bool focus) override;
    VekParameter* getModulationParameter() const override { return target()->getModulationParameter(); }
    void setModulationParameter (VekParameter* p) override { target()->setModulationParameter (p); }
    void signal (int c) override { target()->signal (c); }
    void signalValueChanged (int c) override { target()->signalValueChanged (c); }
    void signalDomainChanged (int c) override { target()->signalDomainChanged (c); }
    void signalDomainDisplayValuesChanged (int c) override { target()->signalDomainDisplayValuesChanged (c); }
    void signalMouseWheelFocusChanged (int c) override { target()->signalMouseWheelFocusChanged (c); }
    void signalValidationFailed (int c) override { target()->signalValidationFailed (c); }
    void signalStateChanged (int c) override { target()->signalStateChanged (c); }
    void signalGestureChanged (int c) override { target()->signalGestureChanged (c); }
    std::wstring getPrefix() const override { return target()->getPrefix(); }
    void setPrefix (const std::wstring& t) override { target()->setPrefix (t); }
    std::wstring getSuffix() const override { return target()->getSuffix(); }
    void setSuffix (const std::wstring& t) override { target()->setSuffix (t); }
    void refresh() override { target()->refresh(); }
    bool getGestureActive() const override { return target()->getGestureActive(); }
    void setGestureActive (bool a) override { target()->setGestureActive (a); }
    void messageSinkCallback (void* source, int context, int timeStamp) override;

    // VekLinkParameterSet::updateLinks calls this with the parameter at the same position in the
    // new program's set.
    virtual void setInner (VekParameter* newInner);
    virtual VekParameter* getInner() const { return target(); }

private:
    // The link set that created this link; VekLinkParameterSet passes itself here.
    VekLinkParameterSet* parameterSet;
    bool hasMouseWheelFocus = false;
    // Acquire load of the current target; every forwarding method goes through this.
    VekParameter* target() const { return inner.load (std::memory_order_acquire); }

    std::atomic<VekParameter*> inner;
};
