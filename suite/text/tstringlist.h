// A counted list of AnsiString values, indexed from 0.
#pragma once
#include <vector>

#include "ansistring.h"

class TStringList {
  public:
    std::vector<AnsiString> Strings;
    int Count = 0; // always the number of values

    int Add(const AnsiString& s); // appends a copy; returns the new Count
    void Clear();
    void Delete(int index); // an index outside the list is ignored

    // Value at a 0-based index; outside the list an empty spare value, so bad indexes never crash.
    AnsiString& operator[](int index);
    const AnsiString& operator[](int index) const;

  private:
    AnsiString spare;
};
