// Playback as a plug-in asks for it: each request is recorded in order and nothing is played.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host::playback {

struct Request {
    int firstMeasure = 0, lastMeasure = 0;
    int staffList = 0;
};

const std::vector<Request>& Requests();
// "playback: measures 1-4, staff list 0"
std::string RequestText(const Request& r);
void ResetRequests();

} // namespace host::playback
