/*
 * Declares the values and domains behind the space and label parameters. A VekSpaceValue keeps its
 * Layout and owns the VekSpace made from it, VekSpaceDomain hands values out by position, and a
 * VekCellLabelValue records the two label types its names were built from.
 */
#pragma once
// The 50 grid spaces the user chooses from, each generated once with its value, and the twelve
// ways of labelling cells.

#include "params/VekRealDomain.h"
#include "VekSpace.h"
#include <memory>

class VekSpaceValue : public VekValue
{
public:
    struct Layout
    {
        int firstNote, lastNote, horizontalStep, verticalStep, maxColumns, maxRows, cellWidth, cellHeight;
        VekCellType cellType;
    };

    VekSpaceValue (VekDomain* domain, const std::wstring& shortName, const std::wstring& longName, const std::wstring& toolTip, const Layout& layout);

    const Layout& getLayout() const { return layout; }
    VekSpace* getSpace() const { return space.get(); }

private:
    Layout layout;
    // Owned by the value: the pointer from getSpace stays valid only while this value lives.
    std::unique_ptr<VekSpace> space;
};

class VekSpaceDomain : public VekRealDomain
{
public:
    explicit VekSpaceDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Space"; }
    std::wstring getToolTip() const override;
    // A position past the end gives null. The cast holds because the constructor adds only
    // VekSpaceValue objects.
    VekSpaceValue* getSpaceValue (size_t position) const { return position < values.size() ? static_cast<VekSpaceValue*> (values[position]) : nullptr; }
};

// These numbers also index the tables of vekShortCellLabel and vekLongCellLabel.
enum VekCellLabelType
{
    LabelNoteName = 0,
    LabelMidiNote = 1,
    LabelScaleDegree = 2,
    LabelPitchClass = 3
};

std::wstring vekShortCellLabel (int type);
std::wstring vekLongCellLabel (int type);

class VekCellLabelValue : public VekValue
{
public:
    VekCellLabelValue (VekDomain* domain, VekCellLabelType main, VekCellLabelType sub);
    VekCellLabelType getMainLabelType() const { return mainType; }
    VekCellLabelType getSubLabelType() const { return subType; }

private:
    VekCellLabelType mainType, subType;
};

class VekCellLabelDomain : public VekRealDomain
{
public:
    explicit VekCellLabelDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Labels"; }
    std::wstring getToolTip() const override { return L"Lets you change the labels of the cells in the space"; }
};
