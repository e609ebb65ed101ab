#pragma once
// Module 9000: turns the help commands (about, help, product home, manual, updates) into what
// the help pages show. It knows the pages only through VekHelpView, which the editor's help
// panel implements and hands over while the editor is open.
//
// Threads: message thread only (commands arrive as messages).

#include "VekModule.h"
#include "VekHelpView.h"

class VekHelpModule : public VekModule
{
public:
    static constexpr int moduleId = 9000;

    explicit VekHelpModule (VekModuleContainer* container);

    void initialize() override;
    void handleMessage (void* source, int context, int timeStamp) override;

    virtual VekHelpView* getHelpPanel() const { return helpPanel; }
    virtual void setHelpPanel (VekHelpView* panel) { helpPanel = panel; }
    virtual bool getShowHelpAsModalDialog() const { return showHelpAsModalDialog; }
    virtual void setShowHelpAsModalDialog (bool b) { showHelpAsModalDialog = b; }
    virtual bool getShowProductManualLink() const { return showProductManualLink; }
    virtual void setShowProductManualLink (bool b) { showProductManualLink = b; }

private:
    void showModally();

    VekHelpView* helpPanel = nullptr;
    bool showHelpAsModalDialog = false;
    bool showProductManualLink = false;
};
