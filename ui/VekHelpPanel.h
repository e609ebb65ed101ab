#pragma once
// The help pages: one large SVG page at a time (about, then the help pages), link buttons that
// switch pages or open the product's web pages, and an expand button. The editor owns it and
// shows it in a dialog on the help module's commands.
//
// Threads: message thread only.

#include "VekPanel.h"
#include "VekWidgets.h"
#include "modules/VekHelpView.h"
#include <vector>

class VekHelpModule;

/** Where the product's web pages live (a reserved example domain until the site exists). */
extern const char* const vekProductHomeUrl;

class VekHelpPanel : public VekPanel, public juce::Button::Listener, public VekHelpView
{
public:
    VekHelpPanel (VekEditor* editor, const std::wstring& title, int preferredWidth, int preferredHeight);
    ~VekHelpPanel() override;

    virtual void setPageKeys (const std::vector<juce::String>& keys) { pageKeys = keys; }
    virtual void setProductBaseUrl (const juce::String& url) { productBaseUrl = url; }
    /** "v" and major and minor as two digits each: 2.9 is "v0209". */
    virtual void setProductVersion (int major, int minor, const juce::String& revision);
    virtual juce::String getProductBaseUrl() const { return productBaseUrl; }
    virtual void setCurrentPage (int page) { setCurrentPage (page, true); }
    /** remember false: shown without storing it (the editor's first page, so that merely
        opening the editor leaves the processor's state as it was). */
    void setCurrentPage (int page, bool remember);
    virtual int getCurrentPage() const { return currentPage; }
    virtual void setIsExpanded (bool expanded);
    virtual bool getIsExpanded() const { return isExpanded; }
    void showAboutDialog() override;
    void showHelp() override;
    void showProductPage (const juce::String& page, bool withVersion) override;
    bool getIsExpandable() const override { return isExpandable; }
    void setIsExpandable (bool expandable) override;
    void showInDialog() override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}
    virtual void removeLinkButtons();
    virtual void addLinkButton (int x, int y, int width, int height, int page, const juce::String& text);
    virtual void addLinkButton (int x, int y, int width, int height, const juce::String& address, const juce::String& text);
    VekHelpModule* getHelpModule() const;
    virtual juce::String getProductPageUrl (const juce::String& page, bool withVersion) const;

    int getPreferredWidth() override;
    int getPreferredHeight() override { return 470; }
    void paintOverChildren (juce::Graphics& g) override;
    void messageSinkCallback (void*, int, int) override {}

    /** The link buttons now shown, with the page each selects (-1 for a web address). */
    const std::vector<juce::TextButton*>& getLinkButtons() const { return linkButtons; }
    const std::vector<int>& getLinkPages() const { return linkPages; }
    const std::vector<juce::String>& getLinkUrls() const { return linkUrls; }
    juce::DialogWindow* getDialog() const { return dialog.getComponent(); }

private:
    void updateBackground();

    std::vector<juce::String> pageKeys;
    std::vector<juce::TextButton*> linkButtons;
    std::vector<int> linkPages;
    std::vector<juce::String> linkUrls;
    std::shared_ptr<juce::Drawable> expandDrawable, collapseDrawable;
    VekDrawableButton* expandButton = nullptr;
    int currentPage = 0;
    juce::String productBaseUrl;
    bool isExpandable = true;
    juce::String productVersion;
    bool isExpanded = false;
    juce::Component::SafePointer<juce::DialogWindow> dialog;
};
