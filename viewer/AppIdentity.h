#pragma once
// How the desktop recognises the viewer: its application id and its icon.

// Names the running program after its desktop entry and gives every window the viewer's icon.
// Call once the QApplication exists. UI thread.
void SetApplicationIdentity();
