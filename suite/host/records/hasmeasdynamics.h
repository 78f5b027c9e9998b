// Whether a measure carries dynamics on a staff: its specification says it has expressions and one
// of its expression assignments sits on that staff.
#pragma once

bool HasMeasDynamics(int measure, int staff);
