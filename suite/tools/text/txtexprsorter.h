// The Text Expression Sorter and the selection list: the catalogue sorted the engraver's way,
// renumbered with every assignment, shortcut and the palette order, and listed with its keys.
#pragma once
#include <vector>

#include "eu16string.h"
#include "exprsort.h"
#include "tdata.h"
#include "textservices.h"
#include "ttextexpressions.h"

// The sort tables and options the catalogue sorts with.
extern TExprSorter ExprSorter;

// A list of font names separated by commas, none of them empty; an empty list is valid.
bool FontListValid(const AnsiString& list);

// Counts one use of the assignment's definition; never asks to save it.
bool CalcOnScoreFunc(EDTScoreExpression2009& assignment, TTextExpressions& catalogue);
