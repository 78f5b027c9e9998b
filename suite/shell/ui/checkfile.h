// Checks of the suite's file streams: a stream that is no longer good is reported to the user.
#pragma once
#include <fstream>

// The stream's good state; when not good, the user is told the file could not be written (the
// same words for both kinds of stream).
bool CheckFile(const std::ifstream& stream);
bool CheckFile(const std::ofstream& stream);
