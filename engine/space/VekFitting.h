#pragma once
// What chord fitting may use: a cell filter (which cells are allowed) and a chord enumerator
// (which chords are candidates). Their ids become part of the cache keys, so equal ids must
// mean equal answers.

#include <string>

class VekCell;
class VekSpace;
class VekChordValue;

class VekCellFilter
{
public:
    virtual ~VekCellFilter() = default;
    virtual const std::string& getCellFilterId() const = 0;
    virtual bool isCellFilteredOut (const VekCell* cell, const VekSpace* space) const = 0;
};

class VekChordEnumerator
{
public:
    virtual ~VekChordEnumerator() = default;
    virtual long getChordCount() const = 0;
    virtual VekChordValue* getChord (long index) const = 0;
    virtual const std::string& getChordEnumeratorId() const = 0;
};

enum VekChordRankingMethod
{
    RankByPreference = 0,
    RankByCompactness = 1
};

enum VekCellType
{
    CellTypeRectangle = 0,
    CellTypeCircle = 1
};
