/*
 * Stores a view's editor link, name and preferred size, and finds the container through the
 * editor.
 */
#include "VekView.h"
#include "ui/VekEditor.h"

VekViewBase::VekViewBase (VekEditor* e, const std::wstring& n, int w, int h)
    : editor (e), name (n), preferredWidth (w), preferredHeight (h) {}

VekModuleContainer* VekViewBase::getContainer() const
{
    // A view with no editor gets a null container instead of a dereference.
    return editor != nullptr ? editor->getContainer() : nullptr;
}
