#pragma once
// One named setting of a module. Every read and write takes the parameter's lock (its domain's
// lock); every change is announced with a posted message, never a direct call.
//
// Threads: values are read and set from any thread (the host's parameter calls, the audio
// thread's reads, the editor, state restores), each call holding the lock only for itself; a
// caller that reads several things at once takes getLock() around them. The signal* calls post
// and return (any thread, the audio thread included: posting does not allocate). Names, prefix,
// suffix and the mouse-wheel focus are set on the message thread while the tree is built or by
// the editor. messageSinkCallback runs on the message thread.

#include "VekDomain.h"

class VekParameterSet;

class VekParameter : public VekMessageSource, public VekMessageSink
{
public:
    ~VekParameter() override = default;

    virtual int getId() const = 0;
    /** Any thread. A value outside the domain is refused (ValidationFailed, nothing changes). */
    virtual void setValue (VekValue* value, int context, bool force, bool notify) = 0;
    /** Any thread: a host value (discrete domains) or a number (continuous domains). */
    virtual void setValue (float value, int context, bool force, bool notify) = 0;
    /** Any thread, under the lock; the value object lives as long as its domain. */
    virtual VekValue* getValue() const = 0;
    virtual int getValueIndex() const = 0;
    virtual float getFloatValue() const = 0;
    virtual VekDomain* getDomain() const = 0;
    virtual std::wstring getName() const = 0;
    virtual void setName (const std::wstring& name) = 0;
    virtual std::wstring getLongName() const = 0;
    virtual std::wstring getHostName() const = 0;
    virtual std::wstring getToolTip() const = 0;
    virtual bool getIsEnabled() const = 0;
    virtual void setEnabled (bool enabled, bool notify) = 0;
    /** Any thread (hosts save and restore state from their own threads). */
    virtual juce::XmlElement* getXml() const = 0;
    virtual void setFromXml (const juce::XmlElement* element, bool force, bool notify) = 0;
    virtual VekParameterSet* getParameterSet() const = 0;
    virtual juce::CriticalSection& getLock() const = 0;
    virtual int getHostId() const = 0;
    virtual bool getHasMouseWheelFocus() const = 0;
    virtual void setHasMouseWheelFocus (bool focus) = 0;
    virtual VekParameter* getModulationParameter() const = 0;
    virtual void setModulationParameter (VekParameter* parameter) = 0;
    virtual void signal (int context) = 0;
    virtual void signalValueChanged (int context) = 0;
    virtual void signalDomainChanged (int context) = 0;
    virtual void signalDomainDisplayValuesChanged (int context) = 0;
    virtual void signalMouseWheelFocusChanged (int context) = 0;
    virtual void signalValidationFailed (int context) = 0;
    virtual void signalStateChanged (int context) = 0;
    virtual void signalGestureChanged (int context) = 0;
    virtual std::wstring getPrefix() const = 0;
    virtual void setPrefix (const std::wstring& text) = 0;
    virtual std::wstring getSuffix() const = 0;
    virtual void setSuffix (const std::wstring& text) = 0;
    virtual void refresh() = 0;
    virtual bool getGestureActive() const = 0;
    virtual void setGestureActive (bool active) = 0;

    /** The pointer that messages about this parameter carry as their source. */
    void* asSource() { return static_cast<VekParameter*> (this); }
    static VekParameter* fromSource (void* source) { return static_cast<VekParameter*> (source); }

    /** Builds a notification context: the origin of the change (FromParameter if none) and the reason. */
    static int notificationContext (int context, VekReason reason);
};

/** A parameter that owns its value. */
class VekRealParameter : public VekParameter
{
public:
    VekRealParameter (VekParameterSet* set, int id, int hostId, VekDomain* domain, bool ownsDomain,
                      const std::wstring& name = {}, const std::wstring& longName = {}, const std::wstring& toolTip = {});
    ~VekRealParameter() override;

    int getId() const override { return id; }
    void setValue (VekValue* value, int context, bool force, bool notify) override;
    void setValue (float value, int context, bool force, bool notify) override;
    VekValue* getValue() const override;
    int getValueIndex() const override;
    float getFloatValue() const override;
    VekDomain* getDomain() const override { return domain; }
    std::wstring getName() const override;
    void setName (const std::wstring& text) override { ownTexts().name = text; }
    std::wstring getLongName() const override;
    std::wstring getHostName() const override;
    std::wstring getToolTip() const override;
    bool getIsEnabled() const override { return isEnabled; }
    void setEnabled (bool enabled, bool notify) override;
    juce::XmlElement* getXml() const override;
    void setFromXml (const juce::XmlElement* element, bool force, bool notify) override;
    VekParameterSet* getParameterSet() const override { return parameterSet; }
    juce::CriticalSection& getLock() const override { return domain->getLock(); }
    int getHostId() const override { return hostId; }
    bool getHasMouseWheelFocus() const override { return hasMouseWheelFocus; }
    void setHasMouseWheelFocus (bool focus) override;
    VekParameter* getModulationParameter() const override { return modulationParameter; }
    void setModulationParameter (VekParameter* p) override { modulationParameter = p; }
    void signal (int context) override;
    void signalValueChanged (int context) override;
    void signalDomainChanged (int context) override;
    void signalDomainDisplayValuesChanged (int context) override;
    void signalMouseWheelFocusChanged (int context) override;
    void signalValidationFailed (int context) override;
    void signalStateChanged (int context) override;
    void signalGestureChanged (int context) override;
    std::wstring getPrefix() const override { return texts != nullptr ? texts->prefix : std::wstring(); }
    void setPrefix (const std::wstring& text) override { ownTexts().prefix = text; }
    std::wstring getSuffix() const override { return texts != nullptr ? texts->suffix : std::wstring(); }
    void setSuffix (const std::wstring& text) override { ownTexts().suffix = text; }
    void refresh() override;
    bool getGestureActive() const override { return gestureActive; }
    void setGestureActive (bool active) override;
    void messageSinkCallback (void* source, int context, int timeStamp) override;

private:
    void reserveDisplayText();
    bool isDiscrete() const { return domain->getValueIsIndex() || domain->getValueIsDisplayValue(); }
    VekValue* valueAt (int index) const;
    void reselectAfterDomainChange (int context);

    int id;
    VekDomain* domain;
    int valueIndex = 0;
    float floatValue = 0.0f;
    // Most parameters take their texts from their domain: the few own texts are kept apart, so
    // that the thousands of parameters of 128 programs do not each carry five empty strings.
    struct Texts
    {
        std::wstring name, longName, toolTip, prefix, suffix;
    };
    std::unique_ptr<Texts> texts;
    Texts& ownTexts();
    bool isEnabled = true;
    VekParameterSet* parameterSet;
    std::wstring displayText;
    bool hasMouseWheelFocus = false;
    int hostId;
    VekParameter* modulationParameter = nullptr;
    bool gestureActive = false;
    bool ownsDomain;
    // The value object last stored: lets a re-filtered domain keep the very value it held
    // instead of a namesake with the same short label.
    VekValue* heldValue = nullptr;
};
