// The precompiled header the suites share is built with this source.
