// Small record and list utilities: the last record of a tag, tag names, and integer vectors.
#pragma once
#include <vector>

// Highest cmper of the tag's records from `first`, found by galloping in steps of `stride` and then
// walking on; 0 when `first` does not exist. A null buffer only asks for existence.
int FindLastItem(unsigned int tag, int size, short stride, void* buffer, int first);
// The tag as text, in the host's byte order; a static buffer overwritten by the next call.
const char* TagToString(int tag);
char* MakeGoodMenuString(char* s);
void MVLog(const char*);
void MVLog(const char*, int);
bool IntLessThan(const int& a, const int& b);
void SortIntVector(std::vector<int>& v);
bool IntVectorContains(std::vector<int>& v, int x);
