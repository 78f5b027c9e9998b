// Whether the host shows the score or an extracted part. Hosts before 0x0C010000 have no parts.
#pragma once

extern int CurrentPartID; // the host's current part; 0 = the score
extern bool inscore;
extern bool inpart;

// Refreshes the three globals from the host.
void DetectScoreOrPart();
