// The standalone application's main window (menu bar and the complete editor) and the help
// pages as their dialog shows them, compared with reviewed reference pictures.
#include "OpenApp.h"
#include "ui/PictureCompare.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekHelpPanel.h"

// The window content starts 20 pixels down, the menu bar height, and the editor inside it must be
// exactly 1001 pixels wide. Both are checked before the picture so that a layout change fails on a
// number rather than only on a differing image.
TEST (Pictures, TheMainWindow)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    auto& window = *app.window;
    auto* editor = app.filter().getActiveEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1001) << "the complete editor, all seven panels and the progression strip";
    EXPECT_EQ (window.getContentComponent()->getY(), 20) << "under the menu bar";
    EXPECT_TRUE (matchesReference (snapshotOf (window), "main-window"));
}

TEST (Pictures, TheHelpPagesInTheirDialog)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    auto* editor = dynamic_cast<VekHarmoviaEditor*> (app.filter().getActiveEditor());
    ASSERT_NE (editor, nullptr);
    // Both cases open the one dialog that the editor's help panel owns. About shows it on page 0
    // and Help shows it on page 1.
    struct Case { int item; const char* picture; };
    for (const auto& c : { Case { VekAppWindow::AboutItem, "help-dialog-about" }, Case { VekAppWindow::HelpItem, "help-dialog-help" } })
    {
        // The 2 is the top-level menu index of Help.
        app.window->menuItemSelected (c.item, 2);
        deliverMessages();
        auto* dialog = editor->getHelpPanel()->getDialog();
        ASSERT_NE (dialog, nullptr);
        // The picture name is streamed so that a failure says which page differed.
        EXPECT_TRUE (matchesReference (snapshotOf (*dialog->getContentComponent()), c.picture)) << c.picture;
    }
}
