/*
 * Declares a parameter that forwards almost every call to an inner parameter it points at, so
 * callers keep one object while the target changes. Values, names, domain, lock, XML and signals
 * all go to the current inner parameter. The owning set and the mouse-wheel focus flag stay with
 * the link. Messages from the inner parameter come back out through the link by way of
 * messageSinkCallback.
 */
#pragma once
// Stands for a parameter of the current program. The host and the editor hold link parameters,
// and a program change only re-targets them (setInner); nothing else needs re-binding.

#include "VekParameter.h"

class VekLinkParameterSet;

class VekLinkParameter : public VekParameter
{
public:
    // The inner parameter must be non-null and must still exist when the link is destroyed: the
    // constructor adds the link as its sink and the destructor removes it.
    VekLinkParameter (VekLinkParameterSet* set, VekParameter* inner);
    ~VekLinkParameter() override;

    // Each forwarder reads inner at call time, so after setInner the same link reports and changes
    // the new target's state.
    int getId() const override { return inner->getId(); }
    void setValue (VekValue* v, int c, bool f, bool n) override { inner->setValue (v, c, f, n); }
    void setValue (float v, int c, bool f, bool n) override { inner->setValue (v, c, f, n); }
    VekValue* getValue() const override { return inner->getValue(); }
    int getValueIndex() const override { return inner->getValueIndex(); }
    float getFloatValue() const override { return inner->getFloatValue(); }
    VekDomain* getDomain() const override { return inner->getDomain(); }
    std::wstring getName() const override { return inner->getName(); }
    void setName (const std::wstring& t) override { inner->setName (t); }
    std::wstring getLongName() const override { return inner->getLongName(); }
    std::wstring getHostName() const override { return inner->getHostName(); }
    std::wstring getToolTip() const override { return inner->getToolTip(); }
    bool getIsEnabled() const override { return inner->getIsEnabled(); }
    void setEnabled (bool e, bool n) override { inner->setEnabled (e, n); }
    juce::XmlElement* getXml() const override { return inner->getXml(); }
    void setFromXml (const juce::XmlElement* e, bool f, bool n) override { inner->setFromXml (e, f, n); }
    VekParameterSet* getParameterSet() const override;
    // This is the current inner parameter's lock. A lock taken through the link before setInner
    // guards the old target, not the new one.
    juce::CriticalSection& getLock() const override { return inner->getLock(); }
    int getHostId() const override { return inner->getHostId(); }
    // The flag is kept on the link itself, so two links over one inner parameter can differ in
    // focus.
    bool getHasMouseWheelFocus() const override { return hasMouseWheelFocus; }
    void setHasMouseWheelFocus (bool focus) override;
    VekParameter* getModulationParameter() const override { return inner->getModulationParameter(); }
    void setModulationParameter (VekParameter* p) override { inner->setModulationParameter (p); }
    void signal (int c) override { inner->signal (c); }
    void signalValueChanged (int c) override { inner->signalValueChanged (c); }
    void signalDomainChanged (int c) override { inner->signalDomainChanged (c); }
    void signalDomainDisplayValuesChanged (int c) override { inner->signalDomainDisplayValuesChanged (c); }
    void signalMouseWheelFocusChanged (int c) override { inner->signalMouseWheelFocusChanged (c); }
    void signalValidationFailed (int c) override { inner->signalValidationFailed (c); }
    void signalStateChanged (int c) override { inner->signalStateChanged (c); }
    void signalGestureChanged (int c) override { inner->signalGestureChanged (c); }
    std::wstring getPrefix() const override { return inner->getPrefix(); }
    void setPrefix (const std::wstring& t) override { inner->setPrefix (t); }
    std::wstring getSuffix() const override { return inner->getSuffix(); }
    void setSuffix (const std::wstring& t) override { inner->setSuffix (t); }
    void refresh() override { inner->refresh(); }
    bool getGestureActive() const override { return inner->getGestureActive(); }
    void setGestureActive (bool a) override { inner->setGestureActive (a); }
    void messageSinkCallback (void* source, int context, int timeStamp) override;

    // A null target is ignored, and the link stays on its old one.
    virtual void setInner (VekParameter* newInner);
    virtual VekParameter* getInner() const { return inner; }

private:
    VekLinkParameterSet* parameterSet;
    bool hasMouseWheelFocus = false;
    // Swapped only by setInner, while both the old and the new parameter's locks are held.
    VekParameter* inner;
};
