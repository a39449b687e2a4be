// The file the test programs' shared precompiled header of GoogleTest and
// GoogleMock is made with; it has nothing of its own.
