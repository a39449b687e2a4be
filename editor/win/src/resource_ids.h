#pragma once
// Identifiers of the program's resources (pixora.rc includes this file).
#define kIconProgram 1
