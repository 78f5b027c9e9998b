// A tool's options-dialog resource in the plug-in's bundle: its number, whether it is there, and
// the alert when it is not.
#pragma once
#include <string>

constexpr int kDialogResourceBase = 10000;

// Whether the tool's dialog resource is in the plug-in's bundle.
bool DetermineIfCocoaDlg(int tool);
// The resource file of a dialog for the plug-in executable at that path; empty outside a bundle.
std::string DialogResourcePath(const std::string& executable, int resource);
// Tells the user that the dialog resource is not in the bundle.
void MissingResource(int resource);
