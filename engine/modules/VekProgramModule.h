#pragma once
// Module 1000: the program selector and the program names. Program switching from the host
// happens at once on the caller's thread; any other switch is applied when the selector's
// change message reaches the message thread. Both take the processor's callback lock.

#include "VekModule.h"
#include "params/VekProgramDomainSet.h"

class VekProgramModule : public VekModule
{
public:
    static constexpr int moduleId = 1000;

    explicit VekProgramModule (VekModuleContainer* container);

    void initialize() override;
    int getCurrentProgramIndex() const override;
    juce::XmlElement* getExtendedXml (bool programOnly, int programIndex) override;
    void setFromExtendedXml (const juce::XmlElement* element, bool programOnly, int programIndex, bool notify) override;
    void refreshDomains() override;
    juce::String getProgramName (int programIndex) override;
    void handleMessage (void* source, int context, int timeStamp) override;

    virtual VekProgramDomainSet* getProgramDomainSet() const { return programDomainSet; }
    virtual VekParameter* getProgramParameter() const;
    virtual VekValue* getCurrentProgramValue() const;
    /** Out-of-range indexes are ignored. */
    virtual void setCurrentProgramValue (int programIndex, int context);
    virtual int getNumPrograms() const;
    /** Renames a program under the program parameter's lock (the host reads names from its own
        threads); from says who asked, for the listeners. */
    virtual void changeProgramName (int programIndex, const juce::String& name, VekFrom from = FromHost);

private:
    VekValue* programValue (int programIndex) const;
    void switchTreeTo (int programIndex);

    VekProgramDomainSet* programDomainSet = nullptr;
};
