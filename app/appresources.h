#pragma once
// The main program's compiled-in resources (texts, pictures, help pages, the main
// menu's hot spots) live in the static library TarvexApp, where the linker would drop
// their self-registering objects: the program and its tests register them here first.
// Calling it again does nothing.
void TarvexInitResources();
