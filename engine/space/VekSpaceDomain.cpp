/*
 * Builds the domains for choosing a space and a cell labelling. Each VekSpaceValue generates its
 * own VekSpace from its Layout in its constructor, so every space of the domain is built once,
 * when the domain is made. VekSpaceDomain adds five named spaces, then one generated space per
 * kept interval pair, numbers the values and makes the first one the default. VekCellLabelDomain
 * adds one value per ordered pair of different label types.
 */
#include "VekSpaceDomain.h"
#include "base/VekUtilities.h"

VekSpaceValue::VekSpaceValue (VekDomain* owner, const std::wstring& shortName, const std::wstring& longName,
                              const std::wstring& tip, const Layout& l)
    : VekValue (owner, 0, 0.0f, 0.0, shortName, longName, tip), layout (l), space (std::make_unique<VekSpace>())
{
    // The matrix gets cells 3 smaller than the layout on each axis, so the Octaves layout of 58 by
    // 48 asks for 55 by 45.
    space->generate2DMatrix (layout.firstNote, layout.lastNote, layout.horizontalStep, layout.verticalStep,
                             layout.maxColumns, layout.maxRows, layout.cellWidth - 3, layout.cellHeight - 3, layout.cellType);
}

VekSpaceDomain::VekSpaceDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // The largest int value, passed as maxColumns and maxRows so that the two named lattices set
    // no count of their own.
    const int unlimited = 2147483647;
    addValue (new VekSpaceValue (this, L"Octaves", L"Octaves  [1:12]", L"A grid with one octave per row", { 12, 118, 1, 12, 12, 12, 58, 48, CellTypeRectangle }));
    addValue (new VekSpaceValue (this, L"2 x Oct", L"Double octaves [1:24]", L"A grid with two octaves per row", { 12, 118, 1, 24, 24, 12, 28, 84, CellTypeRectangle }));
    addValue (new VekSpaceValue (this, L"3 x Oct", L"Triple octaves [1:36]", L"A grid with three octaves per row", { 12, 118, 1, 36, 36, 12, 20, 140, CellTypeRectangle }));
    addValue (new VekSpaceValue (this, L"LH", L"Longuet-Higgins [4:7]",
                                 L"A 2-D space where notes increase by 4 semitones on the horizontal axis  and by 7 semitones on the vertical axis, as described by Longuet-Higgins.",
                                 { 21, 108, 4, 7, unlimited, unlimited, 30, 30, CellTypeRectangle }));
    addValue (new VekSpaceValue (this, L"Balzano", L"Balzano [4:3]",
                                 L"A 2-D space where notes increase by 4 semitones on the horizontal axis  and by 3 semitones on the vertical axis, as desribed by Balzano.",
                                 { 21, 108, 4, 3, unlimited, unlimited, 30, 30, CellTypeRectangle }));

    // Every lattice of two intervals a < b without a common divisor.
    std::vector<int> divisors;
    // Values are added in loop order, a first and then b, so [1:2] follows the named spaces. A
    // pair is kept only when findCommonDivisors leaves fewer than two entries.
    for (int a = 1; a <= 11; ++a)
        for (int b = a + 1; b <= 12; ++b)
        {
            findCommonDivisors (a, b, divisors);
            if (divisors.size() >= 2)
                continue;
            const auto shortName = L"[" + std::to_wstring (a) + L":" + std::to_wstring (b) + L"]";
            const auto longName = VekSpace::getIntervalLabel (a) + L"-" + VekSpace::getIntervalLabel (b) + L" " + shortName;
            const auto toolTip = L"A 2-D space where notes increase by " + std::to_wstring (a) + L" semitones on the horizontal axis  and by "
                               + std::to_wstring (b) + L" semitones on the vertical axis.";
            // The first note is 45 when a + b is below 5 and 9 otherwise. So [1:2] and [1:3] start
            // at 45, while [2:3] and every later pair start at 9.
            addValue (new VekSpaceValue (this, shortName, longName, toolTip, { a + b < 5 ? 45 : 9, 108, a, b, 25, 25, 30, 30, CellTypeRectangle }));
        }

    numberValues();
    // Octaves was added first, so it is the default space.
    setDefault (values.front());
}

std::wstring VekSpaceDomain::getToolTip() const
{
    return L"The space is the view above the piano keyboard. In an ideal space, notes that sound well together also are "
           L"near eachother in terms of their geometrical or 'city-block' distance.";
}

std::wstring vekShortCellLabel (int type)
{
    static const wchar_t* const labels[4] = { L"Nte", L"Mid", L"Deg", L"Pc" };
    // A type outside 0..3 gives a question mark instead of reading past the table.
    return type >= 0 && type < 4 ? labels[type] : L"?";
}

std::wstring vekLongCellLabel (int type)
{
    static const wchar_t* const labels[4] = { L"Note name", L"Midi note#", L"Scale degree", L"Pitch class" };
    return type >= 0 && type < 4 ? labels[type] : L"?";
}

// Each short label has at most three characters, so the joined short name has at most seven and
// the cut to eight never shortens it.
VekCellLabelValue::VekCellLabelValue (VekDomain* owner, VekCellLabelType main, VekCellLabelType sub)
    : VekValue (owner, 0, 0.0f, 0.0,
                (vekShortCellLabel (main) + L"/" + vekShortCellLabel (sub)).substr (0, 8),
                vekLongCellLabel (main) + L"/" + vekLongCellLabel (sub),
                L"Displays cell label having a " + vekLongCellLabel (main) + L" with a " + vekLongCellLabel (sub) + L" subscript"),
      mainType (main), subType (sub)
{
}

VekCellLabelDomain::VekCellLabelDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // This makes twelve values, with the main type in the outer loop and the sub type in the inner
    // one: Nte/Mid, Nte/Deg, Nte/Pc, Mid/Nte and so on.
    for (int m = 0; m < 4; ++m)
        for (int s = 0; s < 4; ++s)
            if (m != s)
                addValue (new VekCellLabelValue (this, (VekCellLabelType) m, (VekCellLabelType) s));
    numberValues();
    // Nte/Mid is the short name built for main LabelNoteName with sub LabelMidiNote.
    setDefault (getByDisplayValue (L"Nte/Mid"));
}
