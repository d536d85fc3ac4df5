#pragma once

#include "RenderOptions.h"

// Draws every table of a batch (--each) onto its own chart and writes it to
// its own file, on every core at once. A table that fails is reported and
// writes nothing; the others are still written. Returns the exit status: 0,
// or 1 when anything failed.
int renderEach(const RenderOptions &o);
